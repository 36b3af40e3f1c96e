// The verdict for each code of a check run, the removal of the kill-bit keys, and the session that
// carries both out.
#include "checks/verdict.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "repair/kill_bit.h"
#include "platform/unicode.h"
#include "repair/repair_files.h"

namespace {

using namespace client;

// The per-user add-on settings key of the updater class, relative to HKEY_CURRENT_USER.
// kUserKeyPath prefixes the hive's name, because report lines and action records carry the full
// path.
const std::string kUserKey = std::string(R"(Software\Microsoft\Windows\CurrentVersion\Ext\Settings\)") + kUpdaterClass;
// The machine key of the updater class under the ActiveX Compatibility branch, relative to
// HKEY_LOCAL_MACHINE. kMachineKeyPath gives it in full form.
const std::string kMachineKey =
    std::string(R"(Software\Microsoft\Internet Explorer\ActiveX Compatibility\)") + kUpdaterClass;

// The exact report line for a user key that stays. It spells the class's braces text out
// literally, so a change to kUpdaterClass must be repeated here and in kMachineKeyStays.
const std::string kUserKeyStays =
    R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Ext\Settings\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D} 키 삭제에 실패하였습니다.레지스트리 편집기에서 삭제하여 주시기 바랍니다.)";
const std::string kUserKeyPath = "HKEY_CURRENT_USER\\" + kUserKey;
const std::string kMachineKeyPath = "HKEY_LOCAL_MACHINE\\" + kMachineKey;

// Matches a removeKey action on the full path target with the given done flag. Error is compared
// as an optional, so std::nullopt means that no error was recorded.
MATCHER_P3(IsRemoval, target, done, error, "") {
  return arg.kind == ActionRecord::Kind::removeKey && arg.target == target && arg.done == done && arg.error == error;
}

const std::string kMachineKeyStays =
    R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Internet Explorer\ActiveX Compatibility\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D} 키 삭제에 실패하였습니다.레지스트리 편집기에서 삭제하여 주시기 바랍니다.)";

// One row of the verdict table. Its name only names the instantiated test and prints the row on
// failure.
struct VerdictCase {
  const char* name;
  int code;  // unknown ones too: a code from outside passes through unchanged
  const char* advice;      // the line, or null
  const char* repairFile;  // written before the line, or null
  // Whether the verdict asks for the kill-bit keys to be removed; only the row for code 8 sets it.
  bool removesKillBitKeys;
};
// Lets gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class VerdictTable : public testing::TestWithParam<VerdictCase> {};

// The raw int is cast to CheckResult, so the out-of-range codes 9 and -2 reach VerdictFor as well.
// Each is expected back with no advice, no file and no removal.
TEST_P(VerdictTable, GivesTheAdviceTheRepairFileAndTheKillBitRemovalOfItsCode) {
  const VerdictCase& row = GetParam();
  const Verdict verdict = VerdictFor(static_cast<CheckResult>(row.code));
  // A null advice means an empty list, and a non-null one means exactly one line. No code in the
  // table yields two.
  EXPECT_EQ(verdict.advice, row.advice ? std::vector<std::string>{row.advice} : std::vector<std::string>{});
  EXPECT_EQ(verdict.repairFile, row.repairFile ? row.repairFile : "");
  // RepairFileName must agree with the verdict's own field for every code, including the empty
  // name.
  EXPECT_EQ(RepairFileName(static_cast<CheckResult>(row.code)), verdict.repairFile);
  EXPECT_EQ(verdict.removesKillBitKeys, row.removesKillBitKeys);
}

