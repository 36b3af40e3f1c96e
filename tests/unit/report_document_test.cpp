/*
 * Tests that a diagnostic session's saved JSON document records the run, the machine, the
 * findings, the actions or clean-up rows, and every line of the report the session showed. The
 * fixture joins the fake platform ports of ClientFixture with a session that runs against them.
 * Each test arranges the fakes, runs a check or clean-up, saves the document through
 * SaveDocumentTo or an unattended run, and parses the bytes the fake file system kept under the
 * saved path. Rendered rebuilds the report text from the document's sections so that it can be
 * compared with the session's own text, and ExpectValidBySchema runs an external validator when
 * one is configured. The document tests compile only when _WIN32 is not defined; the ISO time
 * tests at the end always run.
 */
#include "session/report_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#ifdef DIAG_CHECK_DOCUMENT
#include <unistd.h>
#endif

#include "session/unattended_check.h"
#include "client_fixture.h"

namespace {

using Json = nlohmann::json;

// The fake system hands text on unconverted: only the native build's literals are UTF-8 already.
#ifndef _WIN32

// The report text that the document's sections stand for (docs/report.schema.json).
std::string Rendered(const Json& document) {
  // Accumulates the report one CRLF-terminated line at a time, in the order the sections and their
  // lines appear in the document.
  std::string text;
  // Level 0 is written flush left. A deeper level gets two spaces per level and then the "-. "
  // marker, so level 2 gives four spaces then "-. ", the prefix the proxy test searches for.
  auto line = [&text](int level, const std::string& body) {
    if (level > 0) text.append(static_cast<std::size_t>(level) * 2, ' ').append("-. ");
    text.append(body).append("\r\n");
  };
  // A section with a non-null title opens with five lines: blank, separator, title, separator,
  // blank. A section whose title is null contributes only its own lines.
  for (const Json& section : document["report"]) {
    if (!section["title"].is_null()) {
      for (const std::string& frame : {std::string(), ReportSeparator, section["title"].get<std::string>(),
                                       ReportSeparator, std::string()}) {
        line(0, frame);
      }
    }
    // Each entry's level and text come straight from the JSON, so any mismatch with the session's
    // text shows up as a failing string comparison.
    for (const Json& entry : section["lines"]) line(entry["level"], entry["text"]);
  }
  return text;
}

// Natively, with the schema and a real validator at hand: whether the document is valid by it.
void ExpectValidBySchema(const std::string& bytes) {
#ifdef DIAG_CHECK_DOCUMENT
  // Parameterized cases are named like "TellFailureFromNone/None". The slash would make a
  // subdirectory of the temporary file name, so it is replaced.
  std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '-');  // a case of a table
  // Named for this process too: builds of other checkouts may run the same test at the same time.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("report-document-" + std::to_string(::getpid()) + "-" + name + ".json");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the validator reads it. Binary mode writes the bytes unchanged.
  std::ofstream(path, std::ios::binary) << bytes;
  // The command is the configured validator, then "validate", then the file's path.
  const std::string command = std::string(DIAG_CHECK_DOCUMENT) + " validate " + path.string();
  // A zero result from std::system is taken as valid. On failure the document's bytes are printed
  // beside the expectation.
  EXPECT_EQ(std::system(command.c_str()), 0) << bytes;
  // The file is removed whether or not validation passed.
  std::filesystem::remove(path);
#else
  (void)bytes;
#endif
}

// Fixture: ClientFixture supplies the fakes and their ports. The view carries a host, so a check
// can run without asking for one.
struct ReportDocument : testing::Test, ClientFixture {
  // Declared before checking so that it is constructed first: the session is built from it.
  ReportOnlyView withHost{"127.0.0.1:8080"};
  DiagSession checking{ports, withHost};

  // Saves through the session with the given exit status, then takes the bytes the fake file
  // system recorded under the same path. If nothing was recorded, operator[] yields an empty
  // string and parsing throws, which fails the test.
  Json Document(const std::string& path = R"(C:\out\pc.json)", std::optional<int> exitStatus = 0) {
    EXPECT_TRUE(checking.SaveDocumentTo(path, exitStatus).Written());
    const std::string& bytes = files.outputFiles[path];
    ExpectValidBySchema(bytes);
    return Json::parse(bytes);
  }
};

