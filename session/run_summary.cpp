#include "session/run_summary.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "session/exit_status.h"
#include "session/run_document.h"

namespace {

using Json = nlohmann::ordered_json;

// ASCII alone, so that every engine reads the same characters: a byte count is a character count.
std::string Line(const Json& line) {
  constexpr bool kEnsureAscii = true;
  return line.dump(-1, ' ', kEnsureAscii, Json::error_handler_t::replace) + "\r\n";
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
               {"command", run.run.command ? Json(RunCommandName(*run.run.command)) : Json(nullptr)},
               {"runId", Value(run.run.id)},
               {"computerName", Value(run.computerName)},
               {"exitStatus", Value(run.exitStatus)},
               {"result", std::move(result)},
               {"verdict", std::move(verdict)},
               {"toolVersion", run.tool.version},
               {"document", documentPath ? Json(*documentPath) : Json(nullptr)}};
  std::string text = Line(line);
  if (text.size() > kSummaryLineMaxCharacters) {
    line["document"] = nullptr;
    text = Line(line);
  }
  return text;
}

std::string StuckRunSummaryLine(std::string_view kind, std::string_view command, const std::string& computerName) {
  // The run's id is the run's state: the line has none to match it with a document, which it lacks.
  const Json line = {{"kind", kind},
                     {"command", command},
                     {"runId", nullptr},
                     {"computerName", computerName.empty() ? Json(nullptr) : Json(computerName)},
                     {"exitStatus", StatusOf(ExitStatus::timedOut)},
                     {"result", nullptr},
                     {"verdict", nullptr},
                     {"toolVersion", DIAG_VERSION},
                     {"document", nullptr}};
  return Line(line);
}