// The rows are codes -1 through 8, plus one code past each end. The last argument names each
// instance by its row, e.g. .../KillBit.
INSTANTIATE_TEST_SUITE_P(
    Codes, VerdictTable,
    testing::Values(
        VerdictCase{"ServerTestFailed", -1, "***** 테스트 실패 : 일반오류 입니다. 사용자 PC의 환경을 확인하세요.",
                    nullptr, false},
        VerdictCase{"AllPassed", 0, nullptr, nullptr, false},
        VerdictCase{"NotInstalled", 1, "***** CALYRA Web 7.0 클라이언트를 새로 설치하는 것을 권장합니다.", nullptr,
                    false},
        VerdictCase{"ProtocolHandler", 2,
                    "***** 생성된 레지스트리 파일 \"PROTOCOL_Handler.reg\" 를 등록하시고 테스트를 새로 "
                    "진행하시기 바랍니다.",
                    "PROTOCOL_Handler.reg", false},
        VerdictCase{"Updater", 3,
                    "***** 생성된 레지스트리 파일 \"VelUpdCtl.reg\" 를 등록하시고 테스트를 새로 진행하시기 바랍니다.",
                    "VelUpdCtl.reg", false},
        VerdictCase{"Interface", 4,
                    "***** 생성된 레지스트리 파일 \"VeltoraWebIface_CLSID.reg\" 를 등록하시고 테스트를 새로 "
                    "진행하시기 바랍니다.",
                    "VeltoraWebIface_CLSID.reg", false},
        VerdictCase{"Core", 5,
                    "***** 생성된 레지스트리 파일 \"VeltoraWebCore_CLSID.reg \"를 등록하시고 테스트를 새로 "
                    "진행하시기 바랍니다.",
                    "VeltoraWebCore_CLSID.reg", false},
        VerdictCase{"Tray", 6,
                    "***** 생성된 레지스트리 파일 \"VeltoraWebTray_CLSID.reg \"를 등록하시고 테스트를 새로 "
                    "진행하시기 바랍니다.",
                    "VeltoraWebTray_CLSID.reg", false},
        VerdictCase{"Network", 7, "***** 테스트 실패 : 네트워크 환경으로 인한 오류 입니다. 네트워크 환경을 확인하세요.",
                    nullptr, false},
        VerdictCase{"KillBit", 8,
                    "***** 테스트 실패 : 브라우저의 인터넷 설정으로 인하여 CALYRA Web 7.0 클라이언트의 작동이 "
                    "제한되고 있습니다.",
                    nullptr, true},
        VerdictCase{"UnknownAbove", 9, nullptr, nullptr, false},
        VerdictCase{"UnknownBelow", -2, nullptr, nullptr, false}),
    [](const auto& row) { return std::string(row.param.name); });

// The verdict names a repair file exactly for the codes that have a template.
TEST(VerdictRepairFile, EveryFileItNamesHasATemplateAndEveryTemplateAName) {
  // Runs from -2 through 9, so every tabled code is covered plus one beyond each end. An empty
  // repairFile must occur exactly when RepairFileFor gives null, and the code is streamed to tag
  // the failing case.
  for (int code = -2; code <= 9; ++code) {
    const CheckResult result = static_cast<CheckResult>(code);
    EXPECT_EQ(VerdictFor(result).repairFile.empty(), RepairFileFor(result) == nullptr) << code;
  }
}

// Little-endian bytes as REG_DWORD data is stored, each cast keeping the low byte. For example,
// 0x400 gives 00 04 00 00.
std::string Dword(std::uint32_t number) {
  return {static_cast<char>(number), static_cast<char>(number >> 8), static_cast<char>(number >> 16),
          static_cast<char>(number >> 24)};
}

// The removal over a PC of fakes, its undo file into kUndoFolder.
struct KillBitPc : FakePorts {
  static constexpr const char* kUndoFolder = R"(C:\out)";
  // The path the removal writes under these fakes. Passing another folder changes only the folder
  // part: the empty-folder case expects the bare file name.
  static constexpr const char* kUndoPath = R"(C:\out\MendrelDiag-undo-killbit-HELPDESK-PC-20261210-090507.reg)";
  // A std::string copy, so that it can index the fake's file map and be concatenated in expected
  // lines.
  const std::string undoPath = kUndoPath;

  // An empty folder is a valid argument; one failure case passes it.
  KillBitRemoval Remove(const std::string& folder = kUndoFolder) { return RemoveKillBitKeys(ports, folder); }
  // Call only after an undo file was written. It skips the two leading bytes, the UTF-16
  // byte-order mark that a version 5.00 registry file starts with. It then reads the rest as
  // UTF-16LE code units and converts them to UTF-8 for comparison.
  std::string UndoText() {
    const std::string& bytes = files.outputFiles[undoPath];
    return platform::Utf16ToUtf8(
        std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2));
  }
};

// Matches a writeUndoFile action whose done flag is true exactly when no error code is given.
MATCHER_P2(IsUndoFile, target, error, "") {
  // Converting here lets callers pass either std::nullopt or a plain code wrapped in an optional.
  const std::optional<long> code = error;
  return arg.kind == ActionRecord::Kind::writeUndoFile && arg.target == target && arg.done == !code &&
         arg.error == code;
}

