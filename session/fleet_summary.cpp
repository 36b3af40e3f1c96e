/*
 * Turns a set of run files into one HTML summary with a row per PC. ReadFleetSources lists and
 * reads each source folder. SummarizeFleet reads each file as a run document, or else as summary
 * lines. It then drops duplicate run ids, groups runs by folded computer name, categorises each
 * run and orders each PC's runs newest first. FleetDataJson serialises this together with the
 * result and exit-status tables, and FleetPage places it into the page template's data element.
 * Files and lines that cannot be read are collected with a reason instead of stopping the run.
 */
#include "session/fleet_summary.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "checks/check_result.h"
#include "platform/ascii.h"
#include "platform/unicode.h"
#include "report/error_text.h"
#include "report/report_file.h"
#include "report/texts.h"
#include "session/exit_status.h"
#include "session/run_document.h"

namespace {

using Json = nlohmann::ordered_json;

// An empty optional becomes JSON null rather than a missing key, so each run object carries the
// same keys.
template <typename T>
Json Value(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Used as the map key in SummarizeFleet, so names that differ only in how FoldAscii maps them join
// one PC.
std::string Folded(std::string_view name) {
  std::string folded(name);
  std::ranges::transform(folded, folded.begin(), platform::FoldAscii);
  return folded;
}

// fieldsMissing, and any value the switch does not list, both give fleetFieldsMissing.
Text TextOf(ReadFaultKind fault) {
  switch (fault) {
    case ReadFaultKind::notJson:
      return Text::fleetNotJson;
    case ReadFaultKind::otherTool:
      return Text::fleetOtherTool;
    case ReadFaultKind::unknownSchema:
      return Text::fleetUnknownSchema;
    case ReadFaultKind::fieldsMissing:
      break;
  }
  return Text::fleetFieldsMissing;
}

// For example, fieldsMissing with "/computerName: null" gives the fault's text, then " :
// /computerName: null". An empty detail adds nothing.
std::string Reason(ReadFaultKind fault, std::string_view detail) {
  return Say(TextOf(fault)) + (detail.empty() ? "" : " : " + std::string(detail));
}

// Shared by both kinds of document. The UTC start time is preferred and the local one is the
// fallback, the only time a schema-1 document has. The user is filled only when the head has a
// user object.
template <typename Document>
FleetRun RunOf(const Document& document, const std::string& path) {
  const DocumentHead& head = document.head;
  FleetRun run;
  run.command = head.run.command ? std::optional(std::string(RunCommandName(*head.run.command))) : std::nullopt;
  run.id = head.run.id;
  run.time = head.run.startTimeUtc ? head.run.startTimeUtc : head.run.startTimeLocal;
  if (head.user) run.user = head.user->name;
  run.toolVersion = head.tool.version;
  run.exitStatus = document.exitStatus;
  run.path = path;
  return run;
}

FleetRun RunOf(const CheckDocument& document, const std::string& path) {
  // The explicit template argument picks the template. Without it, this non-template overload
  // would be the better match and would call itself.
  FleetRun run = RunOf<CheckDocument>(document, path);
  run.kind = "check";
  if (document.result) run.resultCode = CodeOf(document.result->result);
  for (const DocumentComponent& component : document.findings.components) {
    // A component without a status is listed with an empty status string.
    const std::string_view status = component.status ? ComponentStatusName(*component.status) : "";
    run.components.push_back({component.name, std::string(status)});
  }
  for (const ActionRecord& action : document.actions) {
    if (action.kind != ActionRecord::Kind::writeUndoFile) continue;
    // Every writeUndoFile action counts as a round, but only those that are done give an undo
    // file. For example, three such actions with one failed give repairRounds 3 and two undo
    // files.
    ++run.repairRounds;
    if (action.done) run.undoFiles.push_back(action.target);
  }
  return run;
}

FleetRun RunOf(const CleanupDocument& document, const std::string& path) {
  FleetRun run = RunOf<CleanupDocument>(document, path);
  run.kind = "cleanup";
  if (document.cleanup.undoFile) run.undoFiles.push_back(*document.cleanup.undoFile);
  return run;
}

// A field of a summary line: none when the line holds null; a missing field or one of another type
// is a line that cannot be read.
template <typename T>
std::optional<T> LineField(const Json& line, const char* name, bool nullable) {
  // A nullable field that holds null gives nullopt. A non-nullable null fails the type test and
  // throws WrongType, reporting that it found null. An int must be a JSON integer, and any other T
  // must be a string.
  const auto field = line.find(name);
  if (field == line.end()) throw ReadFailure{std::string("/") + name, "missing"};
  if (field->is_null() && nullable) return std::nullopt;
  const bool fits = std::is_same_v<T, int> ? field->is_number_integer() : field->is_string();
  if (!fits) throw WrongType(std::string("/") + name, std::is_same_v<T, int> ? "an integer" : "a string",
                             field->type_name());
  return field->get<T>();
}

// Whether a JSON value looks like the line a run writes for a fleet engine, so that a file of them
// is read as lines and not as a document.
bool IsSummaryLine(const Json& json) {
  // This looks only at whether the three keys are present, not at their values.
  return json.is_object() && json.contains("kind") && json.contains("toolVersion") && json.contains("exitStatus");
}

FleetRun LineRun(const Json& line, const std::string& path) {
  FleetRun run;
  run.kind = *LineField<std::string>(line, "kind", false);
  if (run.kind != "check" && run.kind != "cleanup") {
    // An unknown kind is classed as unknownSchema rather than the default fieldsMissing.
    throw ReadFailure{"/kind", "unknown kind \"" + run.kind + "\"", ReadFaultKind::unknownSchema};
  }
  run.command = LineField<std::string>(line, "command", true);
  run.id = LineField<std::string>(line, "runId", true);
  run.toolVersion = *LineField<std::string>(line, "toolVersion", false);
  run.exitStatus = LineField<int>(line, "exitStatus", true);
  const auto result = line.find("result");
  // The result key must be present even on a clean-up line. A null result means the run has none.
  if (result == line.end()) throw ReadFailure{"/result", "missing"};
  if (!result->is_null()) {
    if (!result->is_object()) throw WrongType("/result", "an object", result->type_name());
    run.resultCode = LineField<int>(*result, "code", false);
    const std::string name = *LineField<std::string>(*result, "name", false);
    // The code and the name must both belong to the same row. For example, code 0 is accepted only
    // with the name kCheckResults gives to code 0.
    const bool known = std::ranges::any_of(kCheckResults, [&](const CheckResultInfo& info) {
      return CodeOf(info.result) == *run.resultCode && info.name == name;
    });
    if (!known) throw ReadFailure{"/result", "not a result of the table"};
  }
  run.document = LineField<std::string>(line, "document", true);
  run.path = path;
  run.fromLine = true;
  return run;
}

// The bytes as text: UTF-8, or UTF-16 as PowerShell 5 writes a file it redirects to.
std::string Utf8Text(std::string_view bytes) {
  // A UTF-8 byte-order mark is dropped, and a UTF-16LE one leads to conversion. Anything else is
  // passed through as it is.
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return platform::Utf16ToUtf8(platform::Utf16OfLeBytes(bytes.substr(2)));
  return std::string(bytes);
}

// The computer name is kept beside the run until SummarizeFleet groups the runs into PCs.
struct ReadRun {
  FleetRun run;
  std::string computerName;
};

// A file's runs: its document, else its summary lines; what does not read goes to unreadable.
void ReadFile(const FleetFile& file, std::vector<ReadRun>* runs, std::vector<UnreadableFile>* unreadable) {
  const std::string text = Utf8Text(file.bytes);
  // The whole text is tried as a single document first.
  const RunDocumentReading reading = ReadRunDocument(text);
  if (reading.document) {
    std::visit(
        [&](const auto& document) {
          if (document.head.computerName) {
            runs->push_back({RunOf(document, file.path), *document.head.computerName});
          } else {
            // A document without a computer name cannot be placed under a PC, so it is reported
            // and not counted.
            unreadable->push_back({file.path, Reason(ReadFaultKind::fieldsMissing, "/computerName: null")});
          }
        },
        *reading.document);
    return;
  }
  // Lines: a file whose first line is one (a single line also parses as a JSON object of another tool).
  const std::size_t firstEnd = text.find('\n');
  // With exceptions off, a first line that does not parse gives a discarded value, which
  // IsSummaryLine rejects. When there is no newline, firstEnd is npos and the whole text is
  // parsed.
  const Json first = Json::parse(text.substr(0, firstEnd), nullptr, false);
  const bool lines =
      (reading.fault == ReadFaultKind::notJson || reading.fault == ReadFaultKind::otherTool) && IsSummaryLine(first);
  if (!lines) {
    // The reason given is the document reader's own fault and error.
    unreadable->push_back({file.path, Reason(reading.fault, reading.error)});
    return;
  }
  std::size_t number = 0;
  // The text is split on '\n', and a trailing '\r' from CRLF files is removed. number counts blank
  // lines too, so that "path:3" is the third line as an editor shows it.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // After the last line, start goes past text.size() and the loop ends. The last line is also
    // read when it has no newline.
    start = end + 1;
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::string where = file.path + ":" + std::to_string(number);
    const Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded()) {
      unreadable->push_back({where, Reason(ReadFaultKind::notJson, "")});
      continue;
    }
    if (!IsSummaryLine(json)) {
      unreadable->push_back({where, Reason(ReadFaultKind::otherTool, "")});
      continue;
    }
    try {
      // The computer name is checked before LineRun, so a line without one fails with the default
      // fault, fieldsMissing.
      const std::optional<std::string> name = LineField<std::string>(json, "computerName", true);
      if (!name) throw ReadFailure{"/computerName", "null"};
      runs->push_back({LineRun(json, where), *name});
    } catch (const ReadFailure& failure) {
      // For example, this gives "/exitStatus: expected an integer, found string" after the fault's
      // text.
      unreadable->push_back({where, Reason(failure.fault, failure.pointer + ": " + failure.reason)});
    }
  }
}

