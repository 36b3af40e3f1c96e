#include "session/unattended_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "checks/client_identity.h"
#include "client_fixture.h"
#include "fakes/fake_dialog_view.h"
#include "platform/unicode.h"
#include "repair/registry_repair.h"
#include "repair/repair_files.h"
#include "report/report_file.h"
#include "report/texts.h"
#include "session/run_summary.h"

namespace {

using Mode = CommandLine::Mode;
using Json = nlohmann::ordered_json;

// The arguments as a failure names them.
std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const std::string& argument : arguments) shown += "[" + argument + "]";
  return shown;
}

TEST(CommandLineTest, ReadsTheModeHostAndReportFile) {
  const struct {
    std::vector<std::string> arguments;
    Mode mode;
    const char* host;
    const char* outPath;
    const char* jsonPath = "";
  } cases[] = {
      {{}, Mode::dialog, "", ""},
      {{"/?"}, Mode::usage, "", ""},
      {{"/check", "/?"}, Mode::usage, "", ""},
      {{"/version"}, Mode::version, "", ""},
      {{"/Version"}, Mode::version, "", ""},
      {{"/check"}, Mode::check, "", ""},
      {{"/CHECK", "127.0.0.1:8080"}, Mode::check, "127.0.0.1:8080", ""},
      {{"/check", "/out", R"(C:\보고서\r.txt)"}, Mode::check, "", R"(C:\보고서\r.txt)"},
      {{"/Check", "h", "/OUT", "r.txt"}, Mode::check, "h", "r.txt"},
      {{"/check", ""}, Mode::check, "", ""},
      {{"/check", "h", "/out", "r.txt", "/JSON", "r.json"}, Mode::check, "h", "r.txt", "r.json"},
      {{"/check", "/json", "r.json"}, Mode::check, "", "", "r.json"},
      {{"/check", "/out"}, Mode::invalid, "", ""},
      {{"/check", "/out", ""}, Mode::invalid, "", ""},
      {{"/check", "/json"}, Mode::invalid, "", ""},
      {{"/check", "/json", "r.json", "/out", "r.txt"}, Mode::check, "", "r.txt", "r.json"},
      {{"/check", "h", "extra"}, Mode::invalid, "", ""},
      {{"/check", "/out", "r.txt", "/out", "s.txt"}, Mode::invalid, "", ""},
      {{"/check", "/bogus"}, Mode::invalid, "", ""},
      {{"h"}, Mode::invalid, "", ""},
      {{"/out", "r.txt", "/check"}, Mode::invalid, "", ""},
      // The child of a check run, started by the program itself.
      {{"/create-objects", "1234"}, Mode::createObjects, "", ""},
      {{"/create-objects"}, Mode::invalid, "", ""},
      {{"/create-objects", "/check"}, Mode::invalid, "", ""},
  };
  for (const auto& c : cases) {
    const std::string shown = Shown(c.arguments);
    const CommandLine command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.mode, c.mode) << shown;
    if (c.mode != Mode::check) continue;
    EXPECT_EQ(command.host, c.host) << shown;
    EXPECT_EQ(command.outPath, c.outPath) << shown;
    EXPECT_EQ(command.jsonPath, c.jsonPath) << shown;
  }
}

// The options after the command and its operand, in any order, each at most once; the time limit in
// whole seconds.
TEST(CommandLineTest, ReadsOptionsInAnyOrderAndTheTimeLimit) {
  const struct {
    std::vector<std::string> arguments;
    Mode mode;
    unsigned timeoutSeconds = kDefaultTimeoutSeconds;
  } cases[] = {
      {{"/check", "h", "/timeout", "20", "/json", "r.json", "/out", "r.txt"}, Mode::check, 20},
      {{"/check", "h", "/JSON", "r.json", "/TimeOut", "86400", "/out", "r.txt"}, Mode::check, 86400},
      {{"/cleanup", "regular", "/timeout", "1", "/out", "r.txt", "/json", "r.json"}, Mode::cleanup, 1},
      {{"/check", "h", "/out", "r.txt", "/json", "r.json"}, Mode::check},
      {{"/check", "h", "/timeout", "020", "/out", "r.txt", "/json", "r.json"}, Mode::check, 20},
      {{"/check", "/timeout", "0"}, Mode::invalid},
      {{"/check", "/timeout", "86401"}, Mode::invalid},
      {{"/check", "/timeout", "99999999999999999999"}, Mode::invalid},
      {{"/check", "/timeout", "-5"}, Mode::invalid},
      {{"/check", "/timeout", "+5"}, Mode::invalid},
      {{"/check", "/timeout", "5s"}, Mode::invalid},
      {{"/check", "/timeout", " 5"}, Mode::invalid},
      {{"/check", "/timeout", "1.5"}, Mode::invalid},
      {{"/check", "/timeout", ""}, Mode::invalid},
      {{"/check", "/timeout"}, Mode::invalid},
      {{"/check", "/timeout", "5", "/timeout", "5"}, Mode::invalid},
      {{"/check", "/json", "a", "/out", "b", "/json", "c"}, Mode::invalid},
      {{"/cleanup", "standard", "/out", "r.txt", "/OUT", "s.txt"}, Mode::invalid},
      {{"/check", "/out", "r.txt", "h"}, Mode::invalid},
  };
  for (const auto& c : cases) {
    const std::string shown = Shown(c.arguments);
    const CommandLine command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.mode, c.mode) << shown;
    if (c.mode == Mode::invalid) continue;
    EXPECT_EQ(command.timeoutSeconds, c.timeoutSeconds) << shown;
    EXPECT_EQ(command.outPath, "r.txt") << shown;
    EXPECT_EQ(command.jsonPath, "r.json") << shown;
  }
}

// /verifyonly, a check's option without a value, anywhere among the options.
TEST(CommandLineTest, ReadsVerifyOnlyForTheCheckAlone) {
  const struct {
    std::vector<std::string> arguments;
    Mode mode;
    bool verifyOnly = false;
    const char* host = "";
  } cases[] = {
      {{"/check", "/verifyonly"}, Mode::check, true},
      {{"/check", "h", "/VerifyOnly", "/out", "r.txt"}, Mode::check, true, "h"},
      {{"/check", "/out", "r.txt", "/verifyonly", "/timeout", "5"}, Mode::check, true},
      {{"/check", "/out", "r.txt", "/verifyonly"}, Mode::check, true},
      {{"/check", "h"}, Mode::check, false, "h"},
      {{"/check", "/out", "/verifyonly"}, Mode::check, false},  // a report file of that name
      {{"/check", "/verifyonly", "/verifyonly"}, Mode::invalid},
      {{"/check", "/verifyonly", "h"}, Mode::invalid},
      {{"/repair", "/verifyonly"}, Mode::invalid},
      {{"/cleanup", "regular", "/verifyonly"}, Mode::invalid},
  };
  for (const auto& c : cases) {
    const std::string shown = Shown(c.arguments);
    const CommandLine command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.mode, c.mode) << shown;
    if (c.mode == Mode::invalid) continue;
    EXPECT_EQ(command.host, c.host) << shown;
    EXPECT_EQ(command.verifyOnly, c.verifyOnly) << shown;
  }
}

TEST(CommandLineTest, ReadsTheCleanupAndItsReportFile) {
  const struct {
    std::vector<std::string> arguments;
    Mode mode;
    const Cleanup* cleanup;
    const char* outPath;
  } cases[] = {
      {{"/cleanup", "regular"}, Mode::cleanup, &kRegularUserCleanup, ""},
      {{"/CleanUp", "STANDARD", "/out", "r.txt"}, Mode::cleanup, &kStandardUserCleanup, "r.txt"},
      {{"/cleanup"}, Mode::invalid, nullptr, ""},
      {{"/cleanup", "all"}, Mode::invalid, nullptr, ""},
      {{"/cleanup", "/out", "r.txt"}, Mode::invalid, nullptr, ""},
      {{"/cleanup", "regular", "extra"}, Mode::invalid, nullptr, ""},
      {{"/cleanup", "regular", "/out"}, Mode::invalid, nullptr, ""},
      {{"/cleanup", "regular", "/json", "r.json"}, Mode::cleanup, &kRegularUserCleanup, ""},
  };
  for (const auto& c : cases) {
    const CommandLine command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.mode, c.mode) << c.arguments.size();
    if (c.mode != Mode::cleanup) continue;
    EXPECT_EQ(command.cleanup, c.cleanup);
    EXPECT_EQ(command.outPath, c.outPath);
  }
}

