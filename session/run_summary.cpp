#include "session/run_summary.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "session/exit_status.h"
#include "session/run_document.h"

namespace {

using Json = nlohmann::ordered_json;

// Characters, not bytes: what a fleet engine counts.
std::size_t CharactersIn(std::string_view utf8) {
  return static_cast<std::size_t>(std::ranges::count_if(utf8, [](char c) { return (c & 0xC0) != 0x80; }));
}

template <typename T>
Json Value(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

std::string RunSummaryLine(std::string_view document, const std::optional<std::string>& documentPath) {
  const DocumentSummaryReading reading = ReadDocumentSummary(document);
  // The document is the run's own, just written: one that does not read is a fault of the program.
  if (!reading.summary) throw std::logic_error("run summary: " + reading.error);
  const DocumentSummary& run = *reading.summary;
  Json result = nullptr, verdict = nullptr;
  if (run.result) {
    result = {{"code", CodeOf(run.result->result)}, {"name", InfoOf(run.result->result).name}};
    verdict = Value(run.result->verdict);
  }
  Json line = {{"kind", run.kind},
               {"computerName", Value(run.computerName)},
               {"exitStatus", Value(run.exitStatus)},
               {"result", std::move(result)},
               {"verdict", std::move(verdict)},
               {"toolVersion", run.tool.version},
               {"document", documentPath ? Json(*documentPath) : Json(nullptr)}};
  std::string text = line.dump() + "\r\n";
  if (CharactersIn(text) > kSummaryLineMaxCharacters) {
    line["document"] = nullptr;
    text = line.dump() + "\r\n";
  }
  return text;
}

std::string StuckRunSummaryLine(std::string_view kind, const std::string& computerName) {
  const Json line = {{"kind", kind},
                     {"computerName", computerName.empty() ? Json(nullptr) : Json(computerName)},
                     {"exitStatus", StatusOf(ExitStatus::timedOut)},
                     {"result", nullptr},
                     {"verdict", nullptr},
                     {"toolVersion", DIAG_VERSION},
                     {"document", nullptr}};
  return line.dump() + "\r\n";
}
