/*
 * Tests that run documents, the JSON records a run leaves, survive reading and writing. Every
 * stored fleet document is read with ReadRunDocument, written again with RunDocumentBytes, and
 * compared as JSON. Documents the program writes itself, through UnattendedRun on a ClientFixture,
 * must come back byte for byte. BrokenDocument applies JSON Patch to the stored healthy document
 * and checks that the error begins with the path of the bad field. Other tests cover skipping
 * unknown action kinds and reading schema 1 documents into the present structures.
 */
#include "session/run_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "client_fixture.h"
#include "session/unattended_check.h"

namespace {

// Parsed without regard to key order or whitespace: stored documents are compared as values.
using Json = nlohmann::json;

// The fake system hands text on unconverted, and the stored documents are at hand natively alone.
#ifndef _WIN32

std::string FileBytes(const std::filesystem::path& path) {
  // Binary mode keeps CRLF and multibyte text exactly as stored, which the comparisons depend on.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Folder of stored documents; each file in it becomes one traced case of the loop below.
const std::filesystem::path kFleetDocuments = DIAG_FLEET_DOCUMENTS;

// The documents fleets keep, of every kind and many findings: each reads, and writes out again as itself.
TEST(RunDocument, EveryStoredFleetDocumentReadsAndWritesOutTheSame) {
  int documents = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFleetDocuments)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = FileBytes(entry.path());
    const RunDocumentReading reading = ReadRunDocument(bytes);
    // An ASSERT inside the loop ends the whole test, so the first unreadable document stops the
    // later ones from being checked.
    ASSERT_TRUE(reading.document) << reading.error;
    // Compared as parsed values, so the writer may order keys or space the text differently from
    // the stored file.
    EXPECT_EQ(Json::parse(RunDocumentBytes(*reading.document)), Json::parse(bytes));
    ++documents;
  }
  // Keeps an empty or wrong folder from passing with nothing checked.
  EXPECT_GT(documents, 0) << kFleetDocuments;
}

// A run of the command line over the fixture's PC, and what it changes there first.
struct RunCase {
  const char* name;
  CommandLine::Mode mode;
  std::function<void(ClientFixture&, CommandLine&)> prepare;
};

// Each row gets its own fixture, so what prepare changes never reaches another row.
struct WrittenDocument : testing::TestWithParam<RunCase>, ClientFixture {};

// The program's own documents read back into themselves, byte for byte: every field it writes is read.
TEST_P(WrittenDocument, ReadsBackIntoTheSameBytes) {
  CommandLine command;
  command.mode = GetParam().mode;
  command.outPath = R"(C:\out\r.txt)";
  command.jsonPath = R"(C:\out\r.json)";
  // Runs after the default paths are set, so a row can override the command or alter the fixture's
  // registry and system first.
  GetParam().prepare(*this, command);
  std::string failure;
  // The run's outcome and failure text are not checked; only the document written to jsonPath is.
  UnattendedRun(ports, command).Run(&failure);
  const std::string& bytes = files.outputFiles[command.jsonPath];
  const RunDocumentReading reading = ReadRunDocument(bytes);
  ASSERT_TRUE(reading.document) << reading.error;
  // Compared as raw bytes, unlike the fleet test, so any field the reader drops or writes back
  // differently shows up here.
  EXPECT_EQ(RunDocumentBytes(*reading.document), bytes);
}

// Removes the core class's registration, the server subkey before its parent key, so the check run
// finds that component unregistered.
void UnregisterCore(ClientFixture& pc) {
  pc.registry.DeleteKey(platform::kClassesRoot, client::ServerKey(client::kCoreClass, "InprocServer32"));
  pc.registry.DeleteKey(platform::kClassesRoot, client::ClassKey(client::kCoreClass));
}