// A command line that is not taken names the argument and what is wrong with it, first; the caller
// hears that line, then where the usage is.
TEST(CommandLineTest, NamesTheArgumentItDoesNotTakeAndWhy) {
  const struct {
    std::vector<std::string> arguments;
    Text problem;
    std::string_view argument = "";
  } cases[] = {
      {{"h"}, Text::argUnknownCommand, "h"},
      {{"/out", "r.txt", "/check"}, Text::argUnknownCommand, "/out"},
      {{"/create-objects"}, Text::argUnknownCommand, "/create-objects"},
      {{"/check", "/output", "r.txt"}, Text::argUnknownOption, "/output"},
      {{"/check", "h", "extra"}, Text::argUnexpected, "extra"},
      {{"/check", "/out", "r.txt", "h"}, Text::argUnexpected, "h"},
      {{"/version", "now"}, Text::argUnexpected, "now"},
      {{"/check", "/out"}, Text::argMissingValue, "/out"},
      {{"/cleanup"}, Text::argMissingValue, "/cleanup"},
      {{"/check", "/json", ""}, Text::argEmptyValue, "/json"},
      {{"/check", "/out", "a", "/OUT", "b"}, Text::argGivenTwice, "/OUT"},
      {{"/check", "/verifyonly", "/verifyonly"}, Text::argGivenTwice, "/verifyonly"},
      {{"/repair", "/verifyonly"}, Text::argVerifyOnlyOutsideCheck},
      {{"/cleanup", "regular", "/verifyonly"}, Text::argVerifyOnlyOutsideCheck},
      {{"/cleanup", "all"}, Text::argUnknownCleanupKind, "all"},
      {{"/summary", "/out", "f.html"}, Text::argMissingValue, "/summary"},
      {{"/summary", "a"}, Text::argPageNeedsOut},
      {{"/summary", "a", "/json", "f.json"}, Text::argUnknownOption, "/json"},
  };
  for (const auto& c : cases) {
    const CommandLine command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.mode, Mode::invalid) << Shown(c.arguments);
    EXPECT_EQ(command.problem, Say(c.problem, {c.argument})) << Shown(c.arguments);
  }
  for (const char* seconds : {"0", "86401", "5s", "-5", "1.5"}) {
    EXPECT_EQ(ParseCommandLine({"/check", "/timeout", seconds}).problem,
              Say(Text::argTimeoutRange, {"86400", seconds}));
  }
  EXPECT_EQ(BadArgumentsText(ParseCommandLine({"/check", "127.0.0.1", "/output", "r.txt"})),
            "알 수 없는 옵션: /output\r\n사용법: MendrelDiag /?\r\n");
  EXPECT_EQ(ParseCommandLine({"/check", "/timeout", "0"}).problem, "/timeout 값은 1~86400초입니다: 0");
}

CommandLine CleanupCommand(const Cleanup& cleanup, const std::string& outPath) {
  CommandLine command;
  command.mode = CommandLine::Mode::cleanup;
  command.cleanup = &cleanup;
  command.outPath = outPath;
  return command;
}

// A clean-up without the dialog: the same report as the dialog's, the undo file beside it.
TEST(UnattendedCleanupTest, WritesTheDialogsReportAndExitsWithTheRowsOutcome) {
  for (const Cleanup* cleanup : {&kRegularUserCleanup, &kStandardUserCleanup}) {
    FakePorts dialog;
    FakePorts script;
    for (FakePorts* pc : {&dialog, &script}) {
      for (const std::string& key : KeysOf(cleanup->list))
        pc->registry.SetString(RootOf(cleanup->list.target.place), key, "", "x");
    }
    dialog.view.answers = {true};
    (cleanup == &kRegularUserCleanup ? dialog.session.OnCleanupRegularUsers() : dialog.session.OnCleanupStandardUsers());

    UnattendedRun unattended(script.ports, CleanupCommand(*cleanup, ""));
    std::string failure;
    EXPECT_EQ(unattended.Run(&failure), 0) << cleanup->kind;
    EXPECT_EQ(failure, "");
    const std::string name = "MendrelDiag-undo-" + std::string(cleanup->kind) + "-HELPDESK-PC-20261210-090507.reg";
    std::string expected = "\xEF\xBB\xBF" + dialog.session.Report().Text();
    const std::string documents = R"(C:\Users\helpdesk\Documents\)";
    expected.replace(expected.find(documents), documents.size(), R"(C:\work\)");
    EXPECT_EQ(script.files.outputFiles["MendrelDiag-HELPDESK-PC-20261210-090507.txt"], expected);
    EXPECT_EQ(script.files.outputFiles[R"(C:\work\)" + name], dialog.files.outputFiles[documents + name]);
    EXPECT_FALSE(script.files.outputFiles[R"(C:\work\)" + name].empty());
  }
}

TEST(UnattendedCleanupTest, ExitStatusesTellTheOutcome) {
  const Cleanup& cleanup = kStandardUserCleanup;
  const std::string product = R"(SOFTWARE\Veltora\CALYRAWebV7)";
  const struct {
    const char* name;
    void (*breakIt)(FakePorts&, const std::string& product);
    int status;
    bool removed;
  } cases[] = {
      // The rows of a parent that does not exist fail, yet leave no key of theirs.
      {"OtherParentsMissing", [](FakePorts&, const std::string&) {}, 0, true},
      {"MachineWideOnly",
       [](FakePorts& pc, const std::string& key) {
         for (const std::string& listed : KeysOf(kStandardUserCleanup.list)) {
           pc.registry.SetString(platform::kLocalMachine, listed, "", "x");
         }
         pc.registry.DeleteKey(platform::kCurrentUser, key + R"(\Locked)");
         pc.registry.DeleteKey(platform::kCurrentUser, key);
       },
       0, true},
      {"KeyDenied", [](FakePorts& pc, const std::string& key) { pc.registry.DenyDelete(platform::kCurrentUser, key); },
       11, false},
      // Opening the parent for writing refused: its keys may well be there.
      {"ParentDenied",
       [](FakePorts& pc, const std::string&) { pc.registry.DenyWrite(platform::kCurrentUser, R"(SOFTWARE\Veltora)"); },
       11, false},
      {"NameWithALineBreak",
       [](FakePorts& pc, const std::string& key) { pc.registry.CreateKey(platform::kCurrentUser, key + "\\Two\nLines"); },
       12, false},
      {"UndoFileNotWritten",
       [](FakePorts& pc, const std::string&) {
         pc.files.moveErrors[R"(C:\out\MendrelDiag-undo-standard-HELPDESK-PC-20261210-090507.reg)"] = 32;
       },
       12, false},
      {"ReportNotWritten", [](FakePorts& pc, const std::string&) { pc.files.moveErrors[R"(C:\out\r.txt)"] = 5; }, 10,
       true},
      // A folder without rights fails both files: the status says that nothing was removed.
      {"NeitherWritten",
       [](FakePorts& pc, const std::string&) {
         pc.files.moveErrors[R"(C:\out\MendrelDiag-undo-standard-HELPDESK-PC-20261210-090507.reg)"] = 5;
         pc.files.moveErrors[R"(C:\out\r.txt)"] = 5;
       },
       12, false},
  };
  for (const auto& c : cases) {
    FakePorts pc;
    pc.registry.CreateKey(platform::kCurrentUser, product + R"(\Locked)");
    c.breakIt(pc, product);
    UnattendedRun unattended(pc.ports, CleanupCommand(cleanup, R"(C:\out\r.txt)"));
    std::string failure;
    EXPECT_EQ(unattended.Run(&failure), c.status) << c.name;
    EXPECT_EQ(pc.registry.KeyExists(platform::kCurrentUser, product), !c.removed) << c.name;
  }
}

TEST(UnattendedCleanupTest, WhenNeitherFileIsWrittenTheCallerHearsOfBoth) {
  FakePorts pc;
  pc.registry.CreateKey(platform::kCurrentUser, R"(SOFTWARE\Veltora\CALYRAWebV7)");
  pc.system.messages[5] = "액세스가 거부되었습니다.\r\n";
  pc.files.moveErrors[R"(C:\out\MendrelDiag-undo-standard-HELPDESK-PC-20261210-090507.reg)"] = 5;
  pc.files.moveErrors[R"(C:\out\r.txt)"] = 5;
  UnattendedRun unattended(pc.ports, CleanupCommand(kStandardUserCleanup, R"(C:\out\r.txt)"));
  std::string failure;
  ASSERT_EQ(unattended.Run(&failure), 12);
  EXPECT_NE(failure.find(R"(C:\out\MendrelDiag-undo-standard-HELPDESK-PC-20261210-090507.reg)"), std::string::npos) << failure;
  EXPECT_NE(failure.find(R"(C:\out\r.txt)"), std::string::npos) << failure;
}

// Without /out the files go into the current folder, but never into the system folder of either
// view (an elevated prompt or a SYSTEM job starts there, and a 32-bit program's files would not be
// where the report says) nor into one the user may not write in (a standard user in the program's
// folder under Program Files).
TEST(UnattendedCleanupTest, NeverWritesIntoTheSystemFolderOrOneItCannotWriteByDefault) {
  const std::string report = "MendrelDiag-HELPDESK-PC-20261210-090507.txt";
  const std::string undo = "MendrelDiag-undo-standard-HELPDESK-PC-20261210-090507.reg";
  const std::string documents = R"(C:\Users\helpdesk\Documents\)";
  const struct {
    const char* currentFolder;
    std::string folder;  // where both files go
    bool writable = true;
  } cases[] = {
      {R"(C:\work)", R"(C:\work\)"},
      {R"(C:\WINDOWS\system32)", documents},
      {R"(C:\Windows\SysWOW64)", documents},
      {R"(C:\Program Files (x86)\MendrelDiag)", documents, false},
  };
  for (const auto& c : cases) {
    FakePorts pc;
    pc.files.currentFolder = c.currentFolder;
    if (!c.writable) pc.files.createErrors[c.currentFolder + std::string("\\")] = 5;  // ERROR_ACCESS_DENIED
    pc.registry.CreateKey(platform::kCurrentUser, R"(SOFTWARE\Veltora\CALYRAWebV7)");
    UnattendedRun unattended(pc.ports, CleanupCommand(kStandardUserCleanup, ""));
    std::string failure;
    unattended.Run(&failure);
    EXPECT_TRUE(pc.files.outputFiles.contains(c.folder + undo)) << c.currentFolder;
    const std::string reportKey = c.folder == documents ? documents + report : report;
    ASSERT_TRUE(pc.files.outputFiles.contains(reportKey)) << c.currentFolder;
    EXPECT_NE(pc.files.outputFiles[reportKey].find(c.folder + undo), std::string::npos) << c.currentFolder;
  }
}

