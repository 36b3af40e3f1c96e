// MendrelDiag.com: the console companion of MendrelDiag.exe. A prompt does not wait for a window
// program, so "MendrelDiag /check ..." would return at once and leave its status unknown. Where
// both files lie side by side, the prompt finds this console program first (.COM comes before .EXE in
// PATHEXT); it starts MendrelDiag.exe from its own folder with the same arguments and standard
// handles, waits for it and ends with its exit status.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/win32/ansi_text.h"
#include "platform/win32/module_path.h"
#include "platform/win32/unique_handle.h"

namespace {

using platform::win32::unique_kernel_handle;

// The command line after this program's own name, blanks and all, exactly as given. The name ends
// where CommandLineToArgvW ends it (at the closing quote of a quoted name, else at the first blank),
// so that MendrelDiag.exe, which splits its command line with that function, finds in this rest the
// very arguments this program was given. The text is handed on as it came rather than split and
// quoted anew: no round trip through the quoting rules (quotes, backslashes before them, empty
// arguments, several blanks) can then change an argument.
std::wstring_view ArgumentsText(std::wstring_view commandLine) {
  std::size_t end = 0;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    end = commandLine.find(L'"', 1);
    end = end == std::wstring_view::npos ? commandLine.size() : end + 1;
  } else {
    end = std::min(commandLine.find_first_of(L" \t"), commandLine.size());
  }
  return commandLine.substr(end);
}

// MendrelDiag.exe in this program's own folder, whatever the current folder or PATH; empty when the
// system cannot tell this program's path (GetLastError says why).
std::wstring ProgramBeside() {
  std::wstring path = platform::win32::ThisProgramPath();
  if (path.empty()) return {};
  path.resize(path.find_last_of(L'\\') + 1);
  return path + L"MendrelDiag.exe";
}

// The system's text for an error code, without its closing line break; the number when it has none.
std::wstring SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, error,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const platform::win32::unique_handle<HLOCAL, &LocalFree> owner(text);
  std::wstring reason = length != 0 && text != nullptr ? std::wstring(text, length) : std::to_wstring(error);
  reason.erase(reason.find_last_not_of(L" \r\n") + 1);
  return reason;
}

// A line for the person or script at the other end of standard error: on a console in its own
// characters, into a pipe or file as console programs write there.
void TellError(const std::wstring& text) {
  const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
  if (standardError == nullptr || standardError == INVALID_HANDLE_VALUE) return;
  const std::wstring line = text + L"\r\n";
  DWORD written = 0;
  DWORD mode = 0;
  if (GetConsoleMode(standardError, &mode)) {
    WriteConsoleW(standardError, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  const std::string bytes = platform::win32::CallerBytes(line);
  WriteFile(standardError, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Tells the failure and gives the status to end with: the system's code as an HRESULT (0x80070002
// for a missing file). The bare code would read as one of MendrelDiag.exe's own statuses (2 is a
// result of its check); no status of the program is 0x8007xxxx.
DWORD Failed(const std::wstring& what, DWORD error) {
  TellError(what + L": " + SystemReason(error));
  return static_cast<DWORD>(HRESULT_FROM_WIN32(error));
}

// A window program is not in this console, so Ctrl+C and Ctrl+Break do not reach MendrelDiag.exe:
// its run goes on to its end or its own time limit. This program stays to pass its status on, as
// cmd.exe itself ignores them while it waits for a program.
BOOL WINAPI KeepWaiting(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

DWORD Run() {
  const std::wstring program = ProgramBeside();
  if (program.empty()) return Failed(L"MendrelDiag.com의 위치를 알지 못했습니다", GetLastError());
  std::wstring commandLine = L"\"" + program + L"\"" + std::wstring(ArgumentsText(GetCommandLineW()));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // Handles given this way must be inheritable; those of a console that was made for this program
  // need not be. (A missing handle stays missing: the call then fails, harmlessly.)
  for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  SetConsoleCtrlHandler(&KeepWaiting, TRUE);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &started)) {
    return Failed(program + L"를 시작하지 못했습니다", GetLastError());
  }
  const unique_kernel_handle process(started.hProcess);
  const unique_kernel_handle thread(started.hThread);
  DWORD status = 0;
  if (WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED || !GetExitCodeProcess(process.get(), &status)) {
    return Failed(program + L"의 종료 코드를 받지 못했습니다", GetLastError());
  }
  return status;
}

}  // namespace

// A plain main, the command line read through GetCommandLineW: Unicode whole with every compiler,
// without a wmain switch. The status goes out as the whole 32-bit value it came as (-1 is 0xFFFFFFFF).
int main() { ExitProcess(Run()); }
