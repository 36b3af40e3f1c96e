// program_stand_in: a window program that stands in for MendrelDiag.exe beside the console companion
// (tests/e2e/companion copies it there under that name). It tells what it got, on the standard
// handles it was given: each argument on a line of its own between brackets, in UTF-8, then what it
// reads from its standard input; a line to its standard error. It ends with the status its first
// argument names, in decimal or 0x hex, as a whole 32-bit value.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "platform/win32/unique_handle.h"

namespace {

void Write(DWORD which, const std::string& bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();
  return utf8;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  const platform::win32::unique_handle<LPWSTR*, &LocalFree> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
  std::string told;
  for (int i = 1; i < count; ++i) told.append("[").append(Utf8(arguments.get()[i])).append("]\n");
  Write(STD_OUTPUT_HANDLE, told);
  // One read: the tests hand it a file of one line.
  char buffer[4096];
  DWORD read = 0;
  if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr)) {
    Write(STD_OUTPUT_HANDLE, std::string(buffer, read));
  }
  Write(STD_ERROR_HANDLE, "standard error of the stand-in\n");
  ExitProcess(count > 1 ? static_cast<UINT>(std::wcstoul(arguments.get()[1], nullptr, 0)) : 0);
}