// category is set by SummarizeFleet before AgainFailed or FleetDataJson read it.
bool Passes(const FleetRun& run) { return run.category == "pass"; }

// Whether a ranks above b as a PC's latest run: the greater time; a run without time below every
// timed one. Equal ranks leave the order read, in which the later wins.
bool Later(const FleetRun& a, const FleetRun& b) {
  // When either run lacks a time, a ranks above b only if a has one and b does not. Two untimed
  // runs rank equal, which keeps the ordering strict and weak.
  if (!a.time || !b.time) return a.time.has_value() && !b.time.has_value();
  // Times are compared as strings, character by character, so runs are ordered by time only while
  // they share one fixed-width format.
  return *a.time > *b.time;
}

// A repair that passed, then a check or repair after it that does not.
bool AgainFailed(const FleetPc& pc) {
  // Once the runs are sorted newest first, iterating backwards walks them oldest to newest, and
  // untimed runs are skipped. For example, a passing repair at t1 followed by a failing check at
  // t2, where t2 > t1, gives true. A failing check before t1 does not count.
  std::optional<std::string> repaired;  // the earliest time of a passing repair
  for (auto run = pc.runs.rbegin(); run != pc.runs.rend(); ++run) {
    if (!run->time) continue;
    if (repaired && *run->time > *repaired && run->kind == "check" && !Passes(*run)) return true;
    if (run->command == "repair" && run->exitStatus == 0 && (!repaired || *run->time < *repaired)) {
      repaired = run->time;
    }
  }
  return false;
}

