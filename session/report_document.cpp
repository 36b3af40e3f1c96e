/*
 * Turns a run's record into the structures of its document: a head shared by every kind (tool, run
 * stamp, machine, user), then either a check's host, result, findings and actions, or a clean-up's
 * list, rows and undo file, with the report's sections beside them. The helpers only reformat
 * values already in the record. Empty texts become absent, file versions become text through
 * VersionText, error codes become eight-digit hexadecimal, and times become ISO 8601.
 * CheckDocumentOf and CleanupDocumentOf both start from HeadOf, so the head reads the same in both
 * kinds.
 */
#include "session/report_document.h"

#include <cstdio>
#include <cstdlib>

#include "checks/component_catalogue.h"
#include "checks/component_checks.h"
#include "checks/verdict.h"

namespace {

// An empty text becomes absent, so the document shows null rather than "" for an unknown computer
// name or host.
std::optional<std::string> NonEmpty(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional(text);
}

std::optional<std::string> Version(const std::optional<platform::FileVersion>& version) {
  return version ? std::optional(VersionText(*version)) : std::nullopt;
}

// The value is masked to 32 bits, so a wider unsigned long still prints exactly eight digits: 5
// gives "0x00000005". The 16-byte buffer holds "0x", eight digits and the terminator.
std::optional<std::string> HexCode(const std::optional<unsigned long>& value) {
  if (!value) return std::nullopt;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", *value & 0xFFFFFFFFul);
  return code;
}

// The one platform code is split by kind. An exception keeps it as hex text and an exit keeps it
// as a number, while the other field stays absent. Any other kind keeps neither.
std::optional<DocumentFaultAfterCreation> FaultOf(const std::optional<platform::AfterCreation>& fault) {
  if (!fault) return std::nullopt;
  using Kind = platform::AfterCreation::Kind;
  return DocumentFaultAfterCreation{
      .kind = fault->kind,
      .exceptionCode = fault->kind == Kind::exception ? HexCode(fault->code) : std::nullopt,
      .exitCode = fault->kind == Kind::exited ? std::optional(fault->code) : std::nullopt};
}

DocumentComponent ComponentOf(const ComponentEntry& entry, const ComponentRecord& component) {
  return {.name = std::string(entry.displayName),
          .status = component.status,
          .foundPath = component.foundPath,
          .registeredPath = component.registeredPath,
          .fileVersion = Version(component.fileVersion),
          .registeredFileVersion = Version(component.registeredFileVersion),
          .objectTest = component.objectTest,
          .objectError = HexCode(component.objectError),
          .perUserRegistration = component.perUserRegistration,
          .objectExitCode = component.objectExitCode,
          .faultAfterCreation = FaultOf(component.faultAfterCreation)};
}

DocumentFindings FindingsOf(const CheckRecord& check) {
  DocumentFindings findings;
  if (check.system) {
    findings.adapters = check.system->adapters;
    findings.proxy = check.system->proxy;
    findings.diskSerial = check.system->diskSerial;
    findings.volumeSerial = check.system->volumeSerial;
  }
  if (check.installFolder) findings.installFolder = {check.installFolder->path, check.installFolder->exists};
  findings.protocolHandlerRegistered = check.protocolHandlerRegistered;
  findings.protocolHandlerPerUser = check.protocolHandlerPerUser;
  findings.killBitSet = check.killBitSet;
  // There is one row per catalogue entry, in catalogue order, and each entry's display name is
  // paired with the record at the same index. check.components is indexed up to kComponentCount.
  for (std::size_t row = 0; row < kComponentCount; ++row) {
    findings.components.push_back(ComponentOf(ComponentCatalogue[row], check.components[row]));
  }
  for (const ServerTestRecord& test : check.serverTests.tests) {
    std::optional<std::string> requestError;
    // The error goes through unsigned long and the 32-bit mask. If its type is signed, -1 prints
    // as "0xFFFFFFFF".
    if (test.requestError) requestError = HexCode(static_cast<unsigned long>(*test.requestError));
    findings.serverTests.push_back(
        {test.name, test.outcome, test.status, test.requestFailed, std::move(requestError), test.objectStatus});
  }
  findings.largestUploadKb = check.serverTests.largestUploadKb;
  findings.advice = check.advice;
  // Only a true flag is copied; otherwise the field keeps the default of a fresh DocumentFindings.
  if (check.objectTestsUnconfined) findings.objectTestsUnconfined = true;
  return findings;
}

// The verdict comes from the result, not from the advice shown: a repair file that could not be
// written ends the verdict before its advice.
std::optional<DocumentResult> ResultOf(const std::optional<CheckResult>& result) {
  // Only the verdict's first advice line is kept. An empty advice list leaves the document's
  // advice absent.
  if (!result) return std::nullopt;
  const Verdict verdict = VerdictFor(*result);
  return DocumentResult{*result, verdict.advice.empty() ? std::nullopt : std::optional(verdict.advice.front())};
}

std::string DateTime(const platform::LocalTime& time) {
  char text[24];
  // Each field is cut to its width by the modulo, so the 19-character text always fits the 24-byte
  // buffer. A year of 12026 would print as 2026.
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", time.year % 10000, time.month % 100,
                time.day % 100, time.hour % 100, time.minute % 100, time.second % 100);
  return text;
}

}  // namespace

