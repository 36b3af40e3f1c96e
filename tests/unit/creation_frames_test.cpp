// The framed answers of the creations' child, read out of whatever else reached its pipe.
#include "platform/creation_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CreationFrameText;
using platform::TakeCreationFrame;

std::vector<std::string> Frames(std::string received) {
  std::vector<std::string> taken;
  while (const auto frame = TakeCreationFrame(received)) {
    taken.push_back(std::to_string(frame->request) + " " + frame->word + " " + std::to_string(frame->code));
  }
  return taken;
}

TEST(CreationFrames, AnswersAreFoundWhateverStandsAroundThem) {
  const std::string begin = CreationFrameText(7, platform::kCreationBegin, 0);
  const std::string answer = CreationFrameText(7, platform::kCreationHresult, 0x80040154);
  EXPECT_EQ(answer, "\x1E" "7 hresult 0x80040154\n");
  const struct {
    const char* name;
    std::string received;
    std::vector<std::string> frames;
  } cases[] = {
      {"alone", begin + answer, {"7 begin 0", "7 hresult 2147746132"}},
      {"glued to text without a newline", "object created" + begin + "more" + answer,
       {"7 begin 0", "7 hresult 2147746132"}},
      {"a line that only looks like one", "hresult 0x00000000\n" + answer, {"7 hresult 2147746132"}},
      {"a frame's start in stray bytes", "\x1E" "garbage" + answer, {"7 hresult 2147746132"}},
      {"not written exactly so", "\x1E" "7 hresult 0x0\n" "\x1E" "7 created 0x00000000\n", {}},
      {"an exception", CreationFrameText(3, platform::kCreationException, 0xC0000005), {"3 exception 3221225477"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Frames(c.received), c.frames) << c.name;
}

// What is kept between reads is at most one frame's start, however much a module writes.
TEST(CreationFrames, StrayBytesDoNotPileUp) {
  std::string received(10000, 'x');
  EXPECT_FALSE(TakeCreationFrame(received));
  EXPECT_TRUE(received.empty());
  received = std::string(10000, '\x1E');
  EXPECT_FALSE(TakeCreationFrame(received));
  EXPECT_LT(received.size(), platform::kLongestCreationFrame);

  const std::string answer = CreationFrameText(2, platform::kCreationHresult, 0);
  received = answer.substr(0, 5);
  EXPECT_FALSE(TakeCreationFrame(received));
  received += answer.substr(5);
  const auto frame = TakeCreationFrame(received);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->request, 2u);
}

}  // namespace
