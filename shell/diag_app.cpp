// The application: without arguments it initialises the common controls and runs the main dialog;
// with /check, /cleanup or /repair it runs the check or a clean-up without any window, with /summary it
// writes the fleet page (see session/unattended_check.h), and tells its caller what it has to say
// where the caller is (see session/caller_channel.h).
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "shell/DiagDlg.h"
#include "session/caller_channel.h"
#include "session/fleet_summary.h"
#include "session/unattended_check.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/system_function.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_com.h"

namespace {

class CDiagApp {
public:
  void InitInstance();
};

void CDiagApp::InitInstance() {
  // Handlers run synchronously and a long server test pumps no messages: without this, the system
  // would put a frozen "not responding" copy over the window and the report would stop growing.
  DisableProcessWindowsGhosting();
  // The common controls load with the dialog alone: a run without it, and the child of the test
  // creations, start without them (40 ms less under Wine). The manifest still chooses their version.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  if (const auto initialize = platform::win32::LoadedFunction<decltype(&InitCommonControlsEx)>(
          L"comctl32.dll", "InitCommonControlsEx")) {
    initialize(&controls);
  }
  CDiagDlg dialog;
  dialog.DoModal();
}

// A standard handle that the caller handed over, a pipe or a file; null for a console, a device or
// none. A console's handle that a window program inherited (from MendrelDiag.com) may be of no known
// type to it: Windows 7's console handles are no kernel handles and serve only a program in that
// console. Such a caller is told through its console.
HANDLE RedirectedHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD type = GetFileType(handle);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE ? handle : nullptr;
}