// A passing check on the default fakes: the document's top-level fields, its run and machine
// facts, and the findings of each kind.
TEST_F(ReportDocument, HoldsTheRunItsFindingsAndEveryLineOfTheReport) {
  EXPECT_EQ(checking.OnStartCheck(), CheckResult::passed);
  const Json document = Document();

  EXPECT_EQ(document["schemaVersion"], 2);
  EXPECT_EQ(document["tool"]["name"], "MendrelDiag");
  EXPECT_EQ(document["computerName"], "HELPDESK-PC");
  // The start time appears only under "run", never at the top level.
  EXPECT_FALSE(document.contains("startTime"));
  EXPECT_EQ(document["run"]["startTimeLocal"], "2026-12-10T09:05:07+09:00");
  // These values change from run to run, so only their presence is checked.
  for (const char* key : {"id", "startTimeUtc", "durationMs"}) EXPECT_TRUE(document["run"].contains(key)) << key;
  for (const char* key : {"dnsHostName", "dnsDomain", "machineGuid", "windowsVersion", "windowsBuild", "windows64Bit",
                          "ansiCodePage", "userLocale"}) {
    EXPECT_TRUE(document["machine"].contains(key)) << key;
  }
  EXPECT_TRUE(document["user"].contains("name"));
  EXPECT_TRUE(document["user"].contains("elevated"));
  EXPECT_EQ(document["host"], "127.0.0.1:8080");
  // A passed run has code 0 and no verdict.
  EXPECT_EQ(document["result"], Json::parse(R"({"code": 0, "name": "passed", "verdict": null})"));
  EXPECT_EQ(document["actions"], Json::array());
  // The document's sections must hold every line the session's report shows, in order.
  EXPECT_EQ(Rendered(document), checking.Report().Text());

  const Json& found = document["findings"];
  // The MAC is written as bare hex digits with no separators.
  EXPECT_EQ(found["adapters"], Json::parse(R"([{"ip": "192.168.10.20", "mac": "525400123456", "gateway": "192.168.10.1"}])"));
  EXPECT_EQ(found["proxy"], Json::parse(R"({"enabled": false, "server": null, "webProxy": null})"));
  EXPECT_EQ(found["volumeSerial"], "1C2D3E4F");
  EXPECT_EQ(found["installFolder"], Json({{"path", client::kInstallDir}, {"exists", true}}));
  EXPECT_EQ(found["protocolHandlerRegistered"], true);
  EXPECT_EQ(found["protocolHandlerPerUser"], false);
  EXPECT_EQ(found["killBitSet"], false);
  // "repairFiles" is absent because no repair file was written on a passing run.
  EXPECT_FALSE(found.contains("repairFiles"));
  // ASSERT rather than EXPECT, so that the indexed rows below exist.
  ASSERT_EQ(found["components"].size(), kComponentCount);
  EXPECT_EQ(found["components"][2], Json({{"name", "VeltoraWebCore.dll"},
                                          {"status", "ok"},
                                          {"foundPath", client::kInstallDir + R"(\VeltoraWebCore.dll)"},
                                          {"registeredPath", client::kInstallDir + R"(\VeltoraWebCore.dll)"},
                                          {"fileVersion", "7.0.2.0"},
                                          {"registeredFileVersion", "7.0.2.0"},
                                          {"objectTest", "created"},
                                          {"objectError", nullptr},
                                          {"perUserRegistration", false}}));
  // Kept without a registration: found and its version read, no object to create.
  EXPECT_EQ(found["components"][3]["status"], "ok");
  EXPECT_EQ(found["components"][3]["fileVersion"], "7.0.0.1");
  EXPECT_EQ(found["components"][3]["objectTest"], "existenceOnly");
  // Three server tests ran; the third is the upload-size test.
  EXPECT_EQ(found["serverTests"].size(), 3u);
  EXPECT_EQ(found["serverTests"][2],
            Json({{"name", "postSize"},
                  {"outcome", "passed"},
                  {"status", 200},
                  {"requestFailed", false},
                  {"requestError", nullptr},
                  {"objectStatus", nullptr}}));
  EXPECT_EQ(found["largestUploadKb"], 100);
}

TEST_F(ReportDocument, UnreadableMachineValuesAreNullAndTheDocumentStillValidates) {
  // Together with the lines below, every machine read the document draws on either fails or
  // returns nothing.
  ipHelper.failedReads = {0, 1};  // the list sized, then not read
  volumes.serials.clear();        // no volume answers; no disk answers at all in the fakes
  system.now.utcOffsetMinutes.reset();
  system.computerName.clear();
  // Re-added with only a size, so the component file exists but yields no version.
  files.RemoveFile(client::kInstallDir + R"(\VeltoraWebLang.dll)");
  files.AddFile(client::kInstallDir + R"(\VeltoraWebLang.dll)", 40000);  // without a version resource
  checking.OnStartCheck();
  const Json document = Document();

  const Json& found = document["findings"];
  // Null here means the value could not be read; an empty adapter list is a different answer,
  // covered by the adapter table.
  for (const char* key : {"adapters", "diskSerial", "volumeSerial"}) EXPECT_TRUE(found[key].is_null()) << key;
  EXPECT_TRUE(found["components"][3]["fileVersion"].is_null());
  // Without a UTC offset no local time is formed, as IsoTime returns nullopt in the last test.
  EXPECT_TRUE(document["run"]["startTimeLocal"].is_null());
  EXPECT_TRUE(document["computerName"].is_null());
  // The report still shows its zeros and empty values, unchanged.
  EXPECT_EQ(Rendered(document), checking.Report().Text());
}

// The adapters: null when the list could not be had, whatever the reason; empty only without any.
struct AdapterCase {
  // The case's name becomes the test-name suffix through the generator passed to the
  // instantiation.
  const char* name;
  // Called with the fixture's IP helper before the check runs.
  std::function<void(FakeIpHelper&)> arrange;
  const char* adapters;  // JSON
};

// The parameterized tests reuse the ReportDocument fixture, so each case gets fresh fakes and a
// fresh session.
class DocumentAdapters : public ReportDocument, public testing::WithParamInterface<AdapterCase> {};

