#include "session/run_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// The path is the one field without a bound of its own: a line that would pass 2,048 characters
// leaves it out. The line is ASCII, so a Korean letter counts as its escape, six characters.
TEST(RunSummaryLineTest, StaysWithinTheLimitByLeavingOutAPathTooLong) {
  const std::string document = R"({"kind": "check", "computerName": "HELPDESK-PC", "exitStatus": 5,
      "result": {"code": 5, "name": "protocolModuleNotRegistered", "verdict": "***** 등록하시기 바랍니다."},
      "run": {"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "command": "repair", "startTimeUtc": null,
              "startTimeLocal": null, "durationMs": 0},
      "tool": {"name": "MendrelDiag", "version": "1.0.0", "build": "x64"}})";
  std::string korean = R"(C:\)";
  for (int i = 0; i < 80; ++i) korean += "보고서";  // 243 characters, 1,443 as escapes
  std::string tooKorean = korean;
  for (int i = 0; i < 30; ++i) tooKorean += "보고서";  // 333 characters, past the limit only as escapes
  const struct {
    const char* name;
    std::string path;
    bool kept;
  } cases[] = {
      {"Short", R"(C:\diag\pc.json)", true},
      {"KoreanWithinTheLimit", korean, true},
      {"KoreanPastTheLimitAsEscapes", tooKorean, false},
      {"TooLong", R"(C:\)" + std::string(2100, 'a'), false},
  };
  for (const auto& c : cases) {
    const std::string line = RunSummaryLine(document, c.path);
    EXPECT_LE(line.size(), kSummaryLineMaxCharacters) << c.name;
    EXPECT_TRUE(std::ranges::all_of(line, [](char b) { return static_cast<unsigned char>(b) < 0x80; })) << c.name;
    ASSERT_TRUE(line.ends_with("\r\n")) << c.name;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << c.name;
    const Json summary = Json::parse(line);
    EXPECT_EQ(summary["document"], c.kept ? Json(c.path) : Json(nullptr)) << c.name;
    EXPECT_EQ(summary["command"], "repair") << c.name;
    EXPECT_EQ(summary["runId"], "0f8fad5b-d9cb-469f-a165-70867728950e") << c.name;
    EXPECT_EQ(summary["result"], Json::parse(R"({"code": 5, "name": "protocolModuleNotRegistered"})")) << c.name;
    EXPECT_EQ(summary["verdict"], "***** 등록하시기 바랍니다.") << c.name;
  }
}

}  // namespace