// Without keys there is nothing to keep: no undo file, and both single deletes fail as they did.
TEST(KillBitRemoval, WithoutKeysWritesNoUndoFileAndReportsBothAsStaying) {
  KillBitPc pc;
  // Neither key exists, so each single delete reports 2, the Win32 not-found code. The report then
  // has only the opening line and the two lines for keys that stay.
  const auto [lines, actions] = pc.Remove();
  EXPECT_THAT(lines, testing::ElementsAre(testing::Field(&ReportLine::text, "해당 키를 삭제합니다."),
                                          testing::Field(&ReportLine::text, kUserKeyStays),
                                          testing::Field(&ReportLine::text, kMachineKeyStays)));
  EXPECT_THAT(actions, testing::ElementsAre(IsRemoval(kUserKeyPath, false, std::optional<long>(2)),
                                            IsRemoval(kMachineKeyPath, false, std::optional<long>(2))));
  // Nothing was backed up, so no file at all is written.
  EXPECT_TRUE(pc.files.outputFiles.empty());
  // Every key the removal opened has been closed again. The other removal tests check the same on
  // their paths.
  EXPECT_EQ(pc.registry.OpenHandles(), 0);
}

// Both keys, a policy's value beside the flag and a subkey below the add-on setting, go into the
// undo file first; then one delete each, which a key with a subkey refuses.
TEST(KillBitRemoval, KeepsBothKeysWholeInItsUndoFileBeforeDeleting) {
  KillBitPc pc;
  // The machine key gets two values. They are set in the opposite order to the one the undo text
  // lists them in.
  pc.registry.SetValue(platform::kLocalMachine, kMachineKey, "Compatibility Flags", Dword(0x400),
                       platform::kRegDword);
  // Nine code units: the eight characters plus the terminating null that REG_SZ data carries. The
  // undo text shows the value without that null.
  pc.registry.SetValue(platform::kLocalMachine, kMachineKey, "AlternateCLSID",
                       platform::Utf16LeBytes(std::u16string(u"{policy}", 9)), platform::kRegSz);
  // The user key itself holds no value, only the subkey iexplore. The single delete of the user
  // key is refused because of that subkey.
  pc.registry.SetValue(platform::kCurrentUser, kUserKey + R"(\iexplore)", "Flags", Dword(1), platform::kRegDword);
  const auto [lines, actions] = pc.Remove();

  // Header, then one bracketed section per key with its values, and a blank line after each
  // section. The user key comes first with its subkey right after it, then the machine key.
  // AlternateCLSID is listed before Compatibility Flags although it was set second.
  EXPECT_EQ(pc.UndoText(),
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\" + kUserKey + "]\r\n\r\n"
            "[HKEY_CURRENT_USER\\" + kUserKey + "\\iexplore]\r\n\"Flags\"=dword:00000001\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\" + kMachineKey + "]\r\n\"AlternateCLSID\"=\"{policy}\"\r\n"
            "\"Compatibility Flags\"=dword:00000400\r\n\r\n");
  // The undo path line and the restore hint come before any key line. The restore hint is matched
  // by prefix only. Only the user key stays, so only its line follows.
  EXPECT_THAT(lines, testing::ElementsAre(testing::Field(&ReportLine::text, "해당 키를 삭제합니다."),
                                          testing::Field(&ReportLine::text, "삭제 전 레지스트리 백업 파일 : " + pc.undoPath),
                                          testing::Field(&ReportLine::text, testing::StartsWith("이 파일을")),
                                          testing::Field(&ReportLine::text, kUserKeyStays)));
  // A key with subkeys refuses the single delete: access denied.
  EXPECT_THAT(actions, testing::ElementsAre(IsUndoFile(pc.undoPath, std::nullopt),
                                            IsRemoval(kUserKeyPath, false, std::optional<long>(5)),
                                            IsRemoval(kMachineKeyPath, true, std::nullopt)));
  // The refused user key is still there, and the machine key, which had no subkey, is gone.
  EXPECT_TRUE(pc.registry.KeyExists(platform::kCurrentUser, kUserKey));
  EXPECT_FALSE(pc.registry.KeyExists(platform::kLocalMachine, kMachineKey));
  EXPECT_EQ(pc.registry.OpenHandles(), 0);
}