// Only the adapter list is compared; the rest of the document is covered by the other tests.
TEST_P(DocumentAdapters, TellFailureFromNone) {
  GetParam().arrange(ipHelper);
  checking.OnStartCheck();
  EXPECT_EQ(Document()["findings"]["adapters"], Json::parse(GetParam().adapters));
}

// "None" answers with an empty list and must yield []. "Refused" and "SizedNotRead" must both
// yield null. An adapter with an empty hardware address and an empty gateway writes null for each
// of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentAdapters,
    testing::Values(
        AdapterCase{"None", [](FakeIpHelper& ip) { ip.reads = {{}}; }, "[]"},
        AdapterCase{"Refused", [](FakeIpHelper& ip) { ip.refused = true; }, "null"},
        AdapterCase{"SizedNotRead", [](FakeIpHelper& ip) { ip.failedReads = {0}; }, "null"},
        AdapterCase{"NoHardwareAddress",
                    [](FakeIpHelper& ip) { ip.reads = {{FakeAdapter({}, "10.0.0.5", "")}}; },
                    R"([{"ip": "10.0.0.5", "mac": null, "gateway": null}])"}),
    [](const auto& row) { return std::string(row.param.name); });

// The proxy as it is set, beside what the report shows of it.
struct ProxyCase {
  const char* name;
  // When unset, the ProxyEnable value is not written at all.
  std::optional<std::string> enable;  // ProxyEnable's bytes
  std::optional<std::string> server;
  const char* proxy;  // JSON
  // The text expected after "Proxy Address : " in the report; empty when the report shows no web
  // proxy.
  const char* line;   // the report's
};

class DocumentProxy : public ReportDocument, public testing::WithParamInterface<ProxyCase> {};

// The document keeps the raw server string even when the report line is empty.
TEST_P(DocumentProxy, TellsOneForAllProtocolsFromNone) {
  const std::string settings = R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)";
  // Only the values a case provides are written to the current user's Internet Settings key.
  if (GetParam().enable) registry.SetValue(platform::kCurrentUser, settings, "ProxyEnable", *GetParam().enable);
  if (GetParam().server) registry.SetString(platform::kCurrentUser, settings, "ProxyServer", *GetParam().server);
  checking.OnStartCheck();
  EXPECT_EQ(Document()["findings"]["proxy"], Json::parse(GetParam().proxy));
  // The line is matched at level 2, which gives the four-space indent that Rendered uses for that
  // level.
  EXPECT_NE(checking.Report().Text().find(std::string("    -. Proxy Address : ") + GetParam().line + "\r\n"),
            std::string::npos);
}