// The fixture's PC, checked without the dialog.
struct UnattendedCheck : testing::Test, ClientFixture {
  std::string failure;

  int Run(const std::string& outPath, const std::string& jsonPath = "") {
    CommandLine command;
    command.mode = Mode::check;
    command.outPath = outPath;
    command.jsonPath = jsonPath;
    return UnattendedRun(ports, command).Run(&failure);
  }
};

TEST_F(UnattendedCheck, ExitsWithTheResultCodeAndWritesTheReportTheDialogWouldShow) {
  view.answers = {true};
  session.OnStartCheck();
  EXPECT_EQ(Run(R"(C:\out\report.txt)"), 0);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(files.outputFiles[R"(C:\out\report.txt)"], "\xEF\xBB\xBF" + session.Report().Text());

  // Without a file name, the standard one in the current folder; a broken PC gives its code.
  registry.DeleteKey(platform::kLocalMachine, client::kProductKey);
  EXPECT_EQ(Run(""), 1);
  EXPECT_NE(files.outputFiles["MendrelDiag-HELPDESK-PC-20261210-090507.txt"].find("새로 설치하는 것을 권장합니다."),
            std::string::npos);
}

// A check in a folder the user may not write in puts the files no option names, the repair file and
// the report, into the documents folder, and its report names where they went; a report file that
// /out names stays where it is named, and fails there.
TEST_F(UnattendedCheck, PutsItsDefaultFilesIntoTheDocumentsFolderWhenTheCurrentOneIsNotWritable) {
  const std::string documents = R"(C:\Users\helpdesk\Documents\)";
  const std::string reportName = "MendrelDiag-HELPDESK-PC-20261210-090507.txt";
  registry.DeleteKey(platform::kClassesRoot, client::kHandlerKey);
  files.currentFolder = R"(C:\Program Files (x86)\MendrelDiag)";
  files.createErrors[R"(C:\Program Files (x86)\MendrelDiag\)"] = 5;

  CommandLine command;
  command.mode = Mode::check;
  UnattendedRun run(ports, command);
  EXPECT_EQ(run.Run(&failure), 2);
  EXPECT_EQ(failure, "");
  ASSERT_TRUE(files.outputFiles.contains(documents + "PROTOCOL_Handler.reg"));
  const std::string& written = files.outputFiles[documents + reportName];
  for (const std::string& file : {documents + "PROTOCOL_Handler.reg", documents + reportName}) {
    EXPECT_NE(written.find(Say(Text::filesInDocuments, {R"(C:\Program Files (x86)\MendrelDiag\)", file})),
              std::string::npos)
        << file << "\n" << written;
  }
  EXPECT_EQ(run.ConsoleResultText(),
            "종료 코드 2 : 프로토콜 핸들러 등록 오류\r\n보고서 : " + documents + reportName + "\r\n");

  const std::string named = R"(C:\Program Files (x86)\MendrelDiag\named.txt)";
  EXPECT_EQ(Run(named), 10);
  EXPECT_NE(failure.find(named), std::string::npos) << failure;
  EXPECT_FALSE(files.outputFiles.contains(documents + "named.txt"));
}

// The dialog's repair file, too, goes where the user may write, and the verdict says where.
TEST(DialogCheckTest, PutsTheRepairFileIntoTheDocumentsFolderWhenTheCurrentOneIsNotWritable) {
  ClientFixture pc;
  pc.registry.DeleteKey(platform::kClassesRoot, client::kHandlerKey);
  pc.files.currentFolder = R"(C:\Program Files (x86)\MendrelDiag)";
  pc.files.createErrors[R"(C:\Program Files (x86)\MendrelDiag\)"] = 5;
  pc.view.answers = {true};
  EXPECT_EQ(pc.session.OnStartCheck(), CheckResult::protocolHandlerBroken);
  const std::string path = pc.shell.documents + "\\PROTOCOL_Handler.reg";
  EXPECT_TRUE(pc.files.outputFiles.contains(path));
  const std::string line = Say(Text::filesInDocuments, {R"(C:\Program Files (x86)\MendrelDiag\)", path});
  EXPECT_NE(pc.session.Report().Text().find(line), std::string::npos) << pc.session.Report().Text();
}

TEST_F(UnattendedCheck, ARepairFileThatCannotBeWrittenEndsTheReportWithTheReason) {
  registry.DeleteKey(platform::kClassesRoot, client::kHandlerKey);
  files.createErrors["PROTOCOL_Handler.reg"] = 5;
  EXPECT_EQ(Run("r.txt"), 9);
  const std::string& written = files.outputFiles["r.txt"];
  EXPECT_TRUE(written.ends_with(Transcript("{--}\n") + "Access to PROTOCOL_Handler.reg was denied.\r\n")) << written;
}

TEST_F(UnattendedCheck, AReportThatCannotBeWrittenIsTold) {
  files.createErrors[R"(C:\gone\)"] = 3;
  EXPECT_EQ(Run(R"(C:\gone\r.txt)"), 10);
  EXPECT_NE(failure.find(R"(C:\gone\r.txt)"), std::string::npos);
  EXPECT_EQ(files.outputFiles.count(R"(C:\gone\r.txt)"), 0u);
}

TEST_F(UnattendedCheck, ABrokenProtocolHandlerEndsWithItsCodeAndItsRepairFile) {
  registry.DeleteKey(platform::kClassesRoot, client::kHandlerKey);
  EXPECT_EQ(Run("r.txt"), 2);
  EXPECT_TRUE(files.outputFiles.contains("PROTOCOL_Handler.reg"));
}

// The kill bit goes only after its undo file is written beside the report, or the document when
// that is all; without the file it stays, and the status says that the run changed nothing.
TEST_F(UnattendedCheck, AKillBitIsRemovedOnlyWithItsUndoFileBesideTheReport) {
  const struct {
    const char* out;
    const char* json;
    long moveError;
    int status;
  } cases[] = {
      {R"(C:\out\r.txt)", "", 0, 8},
      {"", R"(C:\out\r.json)", 0, 8},
      {R"(C:\out\r.txt)", "", 5, 12},
  };
  const std::string undoPath = R"(C:\out\MendrelDiag-undo-killbit-HELPDESK-PC-20261210-090507.reg)";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.out) + c.json);
    registry.CreateKey(platform::kLocalMachine, client::kKillBitKey);
    files.outputFiles.clear();
    files.moveErrors.clear();
    if (c.moveError) files.moveErrors[undoPath] = c.moveError;
    EXPECT_EQ(Run(c.out, c.json), c.status);
    EXPECT_EQ(files.outputFiles.contains(undoPath), c.moveError == 0);
    EXPECT_EQ(registry.KeyExists(platform::kLocalMachine, client::kKillBitKey), c.moveError != 0);
    const std::string& written = files.outputFiles[*c.out ? c.out : c.json];
    EXPECT_NE(written.find(c.moveError ? "Kill bit 키를 지우지 않았습니다." : "MendrelDiag-undo-killbit-"), std::string::npos);
  }
}