// No undo file, no removal: a file that cannot be created, no folder, a value the walk cannot read.
TEST(KillBitRemoval, WithoutItsUndoFileTouchesNoKey) {
  // Each case stops the removal before any delete: the move of the finished file fails, no folder
  // is given, or a value of the machine key cannot be read.
  const struct {
    const char* name;
    const char* folder;
    long moveError;      // of the undo file into its place
    long valueError;     // of the machine key's values
    const char* path;    // the file the report names
    // The error that the undo-file action must carry. The empty folder yields 3, the Win32
    // path-not-found code.
    long code;
  } cases[] = {
      {"denied folder", KillBitPc::kUndoFolder, 5, 0, KillBitPc::kUndoPath, 5},
      {"no folder", "", 0, 0, "MendrelDiag-undo-killbit-HELPDESK-PC-20261210-090507.reg", 3},
      {"unreadable value", KillBitPc::kUndoFolder, 0, 1009, KillBitPc::kUndoPath, 1009},
  };
  // Each case builds a fresh KillBitPc, so no fake state carries from one case to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KillBitPc pc;
    pc.registry.SetValue(platform::kLocalMachine, kMachineKey, "Compatibility Flags", Dword(0x400), platform::kRegDword);
    // Both keys exist, so the removal would delete them if its undo file were written.
    pc.registry.CreateKey(platform::kCurrentUser, kUserKey);
    // The undo file is first written and then moved into its place; this makes that move fail.
    if (c.moveError) pc.files.moveErrors[pc.undoPath] = c.moveError;
    // Makes every value read of the machine key fail with the given code, which breaks the walk
    // that builds the undo text.
    if (c.valueError) pc.registry.FailValues(platform::kLocalMachine, kMachineKey, c.valueError);
    const auto [lines, actions] = pc.Remove(c.folder);

    // Checked first because lines[0] and lines[size - 2] are indexed below. The second-to-last
    // line names the file that could not be made.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "삭제 전 레지스트리 백업 파일을 만들지 못하여 Kill bit 키를 지우지 않았습니다.");
    EXPECT_EQ(lines[lines.size() - 2].text, std::string("파일 : ") + c.path);
    // The failed undo file is the only action, so no delete was even tried.
    EXPECT_THAT(actions, testing::ElementsAre(IsUndoFile(c.path, std::optional<long>(c.code))));
    EXPECT_TRUE(pc.registry.KeyExists(platform::kCurrentUser, kUserKey));
    EXPECT_TRUE(pc.registry.KeyExists(platform::kLocalMachine, kMachineKey));
    // Neither a failed move nor a failed walk leaves a partial file behind.
    EXPECT_TRUE(pc.files.outputFiles.empty());
    EXPECT_EQ(pc.registry.OpenHandles(), 0);
  }
}

// The session writes the verdict's lines after the separator and records the same lines as the
// run's advice, the kill-bit removal's among them.
TEST(VerdictInTheSession, KillBitAdviceIsEveryLineAfterTheSeparator) {
  ClientFixture f;
  // The machine key exists, so the run ends with the kill-bit code and its verdict runs the
  // removal. The user key is absent throughout.
  f.registry.CreateKey(platform::kLocalMachine, kMachineKey);
  f.view.host = "h";
  f.session.OnStartCheck();

  // In the documents folder, as the clean-ups' undo files.
  const std::string undoPath =
      R"(C:\Users\helpdesk\Documents\MendrelDiag-undo-killbit-HELPDESK-PC-20261210-090507.reg)";
  const std::string undoLine = "삭제 전 레지스트리 백업 파일 : " + undoPath;
  const std::string restoreLine = "이 파일을 레지스트리에 등록하면 삭제 전 상태로 복원됩니다.";
  // In the report, every removal line after the first is indented with "  -. ". A blank line and
  // the closing line follow.
  EXPECT_TRUE(f.session.Report().Text().ends_with(
      Transcript("{--}\n"
                 "***** 테스트 실패 : 브라우저의 인터넷 설정으로 인하여 CALYRA Web 7.0 클라이언트의 작동이 제한되고 "
                 "있습니다.\n"
                 "해당 키를 삭제합니다.\n"
                 "  -. " + undoLine + "\n"
                 "  -. " + restoreLine + "\n"
                 "  -. " + kUserKeyStays + "\n"
                 "\n"
                 "모든 검사 프로세스가 완료되었습니다.\n")))
      << f.session.Report().Text();
  const CheckRecord& record = f.session.Run().check;
  // The advice record holds the same lines, verdict line first, without the report's indent
  // prefix.
  EXPECT_EQ(record.advice,
            (std::vector<std::string>{
                "***** 테스트 실패 : 브라우저의 인터넷 설정으로 인하여 CALYRA Web 7.0 클라이언트의 작동이 제한되고 있습니다.",
                "해당 키를 삭제합니다.", undoLine, restoreLine, kUserKeyStays}));
  // The undo file succeeds, the absent user key fails with 2, and the machine key is deleted.
  EXPECT_THAT(record.actions, testing::ElementsAre(IsUndoFile(undoPath, std::nullopt),
                                                   IsRemoval(kUserKeyPath, false, std::optional<long>(2)),
                                                   IsRemoval(kMachineKeyPath, true, std::nullopt)));
  EXPECT_FALSE(f.registry.KeyExists(platform::kLocalMachine, kMachineKey));
  EXPECT_EQ(f.registry.OpenHandles(), 0);
}