std::optional<std::string> IsoTime(const platform::LocalTime& time) {
  // Worked example: an offset of -330 gives minutes 330, which prints "-05:30", and 540 prints
  // "+09:00".
  if (!time.utcOffsetMinutes) return std::nullopt;
  const int offset = *time.utcOffsetMinutes;
  const int minutes = std::abs(offset);
  char zone[8];
  // The hours are also taken modulo 100, so the zone never exceeds sign, two digits, colon, two
  // digits and the terminator, which is 7 of its 8 bytes.
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60 % 100, minutes % 60);
  return DateTime(time) + zone;
}

// The fields are taken as already being UTC; only the "Z" is added, with no conversion.
std::string IsoUtcTime(const platform::LocalTime& time) { return DateTime(time) + "Z"; }

namespace {

// The service accounts by their well-known SIDs; any other account is a person's (or runs as one).
std::optional<ProfileOwner> ProfileOwnerOf(const std::optional<std::string>& sid) {
  if (!sid) return std::nullopt;
  // Any SID other than these three counts as a user, including one that is malformed or belongs to
  // another service.
  if (*sid == "S-1-5-18") return ProfileOwner::localSystem;
  if (*sid == "S-1-5-19") return ProfileOwner::localService;
  if (*sid == "S-1-5-20") return ProfileOwner::networkService;
  return ProfileOwner::user;
}

// What every kind of document begins with.
DocumentHead HeadOf(const RunRecord& run) {
  const MachineFacts& machine = run.machine;
  std::optional<std::string> windowsVersion;
  std::optional<unsigned> windowsBuild;
  if (machine.windows) {
    // The version is written as "major.minor", such as "10.0", and the build is kept apart. Both
    // stay absent when the Windows facts are missing.
    windowsVersion = std::to_string(machine.windows->major) + "." + std::to_string(machine.windows->minor);
    windowsBuild = machine.windows->build;
  }
  const DocumentMachine documentMachine{.dnsHostName = machine.dnsHostName,
                                        .dnsDomain = machine.dnsDomain,
                                        .machineGuid = machine.machineGuid,
                                        .windowsVersion = windowsVersion,
                                        .windowsBuild = windowsBuild,
                                        .windows64Bit = machine.windows64Bit,
                                        .ansiCodePage = machine.ansiCodePage,
                                        .userLocale = machine.userLocale};
  return {.schemaVersion = kReportSchemaVersion,
          .tool = {"MendrelDiag", DIAG_VERSION, sizeof(void*) == 8 ? "x64" : "x86"},
          .computerName = NonEmpty(run.computerName),
          .run = {.id = run.stamp.id,
                  .command = run.command,
                  .startTimeUtc = run.stamp.startedUtc ? std::optional(IsoUtcTime(*run.stamp.startedUtc))
                                                       : std::nullopt,
                  .startTimeLocal = IsoTime(run.stamp.startedLocal),
                  .durationMs = run.durationMs.value_or(0)},
          .machine = documentMachine,
          .user = DocumentUser{.name = machine.userName,
                               .elevated = machine.elevated,
                               .sid = machine.userSid,
                               .perUserFactsFrom = ProfileOwnerOf(machine.userSid)}};
}

// What a run that changes nothing would have done: each action by its kind and target alone.
std::optional<std::vector<WithheldAction>> WithheldOf(const CheckRecord& check) {
  // Only a verify-only run carries a list. For other runs it is absent rather than empty, so an
  // empty list means that nothing was withheld.
  if (!check.verifyOnly) return std::nullopt;
  std::vector<WithheldAction> withheld;
  for (const ActionRecord& action : check.withheld) withheld.push_back({action.kind, action.target});
  return withheld;
}

}  // namespace

CheckDocument CheckDocumentOf(const RunRecord& run, const ReportLog& report, std::optional<int> exitStatus) {
  return {.head = HeadOf(run),
          .host = NonEmpty(run.check.host),
          .exitStatus = exitStatus,
          .result = ResultOf(run.result),
          .findings = FindingsOf(run.check),
          .actions = run.check.actions,
          .withheldActions = WithheldOf(run.check),
          .report = report.Sections()};
}

CleanupDocument CleanupDocumentOf(const RunRecord& run, const Cleanup& cleanup, const CleanupRun& outcome,
                                  const ReportLog& report, std::optional<int> exitStatus) {
  std::vector<CleanupRow> rows;
  // Rows are numbered from 1 in the outcome's order, and each one carries RemovalTag's text for
  // its code beside the code itself.
  for (std::size_t i = 0; i < outcome.rows.size(); ++i) {
    const RemovalOutcome& row = outcome.rows[i];
    rows.push_back({static_cast<unsigned>(i + 1), row.key, row.code, std::string(RemovalTag(row.code)), row.state});
  }
  return {.head = HeadOf(run),
          .exitStatus = exitStatus,
          .cleanup = {.list = std::string(cleanup.kind),
                      .started = outcome.outcome != CleanupOutcome::notStarted,
                      .undoFile = NonEmpty(outcome.undoFile),
                      .rows = std::move(rows)},
          .report = report.Sections()};
}
