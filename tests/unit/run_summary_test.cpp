#include "session/run_summary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Characters as a fleet engine counts them.
std::size_t Characters(const std::string& utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

// The path is the one field without a bound of its own: a line that would pass 2,048 characters
// leaves it out. Korean letters count once each, not by their three bytes.
TEST(RunSummaryLineTest, StaysWithinTheLimitByLeavingOutAPathTooLong) {
  const std::string document = R"({"kind": "check", "computerName": "HELPDESK-PC", "exitStatus": 5,
      "result": {"code": 5, "name": "protocolModuleNotRegistered", "verdict": "***** 등록하시기 바랍니다."},
      "tool": {"name": "MendrelDiag", "version": "1.0.0", "build": "x64"}})";
  std::string korean = R"(C:\)";
  while (Characters(korean) < 1800) korean += "보고서";
  const struct {
    const char* name;
    std::string path;
    bool kept;
  } cases[] = {
      {"Short", R"(C:\diag\pc.json)", true},
      {"KoreanWithinTheLimit", korean, true},
      {"TooLong", R"(C:\)" + std::string(2100, 'a'), false},
  };
  for (const auto& c : cases) {
    const std::string line = RunSummaryLine(document, c.path);
    EXPECT_LE(Characters(line), kSummaryLineMaxCharacters) << c.name;
    ASSERT_TRUE(line.ends_with("\r\n")) << c.name;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << c.name;
    const Json summary = Json::parse(line);
    EXPECT_EQ(summary["document"], c.kept ? Json(c.path) : Json(nullptr)) << c.name;
    EXPECT_EQ(summary["result"], Json::parse(R"({"code": 5, "name": "protocolModuleNotRegistered"})")) << c.name;
    EXPECT_EQ(summary["verdict"], "***** 등록하시기 바랍니다.") << c.name;
  }
  EXPECT_GT(korean.size(), kSummaryLineMaxCharacters);
}

}  // namespace