// "PerProtocol" takes the http entry of a per-protocol list, lowercased, as webProxy:
// "http=P1:80;https=p2:443" yields "p1:80". A single server string without a protocol prefix
// yields no webProxy. A disabled proxy keeps its server string but reports enabled false.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentProxy,
    testing::Values(
        ProxyCase{"ForAllProtocols", std::string("\x01\0\0\0", 4), "p5:3128",
                  R"({"enabled": true, "server": "p5:3128", "webProxy": null})", ""},
        ProxyCase{"PerProtocol", std::string("\x01\0\0\0", 4), "http=P1:80;https=p2:443",
                  R"({"enabled": true, "server": "http=P1:80;https=p2:443", "webProxy": "p1:80"})", "p1:80"},
        ProxyCase{"SwitchedOff", std::string("\0\0\0\0", 4), "http=p1:80",
                  R"({"enabled": false, "server": "http=p1:80", "webProxy": null})", ""},
        ProxyCase{"NotSet", std::nullopt, std::nullopt, R"({"enabled": false, "server": null, "webProxy": null})",
                  ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Each component's status says how far its row came, with the versions of the file found and of
// the one registered.
struct ComponentCase {
  // Case name, used as the test-name suffix.
  const char* name;
  std::function<void(ClientFixture&)> arrange;
  CheckResult result;
  // Index of the component row under test, which is also the row at which the run stops.
  std::size_t row;
  std::string component;  // JSON, without its name
};

class DocumentComponents : public ReportDocument, public testing::WithParamInterface<ComponentCase> {};

// Each case arranges the fakes, runs the check and compares one component row against the expected
// JSON.
TEST_P(DocumentComponents, NameHowFarTheRowCame) {
  const ComponentCase& c = GetParam();
  c.arrange(*this);
  EXPECT_EQ(checking.OnStartCheck(), c.result);
  // The document is saved with the exit status that matches the expected result's code.
  const Json components = Document(R"(C:\out\pc.json)", CodeOf(c.result))["findings"]["components"];
  Json component = components[c.row];
  // The name is dropped so that the expected JSON need not repeat it.
  component.erase("name");
  EXPECT_EQ(component, Json::parse(c.component));
  // Rows after the one that ended the run were never looked at.
  for (std::size_t row = c.row + 1; row < kComponentCount; ++row) {
    EXPECT_EQ(components[row]["status"], "notChecked") << row;
  }
}

// The backslashes are doubled because these paths are spliced into JSON text, which turns each
// pair back into one backslash.
const std::string kCoreDll = R"(C:\\Program Files\\Veltora\\CALYRA Web 7.0\\VeltoraWebCore.dll)";
const std::string kOldCoreDll = R"(C:\\Program Files\\Veltora\\CALYRA Web 7.0\\VeltoraWebCoreOld.dll)";

// Deleting the core class's InprocServer32 key leaves the core DLL on disk but unregistered.
void RemoveCoreRegistration(ClientFixture& f) {
  f.registry.DeleteKey(platform::kClassesRoot, client::ServerKey(client::kCoreClass, "InprocServer32"));
}

// Fragments for the found file and the registered file, spliced into the expected component JSON
// below.
const std::string kCoreFound = R"("foundPath": ")" + kCoreDll + R"(", "fileVersion": "7.0.2.0")";
const std::string kCoreRegistered =
    R"("registeredPath": ")" + kCoreDll + R"(", "registeredFileVersion": "7.0.2.0")";

// Row 2 is the core DLL; row 6 is an existence-only file. A crash's code appears as an uppercase
// hex string with a 0x prefix. A module that exited adds "objectExitCode" and leaves objectError
// null.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentComponents,
    testing::Values(
        ComponentCase{"NotRegisteredKeepsTheFoundFilesVersion", RemoveCoreRegistration,
                      CheckResult::protocolModuleNotRegistered, 2,
                      "{\"status\": \"notRegistered\", " + kCoreFound +
                              R"(, "registeredPath": null, "registeredFileVersion": null, "objectTest": null, "objectError": null,
                                  "perUserRegistration": false})"},
        ComponentCase{"ObjectFailed",
                      [](ClientFixture& f) { f.com.answers[client::kCoreClass] = FakeComRuntime::kClassNotRegistered; },
                      CheckResult::protocolModuleNotRegistered, 2,
                      "{\"status\": \"objectFailed\", " + kCoreFound + ", " + kCoreRegistered +
                              R"(, "objectTest": "failed", "objectError": "0x80040154", "perUserRegistration": false})"},
        ComponentCase{"ObjectCrashed", [](ClientFixture& f) { f.com.crashes[client::kCoreClass] = 0xC0000005; },
                      CheckResult::protocolModuleNotRegistered, 2,
                      "{\"status\": \"objectCrashed\", " + kCoreFound + ", " + kCoreRegistered +
                              R"(, "objectTest": "crashed", "objectError": "0xC0000005", "perUserRegistration": false})"},
        // The module ended the process itself: its exit code, kept apart from an exception's code.
        ComponentCase{"ObjectEnded", [](ClientFixture& f) { f.com.exits[client::kCoreClass] = 3; },
                      CheckResult::protocolModuleNotRegistered, 2,
                      "{\"status\": \"objectCrashed\", " + kCoreFound + ", " + kCoreRegistered +
                              R"(, "objectTest": "crashed", "objectError": null, "perUserRegistration": false,
                                  "objectExitCode": 3})"},
        ComponentCase{"ObjectHung", [](ClientFixture& f) { f.com.hangs = {client::kCoreClass}; },
                      CheckResult::protocolModuleNotRegistered, 2,
                      "{\"status\": \"objectHung\", " + kCoreFound + ", " + kCoreRegistered +
                              R"(, "objectTest": "hung", "objectError": null, "perUserRegistration": false})"},
        ComponentCase{"FileMissing",
                      [](ClientFixture& f) { f.files.RemoveFile(client::kInstallDir + R"(\VeltoraWebCore.dll)"); },
                      CheckResult::notInstalled, 2,
                      R"({"status": "fileMissing", "foundPath": null, "fileVersion": null, "registeredPath": null,
                          "registeredFileVersion": null, "objectTest": null, "objectError": null,
                          "perUserRegistration": null})"},
        ComponentCase{"RegisteredFileMissing",
                      [](ClientFixture& f) {
                        // The registration points at a DLL that is not on disk, so the found
                        // file's path and version are kept, while the registered path has no
                        // version.
                        f.Register(client::kCoreClass, "InprocServer32",
                                   client::kInstallDir + R"(\VeltoraWebCoreOld.dll)");
                      },
                      CheckResult::notInstalled, 2,
                      "{\"status\": \"fileMissing\", " + kCoreFound + R"(, "registeredPath": ")" +
                              kOldCoreDll +
                              R"(", "registeredFileVersion": null, "objectTest": null, "objectError": null,
                                  "perUserRegistration": false})"},
        ComponentCase{"ExistenceOnlyOk", [](ClientFixture&) {}, CheckResult::passed, 6,
                      R"({"status": "ok", "foundPath": "C:\\Program Files\\Veltora\\CALYRA Web 7.0\\Uninst.exe",
                          "fileVersion": "3.1.40000.65535", "registeredPath": null, "registeredFileVersion": null,
                          "objectTest": "existenceOnly", "objectError": null, "perUserRegistration": null})"}),
    [](const auto& row) { return std::string(row.param.name); });

