#pragma once
// The JSON document of a run as typed data, and the one place that turns it into bytes and reads it
// back: the program writes it, a fleet's summary reads many. Each type mirrors its part of
// docs/report.schema.json field by field; a field the schema lets be null is a std::optional.
//
// Documents of schema 1 read into the same types. What schema 1 lacks reads as null (the run's id
// and duration, the machine, the user, a component's status, a server test's requestFailed, whether
// the install folder exists); what it named differently reads into its present place: startTime is
// the run's startTimeLocal, the proxy text its webProxy, the install folder text its path, each
// repair file a done writeRepairFile action, objectCreated the object test created or failed. The
// bytes written are always of the present layout: a schema-1 document written out keeps its version
// and its nulls, and so is no valid document of either schema.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "checks/check_record.h"
#include "checks/check_result.h"
#include "repair/key_removal.h"
#include "session/document_read_failure.h"
#include "report/report_log.h"
#include "sysinfo/network_info.h"
#include "sysinfo/proxy_reader.h"

inline constexpr int kReportSchemaVersion = 2;

struct DocumentTool {
  std::string name;
  std::string version;
  std::string build;  // "x86", "x64"
};

// Which command ran: the dialog's (any of its buttons), or a command line's /check, /check
// /verifyonly, /repair or /cleanup.
enum class RunCommand { dialog, check, verifyOnly, repair, cleanup };

// The command's name in the document and the summary line ("verifyOnly").
std::string_view RunCommandName(RunCommand command);

// A component's status as the document names it ("fileMissing").
std::string_view ComponentStatusName(ComponentStatus status);

struct DocumentRun {
  std::optional<std::string> id;  // none only in schema 1
  std::optional<RunCommand> command;  // none: a document of a release before the field
  std::optional<std::string> startTimeUtc;
  std::optional<std::string> startTimeLocal;
  std::optional<std::uint64_t> durationMs;  // none only in schema 1
};

struct DocumentMachine {
  std::optional<std::string> dnsHostName;
  std::optional<std::string> dnsDomain;
  std::optional<std::string> machineGuid;
  std::optional<std::string> windowsVersion;  // "10.0"
  std::optional<unsigned> windowsBuild;
  std::optional<bool> windows64Bit;
  unsigned ansiCodePage = 0;
  std::optional<std::string> userLocale;
};

// Whose profile HKEY_CURRENT_USER is, and so whose the per-user facts (the proxy, the user's locale)
// are: a person's account, or one of the service accounts that fleet engines run as.
enum class ProfileOwner { user, localSystem, localService, networkService };

struct DocumentUser {
  std::optional<std::string> name;
  std::optional<bool> elevated;
  // Outer none: a document of a release before the fields, which leaves them out.
  std::optional<std::optional<std::string>> sid;  // "S-1-5-18"
  std::optional<std::optional<ProfileOwner>> perUserFactsFrom;
};

// What every kind of document begins with.
struct DocumentHead {
  int schemaVersion = kReportSchemaVersion;
  DocumentTool tool;
  std::optional<std::string> computerName;
  DocumentRun run;
  std::optional<DocumentMachine> machine;  // none only in schema 1
  std::optional<DocumentUser> user;        // none only in schema 1
};

struct DocumentInstallFolder {
  std::optional<std::string> path;
  std::optional<bool> exists;  // none only in schema 1
};

// What a component's module did to the creating process after its creation had answered.
struct DocumentFaultAfterCreation {
  platform::AfterCreation::Kind kind = platform::AfterCreation::Kind::exception;
  std::optional<std::string> exceptionCode;  // exception: "0xC0000005"
  std::optional<unsigned long> exitCode;     // exited
};

struct DocumentComponent {
  std::string name;
  std::optional<ComponentStatus> status;  // none only in schema 1
  std::optional<std::string> foundPath;
  std::optional<std::string> registeredPath;
  std::optional<std::string> fileVersion;  // "1.2.3.4"
  std::optional<std::string> registeredFileVersion;
  std::optional<ObjectTestOutcome> objectTest;
  std::optional<std::string> objectError;  // "0x800401F3"
  // Outer none: the document comes from a release before the field, which leaves it out.
  std::optional<std::optional<bool>> perUserRegistration;
  // Left out unless there is one, as in the documents of releases before them.
  std::optional<unsigned long> objectExitCode;  // crashed: the module ended the process with it
  std::optional<DocumentFaultAfterCreation> faultAfterCreation;
};

