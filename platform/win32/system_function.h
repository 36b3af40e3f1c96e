#pragma once
// Functions of system libraries found at run time: those that the SDK's import libraries do not
// offer, and those of libraries that only the dialog needs, which a run without it does not load.
#include <windows.h>

namespace platform::win32 {

// Null when the library is not there or has no such export.
template <typename Function>
Function LibraryFunction(HMODULE library, const char* name) {
  // Through void* since the two function pointer types have nothing in common.
  return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

// Of ntdll, which every process has loaded.
template <typename Function>
Function NtdllFunction(const char* name) {
  return LibraryFunction<Function>(GetModuleHandleW(L"ntdll.dll"), name);
}

// Of a library loaded at the first call, found as an imported one is; it stays loaded.
template <typename Function>
Function LoadedFunction(const wchar_t* library, const char* name) {
  return LibraryFunction<Function>(LoadLibraryW(library), name);
}

}  // namespace platform::win32