// Test names come from each row's name field.
INSTANTIATE_TEST_SUITE_P(
    Runs, WrittenDocument,
    testing::Values(RunCase{"PassedWithServerTests", CommandLine::Mode::check,
                            [](ClientFixture&, CommandLine& command) { command.host = "127.0.0.1:8080"; }},
                    RunCase{"RepairFileWritten", CommandLine::Mode::check,
                            [](ClientFixture& pc, CommandLine&) { UnregisterCore(pc); }},
                    RunCase{"VerifyOnly", CommandLine::Mode::check,
                            [](ClientFixture& pc, CommandLine& command) {
                              UnregisterCore(pc);
                              command.verifyOnly = true;
                            }},
                    RunCase{"Repair", CommandLine::Mode::repair,
                            [](ClientFixture& pc, CommandLine&) {
                              // Only the repair row marks the fake system elevated; every other
                              // row runs without elevation.
                              pc.system.elevated = true;
                              UnregisterCore(pc);
                            }},
                    RunCase{"Cleanup", CommandLine::Mode::cleanup,
                            [](ClientFixture& pc, CommandLine& command) {
                              // Creates a key under the current user so the cleanup run, given
                              // kStandardUserCleanup, has an entry in the registry to act on.
                              pc.registry.CreateKey(platform::kCurrentUser, R"(SOFTWARE\Veltora\CALYRAWebV7\Inner)");
                              command.cleanup = &kStandardUserCleanup;
                            }}),
    [](const testing::TestParamInfo<RunCase>& row) { return std::string(row.param.name); });

// A document that cannot be read says why, naming the field; the healthy fleet document, changed by
// a JSON patch, or bytes of their own.
struct BrokenCase {
  const char* name;
  const char* patch;  // none: bytes
  const char* bytes;
  const char* error;  // how the reason begins
};

class BrokenDocument : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenDocument, IsRefusedWithItsReason) {
  const BrokenCase& c = GetParam();
  // With a patch, the healthy stored document is patched and dumped again; without one, the raw
  // bytes are used, so text that is not JSON at all can be tested.
  const std::string bytes =
      c.patch ? Json::parse(FileBytes(kFleetDocuments / "healthy.json")).patch(Json::parse(c.patch)).dump() : c.bytes;
  const RunDocumentReading reading = ReadRunDocument(bytes);
  EXPECT_FALSE(reading.document);
  // Only the start of the error is fixed, so the parser's own wording after "not JSON: " may vary.
  EXPECT_TRUE(reading.error.starts_with(c.error)) << reading.error;
}

// Each reason begins with the JSON pointer of the field at fault. A non-object is reported at
// /tool/name, the first field checked. A result code that does not match its name is reported at
// /result/name. A schema-2 layout labelled schema 1 fails at /startTime, a field schema 1
// requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDocument,
    testing::Values(BrokenCase{"NotJson", nullptr, R"({"kind": "check")", "not JSON: "},
                    BrokenCase{"NotAnObject", nullptr, "[1, 2]", "/tool/name: not a document of MendrelDiag"},
                    BrokenCase{"AnotherTool", R"([{"op": "replace", "path": "/tool/name", "value": "OtherDiag"}])",
                               nullptr, R"(/tool/name: not a document of MendrelDiag: "OtherDiag")"},
                    BrokenCase{"NoTool", R"([{"op": "remove", "path": "/tool"}])", nullptr,
                               "/tool/name: not a document of MendrelDiag"},
                    BrokenCase{"UnknownSchema", R"([{"op": "replace", "path": "/schemaVersion", "value": 3}])", nullptr,
                               "/schemaVersion: unknown schema version 3"},
                    BrokenCase{"SchemaAsText", R"([{"op": "replace", "path": "/schemaVersion", "value": "2"}])",
                               nullptr, "/schemaVersion: expected an integer, found string"},
                    BrokenCase{"UnknownKind", R"([{"op": "replace", "path": "/kind", "value": "audit"}])", nullptr,
                               R"(/kind: unknown kind "audit")"},
                    BrokenCase{"MissingField", R"([{"op": "remove", "path": "/run/id"}])", nullptr, "/run/id: missing"},
                    BrokenCase{"WrongType", R"([{"op": "replace", "path": "/findings/killBitSet", "value": "no"}])",
                               nullptr, "/findings/killBitSet: expected a boolean, found string"},
                    BrokenCase{"NullThatOnlySchema1Has",
                               R"([{"op": "replace", "path": "/findings/components/2/status", "value": null}])",
                               nullptr, "/findings/components/2/status: expected a string, found null"},
                    BrokenCase{"UnknownEnumName",
                               R"([{"op": "replace", "path": "/findings/components/2/status", "value": "broken"}])",
                               nullptr, R"(/findings/components/2/status: unknown name "broken")"},
                    BrokenCase{"ResultNameOfAnotherCode", R"([{"op": "replace", "path": "/result/code", "value": 5}])",
                               nullptr, R"(/result/name: "passed" is not the name of result 5)"},
                    BrokenCase{"NegativeCodePage",
                               R"([{"op": "replace", "path": "/machine/ansiCodePage", "value": -1}])", nullptr,
                               "/machine/ansiCodePage: integer out of range"},
                    BrokenCase{"FractionalDuration", R"([{"op": "replace", "path": "/run/durationMs", "value": 1.5}])",
                               nullptr, "/run/durationMs: expected an integer, found number"},
                    BrokenCase{"Schema2LayoutUnderSchema1",
                               R"([{"op": "replace", "path": "/schemaVersion", "value": 1}])", nullptr,
                               "/startTime: missing"}),
    [](const testing::TestParamInfo<BrokenCase>& row) { return std::string(row.param.name); });