Json RunJson(const FleetRun& run) {
  Json components = Json::array();
  for (const FleetComponent& component : run.components) {
    components.push_back({{"name", component.name}, {"status", component.status}});
  }
  Json result = nullptr;
  if (run.resultCode) {
    // run.resultCode must be a code in kCheckResults, because info is dereferenced. LineRun checks
    // this for lines, and documents take their code from CodeOf.
    const auto info = std::ranges::find(kCheckResults, *run.resultCode,
                                        [](const CheckResultInfo& row) { return CodeOf(row.result); });
    result = {{"code", *run.resultCode}, {"name", info->name}};
  }
  return {{"kind", run.kind},
          {"command", Value(run.command)},
          {"runId", Value(run.id)},
          {"time", Value(run.time)},
          {"user", Value(run.user)},
          {"toolVersion", run.toolVersion},
          {"exitStatus", Value(run.exitStatus)},
          {"result", std::move(result)},
          {"category", run.category},
          {"components", std::move(components)},
          {"repairRounds", run.repairRounds},
          {"undoFiles", run.undoFiles},
          {"path", run.path},
          {"fromLine", run.fromLine},
          {"document", Value(run.document)}};
}

// Escapes what would end or change the script element the JSON sits in; inside JSON strings alone,
// where "\/" and "\u0021" read back as the same characters.
std::string ScriptSafe(const std::string& json) {
  // JSON never has '<' outside a string, so every match lies within a string, where the escape
  // reads back the same. For example, "a</script>b" becomes "a<\/script>b".
  std::string safe;
  safe.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') {
      safe.append("<\\/");
      ++i;
    } else if (json.compare(i, 4, "<!--") == 0) {
      safe.append("<\\u0021--");
      i += 3;
    } else {
      safe.push_back(json[i]);
    }
  }
  return safe;
}