TEST(VerdictInTheSession, ARepairFileIsWrittenAndRecordedBeforeItsAdvice) {
  ClientFixture f;
  // Without the handler key, the run ends with the protocol-handler code, whose verdict names
  // PROTOCOL_Handler.reg.
  f.registry.DeleteKey(platform::kClassesRoot, kHandlerKey);
  f.view.host = "h";
  f.session.OnStartCheck();

  // The fake keys written files by bare name, while the action's target at 253 carries the full
  // path in the work folder.
  EXPECT_EQ(f.files.outputFiles.size(), 1u);
  EXPECT_TRUE(f.files.outputFiles.contains("PROTOCOL_Handler.reg"));
  const std::string advice =
      "***** 생성된 레지스트리 파일 \"PROTOCOL_Handler.reg\" 를 등록하시고 테스트를 새로 진행하시기 바랍니다.";
  EXPECT_TRUE(f.session.Report().Text().ends_with(
      Transcript("{--}\n" + advice + "\n\n모든 검사 프로세스가 완료되었습니다.\n")));
  const CheckRecord& record = f.session.Run().check;
  // The advice is the verdict's line alone, and the write is the only action.
  EXPECT_EQ(record.advice, std::vector<std::string>{advice});
  ASSERT_EQ(record.actions.size(), 1u);
  EXPECT_EQ(record.actions[0].kind, ActionRecord::Kind::writeRepairFile);
  EXPECT_EQ(record.actions[0].target, R"(C:\work\PROTOCOL_Handler.reg)");
  EXPECT_TRUE(record.actions[0].done);
  EXPECT_EQ(record.actions[0].error, std::nullopt);
}

TEST(VerdictInTheSession, APassedRunHasNoAdvice) {
  ClientFixture f;
  f.view.answers = {true};
  f.session.OnStartCheck();
  // A passed run yields no advice, takes no action and writes no file.
  EXPECT_TRUE(f.session.Run().check.advice.empty());
  EXPECT_TRUE(f.session.Run().check.actions.empty());
  EXPECT_TRUE(f.files.outputFiles.empty());
}

TEST(VerdictRepairFile, FailureToWriteEndsTheVerdictWithAStopBox) {
  ClientFixture f;
  f.registry.DeleteKey(platform::kClassesRoot, kHandlerKey);
  // Creating the repair file fails with 5, the Win32 access-denied code.
  f.files.createErrors["PROTOCOL_Handler.reg"] = 5;
  f.view.host = "h";

  // The run still returns the check's code even though its repair file failed.
  EXPECT_EQ(f.session.OnStartCheck(), CheckResult::protocolHandlerBroken);
  // The stop box text names the file and the system's reason for code 5.
  EXPECT_EQ(f.view.errors, std::vector<std::string>{"Access to PROTOCOL_Handler.reg was denied."});
  // The report ends right at the separator: no advice is written for a file that does not exist.
  EXPECT_TRUE(f.session.Report().Text().ends_with(Transcript("{--}\n")));
  // The file that was not written is on record, with the system's reason.
  const CheckRecord& record = f.session.Run().check;
  EXPECT_TRUE(record.advice.empty());
  ASSERT_EQ(record.actions.size(), 1u);
  EXPECT_FALSE(record.actions[0].done);
  EXPECT_EQ(record.actions[0].error, 5);
  EXPECT_EQ(f.session.Run().result, CheckResult::protocolHandlerBroken);
  // COM is initialized and uninitialized equally often, even on this failure path.
  EXPECT_EQ(f.com.initializeCount, f.com.uninitializeCount);
  EXPECT_EQ(f.registry.OpenHandles(), 0);
}

}  // namespace
