#pragma once
// The answers of the creations' child (platform/win32/win32_com.cpp) on its pipe: per request
// "begin" once the child has taken it, before it creates, then "hresult" with CoCreateInstance's
// status, or "exception" with the code of one that ends the child. Each answer is a frame
//   "\x1E" NUMBER " " WORD " 0x" CODE "\n"
// that carries its request's number: should a module's bytes reach the pipe after all, they pass
// for no answer and hide none, wherever they stand.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

inline constexpr char kCreationBegin[] = "begin";
inline constexpr char kCreationHresult[] = "hresult";
inline constexpr char kCreationException[] = "exception";
inline constexpr std::size_t kLongestCreationFrame = 48;

struct CreationFrame {
  unsigned long request = 0;
  std::string word;  // one of the three above
  unsigned long code = 0;
};

std::string CreationFrameText(unsigned long request, const char* word, unsigned long code);

// Takes the first whole frame out of what was received, dropping whatever precedes it; what stays
// is at most the start of one frame, so that stray bytes cannot pile up.
std::optional<CreationFrame> TakeCreationFrame(std::string& received);

}  // namespace platform