struct DocumentServerTest {
  std::string name;     // "headers", "ping", "postSize"
  std::string outcome;  // "passed", "failed", "notShttpServer", "networkFiltered"
  std::optional<int> status;
  std::optional<bool> requestFailed;  // none only in schema 1
  // Outer none: a document of a release before the fields, which leaves them out.
  std::optional<std::optional<std::string>> requestError;  // "0x800C0005"
  std::optional<std::optional<int>> objectStatus;
};

struct DocumentFindings {
  std::optional<std::vector<AdapterFact>> adapters;
  std::optional<ProxySetting> proxy;
  std::optional<std::string> diskSerial;
  std::optional<std::string> volumeSerial;
  std::optional<DocumentInstallFolder> installFolder;
  std::optional<bool> protocolHandlerRegistered;
  std::optional<std::optional<bool>> protocolHandlerPerUser;  // as DocumentComponent::perUserRegistration
  std::optional<bool> killBitSet;
  std::vector<DocumentComponent> components;
  std::vector<DocumentServerTest> serverTests;
  std::optional<int> largestUploadKb;
  std::vector<std::string> advice;
  std::optional<bool> objectTestsUnconfined;  // true, or left out: an object test ran outside its job
};

// The result's code and name, always a pair of kCheckResults, and its verdict line.
struct DocumentResult {
  CheckResult result = CheckResult::passed;
  std::optional<std::string> verdict;
};

struct WithheldAction {
  ActionRecord::Kind kind;
  std::string target;
};

// "kind": "check". Actions of a kind this release does not know are left out when read.
struct CheckDocument {
  DocumentHead head;
  std::optional<std::string> host;
  std::optional<int> exitStatus;
  std::optional<DocumentResult> result;
  DocumentFindings findings;
  std::vector<ActionRecord> actions;
  std::optional<std::vector<WithheldAction>> withheldActions;  // only in a run that changes nothing
  std::vector<ReportSection> report;
};

struct CleanupRow {
  unsigned number = 0;  // from 1
  std::string key;
  long code = 0;
  std::string tag;  // "[성공]", "[권한없슴]", "[실패]"
  RemovalOutcome::State state = RemovalOutcome::State::gone;
};

struct DocumentCleanup {
  std::string list;  // "regular", "standard"
  bool started = false;
  std::optional<std::string> undoFile;
  std::vector<CleanupRow> rows;
};

// "kind": "cleanup".
struct CleanupDocument {
  DocumentHead head;
  std::optional<int> exitStatus;
  DocumentCleanup cleanup;
  std::vector<ReportSection> report;
};

using RunDocument = std::variant<CheckDocument, CleanupDocument>;

// The document's bytes: UTF-8 without byte-order mark or \u escapes, indented by 2, ending in a newline.
std::string RunDocumentBytes(const RunDocument& document);

// A document read, or why the bytes are none: not JSON, not a document of this tool, a schema
// version or kind it does not know, or a field missing or of the wrong type, named by its JSON
// pointer ("/findings/components/2/status: unknown name \"broken\"").
struct RunDocumentReading {
  std::optional<RunDocument> document;
  std::string error;  // empty with a document
  ReadFaultKind fault = ReadFaultKind::fieldsMissing;  // without a document: what kind of bytes they were
};

RunDocumentReading ReadRunDocument(std::string_view bytes);

// What a run's summary line tells, read from its document alone: a line never rests on more.
struct DocumentSummary {
  std::string kind;
  DocumentRun run;
  DocumentTool tool;
  std::optional<std::string> computerName;
  std::optional<int> exitStatus;
  std::optional<DocumentResult> result;  // none also for a clean-up, whose document has none
};

struct DocumentSummaryReading {
  std::optional<DocumentSummary> summary;
  std::string error;  // as RunDocumentReading's
  ReadFaultKind fault = ReadFaultKind::fieldsMissing;
};

DocumentSummaryReading ReadDocumentSummary(std::string_view bytes);