// FleetPage looks for this exact opening tag in the template.
constexpr std::string_view kDataStart = R"(<script type="application/json" id="fleet-data">)";

}  // namespace

std::string FleetCategory(const FleetRun& run) {
  const std::optional<int>& status = run.exitStatus;
  // The checks run in order. Exit status 0, or no status with result 0, gives "pass". 1460 or 1359
  // gives "unfinished". A check with a nonzero result gives "result:N", any other status gives
  // "status:N", and otherwise "none". For example, a check with status 9 and result 3 gives
  // "result:3", and a clean-up with status 11 gives "status:11".
  if (status == 0 || (!status && run.resultCode == 0)) return "pass";
  if (status == StatusOf(ExitStatus::timedOut) || status == StatusOf(ExitStatus::runBrokenOff)) return "unfinished";
  if (run.kind == "check" && run.resultCode.value_or(0) != 0) return "result:" + std::to_string(*run.resultCode);
  if (status) return "status:" + std::to_string(*status);
  return "none";
}

FleetSummary SummarizeFleet(const std::vector<FleetFile>& files) {
  FleetSummary summary;
  std::vector<ReadRun> runs;
  for (const FleetFile& file : files) ReadFile(file, &runs, &summary.unreadable);
  // One run, one entry: its document rather than its line, else the first read.
  std::map<std::string, std::size_t> byId;
  // Runs without an id are never treated as duplicates. When a line is read first and a document
  // with the same id later, the document replaces the line. When both are documents, or both
  // lines, the first one read stays.
  std::vector<bool> dropped(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!runs[i].run.id) continue;
    const auto [kept, fresh] = byId.try_emplace(*runs[i].run.id, i);
    if (fresh) continue;
    const bool replace = runs[kept->second].run.fromLine && !runs[i].run.fromLine;
    dropped[replace ? kept->second : i] = true;
    if (replace) kept->second = i;
  }
  std::map<std::string, FleetPc> pcs;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (dropped[i]) continue;
    // The map orders the PCs by folded name, and the first spelling read is the one shown.
    FleetPc& pc = pcs[Folded(runs[i].computerName)];
    if (pc.name.empty()) pc.name = runs[i].computerName;
    // The category is set here, before AgainFailed reads it through Passes.
    runs[i].run.category = FleetCategory(runs[i].run);
    pc.runs.push_back(std::move(runs[i].run));
  }
  for (auto& [folded, pc] : pcs) {
    // Stable, backwards: of equal ranks the later read comes first.
    std::ranges::reverse(pc.runs);
    std::ranges::stable_sort(pc.runs, Later);
    pc.againFailed = AgainFailed(pc);
    summary.pcs.push_back(std::move(pc));
  }
  return summary;
}