// A module that ended or stopped the creating process after its own creation had answered is found by
// the next creation: the finding is that module's row's, and the next row stays sound.
TEST_F(ReportDocument, WhatAModuleDidAfterItsCreationIsItsRowsFinding) {
  using Kind = platform::AfterCreation::Kind;
  // Each kind of fault must land in the core row's "faultAfterCreation", with only the code field
  // that fits the kind filled in.
  const struct {
    Kind kind;
    unsigned long code;
    const char* finding;
  } cases[] = {
      {Kind::exception, 0xC0000005, R"({"kind": "exception", "exceptionCode": "0xC0000005", "exitCode": null})"},
      {Kind::exited, 3, R"({"kind": "exited", "exceptionCode": null, "exitCode": 3})"},
      {Kind::stalled, 0, R"({"kind": "stalled", "exceptionCode": null, "exitCode": null})"},
  };
  // Each iteration reruns the check on the same fixture, so the document reflects only the latest
  // run.
  for (const auto& c : cases) {
    // The fault is reported when the tray object is created and is attributed to the core class
    // named here.
    com.afterPrevious[client::kTrayClass] = {client::kCoreClass, c.kind, c.code};
    EXPECT_EQ(checking.OnStartCheck(), CheckResult::passed);
    const Json components = Document(R"(C:\out\pc.json)", 0)["findings"]["components"];
    EXPECT_EQ(components[kCoreRow]["status"], "ok");
    EXPECT_EQ(components[kCoreRow]["faultAfterCreation"], Json::parse(c.finding)) << c.finding;
    // The tray row, whose creation revealed the fault, stays "ok" and carries no fault of its own.
    EXPECT_EQ(components[kTrayRow]["status"], "ok");
    EXPECT_FALSE(components[kTrayRow].contains("faultAfterCreation"));
  }
}

// The report line of a module that ended the process gives its exit code, never as an exception's.
TEST_F(ReportDocument, AModuleThatEndsTheProcessIsToldByItsExitCode) {
  // Exit code 4 is set so the report line can be matched against a known value.
  com.exits[client::kCoreClass] = 4;
  EXPECT_EQ(checking.OnStartCheck(), CheckResult::protocolModuleNotRegistered);
  const std::string& text = checking.Report().Text();
  // The expected line says the module ended the process while the object was being created and
  // gives exit code 4.
  EXPECT_NE(text.find("-. 객체를 만드는 중 모듈이 프로세스를 끝냈습니다. 종료 코드 : 4\r\n"), std::string::npos);
  // No "exception code" wording appears anywhere in the report for an exit.
  EXPECT_EQ(text.find("예외 코드"), std::string::npos);
}

// Creations that ran outside their job are a finding of the run; a document without it has none.
TEST_F(ReportDocument, ObjectTestsOutsideTheirJobAreAFinding) {
  // The key is absent while the fake runs creations in isolation.
  EXPECT_EQ(checking.OnStartCheck(), CheckResult::passed);
  EXPECT_FALSE(Document(R"(C:\out\pc.json)", 0)["findings"].contains("objectTestsUnconfined"));
  // With isolation off, a second run on the same session adds the finding as true.
  com.isolated = false;
  EXPECT_EQ(checking.OnStartCheck(), CheckResult::passed);
  EXPECT_EQ(Document(R"(C:\out\pc.json)", 0)["findings"]["objectTestsUnconfined"], true);
}

TEST_F(ReportDocument, ARequestThatFailedHasNoStatus) {
  // Creating the request object fails, so only the first server test runs and the check ends
  // there.
  xmlHttp.createResult = FakeXmlHttp::kFailed;
  EXPECT_EQ(checking.OnStartCheck(), CheckResult::serverTestFailed);
  // The exit status -1 passed here is written as given.
  EXPECT_EQ(Document(R"(C:\out\pc.json)", -1)["findings"]["serverTests"],
            Json::parse(R"([{"name": "headers", "outcome": "failed", "status": null, "requestFailed": true,
                              "requestError": "0x80004005", "objectStatus": null}])"));
}

// Which command ran, and whose profile the per-user facts come from: a fleet engine that runs as
// SYSTEM reads SYSTEM's proxy and locale, not the signed-in user's.
TEST_F(ReportDocument, NamesTheCommandAndWhoseProfileThePerUserFactsAre) {
  // Each SID maps to whose profile the per-user facts came from. An empty SID yields null for both
  // fields.
  const struct {
    const char* sid;
    Json expected;
  } cases[] = {
      {FakeRegistry::kUserSid, {{"sid", FakeRegistry::kUserSid}, {"perUserFactsFrom", "user"}}},
      {"S-1-5-18", {{"sid", "S-1-5-18"}, {"perUserFactsFrom", "localSystem"}}},
      {"S-1-5-20", {{"sid", "S-1-5-20"}, {"perUserFactsFrom", "networkService"}}},
      {"", {{"sid", nullptr}, {"perUserFactsFrom", nullptr}}},
  };
  for (const auto& c : cases) {
    // Each iteration sets the SID, reruns the check and saves again to the same path.
    system.userSid = c.sid;
    checking.OnStartCheck();
    const Json document = Document();
    // This session was built with a report-only view, and it names its command "check".
    EXPECT_EQ(document["run"]["command"], "check");
    EXPECT_EQ(document["user"]["sid"], c.expected["sid"]) << c.sid;
    EXPECT_EQ(document["user"]["perUserFactsFrom"], c.expected["perUserFactsFrom"]) << c.sid;
  }
  // The dialog's session, whatever button ran.
  view.answers = {true};
  session.OnStartCheck();
  ASSERT_TRUE(session.SaveDocumentTo("pc.json").Written());
  // at() throws if nothing was saved under that name, which fails the test.
  EXPECT_EQ(Json::parse(files.outputFiles.at("pc.json"))["run"]["command"], "dialog");
}

