#include "session/run_summary.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Characters, not bytes: what a fleet engine counts.
std::size_t CharactersIn(std::string_view utf8) {
  return static_cast<std::size_t>(std::ranges::count_if(utf8, [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string RunSummaryLine(std::string_view document, const std::optional<std::string>& documentPath) {
  const Json run = Json::parse(document);
  const Json result = run.value("result", Json(nullptr));
  Json line = {{"kind", run.at("kind")},
               {"computerName", run.at("computerName")},
               {"exitStatus", run.at("exitStatus")},
               {"result", result.is_null() ? result : Json{{"code", result.at("code")}, {"name", result.at("name")}}},
               {"verdict", result.is_null() ? result : result.at("verdict")},
               {"toolVersion", run.at("tool").at("version")},
               {"document", documentPath ? Json(*documentPath) : Json(nullptr)}};
  std::string text = line.dump() + "\r\n";
  if (CharactersIn(text) > kSummaryLineMaxCharacters) {
    line["document"] = nullptr;
    text = line.dump() + "\r\n";
  }
  return text;
}