// /verifyonly changes nothing: no repair file, no undo file, the kill bit kept; the report and the
// document say what the check would have done, and the status is the result.
TEST_F(UnattendedCheck, VerifyOnlyChangesNothingAndSaysWhatTheCheckWouldDo) {
  const std::string addOnKey = std::string(kAddOnSettingsKey) + "\\" + std::string(kUpdaterClassId);
  const struct {
    const char* name;
    void (*breakIt)(FakeRegistry&);
    int status;
    std::vector<std::pair<std::string, std::string>> withheld;
  } cases[] = {
      {"Healthy", [](FakeRegistry&) {}, 0, {}},
      {"HandlerBroken", [](FakeRegistry& r) { r.DeleteKey(platform::kClassesRoot, client::kHandlerKey); }, 2,
       {{"writeRepairFile", R"(C:\work\PROTOCOL_Handler.reg)"}}},
      {"KillBitSet",
       [](FakeRegistry& r) {
         r.CreateKey(platform::kLocalMachine, client::kKillBitKey);
         r.CreateKey(platform::kCurrentUser, std::string(kAddOnSettingsKey) + "\\" + std::string(kUpdaterClassId));
       },
       8,
       {{"removeKey", "HKEY_CURRENT_USER\\" + addOnKey},
        {"removeKey", "HKEY_LOCAL_MACHINE\\" + std::string(client::kKillBitKey)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientFixture pc;
    c.breakIt(pc.registry);
    const CommandLine command =
        ParseCommandLine({"/check", "/verifyonly", "/out", R"(C:\out\r.txt)", "/json", R"(C:\out\r.json)"});
    EXPECT_EQ(UnattendedRun(pc.ports, command).Run(&failure), c.status);
    std::set<std::string> written;
    for (const auto& [path, bytes] : pc.files.outputFiles) written.insert(path);
    EXPECT_EQ(written, (std::set<std::string>{R"(C:\out\r.txt)", R"(C:\out\r.json)"}));
    EXPECT_EQ(pc.registry.KeyExists(platform::kLocalMachine, client::kKillBitKey), c.status == 8);
    const Json document = Json::parse(pc.files.outputFiles[R"(C:\out\r.json)"]);
    EXPECT_EQ(document["actions"], Json::array());
    std::vector<std::pair<std::string, std::string>> withheld;
    for (const Json& action : document["withheldActions"]) withheld.emplace_back(action["action"], action["target"]);
    EXPECT_EQ(withheld, c.withheld);
    const std::string& reportText = pc.files.outputFiles[R"(C:\out\r.txt)"];
    EXPECT_EQ(reportText.find("생성된 레지스트리 파일"), std::string::npos);
    EXPECT_EQ(reportText.find("검사만 진행하여(/verifyonly)") != std::string::npos, c.status != 0);
  }
}

// A fleet engine's working folder is the program's own before anything is written there: whatever
// stood there that another account could have made, changed or pointed elsewhere is moved aside,
// never written into, and a protected folder takes its place; where that cannot be done, nothing
// runs.
TEST(WorkFolderTest, AnUntrustedFolderIsMovedAsideAndNothingIsWrittenThrough) {
  using platform::FolderTrust;
  const std::string folder = R"(C:\ProgramData\MendrelDiag)";
  const std::string aside = folder + ".untrusted-20261210-090507";
  const struct {
    const char* name;
    std::function<void(ClientFixture&)> arrange;
    int status;
    const char* notice;  // a part of what standard error says; "" for nothing
  } cases[] = {
      {"missing", [](ClientFixture&) {}, 0, ""},
      {"ours", [&](ClientFixture& pc) { pc.files.folderTrust[folder] = FolderTrust::trusted; }, 0, ""},
      {"a junction", [&](ClientFixture& pc) { pc.files.folderTrust[folder] = FolderTrust::reparsePoint; }, 0,
       "다른 곳을 가리키는 링크(junction)였습니다. 그 안의 파일을 믿을 수 없어 "},
      {"a file", [&](ClientFixture& pc) { pc.files.folderTrust[folder] = FolderTrust::notFolder; }, 0,
       "폴더가 아닌 파일이었습니다."},
      {"a user's", [&](ClientFixture& pc) { pc.files.folderTrust[folder] = FolderTrust::foreignOwner; }, 0,
       "SYSTEM이나 Administrators가 아닌 계정의 것이었습니다."},
      {"open to users", [&](ClientFixture& pc) { pc.files.folderTrust[folder] = FolderTrust::othersMayWrite; }, 0,
       "다른 계정도 그 안에 쓸 수 있었습니다."},
      {"not to be moved",
       [&](ClientFixture& pc) {
         pc.files.folderTrust[folder] = FolderTrust::foreignOwner;
         pc.files.moveErrors[aside] = 5;
       },
       17, "를 준비하지 못하여 아무것도 하지 않았습니다 (SYSTEM이나 Administrators가 아닌 계정의 것이었습니다)."},
      {"planted again before its creation", [&](ClientFixture& pc) { pc.files.createErrors[folder] = 183; }, 17,
       "를 준비하지 못하여 아무것도 하지 않았습니다. 사유 : "},
      {"not to be read", [&](ClientFixture& pc) { pc.files.folderTrustErrors[folder] = 5; }, 17,
       "를 준비하지 못하여 아무것도 하지 않았습니다. 사유 : "},
      {"without administrator rights", [](ClientFixture& pc) { pc.system.elevated = false; }, 740,
       "관리자 권한으로 준비해야 합니다."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientFixture pc;
    pc.system.elevated = true;
    c.arrange(pc);
    const std::map<std::string, FolderTrust> before = pc.files.folderTrust;
    std::string failure;
    const CommandLine command =
        ParseCommandLine({"/check", "/verifyonly", "/workfolder", folder, "/out", "check.txt", "/json", "check.json"});
    EXPECT_EQ(UnattendedRun(pc.ports, command).Run(&failure), c.status);
    EXPECT_NE(failure.find(c.notice), std::string::npos) << failure;
    EXPECT_EQ(failure.empty(), std::string_view(c.notice).empty()) << failure;
    if (c.status == 0) {
      EXPECT_EQ(pc.files.currentFolder, folder);
      EXPECT_EQ(pc.files.folderTrust[folder], FolderTrust::trusted);
      EXPECT_TRUE(pc.files.outputFiles.contains("check.json"));
      const bool moved = before.contains(folder) && before.at(folder) != FolderTrust::trusted;
      EXPECT_EQ(pc.files.folderTrust.contains(aside), moved);
      if (moved) {
        EXPECT_EQ(pc.files.folderTrust[aside], before.at(folder));
      }
    } else {
      EXPECT_EQ(pc.files.currentFolder, R"(C:\work)");
      EXPECT_TRUE(pc.files.outputFiles.empty());
      if (c.status != 740) {
        EXPECT_NE(failure.find("***** 작업 폴더 " + folder), std::string::npos) << failure;
      }
    }
  }
}

// The fixture's PC, repaired without the dialog by an administrator.
struct RepairPc : ClientFixture {
  std::string host;  // none: the server tests are skipped
  std::string failure;
  const std::string undoPath = R"(C:\out\MendrelDiag-undo-repair-HELPDESK-PC-20261210-090507.reg)";

  RepairPc() { system.elevated = true; }

  // The core's registration as its repair writes it.
  void WriteCoreRepair() {
    const RepairFile& file = *RepairFileFor(CheckResult::protocolModuleNotRegistered);
    CheckRecord state;
    state.components[*file.component].foundPath = client::kInstallDir + R"(\VeltoraWebCore.dll)";
    RepairChanges changes;
    ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, RepairEntries(file, system, state), &changes), 0);
    ApplyRepair(registry, changes);
  }

  // The core's class key gone, with its server key.
  void UnregisterCore() {
    registry.DeleteKey(platform::kClassesRoot, client::ServerKey(client::kCoreClass, "InprocServer32"));
    registry.DeleteKey(platform::kClassesRoot, client::ClassKey(client::kCoreClass));
  }

  int Repair(std::string* reportText = nullptr, Json* document = nullptr) {
    CommandLine command;
    command.mode = Mode::repair;
    command.host = host;
    command.outPath = R"(C:\out\r.txt)";
    command.jsonPath = R"(C:\out\r.json)";
    UnattendedRun run(ports, command);
    const int status = run.Run(&failure);
    if (reportText) *reportText = run.Session().Report().Text();
    if (document) *document = Json::parse(files.outputFiles[command.jsonPath]);
    return status;
  }
  std::string UndoText() {
    const std::string& bytes = files.outputFiles[undoPath];
    return platform::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2));
  }
  static std::vector<std::string> Actions(const Json& document) {
    std::vector<std::string> actions;
    for (const Json& action : document["actions"]) {
      actions.push_back(action["action"].get<std::string>() + (action["done"].get<bool>() ? "" : " failed"));
    }
    return actions;
  }
};

struct UnattendedRepair : testing::Test, RepairPc {};

// Two broken registrations: each round repairs the one its check stops at, and the undo file holds
// the later round's sections ahead of the earlier's, so that importing it goes back round by round.
TEST_F(UnattendedRepair, RepairsRoundByRoundUntilTheCheckPasses) {
  registry.DeleteKey(platform::kClassesRoot, client::kHandlerKey);
  UnregisterCore();
  std::string text;
  Json document;
  EXPECT_EQ(Repair(&text, &document), 0);
  EXPECT_EQ(failure, "");

  EXPECT_NE(text.find("검사 결과 2 (프로토콜 핸들러 등록 오류) : 레지스트리 파일 \"PROTOCOL_Handler.reg\"의 내용을"), std::string::npos);
  EXPECT_NE(text.find("검사 결과 5 (프로토콜 모듈 등록 오류) : 레지스트리 파일 \"VeltoraWebCore_CLSID.reg\"의 내용을"), std::string::npos);
  EXPECT_NE(text.find("  -. HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\PROTOCOLS\\Handler\\s-http [성공]\r\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("***** 레지스트리를 수리하여 검사를 모두 통과했습니다.\r\n"
                               "수리 전 레지스트리 백업 파일 : " + undoPath + "\r\n"
                               "이 파일을 레지스트리에 등록하면 수리 전 상태로 복원됩니다.\r\n")) << text;
  EXPECT_EQ(document["result"]["code"], 0);
  EXPECT_EQ(document["exitStatus"], 0);
  const std::vector<std::string> actions = Actions(document);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "writeUndoFile"), 2);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "writeRepairFile"), 2);

  const std::string undo = UndoText();
  const std::size_t core = undo.find("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\" + std::string(client::kCoreClass) + "]");
  const std::size_t handler = undo.find("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\PROTOCOLS\\Handler\\s-http]");
  EXPECT_TRUE(undo.starts_with("Windows Registry Editor Version 5.00\r\n\r\n")) << undo;
  EXPECT_LT(core, handler) << undo;
  EXPECT_NE(handler, std::string::npos) << undo;
}