TEST_F(ReportDocument, AFailedRunNamesItsResultVerdictAdviceAndRepairFile) {
  // With the core DLL unregistered, the run ends at row 2 and writes a repair file.
  RemoveCoreRegistration(*this);
  EXPECT_EQ(checking.OnStartCheck(), CheckResult::protocolModuleNotRegistered);
  const Json document = Document(R"(C:\out\pc.json)", 5);

  EXPECT_EQ(document["result"]["code"], 5);
  EXPECT_EQ(document["result"]["name"], "protocolModuleNotRegistered");
  const Json& found = document["findings"];
  // The verdict is the first piece of advice.
  EXPECT_EQ(document["result"]["verdict"], found["advice"][0]);
  // The advice begins by pointing at the generated registry file for the core DLL.
  EXPECT_TRUE(found["advice"][0].get<std::string>().starts_with("***** 생성된 레지스트리 파일 \"VeltoraWebCore_CLSID.reg"));
  EXPECT_EQ(document["actions"], Json::parse(R"([{"action": "writeRepairFile", "target": "C:\\work\\VeltoraWebCore_CLSID.reg",
                                                  "done": true, "error": null}])"));
  // Row 4 lies after the row that ended the run, so it has no found path.
  EXPECT_TRUE(found["components"][4]["foundPath"].is_null());  // never reached
  // The server tests never ran, so the list is empty.
  EXPECT_TRUE(found["serverTests"].empty());
}

// A repair file that could not be written ends the verdict before its advice; the document still
// names the verdict, and the file that was not written with the system's reason.
TEST_F(ReportDocument, ARepairFileNotWrittenKeepsTheVerdictAndTellsWhy) {
  RemoveCoreRegistration(*this);
  // Creating the repair file fails with error 5, which the document reports under the action's
  // "error".
  files.createErrors["VeltoraWebCore_CLSID.reg"] = 5;
  CommandLine command;
  command.mode = CommandLine::Mode::check;
  command.outPath = R"(C:\out\r.txt)";
  command.jsonPath = R"(C:\out\r.json)";
  UnattendedRun run(ports, command);
  std::string failure;
  // The unattended run's return code for this failure is 9.
  ASSERT_EQ(run.Run(&failure), 9);
  const Json document = Json::parse(files.outputFiles[R"(C:\out\r.json)"]);
  EXPECT_TRUE(document["result"]["verdict"].get<std::string>().starts_with("***** 생성된 레지스트리 파일"));
  // The advice is empty while the verdict is kept.
  EXPECT_EQ(document["findings"]["advice"], Json::array());
  EXPECT_EQ(document["actions"], Json::parse(R"([{"action": "writeRepairFile", "target": "C:\\work\\VeltoraWebCore_CLSID.reg",
                                                  "done": false, "error": 5}])"));
}

TEST_F(ReportDocument, KillBitKeysAreActionsWithTheirFullPaths) {
  // The kill-bit key under the local machine makes the check end with killBitSet.
  registry.CreateKey(platform::kLocalMachine, client::kKillBitKey);
  EXPECT_EQ(checking.OnStartCheck(), CheckResult::killBitSet);
  const Json actions = Document(R"(C:\out\pc.json)", 8)["actions"];
  // Three actions, in order: the undo file is written first, then each kill-bit key is removed.
  ASSERT_EQ(actions.size(), 3u);
  // The undo file's name carries the computer name and a stamp of the run's start time.
  const std::string undoPath =
      R"(C:\Users\helpdesk\Documents\MendrelDiag-undo-killbit-HELPDESK-PC-20261210-090507.reg)";
  EXPECT_EQ(actions[0], Json({{"action", "writeUndoFile"},
                              {"target", undoPath},
                              {"done", true},
                              {"error", nullptr}}));
  EXPECT_EQ(actions[1]["action"], "removeKey");
  // The current user's key is tried as well. It does not exist in the fakes, so its removal is not
  // done and records error 2.
  EXPECT_EQ(actions[1]["target"],
            R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Ext\Settings\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D})");
  EXPECT_EQ(actions[1]["done"], false);
  EXPECT_EQ(actions[1]["error"], 2);
  // The local machine's key is written with its full root name and is removed.
  EXPECT_EQ(actions[2], Json({{"action", "removeKey"},
                              {"target", "HKEY_LOCAL_MACHINE\\" + std::string(client::kKillBitKey)},
                              {"done", true},
                              {"error", nullptr}}));
}

// Texts are written as their UTF-8 characters, which a person who opens the file can read.
TEST_F(ReportDocument, KoreanTextIsWrittenAsCharacters) {
  checking.OnStartCheck();
  // The comma operator runs Document(), with its save and validation, before the saved bytes are
  // read.
  const std::string bytes = (Document(), files.outputFiles[R"(C:\out\pc.json)"]);
  EXPECT_NE(bytes.find("클라이언트"), std::string::npos);
  EXPECT_EQ(bytes.find("\\u"), std::string::npos);
}

