// The application: without arguments it initialises the common controls and runs the main dialog;
// with /check, /cleanup or /repair it runs the check or a clean-up without any window, with /summary it
// writes the fleet page (see session/unattended_check.h).
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "shell/DiagDlg.h"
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

// Text for whoever started the program: its standard error when it handed one over, else the
// console of the caller when there is one. A program without a caller's console stays silent.
void TellCaller(std::string_view text) {
  DWORD written = 0;
  if (const HANDLE standardError = RedirectedHandle(STD_ERROR_HANDLE)) {
    const std::string bytes = platform::win32::CallerBytes(platform::win32::Wide(text));
    WriteFile(standardError, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return;
  }
  // A program already in a console is refused with ERROR_ACCESS_DENIED: that console is the caller's
  // (Wine gives a window program the console of the console program that started it, such as
  // MendrelDiag.com), so write there and leave it be.
  const bool attachedNow = AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
  if (!attachedNow && GetLastError() != ERROR_ACCESS_DENIED) return;
  const platform::win32::unique_call<&FreeConsole> attached(attachedNow);
  const platform::win32::unique_file console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                         0, nullptr));
  if (!console) return;
  // A caller that did not wait has its prompt on the line already: then start on a new one.
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  const bool lineStart = GetConsoleScreenBufferInfo(console.get(), &screen) && screen.dwCursorPosition.X == 0;
  const std::wstring wide = (lineStart ? L"" : L"\r\n") + platform::win32::Wide(text);
  WriteConsoleW(console.get(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

int RunWithoutDialog(const CommandLine& command) {
  Win32Ports ports;
  UnattendedRun run(ports.All(), command);
  std::string failure;
  const int status = run.Run(&failure);
  if (!failure.empty()) TellCaller(failure + "\r\n");
  // The fleet engine's line, in UTF-8 as JSON is read, only to a standard output it handed over: a
  // console is a person's, and attaching to one is not ours to do.
  if (const HANDLE standardOutput = RedirectedHandle(STD_OUTPUT_HANDLE)) {
    const std::string line = run.SummaryLine();
    DWORD written = 0;
    WriteFile(standardOutput, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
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
  if (!failure.empty()) TellCaller(failure + "\r\n");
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
      ShowMessageBox(nullptr, UsageText(), MB_OK | MB_ICONINFORMATION);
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
  TellCaller(UsageText());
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
    TellCaller(BrokenOffLine(error.what()));
  } catch (...) {
    TellCaller(BrokenOffLine("?"));
  }
  return StatusOf(ExitStatus::runBrokenOff);
}
