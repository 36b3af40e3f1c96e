#include "platform/creation_frames.h"

#include <cstdio>
#include <string_view>

namespace platform {
namespace {

constexpr char kFrameStart = '\x1E';

// The frame that text (a frame's line, start to newline) is, only when the child wrote exactly it.
std::optional<CreationFrame> ParseFrame(const std::string& text) {
  CreationFrame frame;
  char word[16] = {};
  if (std::sscanf(text.c_str() + 1, "%lu %15s 0x%lx", &frame.request, word, &frame.code) != 3) return std::nullopt;
  frame.word = word;
  if (frame.word != kCreationBegin && frame.word != kCreationHresult && frame.word != kCreationException) {
    return std::nullopt;
  }
  if (CreationFrameText(frame.request, word, frame.code) != text) return std::nullopt;
  return frame;
}

}  // namespace

std::string CreationFrameText(unsigned long request, const char* word, unsigned long code) {
  char frame[kLongestCreationFrame + 1];
  const int length =
      std::snprintf(frame, sizeof frame, "%c%lu %s 0x%08lX\n", kFrameStart, request, word, code & 0xFFFFFFFFul);
  return std::string(frame, length > 0 && static_cast<std::size_t>(length) < sizeof frame ? length : 0);
}

std::optional<CreationFrame> TakeCreationFrame(std::string& received) {
  for (;;) {
    const std::size_t start = received.find(kFrameStart);
    if (start == std::string::npos) {
      received.clear();
      return std::nullopt;
    }
    received.erase(0, start);
    // A frame's end lies within its longest length, or this start is none.
    const std::size_t end = std::string_view(received).substr(0, kLongestCreationFrame).find('\n');
    if (end == std::string::npos && received.size() < kLongestCreationFrame) return std::nullopt;
    std::optional<CreationFrame> frame;
    if (end != std::string::npos) frame = ParseFrame(received.substr(0, end + 1));
    received.erase(0, frame ? end + 1 : 1);
    if (frame) return frame;
  }
}

}  // namespace platform
