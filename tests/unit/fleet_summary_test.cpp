#include "session/fleet_summary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fakes/fake_file_system.h"
#include "fakes/fake_system.h"
#include "platform/unicode.h"
#include "report/texts.h"
#include "session/run_document.h"
#include "session/unattended_check.h"

namespace {

using Json = nlohmann::json;

struct RunFacts {
  std::string pc;
  std::optional<std::string> time;
  std::optional<int> exitStatus;
  std::optional<CheckResult> result = std::nullopt;
  RunCommand command = RunCommand::check;
  std::string id = "";
};

// A check document of the present schema as the program writes it.
std::string Document(const RunFacts& run) {
  CheckDocument document;
  document.head.tool = {"MendrelDiag", "1.0.0", "x64"};
  document.head.computerName = run.pc;
  document.head.run.id = run.id.empty() ? run.pc + "-" + run.time.value_or("") : run.id;
  document.head.run.command = run.command;
  document.head.run.startTimeUtc = run.time;
  document.head.run.durationMs = 1;
  document.head.machine = DocumentMachine{};
  document.head.user = DocumentUser{"CORP\\kim", true, std::nullopt, std::nullopt};
  document.exitStatus = run.exitStatus;
  if (run.result) document.result = DocumentResult{*run.result, std::nullopt};
  return RunDocumentBytes(document);
}

std::string Line(const std::string& pc, const std::string& runId, int exitStatus) {
  return Json{{"kind", "check"}, {"command", "check"}, {"runId", runId}, {"computerName", pc},
              {"exitStatus", exitStatus}, {"result", nullptr}, {"verdict", nullptr}, {"toolVersion", "1.0.0"},
              {"document", nullptr}}
             .dump() +
         "\r\n";
}

const FleetPc& Pc(const FleetSummary& summary, std::string_view name) {
  for (const FleetPc& pc : summary.pcs) {
    if (pc.name == name) return pc;
  }
  throw std::runtime_error("no PC " + std::string(name));
}

TEST(FleetSummary, CategoryOfEachRun) {
  struct Case {
    const char* kind;
    std::optional<int> exitStatus;
    std::optional<int> resultCode;
    const char* category;
  } cases[] = {
      {"check", 0, 0, "pass"},
      {"check", std::nullopt, 0, "pass"},  // saved from the dialog
      {"cleanup", 0, std::nullopt, "pass"},
      {"check", 1460, std::nullopt, "unfinished"},
      {"cleanup", 1359, std::nullopt, "unfinished"},
      {"check", 5, 5, "result:5"},
      {"check", -1, -1, "result:-1"},
      {"check", 9, 2, "result:2"},  // the repair file not written: the result still tells the fault
      {"check", std::nullopt, 8, "result:8"},
      {"check", 740, std::nullopt, "status:740"},
      {"cleanup", 11, std::nullopt, "status:11"},
      {"check", 15, 0, "status:15"},
      {"cleanup", std::nullopt, std::nullopt, "none"},
  };
  for (const Case& c : cases) {
    FleetRun run;
    run.kind = c.kind;
    run.exitStatus = c.exitStatus;
    run.resultCode = c.resultCode;
    EXPECT_EQ(FleetCategory(run), c.category) << c.kind << " " << c.exitStatus.value_or(-99);
  }
}

TEST(FleetSummary, GroupsRunsByPcAndTakesTheLatest) {
  const FleetSummary summary = SummarizeFleet({
      {"a1.json", Document({"pc-a", "2026-12-10T09:00:00Z", 5, CheckResult::protocolModuleNotRegistered})},
      {"a2.json", Document({"PC-A", "2026-12-11T09:00:00Z", 0, CheckResult::passed})},
      {"a3.json", Document({"Pc-A", "2026-12-10T10:00:00Z", 1, CheckResult::notInstalled})},
      // Equal times: the one read later wins.
      {"b1.json", Document({"PC-B", "2026-12-10T09:00:00Z", 0, CheckResult::passed, RunCommand::check, "b1"})},
      {"b2.json", Document({"PC-B", "2026-12-10T09:00:00Z", 8, CheckResult::killBitSet, RunCommand::check, "b2"})},
      // A line has no time: every timed run ranks above it.
      {"c.txt", Line("PC-C", "c-line", 1460)},
      {"c1.json", Document({"PC-C", "2026-12-01T00:00:00Z", 0, CheckResult::passed})},
  });
  ASSERT_TRUE(summary.unreadable.empty()) << summary.unreadable[0].path << ": " << summary.unreadable[0].reason;
  ASSERT_EQ(summary.pcs.size(), 3u);
  const FleetPc& a = Pc(summary, "pc-a");  // the name as first read
  ASSERT_EQ(a.runs.size(), 3u);
  EXPECT_EQ(a.Latest().path, "a2.json");
  EXPECT_EQ(a.runs[1].path, "a3.json");
  EXPECT_EQ(a.Latest().category, "pass");
  EXPECT_EQ(Pc(summary, "PC-B").Latest().category, "result:8");
  EXPECT_EQ(Pc(summary, "PC-C").Latest().path, "c1.json");
}

TEST(FleetSummary, CountsARunOnceWhateverReadIt) {
  const std::string document = Document({"PC-D", "2026-12-10T09:00:00Z", 5,
                                          CheckResult::protocolModuleNotRegistered, RunCommand::check, "run-1"});
  const FleetSummary summary = SummarizeFleet({
      {"lines.txt", Line("PC-D", "run-1", 5) + Line("PC-D", "run-2", 1460) + Line("PC-D", "run-2", 1460)},
      {"d.json", document},
      {"copy\\d.json", document},
  });
  const FleetPc& pc = Pc(summary, "PC-D");
  ASSERT_EQ(pc.runs.size(), 2u);
  EXPECT_EQ(pc.Latest().path, "d.json");  // the document, not its line
  EXPECT_FALSE(pc.Latest().fromLine);
  EXPECT_EQ(pc.runs[1].path, "lines.txt:2");
  EXPECT_EQ(pc.runs[1].category, "unfinished");
}

TEST(FleetSummary, MarksAPcThatFailsAgainAfterARepair) {
  struct Case {
    std::vector<RunFacts> runs;
    bool againFailed;
  } cases[] = {
      {{{"P", "2026-12-10T01:00:00Z", 5, CheckResult::protocolModuleNotRegistered},
        {"P", "2026-12-10T02:00:00Z", 0, CheckResult::passed, RunCommand::repair},
        {"P", "2026-12-11T02:00:00Z", 5, CheckResult::protocolModuleNotRegistered}},
       true},
      // A failing repair after a passing one fails again too.
      {{{"P", "2026-12-10T02:00:00Z", 0, CheckResult::passed, RunCommand::repair},
        {"P", "2026-12-12T02:00:00Z", 13, CheckResult::protocolModuleNotRegistered, RunCommand::repair}},
       true},
      // Failing before the repair, passing after it.
      {{{"P", "2026-12-10T01:00:00Z", 5, CheckResult::protocolModuleNotRegistered},
        {"P", "2026-12-10T02:00:00Z", 0, CheckResult::passed, RunCommand::repair},
        {"P", "2026-12-11T02:00:00Z", 0, CheckResult::passed}},
       false},
      // A failing check after a check that passed, with no repair.
      {{{"P", "2026-12-10T02:00:00Z", 0, CheckResult::passed},
        {"P", "2026-12-11T02:00:00Z", 1, CheckResult::notInstalled}},
       false},
  };
  for (const Case& c : cases) {
    std::vector<FleetFile> files;
    for (const RunFacts& run : c.runs) files.push_back({run.time.value_or(""), Document(run)});
    EXPECT_EQ(SummarizeFleet(files).pcs.at(0).againFailed, c.againFailed) << c.runs.size();
  }
}

TEST(FleetSummary, ListsWhatItCannotReadWithTheReason) {
  const std::string document = Document({"PC-E", "2026-12-10T09:00:00Z", 0, CheckResult::passed});
  Json noName = Json::parse(document);
  noName["computerName"] = nullptr;
  Json future = Json::parse(document);
  future["schemaVersion"] = 9;
  Json missing = Json::parse(document);
  missing.erase("run");
  const struct Case {
    const char* path;
    std::string bytes;
    Text reason;
  } cases[] = {
      {"notes.txt", "hello", Text::fleetNotJson},
      {"empty.json", "", Text::fleetNotJson},
      {"truncated.json", document.substr(0, document.size() / 2), Text::fleetNotJson},
      {"other.json", R"({"tool": {"name": "OtherDiag"}, "computerName": "PC-E"})", Text::fleetOtherTool},
      {"array.json", "[1, 2]", Text::fleetOtherTool},
      {"future.json", future.dump(), Text::fleetUnknownSchema},
      {"no-name.json", noName.dump(), Text::fleetFieldsMissing},
      {"no-run.json", missing.dump(), Text::fleetFieldsMissing},
      {"lines.txt:2", "", Text::fleetFieldsMissing},  // the line without a computer name, below
  };
  std::vector<FleetFile> files;
  for (const Case& c : cases) {
    if (!c.bytes.empty() || std::string_view(c.path) == "empty.json") files.push_back({c.path, c.bytes});
  }
  Json nameless = Json::parse(Line("PC-F", "f", 0));
  nameless["computerName"] = nullptr;
  files.push_back({"lines.txt", Line("PC-F", "f", 0) + nameless.dump() + "\n\n"});
  const FleetSummary summary = SummarizeFleet(files);
  ASSERT_EQ(summary.unreadable.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(summary.unreadable[i].path, cases[i].path);
    EXPECT_TRUE(summary.unreadable[i].reason.starts_with(Say(cases[i].reason))) << summary.unreadable[i].reason;
  }
  ASSERT_EQ(summary.pcs.size(), 1u);  // the line that reads
  EXPECT_EQ(summary.pcs[0].name, "PC-F");
}

TEST(FleetSummary, ReadsTheFirstReleasesDocumentsAndUtf16Lines) {
  const std::string schema1 = R"({"schemaVersion": 1, "tool": {"name": "MendrelDiag", "version": "0.9.0",
      "build": "x86"}, "computerName": "PC-OLD", "startTime": "2026-11-02T08:00:00+09:00", "host": null,
      "exitStatus": 5, "result": {"code": 5, "name": "protocolModuleNotRegistered", "verdict": null},
      "findings": {"adapters": [], "proxy": null, "diskSerial": null, "volumeSerial": null, "installFolder": null,
        "protocolHandlerRegistered": true, "killBitSet": false,
        "components": [{"name": "VeltoraWebCore.dll", "foundPath": null, "registeredPath": null,
                        "fileVersion": null, "objectCreated": false}],
        "serverTests": [], "largestUploadKb": null, "advice": [], "repairFiles": []},
      "report": []})";
  // PowerShell 5 redirects a program's output into UTF-16 with a byte-order mark.
  const std::string line = Line("PC-PS", "ps", 0);
  const std::string utf16 = platform::Utf16LeBytes(platform::kByteOrderMark + platform::Utf8ToUtf16(line));
  const FleetSummary summary = SummarizeFleet({{"old.json", schema1}, {"ps.txt", utf16}});
  ASSERT_TRUE(summary.unreadable.empty()) << summary.unreadable[0].reason;
  const FleetRun& old = Pc(summary, "PC-OLD").Latest();
  EXPECT_EQ(old.time, "2026-11-02T08:00:00+09:00");
  EXPECT_EQ(old.category, "result:5");
  EXPECT_FALSE(old.id);
  EXPECT_EQ(old.components.at(0).status, "");
  EXPECT_EQ(Pc(summary, "PC-PS").Latest().category, "pass");
}

