#include "session/report_document.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "checks/component_catalogue.h"
#include "checks/component_checks.h"
#include "checks/verdict.h"

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json Value(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

std::optional<std::string> NonEmpty(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional(text);
}

// In the order of the enumerations.
constexpr std::string_view kStatusNames[] = {"notChecked",   "ok",          "fileMissing", "notRegistered",
                                             "objectFailed", "objectCrashed", "objectHung"};
constexpr std::string_view kObjectTestNames[] = {"created", "failed", "crashed", "hung", "existenceOnly"};
static_assert(std::size(kStatusNames) == static_cast<std::size_t>(ComponentStatus::objectHung) + 1);
constexpr std::string_view kActionNames[] = {"writeRepairFile", "removeKey", "writeUndoFile", "createKey",
                                             "setValue",        "restoreValue", "removeValue"};
static_assert(std::size(kActionNames) == static_cast<std::size_t>(ActionRecord::Kind::removeValue) + 1);
static_assert(std::size(kObjectTestNames) == static_cast<std::size_t>(ObjectTestOutcome::existenceOnly) + 1);

Json VersionJson(const std::optional<platform::FileVersion>& version) {
  return version ? Json(VersionText(*version)) : Json(nullptr);
}

Json ComponentJson(const ComponentEntry& entry, const ComponentRecord& component) {
  Json error = nullptr;
  if (component.objectError) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", *component.objectError & 0xFFFFFFFFul);
    error = code;
  }
  return {{"name", entry.displayName},
          {"status", kStatusNames[static_cast<std::size_t>(component.status)]},
          {"foundPath", Value(component.foundPath)},
          {"registeredPath", Value(component.registeredPath)},
          {"fileVersion", VersionJson(component.fileVersion)},
          {"registeredFileVersion", VersionJson(component.registeredFileVersion)},
          {"objectTest", component.objectTest ? Json(kObjectTestNames[static_cast<std::size_t>(*component.objectTest)])
                                               : Json(nullptr)},
          {"objectError", std::move(error)},
          {"perUserRegistration", Value(component.perUserRegistration)}};
}

Json FindingsJson(const CheckRecord& check) {
  Json adapters = nullptr;
  Json proxy = nullptr;
  std::optional<std::string> diskSerial, volumeSerial;
  if (check.system) {
    const SystemFacts& system = *check.system;
    if (system.adapters) {
      adapters = Json::array();
      for (const AdapterFact& adapter : *system.adapters) {
        adapters.push_back({{"ip", adapter.ip}, {"mac", Value(adapter.mac)}, {"gateway", Value(adapter.gateway)}});
      }
    }
    proxy = {{"enabled", Value(system.proxy.enabled)},
             {"server", Value(system.proxy.server)},
             {"webProxy", Value(system.proxy.webProxy)}};
    diskSerial = system.diskSerial;
    volumeSerial = system.volumeSerial;
  }
  Json installFolder = nullptr;
  if (check.installFolder) {
    installFolder = {{"path", Value(check.installFolder->path)}, {"exists", check.installFolder->exists}};
  }
  Json components = Json::array();
  for (std::size_t row = 0; row < kComponentCount; ++row) {
    components.push_back(ComponentJson(ComponentCatalogue[row], check.components[row]));
  }
  Json serverTests = Json::array();
  for (const ServerTestRecord& test : check.serverTests.tests) {
    serverTests.push_back({{"name", test.name},
                           {"outcome", test.outcome},
                           {"status", Value(test.status)},
                           {"requestFailed", test.requestFailed}});
  }
  return {{"adapters", std::move(adapters)},
          {"proxy", std::move(proxy)},
          {"diskSerial", Value(diskSerial)},
          {"volumeSerial", Value(volumeSerial)},
          {"installFolder", std::move(installFolder)},
          {"protocolHandlerRegistered", Value(check.protocolHandlerRegistered)},
          {"protocolHandlerPerUser", Value(check.protocolHandlerPerUser)},
          {"killBitSet", Value(check.killBitSet)},
          {"components", std::move(components)},
          {"serverTests", std::move(serverTests)},
          {"largestUploadKb", Value(check.serverTests.largestUploadKb)},
          {"advice", check.advice}};
}

Json ActionsJson(const std::vector<ActionRecord>& actions) {
  Json list = Json::array();
  for (const ActionRecord& action : actions) {
    Json item = {{"action", kActionNames[static_cast<std::size_t>(action.kind)]},
                 {"target", action.target},
                 {"done", action.done},
                 {"error", Value(action.error)}};
    if (action.value) item["value"] = *action.value;
    list.push_back(std::move(item));
  }
  return list;
}

// What a run that changes nothing would have done: each action by its kind and target alone.
Json WithheldJson(const std::vector<ActionRecord>& withheld) {
  Json list = Json::array();
  for (const ActionRecord& action : withheld) {
    list.push_back({{"action", kActionNames[static_cast<std::size_t>(action.kind)]}, {"target", action.target}});
  }
  return list;
}

Json SectionsJson(const std::vector<ReportSection>& sections) {
  Json list = Json::array();
  for (const ReportSection& section : sections) {
    Json lines = Json::array();
    for (const ReportLine& line : section.lines) lines.push_back({{"level", line.level}, {"text", line.text}});
    list.push_back({{"title", Value(section.title)}, {"lines", std::move(lines)}});
  }
  return list;
}