// Where the repair cannot go on, it says why, the status tells a script which case it is, and the
// registry is as it was: a round that does not help, or whose write is refused, is taken back.
TEST_F(UnattendedRepair, StopsWhereTheRepairCannotGoOn) {
  struct Case {
    const char* name;
    std::function<void(RepairPc&)> breakIt;
    int status;
    bool undoFile;
    const char* lastLine;
  };
  const std::string coreKey = "SOFTWARE\\Classes\\CLSID\\" + std::string(client::kCoreClass);
  const Case cases[] = {
      {"no repair for a missing product",
       [](RepairPc& pc) { pc.registry.DeleteKey(platform::kLocalMachine, client::kProductKey); }, 1, false,
       "***** 검사 결과 1 (클라이언트 미설치 또는 파일 없음)는 레지스트리 수리로 고칠 수 없습니다. 위의 안내를 "
       "따르시기 바랍니다."},
      {"no repair for a filtering network",
       [](RepairPc& pc) {
         pc.host = "127.0.0.1";
         pc.xmlHttp.script = [](const std::string& method, const std::string&) {
           return method == "POST" ? FakeXmlHttp::Answer{.status = 413} : FakeXmlHttp::HealthyAnswer();
         };
       },
       7, false,
       "***** 검사 결과 7 (네트워크 장비의 헤더 필터링 또는 크기 제한)는 레지스트리 수리로 고칠 수 없습니다. 위의 "
       "안내를 따르시기 바랍니다."},
      {"no repair for a failed server test",
       [](RepairPc& pc) {
         pc.host = "127.0.0.1";
         pc.xmlHttp.AnswerAll({.status = 404});
       },
       -1, false,
       "***** 검사 결과 -1 (서버 테스트 실패)는 레지스트리 수리로 고칠 수 없습니다. 위의 안내를 따르시기 바랍니다."},
      {"a repair that does not mend the result",
       [](RepairPc& pc) { pc.com.answers[client::kCoreClass] = FakeComRuntime::kClassNotRegistered; }, 5, true,
       "***** 수리한 뒤에도 검사 결과가 5 (프로토콜 모듈 등록 오류)로 같아 수리를 멈췄습니다. 그 수리에서 바꾼 것은 "
       "되돌렸습니다."},
      {"a registration that is already what the repair writes",
       [](RepairPc& pc) {
         pc.WriteCoreRepair();
         pc.com.answers[client::kCoreClass] = FakeComRuntime::kClassNotRegistered;
       },
       15, false,
       "***** 검사 결과 5 (프로토콜 모듈 등록 오류)의 레지스트리 등록은 이미 수리할 내용과 같아 아무것도 쓰지 "
       "않았습니다. 모듈이 설치되고 등록되어 있지만 만들 수 없으니 클라이언트를 다시 설치하시기 바랍니다."},
      {"a write refused",
       [&](RepairPc& pc) {
         pc.UnregisterCore();
         pc.registry.DenyWrite(platform::kLocalMachine, coreKey + "\\ProgID");
       },
       13, true, "***** 레지스트리에 쓰지 못한 값이 있어 수리를 멈췄습니다. 그 수리에서 바꾼 것은 되돌렸습니다."},
      {"no undo file",
       [](RepairPc& pc) {
         pc.UnregisterCore();
         pc.files.moveErrors[R"(C:\out\MendrelDiag-undo-repair-HELPDESK-PC-20261210-090507.reg)"] = 5;
       },
       12, false, "***** 수리 전 레지스트리 백업 파일을 만들지 못하여 더 수리하지 않았습니다."},
      {"no repair file",
       [](RepairPc& pc) {
         pc.UnregisterCore();
         pc.files.createErrors["VeltoraWebCore_CLSID.reg"] = 5;
       },
       9, false, "Access to VeltoraWebCore_CLSID.reg was denied."},
  };
  for (const Case& c : cases) {
    RepairPc pc;
    c.breakIt(pc);
    const std::string before = pc.registry.TreeText(platform::kLocalMachine, "SOFTWARE\\Classes");
    std::string text;
    EXPECT_EQ(pc.Repair(&text), c.status) << c.name;
    // Whatever stopped it, the repair leaves no write behind.
    EXPECT_EQ(pc.registry.TreeText(platform::kLocalMachine, "SOFTWARE\\Classes"), before) << c.name;
    EXPECT_EQ(pc.files.outputFiles.contains(pc.undoPath), c.undoFile) << c.name;
    if (!c.undoFile) {
      EXPECT_EQ(text.find(" [성공]\r\n"), std::string::npos) << c.name;  // nothing written
    }
    EXPECT_NE(text.find(std::string(c.lastLine) + "\r\n"), std::string::npos) << c.name << "\n" << text;
  }
}

// A key of the client's registration in the user's own classes hides the machine's for that user:
// the check says so, the document records it, and the repair, which writes the machine's, writes
// nothing and says what must go. A sound copy of the user's is recorded and passes.
TEST_F(UnattendedRepair, AUsersOwnRegistrationIsNotRepairedInTheMachines) {
  const std::string userClasses = R"(SOFTWARE\Classes\)";
  const struct {
    const char* name;
    std::function<void(RepairPc&)> copy;
    int status;
    const char* finding;  // the document's field, as a JSON pointer
  } cases[] = {
      {"the core's class without its server path",
       [&](RepairPc& pc) {
         pc.registry.CreateKey(platform::kCurrentUser, userClasses + client::ServerKey(client::kCoreClass, "InprocServer32"));
       },
       16, "/findings/components/2/perUserRegistration"},
      {"a handler key naming another class",
       [&](RepairPc& pc) {
         pc.registry.SetString(platform::kCurrentUser, userClasses + client::kHandlerKey, "CLSID", "{00000000-0000-0000-0000-000000000000}");
       },
       16, "/findings/protocolHandlerPerUser"},
      {"a sound copy",
       [&](RepairPc& pc) {
         pc.registry.SetString(platform::kCurrentUser, userClasses + client::ServerKey(client::kCoreClass, "InprocServer32"), "",
                               client::kInstallDir + R"(\VeltoraWebCore.dll)");
       },
       0, "/findings/components/2/perUserRegistration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RepairPc pc;
    c.copy(pc);
    const std::string machineBefore = pc.registry.TreeText(platform::kLocalMachine, "SOFTWARE");
    const std::string userBefore = pc.registry.TreeText(platform::kCurrentUser, "SOFTWARE");
    std::string text;
    Json document;
    EXPECT_EQ(pc.Repair(&text, &document), c.status);
    EXPECT_EQ(document.at(Json::json_pointer(c.finding)), true);
    EXPECT_EQ(pc.registry.TreeText(platform::kLocalMachine, "SOFTWARE"), machineBefore);
    EXPECT_EQ(pc.registry.TreeText(platform::kCurrentUser, "SOFTWARE"), userBefore);
    EXPECT_FALSE(pc.files.outputFiles.contains(pc.undoPath));
    const bool shadowed = c.status == 16;
    EXPECT_EQ(text.find("이 등록에는 이 사용자만의 등록(HKEY_CURRENT_USER\\Software\\Classes)이 있어") != std::string::npos,
              shadowed)
        << text;
    EXPECT_EQ(text.find("컴퓨터 전체의 등록을 고쳐도 소용이 없어 수리하지 않았습니다.") != std::string::npos, shadowed) << text;
  }
}

// The refused write is named with its tag, and the undo file holds what the writes before it changed.
TEST_F(UnattendedRepair, ARefusedWriteIsNamedAndRecorded) {
  const std::string coreKey = "SOFTWARE\\Classes\\CLSID\\" + std::string(client::kCoreClass);
  UnregisterCore();
  registry.DenyWrite(platform::kLocalMachine, coreKey + "\\ProgID");
  const std::string before = registry.TreeText(platform::kLocalMachine, "SOFTWARE\\Classes");
  std::string text;
  Json document;
  EXPECT_EQ(Repair(&text, &document), 13);
  EXPECT_NE(text.find("  -. HKEY_LOCAL_MACHINE\\" + coreKey + "\\ProgID [권한없슴]\r\n"), std::string::npos) << text;
  const std::vector<std::string> actions = Actions(document);
  const auto refused = std::find(actions.begin(), actions.end(), "createKey failed");
  ASSERT_NE(refused, actions.end());
  EXPECT_EQ(document["actions"][refused - actions.begin()]["error"], 5);
  // The round is taken back at once: what it created goes, what it replaced comes back.
  EXPECT_EQ(std::vector<std::string>(refused + 1, actions.end()),
            (std::vector<std::string>{"removeValue", "removeValue", "removeKey"}));
  EXPECT_EQ(registry.TreeText(platform::kLocalMachine, "SOFTWARE\\Classes"), before);
  // The refused key stood there already (its denial holds it): its parent is put back as it was.
  EXPECT_NE(UndoText().find("HKEY_LOCAL_MACHINE\\" + coreKey + "]\r\n"), std::string::npos) << UndoText();
}

// The kill bit is removed by the check run itself, with its own undo file: the check after it is
// the repair, with nothing of the repair's own to write. Without that undo file the repair stops.
TEST_F(UnattendedRepair, AKillBitIsRepairedByTheCheckAfterIt) {
  const std::string killBitUndoPath = R"(C:\out\MendrelDiag-undo-killbit-HELPDESK-PC-20261210-090507.reg)";
  registry.CreateKey(platform::kLocalMachine, client::kKillBitKey);
  std::string text;
  EXPECT_EQ(Repair(&text), 0);
  EXPECT_FALSE(files.outputFiles.contains(undoPath));
  EXPECT_TRUE(files.outputFiles.contains(killBitUndoPath));
  EXPECT_NE(text.find("검사 결과 8 (업데이트 컨트롤의 Kill bit 설정) : 검사에서 Kill bit 키를 지웠습니다."), std::string::npos);

  RepairPc denied;
  denied.registry.CreateKey(platform::kLocalMachine, client::kKillBitKey);
  denied.files.moveErrors[killBitUndoPath] = 5;
  EXPECT_EQ(denied.Repair(&text), 12);
  EXPECT_TRUE(denied.registry.KeyExists(platform::kLocalMachine, client::kKillBitKey));
  EXPECT_NE(text.find("백업 파일을 만들지 못하여 더 수리하지 않았습니다."), std::string::npos) << text;
}

// Whether the registry changed is told through a report that could not be written: 12 and 13 stay,
// and the caller hears of the report.
TEST_F(UnattendedRepair, ItsOwnStatusesAreNotHiddenByTheReportsFailure) {
  const std::string coreKey = "SOFTWARE\\Classes\\CLSID\\" + std::string(client::kCoreClass);
  const struct {
    const char* name;
    void (*breakIt)(RepairPc&, const std::string& coreKey);
    int status;
  } cases[] = {
      {"UndoFileNotWritten", [](RepairPc& pc, const std::string&) { pc.files.moveErrors[pc.undoPath] = 5; }, 12},
      {"WriteRefused",
       [](RepairPc& pc, const std::string& key) { pc.registry.DenyWrite(platform::kLocalMachine, key + "\\ProgID"); },
       13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RepairPc pc;
    pc.UnregisterCore();
    c.breakIt(pc, coreKey);
    pc.files.moveErrors[R"(C:\out\r.txt)"] = 5;
    EXPECT_EQ(pc.Repair(), c.status);
    EXPECT_NE(pc.failure.find(R"(C:\out\r.txt)"), std::string::npos) << pc.failure;
    // The document says what the run ended with.
    EXPECT_EQ(Json::parse(pc.files.outputFiles[R"(C:\out\r.json)"])["exitStatus"], c.status);
  }
}

// Without administrator rights nothing is checked or written: a check run alone writes files.
TEST_F(UnattendedRepair, WithoutElevationChangesNothing) {
  for (const std::optional<bool> elevated : {std::optional<bool>(false), std::optional<bool>()}) {
    RepairPc pc;
    pc.system.elevated = elevated;
    pc.UnregisterCore();
    EXPECT_EQ(pc.Repair(), 740);
    EXPECT_NE(pc.failure.find("관리자 권한"), std::string::npos);
    EXPECT_TRUE(pc.files.outputFiles.empty());
    EXPECT_FALSE(pc.registry.KeyExists(platform::kClassesRoot, client::ClassKey(client::kCoreClass)));
  }
}

// Runs that may change the registry take turns. One that does not get the lock within its time
// limit ends with its status and changes nothing, writing no file; the dialog does not wait and says
// why. /check /verifyonly changes nothing and does not ask for the lock. Whoever got it let go of it.
TEST(RegistryLockTest, ARunThatDoesNotGetTheLockChangesNothing) {
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // none: the dialog's commands
    bool busy;
    int status;
    std::vector<milliseconds> waits;
  };
  const Case cases[] = {
      {"check", {"/check", "/timeout", "30"}, true, 14, {milliseconds(30000)}},
      {"cleanup", {"/cleanup", "standard"}, true, 14, {milliseconds(600000)}},
      {"repair", {"/repair", "/timeout", "5"}, true, 14, {milliseconds(5000)}},
      {"verify only", {"/check", "/verifyonly"}, true, 8, {}},
      {"dialog", {}, true, 0, {milliseconds(0), milliseconds(0), milliseconds(0), milliseconds(0)}},
      {"repair, lock free", {"/repair"}, false, 0, {milliseconds(600000)}},
  };
  const std::string addOnKey = std::string(kAddOnSettingsKey) + "\\" + std::string(kUpdaterClassId);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RepairPc pc;
    pc.UnregisterCore();
    pc.registry.CreateKey(platform::kLocalMachine, client::kKillBitKey);
    pc.registry.CreateKey(platform::kCurrentUser, addOnKey);
    // The client's keys of this user outside the classes, whose copies would hide the machine's.
    for (const std::string& key : KeysOf(kStandardUserCleanup.list)) {
      if (!key.starts_with(R"(SOFTWARE\Classes)"))
        pc.registry.SetString(RootOf(kStandardUserCleanup.list.target.place), key, "", "x");
    }
    pc.system.registryLockBusy = c.busy;
    if (c.arguments.empty()) {
      pc.view.answers = {true, true, true};
      pc.session.OnStartCheck();
      pc.session.OnCleanupRegularUsers();
      pc.session.OnCleanupStandardUsers();
      pc.session.OnRepair();
      EXPECT_EQ(pc.view.errors.size(), 4u);
      for (const std::string& error : pc.view.errors) EXPECT_TRUE(error.starts_with("다른 실행이 레지스트리를")) << error;
      EXPECT_EQ(pc.view.asked.size(), 0u);
    } else {
      EXPECT_EQ(UnattendedRun(pc.ports, ParseCommandLine(c.arguments)).Run(&pc.failure), c.status);
      EXPECT_EQ(pc.failure.starts_with("***** 다른 실행이 레지스트리를 바꾸고 있어"), c.status == 14) << pc.failure;
    }
    EXPECT_EQ(pc.system.registryLockWaits, c.waits);
    EXPECT_EQ(pc.system.registryLockHeld, 0);
    const bool changed = !c.busy;
    EXPECT_EQ(pc.registry.KeyExists(platform::kClassesRoot, client::ClassKey(client::kCoreClass)), changed);
    EXPECT_EQ(pc.registry.KeyExists(platform::kLocalMachine, client::kKillBitKey), !changed);
    EXPECT_TRUE(pc.registry.KeyExists(RootOf(kStandardUserCleanup.list.target.place),
                                      KeysOf(kStandardUserCleanup.list).front()));
    if (c.status == 14 || c.arguments.empty()) {
      EXPECT_TRUE(pc.files.outputFiles.empty());
    }
  }
}