// The data sits in a script element: no text in it may end that element.
TEST(FleetSummary, PageCarriesTheDataWhereNoTextEndsIt) {
  const FleetSummary summary = SummarizeFleet({
      {R"(C:\fleet\</script><!--x.json)", Document({"PC-G", "2026-12-10T09:00:00Z", 0, CheckResult::passed})},
      {"bad.json", "</script>"},
  });
  const std::string page = FleetPage(summary);
  const std::string start = R"(<script type="application/json" id="fleet-data">)";
  const std::size_t begin = page.find(start) + start.size();
  const std::size_t end = page.find("</script>", begin);
  ASSERT_NE(page.find(start), std::string::npos);
  const std::string block = page.substr(begin, end - begin);
  EXPECT_EQ(block.find("<!--"), std::string::npos);
  const Json data = Json::parse(block);
  EXPECT_EQ(data["pcs"].size(), 1u);
  EXPECT_EQ(data["pcs"][0]["runs"][0]["path"], R"(C:\fleet\</script><!--x.json)");
  EXPECT_EQ(data["unreadable"][0]["path"], "bad.json");
  EXPECT_EQ(data["results"].size(), std::size(kCheckResults));
  EXPECT_TRUE(page.ends_with("</html>\n"));
}

TEST(FleetSummary, WritesThePageFromTheSourcesThatRead) {
  FakeFileSystem files;
  FakeSystem system;
  files.AddFolder(R"(C:\fleet\sub)");
  files.outputFiles[R"(C:\fleet\sub\a.json)"] = Document({"PC-A", "2026-12-10T09:00:00Z", 0, CheckResult::passed});
  files.outputFiles[R"(C:\fleet\b.txt)"] = Line("PC-B", "b", 1460);
  files.outputFiles[R"(C:\one.json)"] = Document({"PC-C", "2026-12-10T09:00:00Z", 1, CheckResult::notInstalled});
  files.listErrors[R"(C:\locked)"] = 5;
  std::string failure;
  EXPECT_EQ(WriteFleetPage(files, system, {R"(C:\fleet)", R"(C:\one.json)"}, R"(C:\out\f.html)", &failure), 0);
  EXPECT_EQ(failure, "");
  const std::string page = files.outputFiles.at(R"(C:\out\f.html)");
  EXPECT_NE(page.find(R"("name":"PC-A")"), std::string::npos);
  EXPECT_NE(page.find(R"("name":"PC-B")"), std::string::npos);
  EXPECT_NE(page.find(R"("name":"PC-C")"), std::string::npos);

  // A source not there, or not listed: the page from the rest, and the status that says so.
  EXPECT_EQ(WriteFleetPage(files, system, {R"(C:\fleet)", R"(C:\gone)", R"(C:\locked)"}, R"(C:\out\g.html)",
                           &failure),
            18);
  EXPECT_NE(failure.find(R"(C:\gone)"), std::string::npos);
  EXPECT_NE(failure.find(R"(C:\locked)"), std::string::npos);
  EXPECT_TRUE(files.outputFiles.contains(R"(C:\out\g.html)"));

  files.createErrors[R"(C:\denied\)"] = 5;
  EXPECT_EQ(WriteFleetPage(files, system, {R"(C:\fleet)"}, R"(C:\denied\h.html)", &failure), 10);
  EXPECT_NE(failure.find(R"(C:\denied\h.html)"), std::string::npos);
}