// The verdict comes from the result, not from the advice shown: a repair file that could not be
// written ends the verdict before its advice.
Json ResultJson(const std::optional<CheckResult>& result) {
  if (!result) return nullptr;
  const CheckResultInfo* info = std::find_if(std::begin(kCheckResults), std::end(kCheckResults),
                                             [&](const CheckResultInfo& r) { return r.result == *result; });
  const Verdict verdict = VerdictFor(*result);
  return {{"code", CodeOf(*result)},
          {"name", std::string(info->name)},
          {"verdict", verdict.advice.empty() ? Json(nullptr) : Json(verdict.advice.front())}};
}

std::string DateTime(const platform::LocalTime& time) {
  char text[24];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", time.year % 10000, time.month % 100,
                time.day % 100, time.hour % 100, time.minute % 100, time.second % 100);
  return text;
}

}  // namespace

std::optional<std::string> IsoTime(const platform::LocalTime& time) {
  if (!time.utcOffsetMinutes) return std::nullopt;
  const int offset = *time.utcOffsetMinutes;
  const int minutes = std::abs(offset);
  char zone[8];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60 % 100, minutes % 60);
  return DateTime(time) + zone;
}

std::string IsoUtcTime(const platform::LocalTime& time) { return DateTime(time) + "Z"; }

namespace {

// What every kind of document begins with.
Json DocumentHead(std::string_view kind, const RunRecord& run) {
  const MachineFacts& machine = run.machine;
  Json windowsVersion = nullptr, windowsBuild = nullptr;
  if (machine.windows) {
    windowsVersion = std::to_string(machine.windows->major) + "." + std::to_string(machine.windows->minor);
    windowsBuild = machine.windows->build;
  }
  return {
      {"schemaVersion", kReportSchemaVersion},
      {"kind", kind},
      {"tool", {{"name", "MendrelDiag"}, {"version", DIAG_VERSION}, {"build", sizeof(void*) == 8 ? "x64" : "x86"}}},
      {"computerName", Value(NonEmpty(run.computerName))},
      {"run",
       {{"id", run.stamp.id},
        {"startTimeUtc", run.stamp.startedUtc ? Json(IsoUtcTime(*run.stamp.startedUtc)) : Json(nullptr)},
        {"startTimeLocal", Value(IsoTime(run.stamp.startedLocal))},
        {"durationMs", run.durationMs.value_or(0)}}},
      {"machine",
       {{"dnsHostName", Value(machine.dnsHostName)},
        {"dnsDomain", Value(machine.dnsDomain)},
        {"machineGuid", Value(machine.machineGuid)},
        {"windowsVersion", std::move(windowsVersion)},
        {"windowsBuild", std::move(windowsBuild)},
        {"windows64Bit", Value(machine.windows64Bit)},
        {"ansiCodePage", machine.ansiCodePage},
        {"userLocale", Value(machine.userLocale)}}},
      {"user", {{"name", Value(machine.userName)}, {"elevated", Value(machine.elevated)}}},
  };
}

std::string Bytes(const Json& document) {
  // Texts go out as UTF-8 characters, never \u escapes: a person who opens the file reads them.
  // Every text arrives in UTF-8 from the platform's edge; should one byte slip through that does
  // not, it shows as U+FFFD rather than losing the whole document.
  constexpr bool kEnsureAscii = false;
  return document.dump(2, ' ', kEnsureAscii, Json::error_handler_t::replace) + "\n";
}

std::string_view StateName(RemovalOutcome::State state) {
  switch (state) {
    case RemovalOutcome::State::gone:
      return "gone";
    case RemovalOutcome::State::remains:
      return "remains";
    case RemovalOutcome::State::absent:
      break;
  }
  return "absent";
}

}  // namespace

std::string ReportDocumentBytes(const RunRecord& run, const ReportLog& report, std::optional<int> exitStatus) {
  Json document = DocumentHead("check", run);
  document["host"] = Value(NonEmpty(run.check.host));
  document["exitStatus"] = Value(exitStatus);
  document["result"] = ResultJson(run.result);
  document["findings"] = FindingsJson(run.check);
  document["actions"] = ActionsJson(run.check.actions);
  if (run.check.verifyOnly) document["withheldActions"] = WithheldJson(run.check.withheld);
  document["report"] = SectionsJson(report.Sections());
  return Bytes(document);
}

std::string CleanupDocumentBytes(const RunRecord& run, const Cleanup& cleanup, const CleanupRun& outcome,
                                 const ReportLog& report, std::optional<int> exitStatus) {
  Json rows = Json::array();
  for (std::size_t i = 0; i < outcome.rows.size(); ++i) {
    const RemovalOutcome& row = outcome.rows[i];
    rows.push_back({{"number", i + 1},
                    {"key", row.key},
                    {"code", row.code},
                    {"tag", RemovalTag(row.code)},
                    {"state", StateName(row.state)}});
  }
  Json document = DocumentHead("cleanup", run);
  document["exitStatus"] = Value(exitStatus);
  document["cleanup"] = {{"list", cleanup.kind},
                         {"started", outcome.outcome != CleanupOutcome::notStarted},
                         {"undoFile", Value(NonEmpty(outcome.undoFile))},
                         {"rows", std::move(rows)}};
  document["report"] = SectionsJson(report.Sections());
  return Bytes(document);
}
