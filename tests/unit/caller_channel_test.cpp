#include "session/caller_channel.h"

#include <gtest/gtest.h>

namespace {

// Each caller as the shell finds it, and where the program's words go: what was asked for goes where
// the caller reads it, a box only where a user sees one, and a fleet engine's output keeps its line.
TEST(CallerChannelTest, TellsEachCallerWhereItReads) {
  const struct {
    const char* caller;
    Caller facts;
    Channel information;
    Channel failure;
    bool resultAtConsole;
  } cases[] = {
      {"a prompt through MendrelDiag.com", {false, false, true, true}, Channel::console, Channel::console, true},
      {"a prompt, output into a file", {true, false, true, true}, Channel::output, Channel::console, false},
      {"a prompt, errors into a file", {false, true, true, true}, Channel::console, Channel::error, true},
      {"a fleet engine's pipes", {true, true, false, false}, Channel::output, Channel::error, false},
      {"a shortcut or Win+R", {false, false, false, true}, Channel::messageBox, Channel::messageBox, false},
      {"a service with its errors kept", {false, true, false, false}, Channel::error, Channel::error, false},
      {"a service with nothing handed over", {false, false, false, false}, Channel::none, Channel::none, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChannelForInformation(c.facts), c.information) << c.caller;
    EXPECT_EQ(ChannelForFailure(c.facts), c.failure) << c.caller;
    EXPECT_EQ(TellsResultAtConsole(c.facts), c.resultAtConsole) << c.caller;
  }
}

}  // namespace
