/*
 * Gives each enumeration its names in the document and lists each part's fields as calls on one io
 * object, so a single walk serves both the writer and the reader. Names<Enum>::list holds one name
 * per enumerator at the position of its value, and EnumNamed turns a name back into the
 * enumerator. Each Fields overload makes its io calls in the order the keys appear. The kind of
 * call says how a field is treated: a plain call, Omittable, Since2, Constant or CodeAndName. The
 * check and cleanup documents both start with HeadFields, which puts the head's keys at the
 * document's top level.
 */
#pragma once
// The document's layout, for the writer and the reader of session/run_document.cpp alone: the names
// of each enumeration and each part's fields, in the document's order. A field added here is both
// written and read.
#include <algorithm>
#include <concepts>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>

#include "session/run_document.h"

namespace document_layout {

// The names the document gives each enumeration, in the enumeration's order: both the writer and
// the reader go through these.
template <typename Enum>
struct Names;
// Position i names the enumerator whose value is i, because EnumNamed casts the index it finds
// straight to the enumeration. For example, "fileMissing" at index 2 reads back as
// static_cast<ComponentStatus>(2).
template <>
struct Names<ComponentStatus> {
  static constexpr std::string_view list[] = {
      "notChecked", "ok", "fileMissing", "notRegistered", "objectFailed", "objectCrashed", "objectHung"};
  // This fails to compile when an enumerator is added after objectHung without a name here, or a
  // name without an enumerator. A reordered or renamed enumerator still compiles, so the order
  // here must follow the enumeration's order by hand.
  static_assert(std::size(list) == static_cast<std::size_t>(ComponentStatus::objectHung) + 1);
};
template <>
struct Names<ObjectTestOutcome> {
  static constexpr std::string_view list[] = {"created", "failed", "crashed", "hung", "existenceOnly"};
  static_assert(std::size(list) == static_cast<std::size_t>(ObjectTestOutcome::existenceOnly) + 1);
};
template <>
struct Names<ActionRecord::Kind> {
  // "writeRepairFile" is the kind that the schema-1 upgrade gives to each of that schema's repair
  // files.
  static constexpr std::string_view list[] = {"writeRepairFile", "removeKey",    "writeUndoFile", "createKey",
                                              "setValue",        "restoreValue", "removeValue"};
  static_assert(std::size(list) == static_cast<std::size_t>(ActionRecord::Kind::removeValue) + 1);
};
template <>
struct Names<RemovalOutcome::State> {
  static constexpr std::string_view list[] = {"gone", "remains", "absent"};
  static_assert(std::size(list) == static_cast<std::size_t>(RemovalOutcome::State::absent) + 1);
};

template <>
struct Names<RunCommand> {
  static constexpr std::string_view list[] = {"dialog", "check", "verifyOnly", "repair", "cleanup"};
  static_assert(std::size(list) == static_cast<std::size_t>(RunCommand::cleanup) + 1);
};
template <>
struct Names<ProfileOwner> {
  static constexpr std::string_view list[] = {"user", "localSystem", "localService", "networkService"};
  static_assert(std::size(list) == static_cast<std::size_t>(ProfileOwner::networkService) + 1);
};
template <>
struct Names<platform::AfterCreation::Kind> {
  static constexpr std::string_view list[] = {"exception", "exited", "stalled"};
  static_assert(std::size(list) == static_cast<std::size_t>(platform::AfterCreation::Kind::stalled) + 1);
};

// Looks up the name with std::find, an exact and case-sensitive comparison against each entry, and
// returns its position as the enumerator. For example, EnumNamed<RemovalOutcome::State>("remains")
// finds index 1 and gives State value 1, while "Remains", "" or any unlisted name gives nullopt
// for the caller to report.
template <typename Enum>
std::optional<Enum> EnumNamed(std::string_view name) {
  const auto& list = Names<Enum>::list;
  const auto found = std::find(std::begin(list), std::end(list), name);
  if (found == std::end(list)) return std::nullopt;
  return static_cast<Enum>(found - std::begin(list));
}

// Each type's fields in the document's order, walked by the writer and by the reader alike. Part may
// be const (written) or not (read). io.Omittable: a field left out when it has no value, rather than
// null; io.Since2: a field that only schema 1 leaves null.
template <typename Part, typename Type>
concept PartOf = std::same_as<std::remove_const_t<Part>, Type>;

// PartOf lets one overload take both const DocumentTool& when writing and DocumentTool& when
// reading. Overload resolution then picks the Fields of the part's own type, also for nested
// members such as head.tool.
template <typename Io, PartOf<DocumentTool> Part>
void Fields(Io& io, Part& tool) {
  io("name", tool.name);
  io("version", tool.version);
  io("build", tool.build);
}

template <typename Io, PartOf<DocumentRun> Part>
void Fields(Io& io, Part& run) {
  // The schema-1 upgrade writes null for both id and durationMs, as it does for startTimeUtc.
  io.Since2("id", run.id);
  // When command has no value, the "command" key is left out rather than written as null.
  io.Omittable("command", run.command);
  io("startTimeUtc", run.startTimeUtc);
  io("startTimeLocal", run.startTimeLocal);
  io.Since2("durationMs", run.durationMs);
}

template <typename Io, PartOf<DocumentMachine> Part>
void Fields(Io& io, Part& machine) {
  io("dnsHostName", machine.dnsHostName);
  io("dnsDomain", machine.dnsDomain);
  io("machineGuid", machine.machineGuid);
  io("windowsVersion", machine.windowsVersion);
  io("windowsBuild", machine.windowsBuild);
  io("windows64Bit", machine.windows64Bit);
  io("ansiCodePage", machine.ansiCodePage);
  io("userLocale", machine.userLocale);
}

template <typename Io, PartOf<DocumentUser> Part>
void Fields(Io& io, Part& user) {
  io("name", user.name);
  io("elevated", user.elevated);
  io.Omittable("sid", user.sid);
  io.Omittable("perUserFactsFrom", user.perUserFactsFrom);
}

// This is called directly by the check and cleanup documents' Fields rather than through
// io("head", ...), so these keys sit at the document's top level. The kind is not a member of head
// but is passed in as "check" or "cleanup".
template <typename Io, PartOf<DocumentHead> Part>
void HeadFields(Io& io, Part& head, std::string_view kind) {
  io("schemaVersion", head.schemaVersion);
  // The only field whose value comes from the caller and not from the part.
  io.Constant("kind", kind);
  io("tool", head.tool);
  io("computerName", head.computerName);
  io("run", head.run);
  // The schema-1 upgrade sets machine and user to null as whole objects, not field by field.
  io.Since2("machine", head.machine);
  io.Since2("user", head.user);
}

template <typename Io, PartOf<AdapterFact> Part>
void Fields(Io& io, Part& adapter) {
  io("ip", adapter.ip);
  io("mac", adapter.mac);
  io("gateway", adapter.gateway);
}

template <typename Io, PartOf<ProxySetting> Part>
void Fields(Io& io, Part& proxy) {
  io("enabled", proxy.enabled);
  io("server", proxy.server);
  io("webProxy", proxy.webProxy);
}

template <typename Io, PartOf<DocumentInstallFolder> Part>
void Fields(Io& io, Part& folder) {
  io("path", folder.path);
  io.Since2("exists", folder.exists);
}

template <typename Io, PartOf<DocumentFaultAfterCreation> Part>
void Fields(Io& io, Part& fault) {
  io("kind", fault.kind);
  io("exceptionCode", fault.exceptionCode);
  io("exitCode", fault.exitCode);
}

template <typename Io, PartOf<DocumentComponent> Part>
void Fields(Io& io, Part& component) {
  io("name", component.name);
  // The schema-1 upgrade writes null here, and fills objectTest from that schema's objectCreated
  // boolean.
  io.Since2("status", component.status);
  io("foundPath", component.foundPath);
  io("registeredPath", component.registeredPath);
  io("fileVersion", component.fileVersion);
  io("registeredFileVersion", component.registeredFileVersion);
  io("objectTest", component.objectTest);
  io("objectError", component.objectError);
  io.Omittable("perUserRegistration", component.perUserRegistration);
  io.Omittable("objectExitCode", component.objectExitCode);
  io.Omittable("faultAfterCreation", component.faultAfterCreation);
}

template <typename Io, PartOf<DocumentServerTest> Part>
void Fields(Io& io, Part& test) {
  io("name", test.name);
  io("outcome", test.outcome);
  io("status", test.status);
  // The schema-1 upgrade sets this to null on every server test that is an object.
  io.Since2("requestFailed", test.requestFailed);
  io.Omittable("requestError", test.requestError);
  io.Omittable("objectStatus", test.objectStatus);
}

template <typename Io, PartOf<DocumentFindings> Part>
void Fields(Io& io, Part& findings) {
  io("adapters", findings.adapters);
  io("proxy", findings.proxy);
  io("diskSerial", findings.diskSerial);
  io("volumeSerial", findings.volumeSerial);
  // This is an object of path and exists; the schema-1 upgrade builds it from what was a plain
  // string.
  io("installFolder", findings.installFolder);
  io("protocolHandlerRegistered", findings.protocolHandlerRegistered);
  io.Omittable("protocolHandlerPerUser", findings.protocolHandlerPerUser);
  io("killBitSet", findings.killBitSet);
  io("components", findings.components);
  io("serverTests", findings.serverTests);
  io("largestUploadKb", findings.largestUploadKb);
  io("advice", findings.advice);
  io.Omittable("objectTestsUnconfined", findings.objectTestsUnconfined);
}

template <typename Io, PartOf<DocumentResult> Part>
void Fields(Io& io, Part& result) {
  // The only call in the file that is given no key, so io alone decides how result.result is laid
  // out.
  io.CodeAndName(result.result);
  io("verdict", result.verdict);
}

template <typename Io, PartOf<ActionRecord> Part>
void Fields(Io& io, Part& action) {
  // The enumerator is written under the key "action", not "kind".
  io("action", action.kind);
  io("target", action.target);
  io("done", action.done);
  io("error", action.error);
  io.Omittable("value", action.value);
}

template <typename Io, PartOf<WithheldAction> Part>
void Fields(Io& io, Part& action) {
  // Uses the same two keys, in the same order, as ActionRecord's first two fields.
  io("action", action.kind);
  io("target", action.target);
}

template <typename Io, PartOf<ReportLine> Part>
void Fields(Io& io, Part& line) {
  io("level", line.level);
  io("text", line.text);
}

template <typename Io, PartOf<ReportSection> Part>
void Fields(Io& io, Part& section) {
  io("title", section.title);
  io("lines", section.lines);
}

template <typename Io, PartOf<CheckDocument> Part>
void Fields(Io& io, Part& document) {
  // Only the check document carries host, result, findings and actions. The schema-1 upgrade
  // supplies findings and actions for a document of this kind.
  HeadFields(io, document.head, "check");
  io("host", document.host);
  io("exitStatus", document.exitStatus);
  io("result", document.result);
  io("findings", document.findings);
  io("actions", document.actions);
  io.Omittable("withheldActions", document.withheldActions);
  io("report", document.report);
}

template <typename Io, PartOf<CleanupRow> Part>
void Fields(Io& io, Part& row) {
  io("number", row.number);
  io("key", row.key);
  io("code", row.code);
  io("tag", row.tag);
  io("state", row.state);
}

template <typename Io, PartOf<DocumentCleanup> Part>
void Fields(Io& io, Part& cleanup) {
  io("list", cleanup.list);
  io("started", cleanup.started);
  io("undoFile", cleanup.undoFile);
  io("rows", cleanup.rows);
}

template <typename Io, PartOf<CleanupDocument> Part>
void Fields(Io& io, Part& document) {
  // The head's keys come first here too, so both kinds of document open with schemaVersion and
  // kind.
  HeadFields(io, document.head, "cleanup");
  io("exitStatus", document.exitStatus);
  io("cleanup", document.cleanup);
  io("report", document.report);
}

}  // namespace document_layout
