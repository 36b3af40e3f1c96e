#pragma once
// Functions of ntdll that the SDK's import libraries do not offer, found at run time.
#include <windows.h>

namespace platform::win32 {

// Null when ntdll has no such export.
template <typename Function>
Function NtdllFunction(const char* name) {
  // Through void* since the two function pointer types have nothing in common.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

}  // namespace platform::win32
