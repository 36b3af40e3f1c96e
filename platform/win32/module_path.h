#pragma once
// This program's own path, however long.
#include <windows.h>

#include <string>

namespace platform::win32 {

// GetModuleFileNameW of this process's executable, with room grown until it fits (\\?\ paths go up
// to 32,767 characters); empty when the system cannot tell it (GetLastError says why).
inline std::wstring ThisProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace platform::win32