// Its own table: /summary takes a list where the other commands take one operand.
TEST(CommandLineTest, ReadsTheSummarysSourcesAndPage) {
  using Mode = CommandLine::Mode;
  const struct {
    std::vector<std::string> arguments;
    Mode mode;
    std::vector<std::string> sources;
  } cases[] = {
      {{"/summary", R"(\\server\diag)", "/out", "fleet.html"}, Mode::summary, {R"(\\server\diag)"}},
      {{"/SUMMARY", "a", "b.json", "c", "/OUT", "f.html"}, Mode::summary, {"a", "b.json", "c"}},
      {{"/summary", "/out", "f.html"}, Mode::invalid, {}},
      {{"/summary", "a"}, Mode::invalid, {}},
      {{"/summary", "a", "/out"}, Mode::invalid, {}},
      {{"/summary", "a", "/out", ""}, Mode::invalid, {}},
      {{"/summary", "a", "/out", "f.html", "b"}, Mode::invalid, {}},
      {{"/summary", "a", "/json", "f.json"}, Mode::invalid, {}},
      {{"/summary", "a", "/out", "f.html", "/?"}, Mode::usage, {}},
  };
  for (const auto& c : cases) {
    const CommandLine command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.mode, c.mode) << c.arguments.size() << " " << c.arguments.back();
    if (c.mode != Mode::summary) continue;
    EXPECT_EQ(command.sources, c.sources);
    EXPECT_EQ(command.outPath, c.arguments.back());
  }
}

}  // namespace