// A clean-up after a check: the document saved then is the clean-up's alone.
TEST_F(ReportDocument, ACleanupAfterACheckLeavesNoCheckResultBehind) {
  RemoveCoreRegistration(*this);
  view.host = "h";
  view.answers = {true};
  // The dialog session runs a failing check first, so any check result left over would be visible
  // in the document.
  EXPECT_EQ(session.OnStartCheck(), CheckResult::protocolModuleNotRegistered);
  // A later clock, so the clean-up's own start time can be told from the check's.
  system.utcNow.minute = 30;
  session.OnCleanupStandardUsers();
  ASSERT_TRUE(session.SaveDocumentTo("pc.json").Written());
  const Json document = Json::parse(files.outputFiles.at("pc.json"));
  EXPECT_EQ(document["kind"], "cleanup");
  // The minute 30 shows that the start time is the clean-up's.
  EXPECT_EQ(document["run"]["startTimeLocal"], "2026-12-10T09:30:07+09:00");
  // None of the check's sections remain in a clean-up's document.
  for (const char* key : {"host", "result", "findings", "actions"}) EXPECT_FALSE(document.contains(key)) << key;
  EXPECT_EQ(Rendered(document), session.Report().Text());
}

// Declining to run without a host is a run of its own: no result, nothing of the run before.
TEST_F(ReportDocument, DecliningLeavesNothingOfTheRunBefore) {
  // The first question is answered yes and the second no, so the second run is declined.
  view.answers = {true, false};
  session.OnStartCheck();
  system.utcNow.minute = 30;
  // A declined run returns no result at all.
  EXPECT_EQ(session.OnStartCheck(), std::nullopt);
  ASSERT_TRUE(session.SaveDocumentTo("pc.json").Written());
  const Json document = Json::parse(files.outputFiles.at("pc.json"));
  EXPECT_EQ(document["run"]["startTimeLocal"], "2026-12-10T09:30:07+09:00");
  EXPECT_TRUE(document["result"].is_null());
  EXPECT_TRUE(document["findings"]["installFolder"].is_null());
  EXPECT_TRUE(document["findings"]["adapters"].is_null());
  EXPECT_EQ(document["findings"]["components"][0]["status"], "notChecked");
  // The declined run starts a new report with no sections, and the first run's lines are gone.
  EXPECT_EQ(document["report"], Json::array());
}

// A byte that is no UTF-8 costs its own text, never the document.
TEST_F(ReportDocument, AByteThatIsNoUtf8ShowsAsAReplacementCharacter) {
  checking.OnStartCheck();
  // Appends a line with two bytes that are not valid UTF-8; each byte becomes one U+FFFD in the
  // document.
  checking.EndReportWith("serial \xB0\xA1");
  // Saving still succeeds with the invalid bytes in the report.
  EXPECT_TRUE(checking.SaveDocumentTo("pc.json").Written());
  const Json document = Json::parse(files.outputFiles.at("pc.json"));
  EXPECT_EQ(document["report"].back()["lines"].back()["text"], "serial \uFFFD\uFFFD");
}

// The system menu's save: the JSON type writes the document, under the name with its own ending.
TEST_F(ReportDocument, TheSaveAsJsonTypeWritesTheDocument) {
  view.answers = {true};
  session.OnStartCheck();
  view.chosenFile = R"(C:\Users\me\Documents\pc.txt)";
  // Choosing the JSON file type writes the document even though the chosen name ends in .txt.
  view.chosenFileType = kJsonFileType;
  session.OnSaveReport();
  EXPECT_TRUE(view.errors.empty());
  EXPECT_FALSE(files.outputFiles.contains(R"(C:\Users\me\Documents\pc.txt)"));
  // The .txt ending is replaced by .json.
  const Json document = Json::parse(files.outputFiles.at(R"(C:\Users\me\Documents\pc.json)"));
  // A save from the dialog has no exit status, so it is null.
  EXPECT_TRUE(document["exitStatus"].is_null());
  EXPECT_EQ(Rendered(document), session.Report().Text());

  // A document of that name already there is replaced only after the user agreed: the dialog's own
  // question was about the .txt name.
  files.AddFile(R"(C:\Users\me\Documents\old.json)");
  view.chosenFile = R"(C:\Users\me\Documents\old.txt)";
  session.OnSaveReport();
  // The question names the .json file, not the .txt name the dialog asked about.
  EXPECT_EQ(view.questions.back(), R"(C:\Users\me\Documents\old.json 파일이 이미 있습니다. 바꾸시겠습니까?)");
  EXPECT_EQ(view.asked.back(), Question::replaceFile);
  // After the question, nothing new was written under that name.
  EXPECT_FALSE(files.outputFiles.contains(R"(C:\Users\me\Documents\old.json)"));
}

