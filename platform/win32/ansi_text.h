#pragma once
// Text for whoever reads a program's redirected standard error. Console programs write there in the
// ANSI code page, and the caller's tools read it so. Only the system is needed: the console
// companion (console/) uses it as well.
#include <windows.h>

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-16 in the ANSI code page; false when the code page cannot hold every character of it, which
// *ansi then shows as the code page's default character.
inline bool WideToAnsi(std::wstring_view wide, std::string* ansi) {
  ansi->clear();
  if (wide.empty()) return true;
  const int wideLength = static_cast<int>(wide.size());
  // A system whose code page is UTF-8 holds every character, and the call refuses the lossy flag then.
  const bool utf8CodePage = GetACP() == CP_UTF8;
  BOOL lossy = FALSE;
  const DWORD flags = utf8CodePage ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL* const lossyFlag = utf8CodePage ? nullptr : &lossy;
  const int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, nullptr, 0, nullptr, lossyFlag);
  if (length <= 0) return false;
  ansi->resize(static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, ansi->data(), length, nullptr, nullptr);
  return !lossy;
}

// The bytes of a text for a caller's pipe or file: the ANSI code page's, or UTF-8 when the code page
// cannot hold the text whole (Korean on a Western PC), rather than question marks.
inline std::string CallerBytes(std::wstring_view text) {
  std::string bytes;
  if (WideToAnsi(text, &bytes)) return bytes;
  const int wideLength = static_cast<int>(text.size());
  bytes.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr)));
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
  return bytes;
}

}  // namespace platform::win32