// The dialog's repair, as a user who is not an administrator chooses it: this program started
// elevated with arguments of its own, which CommandLineToArgvW must split back into what was meant.
struct DialogRepairPc : RepairPc {
  FakeDialogView view;
  DiagSession session{ports, view};
  std::vector<std::string> arguments;  // what the elevated program was given

  DialogRepairPc() {
    system.elevated = false;
    shell.documents = R"(C:\Users\Kim Lee\Documents)";
    view.host = R"(host\" /cleanup regular \)";
    shell.elevatedProgram = [this](const std::string& parameters) {
      arguments = SplitAsCommandLineToArgvW(parameters);
      // The elevated program: another process, on the same machine, that may write.
      system.elevated = true;
      UnattendedRun run(ports, ParseCommandLine(arguments));
      const int status = run.Run(&failure);
      system.elevated = false;
      return platform::Shell::Run{0, static_cast<unsigned long>(status)};
    };
  }

  // CommandLineToArgvW's rules: 2n backslashes before a quote are n, 2n+1 are n and a literal quote.
  static std::vector<std::string> SplitAsCommandLineToArgvW(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == ' ') ++i;
      if (i == line.size()) break;
      std::string argument;
      bool quoted = false;
      for (; i < line.size() && (quoted || line[i] != ' '); ++i) {
        std::size_t backslashes = 0;
        while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
        if (i < line.size() && line[i] == '"') {
          argument.append(backslashes / 2, '\\');
          if (backslashes % 2) argument.push_back('"');
          else quoted = !quoted;
        } else {
          argument.append(backslashes, '\\');
          if (i < line.size()) argument.push_back(line[i]);
          else break;
        }
      }
      arguments.push_back(std::move(argument));
    }
    return arguments;
  }
};

struct DialogRepair : testing::Test, DialogRepairPc {};

// The elevated program gets the host and the user's folder of the program's files whole (made when
// missing), repairs, and its reportPath is then the dialog's, and its documentPath the one the dialog
// saves.
TEST_F(DialogRepair, ARunElevatedOnDemandShowsItsReportAndSavesItsDocument) {
  UnregisterCore();
  shell.localAppData = R"(C:\Users\Kim Lee\AppData\Local)";
  const std::string folder = shell.localAppData + "\\MendrelDiag";
  session.OnRepair();
  const std::string reportPath = folder + "\\MendrelDiag-HELPDESK-PC-20261210-090507.txt";
  const std::string documentPath = folder + "\\MendrelDiag-HELPDESK-PC-20261210-090507.json";
  EXPECT_EQ(arguments, (std::vector<std::string>{"/repair", view.host, "/out", reportPath, "/json", documentPath}));
  EXPECT_EQ(shell.elevatedFolders, std::vector<std::string>{folder + "\\"});
  EXPECT_EQ(files.CreateFolder(folder), platform::kErrorAlreadyExists);
  EXPECT_TRUE(view.errors.empty()) << view.errors.front() << failure;
  EXPECT_TRUE(registry.KeyExists(platform::kClassesRoot, client::ClassKey(client::kCoreClass)));
  const std::string elevatedReport(ReportOfFile(files.outputFiles[reportPath]));
  const std::string text = session.Report().Text();
  EXPECT_TRUE(text.starts_with(elevatedReport));
  EXPECT_NE(elevatedReport.find("***** 레지스트리를 수리하여 검사를 모두 통과했습니다."), std::string::npos);
  EXPECT_NE(text.find("***** 관리자 권한의 수리가 끝났습니다. 이 프로그램을 실행한 사용자 CORP\\agent의 권한으로 "
                      "다시 검사합니다.\r\nCALYRA Web 7.0 클라이언트 설치 검사를 시작합니다.",
                      elevatedReport.size()),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("***** 이 사용자의 권한으로 다시 검사하여 모든 검사를 통과했습니다.\r\n\r\n"
                             "모든 검사 프로세스가 완료되었습니다.\r\n"));
  EXPECT_EQ(session.DocumentBytes(std::nullopt), files.outputFiles[documentPath]);
  EXPECT_TRUE(files.outputFiles.contains(folder + "\\MendrelDiag-undo-repair-HELPDESK-PC-20261210-090507.reg"));
}