// A clean-up's document: each row with its key, code, tag and what became of the key, and the undo
// file; a fleet asks it which PCs still hold keys. Saved after a clean-up, the document is the
// clean-up's, never a check's old result beside its lines.
TEST_F(ReportDocument, ACleanupsDocumentTellsEachRowAndTheUndoFile) {
  // A check runs first, so the clean-up's document must not carry its result.
  checking.OnStartCheck();
  const std::string product = R"(SOFTWARE\Veltora\CALYRAWebV7)";
  // A subkey makes the product key present and not empty before the clean-up.
  registry.CreateKey(platform::kCurrentUser, product + R"(\Inner)");
  CommandLine command;
  command.mode = CommandLine::Mode::cleanup;
  command.cleanup = &kStandardUserCleanup;
  command.outPath = R"(C:\out\r.txt)";
  command.jsonPath = R"(C:\out\r.json)";
  UnattendedRun cleaning(ports, command);
  std::string failure;
  // The unattended clean-up returns 0 on success.
  ASSERT_EQ(cleaning.Run(&failure), 0);
  const std::string& bytes = files.outputFiles[R"(C:\out\r.json)"];
  ExpectValidBySchema(bytes);
  const Json document = Json::parse(bytes);

  EXPECT_EQ(document["kind"], "cleanup");
  EXPECT_EQ(document["exitStatus"], 0);
  EXPECT_FALSE(document.contains("result"));
  EXPECT_EQ(Rendered(document), cleaning.Session().Report().Text());
  const Json& cleanup = document["cleanup"];
  EXPECT_EQ(cleanup["list"], "standard");
  EXPECT_EQ(cleanup["started"], true);
  EXPECT_EQ(cleanup["undoFile"], R"(C:\out\MendrelDiag-undo-standard-HELPDESK-PC-20261210-090507.reg)");
  // The standard list has 59 rows, and the product key is number 59.
  ASSERT_EQ(cleanup["rows"].size(), 59u);
  std::map<std::string, Json> byKey;
  // Rows are indexed by key so each can be looked up regardless of its position.
  for (const Json& row : cleanup["rows"]) byKey[row["key"]] = row;
  // The key existed and was removed: code 0, the success tag, state "gone".
  EXPECT_EQ(byKey[R"(HKEY_CURRENT_USER\SOFTWARE\Veltora\CALYRAWebV7)"],
            Json::parse(R"({"number": 59, "key": "HKEY_CURRENT_USER\\SOFTWARE\\Veltora\\CALYRAWebV7", "code": 0,
                           "tag": "[성공]", "state": "gone"})"));
  // A key that was never present is reported as "absent", not "gone".
  EXPECT_EQ(byKey[R"(HKEY_CURRENT_USER\SOFTWARE\Classes\VelProto.ProtoModule.1)"]["state"], "absent");
}

TEST_F(ReportDocument, ACleanupThatDidNotStartHasNoUndoFileAndNoRows) {
  registry.CreateKey(platform::kCurrentUser, R"(SOFTWARE\Veltora\CALYRAWebV7)");
  // Moving the undo file into place fails with error 5, so the clean-up never starts.
  files.moveErrors[R"(C:\out\MendrelDiag-undo-standard-HELPDESK-PC-20261210-090507.reg)"] = 5;
  // A view whose answer confirms the standard clean-up, so the refusal comes from the failed move
  // alone.
  ReportOnlyView confirmed("", Question::cleanupStandard);
  DiagSession cleaning(ports, confirmed);
  cleaning.RunCleanupBeside(kStandardUserCleanup, R"(C:\out\r.txt)");
  // The exit status 12 given here is written into the document as passed.
  ASSERT_TRUE(cleaning.SaveDocumentTo(R"(C:\out\r.json)", 12).Written());
  const std::string& bytes = files.outputFiles[R"(C:\out\r.json)"];
  ExpectValidBySchema(bytes);
  const Json document = Json::parse(bytes);
  // A clean-up that did not start has no undo file and no rows, while the list name is still
  // given.
  EXPECT_EQ(document["cleanup"], Json::parse(R"({"list": "standard", "started": false, "undoFile": null, "rows": []})"));
  EXPECT_EQ(Rendered(document), cleaning.Report().Text());
}
#endif

// The seventh field is the offset in minutes; the UTC form ignores it and ends in "Z".
TEST(IsoTimeTest, UtcEndsInZ) { EXPECT_EQ(IsoUtcTime({2026, 12, 10, 0, 5, 7, 0}), "2026-12-10T00:05:07Z"); }

TEST(IsoTimeTest, CarriesTheOffsetEitherSideOfUtc) {
  // An offset of 540 minutes is 9 hours, written as "+09:00".
  EXPECT_EQ(IsoTime({2026, 1, 2, 3, 4, 5, 540}), "2026-01-02T03:04:05+09:00");
  // -210 minutes is 3 hours 30 minutes behind UTC, written as "-03:30".
  EXPECT_EQ(IsoTime({2026, 1, 2, 3, 4, 5, -210}), "2026-01-02T03:04:05-03:30");
  // A zero offset is written as "+00:00", not as "Z".
  EXPECT_EQ(IsoTime({2026, 1, 2, 3, 4, 5, 0}), "2026-01-02T03:04:05+00:00");
  // With no offset the local time cannot be formed, so nothing is returned.
  EXPECT_EQ(IsoTime({2026, 1, 2, 3, 4, 5, std::nullopt}), std::nullopt);
}

}  // namespace