std::string FleetDataJson(const FleetSummary& summary) {
  Json results = Json::array();
  for (const CheckResultInfo& info : kCheckResults) {
    results.push_back({{"code", CodeOf(info.result)}, {"name", info.name}, {"text", Say(info.meaning)}});
  }
  Json statuses = Json::array();
  for (const ExitStatusInfo& info : ExitStatuses()) {
    statuses.push_back({{"status", info.status}, {"text", Say(info.meaning)}});
  }
  Json pcs = Json::array();
  for (const FleetPc& pc : summary.pcs) {
    Json runs = Json::array();
    for (const FleetRun& run : pc.runs) runs.push_back(RunJson(run));
    pcs.push_back({{"name", pc.name},
                   {"category", pc.Latest().category},
                   {"againFailed", pc.againFailed},
                   {"runs", std::move(runs)}});
  }
  Json unreadable = Json::array();
  for (const UnreadableFile& file : summary.unreadable) {
    unreadable.push_back({{"path", file.path}, {"reason", file.reason}});
  }
  const Json data = {{"results", std::move(results)},
                     {"exitStatuses", std::move(statuses)},
                     {"pcs", std::move(pcs)},
                     {"unreadable", std::move(unreadable)}};
  // The output is compact, and non-ASCII text is kept as UTF-8. Invalid UTF-8 in any string is
  // replaced with U+FFFD instead of throwing.
  return data.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string FleetPage(const FleetSummary& summary) {
  const std::string_view page = FleetPageTemplate();
  // The data replaces whatever sits between that opening tag and the next "</script>". The rest of
  // the template is kept byte for byte.
  const std::size_t start = page.find(kDataStart) + kDataStart.size();
  const std::size_t end = page.find("</script>", start);
  return std::string(page.substr(0, start)) + ScriptSafe(FleetDataJson(summary)) + std::string(page.substr(end));
}

FleetSources ReadFleetSources(platform::FileSystem& files, platform::System& system,
                              const std::vector<std::string>& sources) {
  FleetSources read;
  for (const std::string& source : sources) {
    std::vector<std::string> paths;
    // A source that cannot be listed is skipped with a message. A file that cannot be read is
    // listed as unreadable, and the other files are still read.
    if (const long code = files.ListFiles(source, &paths); code != 0) {
      read.missing.push_back(Say(Text::fleetSourceUnreadable, {source, ReasonText(system, code)}));
      continue;
    }
    // Sorting fixes the order in which files are read, and with it which duplicate run is kept and
    // how equal-ranked runs are ordered, whatever order the listing returns.
    std::ranges::sort(paths);
    for (std::string& path : paths) {
      FleetFile file{std::move(path), {}};
      if (const long code = files.Read(file.path, &file.bytes); code != 0) {
        read.unreadable.push_back({file.path, Say(Text::fleetFileUnreadable) + " : " + ReasonText(system, code)});
      } else {
        read.files.push_back(std::move(file));
      }
    }
  }
  return read;
}

int WriteFleetPage(platform::FileSystem& files, platform::System& system, const std::vector<std::string>& sources,
                   const std::string& outPath, std::string* failure) {
  FleetSources read = ReadFleetSources(files, system, sources);
  FleetSummary summary = SummarizeFleet(read.files);
  // Files that could not be read are listed ahead of those that could not be parsed.
  summary.unreadable.insert(summary.unreadable.begin(), read.unreadable.begin(), read.unreadable.end());
  std::string message;
  for (const std::string& missing : read.missing) message.append(message.empty() ? "" : "\r\n").append(missing);
  // A missing source gives 18. A page that was not written replaces that with 10, and both
  // messages are kept, joined by CRLF.
  int status = read.missing.empty() ? 0 : StatusOf(ExitStatus::summarySourceUnreadable);
  if (const FileWrite page = WriteFileReplacing(files, outPath, FleetPage(summary)); !page.Written()) {
    message.append(message.empty() ? "" : "\r\n").append(SaveFailureMessage(system, page));
    status = StatusOf(ExitStatus::reportNotWritten);
  }
  *failure = std::move(message);
  return status;
}
