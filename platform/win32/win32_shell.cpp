#include "platform/win32/win32_shell.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <winnetwk.h>

#include <vector>

#include "platform/win32/module_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_com.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

// The path as an elevated process reaches it: drive letters are mapped per logon session, and the
// elevated token's session has none of the user's network drives, so a path on one becomes its UNC
// path. Any other path, or one whose UNC path the network cannot tell, stays as it is.
std::wstring ReachableWhenElevated(const std::wstring& path) {
  if (path.size() < 3 || path[1] != L':' || GetDriveTypeW(path.substr(0, 3).c_str()) != DRIVE_REMOTE) return path;
  std::vector<BYTE> buffer(1024);
  for (;;) {
    auto size = static_cast<DWORD>(buffer.size());
    const DWORD status = WNetGetUniversalNameW(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
    if (status == ERROR_MORE_DATA) {
      buffer.resize(size);
      continue;
    }
    if (status != NO_ERROR) return path;
    return reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buffer.data())->lpUniversalName;
  }
}

}  // namespace

void Win32Shell::Execute(const std::string& verb, const std::string& file, const std::string& folder) {
  // The shell may hand a verb to extensions that it creates through COM, so the calling thread needs
  // an apartment for the call; the dialog's thread has one only while a check run is under way.
  Win32ComRuntime com;
  const ComApartment apartment(com);
  const std::wstring wideFolder = Wide(folder);
  ShellExecuteW(nullptr, Wide(verb).c_str(), Wide(file).c_str(), nullptr,
                wideFolder.empty() ? nullptr : wideFolder.c_str(), SW_SHOWDEFAULT);
}

Shell::Run Win32Shell::RunElevated(const std::string& parameters, const std::string& folder) {
  const std::wstring started = ThisProgramPath();
  if (started.empty()) return {static_cast<long>(GetLastError())};
  const std::wstring program = ReachableWhenElevated(started);
  const std::wstring wideParameters = Wide(parameters);
  const std::wstring wideFolder = ReachableWhenElevated(Wide(folder));
  // The consent prompt comes up in front of the window the user chose the command in; that window
  // takes no input until the program has ended, as under a modal dialog.
  const HWND owner = GetActiveWindow();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner;
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = wideParameters.c_str();
  info.lpDirectory = wideFolder.c_str();
  info.nShow = SW_HIDE;
  {
    Win32ComRuntime com;
    const ComApartment apartment(com);
    if (!ShellExecuteExW(&info)) return {static_cast<long>(GetLastError())};
  }
  if (info.hProcess == nullptr) return {ERROR_INVALID_HANDLE};
  const unique_kernel_handle process(info.hProcess);
  const bool disabled = owner != nullptr && !EnableWindow(owner, FALSE);
  bool quit = false;
  int quitCode = 0;
  while (MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        quitCode = static_cast<int>(message.wParam);
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (disabled) EnableWindow(owner, TRUE);
  // A quit asked for while waiting is the caller's loop's to see.
  if (quit) PostQuitMessage(quitCode);
  DWORD exitStatus = 0;
  if (!GetExitCodeProcess(process.get(), &exitStatus)) return {static_cast<long>(GetLastError())};
  return {0, exitStatus};
}

std::string Win32Shell::LocalAppDataFolder() {
  wchar_t folder[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return Utf8(folder);
}

std::string Win32Shell::DocumentsFolder() {
  wchar_t folder[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return Utf8(folder);
}

}  // namespace platform::win32