// Text into a handed-over handle, as console programs write there.
void WriteRedirected(HANDLE handle, std::string_view text) {
  const std::string bytes = platform::win32::CallerBytes(platform::win32::Wide(text));
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The caller's console, for as long as this lives: the one the program is in already (Wine gives a
// window program the console of the console program that started it, such as MendrelDiag.com, and
// AttachConsole refuses it with ERROR_ACCESS_DENIED), else its parent's, attached only to write: a
// run attached to a console would end at the first Ctrl+C there.
class CallerConsole {
public:
  CallerConsole()
      : m_attached(AttachConsole(ATTACH_PARENT_PROCESS) != FALSE),
        m_output(m_attached || GetLastError() == ERROR_ACCESS_DENIED
                     ? CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr)
                     : INVALID_HANDLE_VALUE) {}

  bool Present() const { return static_cast<bool>(m_output); }

  void Write(std::string_view text) {
    // A caller that did not wait has its prompt on the line already: then start on a new one.
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    const bool lineStart = GetConsoleScreenBufferInfo(m_output.get(), &screen) && screen.dwCursorPosition.X == 0;
    const std::wstring wide = (lineStart ? L"" : L"\r\n") + platform::win32::Wide(text);
    DWORD written = 0;
    WriteConsoleW(m_output.get(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  }

private:
  const platform::win32::unique_call<&FreeConsole> m_attached;
  const platform::win32::unique_file m_output;
};

// Whether the program's window station shows its windows to a user: a service's, SYSTEM's or another
// non-interactive one does not, and a message box there would wait for good.
bool VisibleDesktop() {
  USEROBJECTFLAGS flags{};
  return GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, nullptr) &&
         (flags.dwFlags & WSF_VISIBLE) != 0;
}

// Whoever started the program, and how to reach them. The console is attached only while this lives.
class CallerLink {
public:
  CallerLink()
      : m_caller{RedirectedHandle(STD_OUTPUT_HANDLE) != nullptr, RedirectedHandle(STD_ERROR_HANDLE) != nullptr,
                 m_console.Present(), VisibleDesktop()} {}

  const Caller& Facts() const { return m_caller; }

  void Tell(Channel channel, std::string_view text, UINT icon) {
    switch (channel) {
      case Channel::output:
        WriteRedirected(RedirectedHandle(STD_OUTPUT_HANDLE), text);
        break;
      case Channel::error:
        WriteRedirected(RedirectedHandle(STD_ERROR_HANDLE), text);
        break;
      case Channel::console:
        m_console.Write(text);
        break;
      case Channel::messageBox:
        // Lines for a stream end in a line break; a box's last line would show it as an empty one.
        while (text.ends_with("\r\n")) text.remove_suffix(2);
        ShowMessageBox(nullptr, std::string(text), MB_OK | icon);
        break;
      case Channel::none:
        break;
    }
  }
  void TellFailure(std::string_view text) { Tell(ChannelForFailure(m_caller), text, MB_ICONSTOP); }
  void TellInformation(std::string_view text) { Tell(ChannelForInformation(m_caller), text, MB_ICONINFORMATION); }

private:
  CallerConsole m_console;
  const Caller m_caller;
};

int RunWithoutDialog(const CommandLine& command) {
  Win32Ports ports;
  UnattendedRun run(ports.All(), command);
  std::string failure;
  const int status = run.Run(&failure);
  // Found only now: the run itself stays out of the caller's console.
  CallerLink caller;
  if (!failure.empty()) caller.TellFailure(failure + "\r\n");
  // The fleet engine's line, in UTF-8 as JSON is read, only to a standard output it handed over; a
  // person at a console reads the result in words instead.
  if (const HANDLE standardOutput = RedirectedHandle(STD_OUTPUT_HANDLE)) {
    const std::string line = run.SummaryLine();
    DWORD written = 0;
    WriteFile(standardOutput, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  } else if (TellsResultAtConsole(caller.Facts())) {
    caller.Tell(Channel::console, run.ConsoleResultText(), 0);
  }
  // Once the time limit struck, the worker may still wait in a request that never returns, using the
  // run's objects, whatever status the run ended with (a report that could not be written makes it
  // 10): end here, without waiting for it, destroying what it uses, or running the libraries' detach
  // code under the call it sits in. Every file is written and closed, and WriteFile keeps nothing back.
  if (run.LimitStruck()) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  return status;
}

// The fleet page: nothing runs on this PC, so there is no run, document or line for an engine.
int WriteSummary(const CommandLine& command) {
  Win32Ports ports;
  std::string failure;
  const int status = WriteFleetPage(ports.files, ports.system, command.sources, command.outPath, &failure);
  CallerLink caller;
  if (!failure.empty()) caller.TellFailure(failure + "\r\n");
  // A person at a console hears where the page went, as a run's report.
  if (status != StatusOf(ExitStatus::reportNotWritten) && TellsResultAtConsole(caller.Facts())) {
    const std::string page = ports.files.FullPath(command.outPath).value_or(command.outPath);
    caller.Tell(Channel::console, Say(Text::runPageFile, {page}) + "\r\n", 0);
  }
  return status;
}

int Run(const CommandLine& command) {
  switch (command.mode) {
    case CommandLine::Mode::dialog: {
      CDiagApp app;
      app.InitInstance();
      return 0;
    }
    case CommandLine::Mode::usage:
      CallerLink().TellInformation(UsageText());
      return 0;
    case CommandLine::Mode::version:
      CallerLink().TellInformation(VersionText());
      return 0;
    case CommandLine::Mode::check:
    case CommandLine::Mode::cleanup:
    case CommandLine::Mode::repair:
      return RunWithoutDialog(command);
    case CommandLine::Mode::summary:
      return WriteSummary(command);
    case CommandLine::Mode::createObjects:
      return platform::win32::ServeObjectCreations();
    case CommandLine::Mode::invalid:
      break;
  }
  CallerLink().TellFailure(BadArgumentsText(command));
  return StatusOf(ExitStatus::badArguments);
}

// The arguments after the program's name, in UTF-8 as typed, whatever the code page holds.
std::vector<std::string> Arguments() {
  int count = 0;
  const platform::win32::unique_handle<LPWSTR*, &LocalFree> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> utf8;
  for (int i = 1; arguments && i < count; ++i) utf8.push_back(platform::win32::Utf8(arguments.get()[i]));
  return utf8;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Nor abort()'s 3 when the program cannot go on at all (an exception that leaves a destructor).
  std::set_terminate([] { TerminateProcess(GetCurrentProcess(), StatusOf(ExitStatus::runBrokenOff)); });
  // The last stop for a failure that nothing below could handle: a status of its own rather than
  // abort()'s 3, which a script would read as a check's result code.
  try {
    return Run(ParseCommandLine(Arguments()));
  } catch (const std::exception& error) {
    CallerLink().TellFailure(BrokenOffLine(error.what()));
  } catch (...) {
    CallerLink().TellFailure(BrokenOffLine("?"));
  }
  return StatusOf(ExitStatus::runBrokenOff);
}