// An administrator of another account allowed the elevation: the elevated program read and repaired
// with that account's HKEY_CURRENT_USER, and passed. The user's own check after it finds the user's
// copy of the class that still hides the machine's, and says so; it changes nothing.
TEST_F(DialogRepair, TheUsersOwnCheckAfterAnotherAccountsRepairTellsWhatTheUserGets) {
  UnregisterCore();
  const std::string userClass = R"(SOFTWARE\Classes\)" + client::ClassKey(client::kCoreClass);
  const std::string userCopy = userClass + R"(\InprocServer32)";
  registry.CreateKey(platform::kCurrentUser, userCopy);
  std::map<std::string, std::string> filesAfterRepair;
  shell.elevatedProgram = [&, elevate = shell.elevatedProgram](const std::string& parameters) {
    // The administrator's hive has no such copy.
    EXPECT_EQ(registry.DeleteKey(platform::kCurrentUser, userCopy), 0);
    EXPECT_EQ(registry.DeleteKey(platform::kCurrentUser, userClass), 0);
    const platform::Shell::Run run = elevate(parameters);
    registry.CreateKey(platform::kCurrentUser, userCopy);
    filesAfterRepair = files.outputFiles;
    return run;
  };
  session.OnRepair();
  const std::string machineAfterRepair = registry.TreeText(platform::kLocalMachine, "SOFTWARE");
  const std::string text = session.Report().Text();
  EXPECT_NE(text.find("***** 레지스트리를 수리하여 검사를 모두 통과했습니다."), std::string::npos);
  EXPECT_NE(text.find("이 사용자만의 등록"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("***** 이 사용자의 권한으로 다시 검사한 결과는 검사 결과 5 (프로토콜 모듈 등록 오류)입니다. "
                             "관리자 권한의 수리는 이 사용자만의 등록(HKEY_CURRENT_USER)을 바꾸지 않습니다. 검사시작을 "
                             "눌러 다시 검사하고 그 안내를 따르시기 바랍니다.\r\n\r\n모든 검사 프로세스가 완료되었습니다.\r\n"))
      << text;
  EXPECT_EQ(files.outputFiles, filesAfterRepair);
  EXPECT_EQ(registry.TreeText(platform::kLocalMachine, "SOFTWARE"), machineAfterRepair);
  EXPECT_TRUE(registry.KeyExists(platform::kCurrentUser, userCopy));
}

// A declined prompt, a denial by policy, a program that could not start, one that wrote nothing and a
// folder for its files that could not be made are each told, and leave the report and the registry
// as they were.
TEST_F(DialogRepair, WhatKeepsTheElevatedRunFromRepairingIsTold) {
  struct Case {
    const char* name;
    platform::Shell::Run run;
    const char* message;
    bool noFolder = false;  // the folder of its files cannot be made: the program is not started
  };
  const Case cases[] = {
      {"declined", {platform::kErrorCancelled, 0}, "관리자 권한을 허용하지 않아 레지스트리를 수리하지 않았습니다."},
      {"denied by policy", {platform::kErrorAccessDenied, 0},
       "이 PC의 정책이 관리자 권한 요청을 자동으로 거부하여 레지스트리를 수리하지 않았습니다."},
      {"not started", {platform::kErrorFileNotFound, 0}, "레지스트리 수리를 관리자 권한으로 시작하지 못했습니다."},
      {"nothing written", {0, 1359}, "레지스트리 수리의 결과를 읽지 못했습니다. 종료 코드 : 1359"},
      {"no folder for its files", {}, "레지스트리 수리의 파일을 둘 폴더 C:\\Users\\helpdesk\\AppData\\Local\\MendrelDiag를 만들지 못하여",
       true},
  };
  for (const Case& c : cases) {
    DialogRepairPc pc;
    pc.UnregisterCore();
    pc.session.EndReportWith("before");
    pc.shell.elevatedProgram = [&](const std::string&) { return c.run; };
    if (c.noFolder) pc.files.createErrors[pc.shell.localAppData + "\\MendrelDiag"] = 5;
    pc.session.OnRepair();
    EXPECT_EQ(pc.session.Report().Text(), "before\r\n") << c.name;
    const std::vector<std::string> told = c.run.error == platform::kErrorCancelled ? pc.view.infos : pc.view.errors;
    ASSERT_EQ(told.size(), 1u) << c.name;
    EXPECT_TRUE(told.front().starts_with(c.message)) << c.name << ": " << told.front();
    EXPECT_EQ(pc.shell.elevatedRuns.size(), c.noFolder ? 0u : 1u) << c.name;
    EXPECT_FALSE(pc.registry.KeyExists(platform::kClassesRoot, client::ClassKey(client::kCoreClass))) << c.name;
  }
}

// An elevated dialog repairs in its own process, its undo file in the documents folder, and asks
// before a run without a host as the start button does.
TEST_F(DialogRepair, AnElevatedDialogRepairsItself) {
  system.elevated = true;
  view.host.clear();
  view.answers = {true};
  UnregisterCore();
  session.OnRepair();
  EXPECT_TRUE(shell.elevatedRuns.empty());
  EXPECT_EQ(view.asked, std::vector<Question>{Question::runWithoutHost});
  EXPECT_TRUE(registry.KeyExists(platform::kClassesRoot, client::ClassKey(client::kCoreClass)));
  EXPECT_TRUE(files.outputFiles.contains(shell.documents + "\\MendrelDiag-undo-repair-HELPDESK-PC-20261210-090507.reg"));
}

// Every change of the registry waits for its undo file: when the file is refused, the kill-bit
// removal, both clean-ups and the repair change nothing at all, and say so with the same status.
TEST(UndoFirst, ARefusedUndoFileChangesNothingForAnyChange) {
  const struct {
    const char* kind;
    Mode mode;
    const Cleanup* cleanup;
  } cases[] = {
      {"killbit", Mode::check, nullptr},
      {"regular", Mode::cleanup, &kRegularUserCleanup},
      {"standard", Mode::cleanup, &kStandardUserCleanup},
      {"repair", Mode::repair, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    RepairPc pc;
    pc.registry.CreateKey(platform::kCurrentUser, R"(SOFTWARE\Veltora\CALYRAWebV7)");
    if (c.mode == Mode::repair) pc.UnregisterCore();
    if (c.mode == Mode::check) pc.registry.CreateKey(platform::kLocalMachine, client::kKillBitKey);
    const std::string machineBefore = pc.registry.TreeText(platform::kLocalMachine, "SOFTWARE");
    const std::string userBefore = pc.registry.TreeText(platform::kCurrentUser, "SOFTWARE");
    pc.files.moveErrors[std::string(R"(C:\out\MendrelDiag-undo-)") + c.kind + "-HELPDESK-PC-20261210-090507.reg"] = 5;
    CommandLine command;
    command.mode = c.mode;
    command.cleanup = c.cleanup;
    command.outPath = R"(C:\out\r.txt)";
    EXPECT_EQ(UnattendedRun(pc.ports, command).Run(&pc.failure), 12);
    EXPECT_EQ(pc.registry.TreeText(platform::kLocalMachine, "SOFTWARE"), machineBefore);
    EXPECT_EQ(pc.registry.TreeText(platform::kCurrentUser, "SOFTWARE"), userBefore);
  }
}

// A fault of a port, such as memory running out, ends the run with a status of its own, and the
// report keeps what the run found before it.
TEST_F(UnattendedCheck, AnUnexpectedFailureBreaksTheRunOffWithTheReportSoFar) {
  xmlHttp.script = [](const std::string&, const std::string&) -> FakeXmlHttp::Answer { throw std::bad_alloc(); };
  CommandLine command;
  command.mode = Mode::check;
  command.host = "127.0.0.1:8080";
  command.outPath = "r.txt";
  EXPECT_EQ(UnattendedRun(ports, command).Run(&failure), 1359);
  const std::string& written = files.outputFiles["r.txt"];
  EXPECT_NE(written.find("대상 호스트 : 127.0.0.1:8080\r\n"), std::string::npos) << written;
  EXPECT_TRUE(written.ends_with(BrokenOffLine(std::bad_alloc().what()))) << written;
  EXPECT_EQ(xmlHttp.created, xmlHttp.released);
}

// A server that takes the connection and never answers: at the time limit the report and the
// document so far are written, ending with the line that says so, and the run ends with 1460. The
// run, still waiting for its answer, writes nothing after that.
TEST_F(UnattendedCheck, AServerThatNeverAnswersEndsTheRunAtItsTimeLimitWithTheReportSoFar) {
  view.host = "127.0.0.1:8080";
  session.OnStartCheck();
  const std::string whole = session.Report().Text();
  xmlHttp.HoldSends();
  CommandLine command;
  command.mode = Mode::check;
  command.host = "127.0.0.1:8080";
  command.outPath = "r.txt";
  command.jsonPath = "r.json";
  command.timeoutSeconds = 1;
  const std::string stopped = "***** 제한 시간 1초가 지나 검사가 중단되었습니다.\r\n";
  EXPECT_EQ(TimedOutLine(command), stopped);
  std::map<std::string, std::string> written;
  {
    UnattendedRun run(ports, command);
    EXPECT_EQ(run.Run(&failure), 1460);
    EXPECT_EQ(failure, "");
    written = files.outputFiles;
    const std::string& saved = written["r.txt"];
    EXPECT_TRUE(saved.ends_with(stopped)) << saved;
    // What the run wrote is the start of a whole run's report, cut between two lines.
    const std::string soFar = saved.substr(3, saved.size() - 3 - stopped.size());
    EXPECT_TRUE(whole.starts_with(soFar)) << soFar;
    const Json document = Json::parse(written["r.json"]);
    EXPECT_EQ(document["exitStatus"], 1460);
    EXPECT_TRUE(document["result"].is_null());
    const Json summary = Json::parse(run.SummaryLine());
    EXPECT_EQ(summary["exitStatus"], 1460);
    EXPECT_TRUE(summary["result"].is_null());
    EXPECT_TRUE(summary["verdict"].is_null());
    EXPECT_TRUE(run.LimitStruck());
    xmlHttp.ReleaseSends();
  }
  EXPECT_EQ(files.outputFiles, written);
  EXPECT_EQ(xmlHttp.created, xmlHttp.released);
}

// A repair stopped in its second round: the document's findings are that round's, and so is its
// result, which the round did not reach.
TEST(UnattendedRepairStopped, InALaterRoundHasNoResult) {
  RepairPc pc;
  pc.host = "127.0.0.1:8080";
  pc.UnregisterCore();
  pc.xmlHttp.HoldSends();  // the first round ends before the server tests; the second waits in them
  CommandLine command;
  command.mode = Mode::repair;
  command.host = pc.host;
  command.jsonPath = "r.json";
  command.timeoutSeconds = 1;
  {
    UnattendedRun run(pc.ports, command);
    EXPECT_EQ(run.Run(&pc.failure), 1460);
    const Json document = Json::parse(pc.files.outputFiles["r.json"]);
    EXPECT_TRUE(document["result"].is_null()) << document["result"];
    EXPECT_EQ(document.at("/findings/components/2/status"_json_pointer), "ok");
    EXPECT_EQ(document["run"]["command"], "repair");
    pc.xmlHttp.ReleaseSends();
  }
}

// The program ends at once after a run that its time limit stopped, also when its report could not
// be written and the status says so rather than 1460: the worker may still sit in its request.
TEST(UnattendedStopped, TheLimitStruckWhateverTheStatus) {
  ClientFixture pc;
  pc.xmlHttp.HoldSends();
  pc.files.createErrors[R"(C:\gone\)"] = 3;
  CommandLine command;
  command.mode = Mode::check;
  command.host = "127.0.0.1:8080";
  command.outPath = R"(C:\gone\r.txt)";
  command.timeoutSeconds = 1;
  std::string failure;
  UnattendedRun run(pc.ports, command);
  EXPECT_EQ(run.Run(&failure), 10);
  EXPECT_TRUE(run.LimitStruck());
  pc.xmlHttp.ReleaseSends();
}

// The fleet engine's line: the document's answers, in one line of compact JSON.
TEST_F(UnattendedCheck, TheSummaryLineTellsWhatTheDocumentTells) {
  registry.DeleteKey(platform::kClassesRoot, client::kHandlerKey);
  CommandLine command;
  command.mode = Mode::check;
  command.outPath = "r.txt";
  command.jsonPath = "r.json";
  UnattendedRun run(ports, command);
  ASSERT_EQ(run.Run(&failure), 2);
  const Json document = Json::parse(files.outputFiles["r.json"]);
  const std::string line = run.SummaryLine();
  const Json expected = {{"kind", "check"},
                         {"command", "check"},
                         {"runId", document["run"]["id"]},
                         {"computerName", "HELPDESK-PC"},
                         {"exitStatus", 2},
                         {"result", {{"code", 2}, {"name", "protocolHandlerBroken"}}},
                         {"verdict", document["result"]["verdict"]},
                         {"toolVersion", document["tool"]["version"]},
                         {"document", R"(C:\work\r.json)"}};
  // ASCII alone, the verdict's Korean as escapes, and the same values once parsed.
  EXPECT_TRUE(std::ranges::all_of(line, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) << line;
  EXPECT_EQ(line, expected.dump(-1, ' ', true) + "\r\n");
  EXPECT_EQ(Json::parse(line), expected);
  EXPECT_TRUE(document["result"]["verdict"].is_string());
  EXPECT_FALSE(run.LimitStruck());
}

// A run held in a call that cannot be stopped still gives the fleet engine a line, made of nothing
// the run holds.
TEST(StuckRunSummary, TellsWhatIsKnownWithoutTheRun) {
  const Json line = Json::parse(StuckRunSummaryLine("cleanup", "cleanup", "HELPDESK-PC"));
  EXPECT_EQ(line, (Json{{"kind", "cleanup"}, {"command", "cleanup"}, {"runId", nullptr},
                        {"computerName", "HELPDESK-PC"}, {"exitStatus", 1460}, {"result", nullptr},
                        {"verdict", nullptr}, {"toolVersion", DIAG_VERSION}, {"document", nullptr}}));
  EXPECT_TRUE(Json::parse(StuckRunSummaryLine("check", "repair", ""))["computerName"].is_null());
}

TEST(UnattendedCleanupTest, TheSummaryLineOfACleanupHasNoResult) {
  FakePorts pc;
  pc.system.computerName = "";
  UnattendedRun run(pc.ports, CleanupCommand(kRegularUserCleanup, "r.txt"));
  std::string failure;
  ASSERT_EQ(run.Run(&failure), 0);
  const Json document = Json::parse(run.Session().DocumentBytes(0));
  const Json expected = {{"kind", "cleanup"},     {"command", "cleanup"},
                         {"runId", document["run"]["id"]}, {"computerName", nullptr},
                         {"exitStatus", 0},       {"result", nullptr},
                         {"verdict", nullptr},    {"toolVersion", document["tool"]["version"]},
                         {"document", nullptr}};
  EXPECT_EQ(run.SummaryLine(), expected.dump() + "\r\n");
}

TEST(ReportOnlyViewTest, AnswersOnlyTheQuestionForAnEmptyHost) {
  ReportOnlyView view("");
  EXPECT_TRUE(view.ConfirmYesNo(Question::runWithoutHost, Say(Text::noHostQuestion)));
  EXPECT_THROW(view.ConfirmYesNo(Question::replaceFile, "r.json 파일이 이미 있습니다. 바꾸시겠습니까?"), std::logic_error);
  EXPECT_THROW(view.ConfirmYesNo(Question::cleanupStandard, Say(kStandardUserCleanup.confirmation)),
               std::logic_error);
}

TEST(ReportOnlyViewTest, ForACleanupAnswersOnlyItsConfirmation) {
  ReportOnlyView view("", ConfirmationOf(kRegularUserCleanup));
  EXPECT_TRUE(view.ConfirmYesNo(Question::cleanupRegular, Say(kRegularUserCleanup.confirmation)));
  EXPECT_THROW(view.ConfirmYesNo(Question::cleanupStandard, Say(kStandardUserCleanup.confirmation)),
               std::logic_error);
  EXPECT_THROW(view.ConfirmYesNo(Question::runWithoutHost, Say(Text::noHostQuestion)), std::logic_error);
}

// Each clean-up asks its own question, under its own name.
TEST(ReportOnlyViewTest, EachCleanupIsConfirmedByItsOwnQuestion) {
  EXPECT_EQ(ConfirmationOf(kRegularUserCleanup), Question::cleanupRegular);
  EXPECT_EQ(ConfirmationOf(kStandardUserCleanup), Question::cleanupStandard);
  for (const Cleanup* cleanup : {&kRegularUserCleanup, &kStandardUserCleanup}) {
    FakePorts dialog;
    dialog.session.RunCleanupBeside(*cleanup, R"(C:\out\r.txt)");
    EXPECT_EQ(dialog.view.asked, std::vector<Question>{ConfirmationOf(*cleanup)}) << cleanup->kind;
    EXPECT_EQ(dialog.view.questions, std::vector<std::string>{Say(cleanup->confirmation)}) << cleanup->kind;
  }
}

// Scripts tell outcomes apart by the status alone: no number may mean two things, and the usage
// says each one.
TEST(ExitStatusTest, EveryStatusIsDistinctAndInTheUsage) {
  std::set<int> seen;
  const std::string usage = UsageText();
  for (const ExitStatusInfo& status : ExitStatuses()) {
    EXPECT_TRUE(seen.insert(status.status).second) << status.status;
    EXPECT_NE(usage.find("\r\n" + std::to_string(status.status) + " : " + Say(status.meaning) + "\r\n"),
              std::string::npos)
        << status.status;
  }
  EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 740, 1359, 1460, 1639}));
}