// A kind of action that a later release added is left out, as the schema asks of a consumer.
TEST(RunDocument, SkipsAnActionOfAKindItDoesNotKnow) {
  // The added actions array holds one unknown kind and one known kind; only the known one should
  // survive, keeping its error 5.
  const Json patch = Json::parse(R"([{"op": "add", "path": "/actions", "value": [
      {"action": "defragment", "target": "C:\\", "done": true, "error": null},
      {"action": "removeKey", "target": "HKEY_CURRENT_USER\\Software\\Old", "done": false, "error": 5}]}])");
  const RunDocumentReading reading =
      ReadRunDocument(Json::parse(FileBytes(kFleetDocuments / "healthy.json")).patch(patch).dump());
  ASSERT_TRUE(reading.document) << reading.error;
  // std::get throws unless the healthy document reads as a CheckDocument, so this also checks its
  // kind.
  const std::vector<ActionRecord>& actions = std::get<CheckDocument>(*reading.document).actions;
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].kind, ActionRecord::Kind::removeKey);
  EXPECT_EQ(actions[0].error, 5);
}

// The first releases' documents: what schema 1 lacks reads as null, what it named otherwise reads in
// its present place, and a document without a kind is a check run's.
TEST(RunDocument, ReadsTheFirstReleasesDocuments) {
  // Schema 1 keeps computerName, startTime and exitStatus at the top level, proxy as a plain
  // string and repairFiles under findings; the checks below trace where each lands.
  const std::string check = R"({"schemaVersion": 1, "tool": {"name": "MendrelDiag", "version": "0.9.0", "build": "x86"},
      "computerName": "PC-7", "startTime": "2026-11-02T08:00:00+09:00", "host": null, "exitStatus": 5,
      "result": {"code": 5, "name": "protocolModuleNotRegistered", "verdict": "***** 등록하시기 바랍니다."},
      "findings": {"adapters": [], "proxy": "p5:3128", "diskSerial": null, "volumeSerial": "1C2D3E4F",
        "installFolder": "C:\\Program Files\\Veltora", "protocolHandlerRegistered": true, "killBitSet": false,
        "components": [{"name": "VeltoraWebCore.dll", "foundPath": "C:\\w\\VeltoraWebCore.dll",
                        "registeredPath": null, "fileVersion": "7.0.0.1", "objectCreated": false}],
        "serverTests": [{"name": "ping", "outcome": "passed", "status": 200}],
        "largestUploadKb": null, "advice": ["a"], "repairFiles": ["C:\\work\\VeltoraWebCore_CLSID.reg"]},
      "report": [{"title": null, "lines": [{"level": 0, "text": "검사"}]}]})";
  const RunDocumentReading reading = ReadRunDocument(check);
  ASSERT_TRUE(reading.document) << reading.error;
  const CheckDocument& document = std::get<CheckDocument>(*reading.document);
  EXPECT_EQ(document.head.schemaVersion, 1);
  EXPECT_EQ(document.head.run.startTimeLocal, "2026-11-02T08:00:00+09:00");
  // Fields schema 1 never had read as empty instead of failing the read.
  EXPECT_FALSE(document.head.run.id || document.head.run.startTimeUtc || document.head.run.durationMs);
  EXPECT_FALSE(document.head.machine || document.head.user);
  EXPECT_EQ(document.result->result, CheckResult::protocolModuleNotRegistered);
  // The old proxy string becomes webProxy, while enabled and server stay empty.
  EXPECT_EQ(document.findings.proxy->webProxy, "p5:3128");
  EXPECT_FALSE(document.findings.proxy->enabled || document.findings.proxy->server);
  EXPECT_EQ(document.findings.installFolder->path, R"(C:\Program Files\Veltora)");
  EXPECT_FALSE(document.findings.installFolder->exists);
  EXPECT_FALSE(document.findings.protocolHandlerPerUser);
  const DocumentComponent& core = document.findings.components.at(0);
  EXPECT_FALSE(core.status || core.registeredFileVersion || core.objectError || core.perUserRegistration);
  // objectCreated false maps to the failed object-test outcome.
  EXPECT_EQ(core.objectTest, ObjectTestOutcome::failed);
  EXPECT_FALSE(document.findings.serverTests.at(0).requestFailed);
  ASSERT_EQ(document.actions.size(), 1u);
  // The one repairFiles entry becomes a done writeRepairFile action whose target is that path.
  EXPECT_EQ(document.actions[0].kind, ActionRecord::Kind::writeRepairFile);
  EXPECT_EQ(document.actions[0].target, R"(C:\work\VeltoraWebCore_CLSID.reg)");
  EXPECT_TRUE(document.actions[0].done);
  EXPECT_FALSE(document.withheldActions);
  EXPECT_EQ(document.report.at(0).lines.at(0).text, "검사");

  // A schema-1 cleanup document names its kind explicitly and may leave computerName and startTime
  // null.
  const std::string cleanup = R"({"schemaVersion": 1, "kind": "cleanup", "tool": {"name": "MendrelDiag",
      "version": "0.9.0", "build": "x86"}, "computerName": null, "startTime": null, "exitStatus": 11,
      "cleanup": {"list": "standard", "started": true, "undoFile": "C:\\u.reg",
                  "rows": [{"number": 1, "key": "HKEY_CURRENT_USER\\Software\\A", "code": 5, "tag": "[권한없슴]",
                            "state": "remains"}]},
      "report": []})";
  const RunDocumentReading cleaned = ReadRunDocument(cleanup);
  ASSERT_TRUE(cleaned.document) << cleaned.error;
  const CleanupDocument& rows = std::get<CleanupDocument>(*cleaned.document);
  EXPECT_EQ(rows.exitStatus, 11);
  // Exit status 11 is kept, and the row's "remains" maps to RemovalOutcome::State::remains.
  EXPECT_EQ(rows.cleanup.rows.at(0).state, RemovalOutcome::State::remains);

  // A field that moved keeps its schema-1 name when it is of the wrong type.
  Json wrong = Json::parse(check);
  wrong["findings"]["proxy"] = 3128;
  // The error uses the schema-1 path and lists both accepted types, since null was allowed there.
  EXPECT_EQ(ReadRunDocument(wrong.dump()).error, "/findings/proxy: expected a string or null, found number");
}

#endif

}  // namespace