// Whoever reads the usage, at a prompt or in a ticket, sees which release answered.
TEST(UsageTest, BeginsWithTheProgramsVersion) {
  EXPECT_EQ(VersionText(), "MendrelDiag " DIAG_VERSION "\r\n");
  EXPECT_TRUE(UsageText().starts_with(VersionText() + "\r\n사용법: MendrelDiag [/check ")) << UsageText();
}

#ifdef DIAG_DOCS
// The documented tables are what scripts and help desks go by: the same statuses, none missing, in
// the administrators' page and in the help desk's guide.
TEST(ExitStatusTest, TheDocumentedTablesListTheSameStatuses) {
  std::set<int> statuses;
  for (const ExitStatusInfo& status : ExitStatuses()) statuses.insert(status.status);
  const std::pair<const char*, const char*> tables[] = {{"/fleet.md", "| exit status"},
                                                         {"/help-desk.ko.md", "| 종료 코드"}};
  for (const auto& [page, header] : tables) {
    std::ifstream doc(std::string(DIAG_DOCS) + page);
    ASSERT_TRUE(doc) << page;
    std::set<int> documented;
    bool inTable = false;
    for (std::string line; std::getline(doc, line);) {
      if (line.starts_with(header)) inTable = true;
      else if (inTable && !line.starts_with("|")) break;
      else if (inTable && line.starts_with("| `")) documented.insert(std::stoi(line.substr(3)));
    }
    EXPECT_EQ(documented, statuses) << page;
  }
}
#endif

// Each kind keeps its band of numbers, so that a new result never takes a status's number or the
// other way round.
TEST(ExitStatusTest, ResultsAndProgramStatusesKeepTheirBands) {
  const auto inResultBand = [](int code) { return (code >= -1 && code <= 8) || (code >= 100 && code <= 199); };
  std::set<int> results;
  for (const CheckResultInfo& info : kCheckResults) {
    results.insert(CodeOf(info.result));
    EXPECT_TRUE(inResultBand(CodeOf(info.result))) << info.name;
  }
  for (const ExitStatusInfo& status : ExitStatuses()) {
    if (!results.contains(status.status)) {
      EXPECT_FALSE(inResultBand(status.status)) << status.status;
    }
  }
}

}  // namespace
