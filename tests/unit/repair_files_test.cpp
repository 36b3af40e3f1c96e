/*
 * Tests the repair scripts and the registry repair that applies them, using fake file-system,
 * system and registry objects. Each file test writes a script through RepairCase::Write and
 * compares its bytes with a template body converted to CR LF. The tests cover the header version,
 * the WOW64 key view, code-page and UTF-16 output, escaping of inserted paths, and create and
 * write failures. The registry tests call FindRepairChanges into a RepairChanges, then ApplyRepair
 * on it, then RepairUndoSections or TakeBackRepair with those changes and the applied rows. They
 * check that only differing values are written, that writes stop at the first refusal, and that
 * taking a round back restores the earlier tree. ReadScript parses a written file back into keys,
 * so the file and the direct repair can be compared.
 */
#include "repair/repair_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "checks/component_catalogue.h"
#include "checks/client_identity.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_registry.h"
#include "fakes/fake_system.h"
#include "platform/unicode.h"
#include "repair/registry_repair.h"
#include "repair/undo_file.h"

namespace {

// Expected files are written with LF line ends for reading; the files themselves use CR LF.
std::string Crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // A lone LF gets a CR before it, so "a\nb" becomes "a\r\nb". Text that already holds CR LF
    // would gain a second CR, which is why the templates are kept in LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// UTF-16 LE, low byte first, as the registry editor's Unicode scripts hold their text.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    // Each UTF-16 unit becomes two bytes, low then high, so u"A" (0x0041) gives 0x41 then 0x00.
    // Surrogate pairs pass through unit by unit.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  // The search resumes just after the inserted text, so a replacement that contains `from` is not
  // matched again. Doubling "\" to "\\" turns "a\b" into "a\\b" in one pass.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The templates are the expected file bodies after the header, in LF. Paths are in the file's
// escaped form with doubled backslashes and match what ClientState records.
constexpr std::string_view kProtocolBody = R"([HKEY_CLASSES_ROOT\PROTOCOLS\Handler\s-http]
@="VELTORA(c) S-HTTP Client Pluggable Protocol"
"CLSID"="{51BA3E78-ECB2-16F4-A22E-A41505A64625}"

[HKEY_CLASSES_ROOT\PROTOCOLS\Name-Space Handler\http\s-http]
@="VELTORA(c) S-HTTP Client Pluggable Protocol"
"CLSID"="{51BA3E78-ECB2-16F4-A22E-A41505A64625}"
"Pattern1"=""
)";

constexpr std::string_view kUpdaterBody = R"([HKEY_CLASSES_ROOT\CLSID\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D}]
@="CALYRA Updater Control"

[HKEY_CLASSES_ROOT\CLSID\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D}\Control]
@=""

[HKEY_CLASSES_ROOT\CLSID\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D}\InprocServer32]
@="C:\\WINDOWS\\system32\\VelUpdCtl.ocx"
"ThreadingModel"="Apartment"

[HKEY_CLASSES_ROOT\CLSID\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D}\MiscStatus]
@="0"

[HKEY_CLASSES_ROOT\CLSID\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D}\MiscStatus\1]
@="131473"

[HKEY_CLASSES_ROOT\CLSID\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D}\ProgID]
@="VELUPDCTL.VelUpdCtlCtrl.1"

[HKEY_CLASSES_ROOT\CLSID\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D}\ToolboxBitmap32]
@="C:\\WINDOWS\\system32\\VelUpdCtl.ocx, 1"

[HKEY_CLASSES_ROOT\CLSID\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D}\TypeLib]
@="{EEF90444-7203-CA1F-B072-9A3D5354BC0E}"

[HKEY_CLASSES_ROOT\CLSID\{0D8708AD-A9F4-C810-A862-5D84D75FBB4D}\Version]
@="1.0"

[HKEY_CLASSES_ROOT\TypeLib\{EEF90444-7203-CA1F-B072-9A3D5354BC0E}]

[HKEY_CLASSES_ROOT\TypeLib\{EEF90444-7203-CA1F-B072-9A3D5354BC0E}\1.0]
@="VelUpdCtl ActiveX Control module"

[HKEY_CLASSES_ROOT\TypeLib\{EEF90444-7203-CA1F-B072-9A3D5354BC0E}\1.0\0]

[HKEY_CLASSES_ROOT\TypeLib\{EEF90444-7203-CA1F-B072-9A3D5354BC0E}\1.0\0\win32]
@="C:\\WINDOWS\\system32\\VelUpdCtl.ocx"

[HKEY_CLASSES_ROOT\TypeLib\{EEF90444-7203-CA1F-B072-9A3D5354BC0E}\1.0\FLAGS]
@="2"

[HKEY_CLASSES_ROOT\TypeLib\{EEF90444-7203-CA1F-B072-9A3D5354BC0E}\1.0\HELPDIR]
@="C:\\WINDOWS\\system32"
)";

constexpr std::string_view kInterfaceBody = R"([HKEY_CLASSES_ROOT\CLSID\{51BA3E78-ECB2-16F4-A22E-A41505A64625}]
@="HttpWrap Class"
"AppID"="{46A2591E-E875-F365-3921-60BB374BE058}"

[HKEY_CLASSES_ROOT\CLSID\{51BA3E78-ECB2-16F4-A22E-A41505A64625}\InprocServer32]
@="D:\\Client\\VeltoraWebIface.dll"
"ThreadingModel"="Apartment"

[HKEY_CLASSES_ROOT\CLSID\{51BA3E78-ECB2-16F4-A22E-A41505A64625}\ProgID]
@="VelHttp.HttpWrap.1"

[HKEY_CLASSES_ROOT\CLSID\{51BA3E78-ECB2-16F4-A22E-A41505A64625}\Programmable]

[HKEY_CLASSES_ROOT\CLSID\{51BA3E78-ECB2-16F4-A22E-A41505A64625}\TypeLib]
@="{ABD65AEF-F006-4E7A-580E-9CE7DCF75952}"

[HKEY_CLASSES_ROOT\CLSID\{51BA3E78-ECB2-16F4-A22E-A41505A64625}\VersionIndependentProgID]
@="VelHttp.HttpWrap"

[HKEY_CLASSES_ROOT\TypeLib\{ABD65AEF-F006-4E7A-580E-9CE7DCF75952}]

[HKEY_CLASSES_ROOT\TypeLib\{ABD65AEF-F006-4E7A-580E-9CE7DCF75952}\1.0]
@="VelHttp 1.0 형식 라이브러리"

[HKEY_CLASSES_ROOT\TypeLib\{ABD65AEF-F006-4E7A-580E-9CE7DCF75952}\1.0\0]

[HKEY_CLASSES_ROOT\TypeLib\{ABD65AEF-F006-4E7A-580E-9CE7DCF75952}\1.0\0\win32]
@="D:\\Client\\VeltoraWebIface.dll"

[HKEY_CLASSES_ROOT\TypeLib\{ABD65AEF-F006-4E7A-580E-9CE7DCF75952}\1.0\FLAGS]
@="0"

[HKEY_CLASSES_ROOT\TypeLib\{ABD65AEF-F006-4E7A-580E-9CE7DCF75952}\1.0\HELPDIR]
@="D:\\Client"
)";

constexpr std::string_view kCoreBody = R"([HKEY_CLASSES_ROOT\CLSID\{52A45655-7BDB-1C48-5892-A3440DE1069A}]
@="ProtoModule Class"
"AppID"="{195ACC28-8CC7-34E1-1711-DBE164305F54}"

[HKEY_CLASSES_ROOT\CLSID\{52A45655-7BDB-1C48-5892-A3440DE1069A}\InprocServer32]
@="D:\\Client\\VeltoraWebCore.dll"
"ThreadingModel"="Apartment"

[HKEY_CLASSES_ROOT\CLSID\{52A45655-7BDB-1C48-5892-A3440DE1069A}\ProgID]
@="VelProto.ProtoModule.1"

[HKEY_CLASSES_ROOT\CLSID\{52A45655-7BDB-1C48-5892-A3440DE1069A}\Programmable]

[HKEY_CLASSES_ROOT\CLSID\{52A45655-7BDB-1C48-5892-A3440DE1069A}\TypeLib]
@="{32666F9A-C2D3-DBC2-A850-7D530EAE01D8}"

[HKEY_CLASSES_ROOT\CLSID\{52A45655-7BDB-1C48-5892-A3440DE1069A}\VersionIndependentProgID]
@="VelProto.ProtoModule"
)";

constexpr std::string_view kTrayBody = R"([HKEY_CLASSES_ROOT\CLSID\{824B7195-5022-D47E-A0EA-69C3CF360213}]
@="AgentMain Class"
"AppID"=""

[HKEY_CLASSES_ROOT\CLSID\{824B7195-5022-D47E-A0EA-69C3CF360213}\LocalServer32]
@="D:\\Client\\VeltoraWebTray.exe"

[HKEY_CLASSES_ROOT\CLSID\{824B7195-5022-D47E-A0EA-69C3CF360213}\ProgID]
@="VelAgent2.AgentMain.1"

[HKEY_CLASSES_ROOT\CLSID\{824B7195-5022-D47E-A0EA-69C3CF360213}\Programmable]

[HKEY_CLASSES_ROOT\CLSID\{824B7195-5022-D47E-A0EA-69C3CF360213}\TypeLib]
@="{9D2EC537-25F8-FA30-03C3-3E32115A6A11}"

[HKEY_CLASSES_ROOT\CLSID\{824B7195-5022-D47E-A0EA-69C3CF360213}\VersionIndependentProgID]
@="VelAgent2.AgentMain"

[HKEY_CLASSES_ROOT\TypeLib\{9D2EC537-25F8-FA30-03C3-3E32115A6A11}]

[HKEY_CLASSES_ROOT\TypeLib\{9D2EC537-25F8-FA30-03C3-3E32115A6A11}\1.0]
@="VelAgent2 1.0 형식 라이브러리"

[HKEY_CLASSES_ROOT\TypeLib\{9D2EC537-25F8-FA30-03C3-3E32115A6A11}\1.0\0]

[HKEY_CLASSES_ROOT\TypeLib\{9D2EC537-25F8-FA30-03C3-3E32115A6A11}\1.0\0\win32]
@="D:\\Client\\VeltoraWebTray.exe"

[HKEY_CLASSES_ROOT\TypeLib\{9D2EC537-25F8-FA30-03C3-3E32115A6A11}\1.0\FLAGS]
@="0"

[HKEY_CLASSES_ROOT\TypeLib\{9D2EC537-25F8-FA30-03C3-3E32115A6A11}\1.0\HELPDIR]
@="D:\\Client"
)";

// The tests below pick kHeader5 when the fake's OS major version is above 4 and kHeader4
// otherwise. CR LF ends both headers.
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00\r\n\r\n";
constexpr std::string_view kHeader4 = "REGEDIT4\r\n\r\n";

// One repair file under test: its check code, the file name it must be written under, and the
// template its bytes must equal.
struct RepairCase {
  const char* name;
  int code;
  const char* fileName;
  std::string_view body;

  FileWrite Write(platform::FileSystem& files, platform::System& system, const CheckRecord& state) const {
    // The code is cast to CheckResult. An unmapped code fails the test and returns an empty
    // FileWrite instead of dereferencing null.
    const RepairFile* repair = RepairFileFor(static_cast<CheckResult>(code));
    if (repair == nullptr) {
      ADD_FAILURE() << code;
      return {};
    }
    // The empty second argument is passed as given. With it the fake records the output under the
    // bare file name, which is the key every test reads.
    return WriteRepairFile(*repair, "", files, system, state);
  }
};

// Codes 2 to 6 stand for the CheckResult values whose files these are, each paired with its file
// name and template.
const RepairCase kRepairCases[] = {
    {"Protocol", 2, "PROTOCOL_Handler.reg", kProtocolBody},
    {"Updater", 3, "VelUpdCtl.reg", kUpdaterBody},
    {"Interface", 4, "VeltoraWebIface_CLSID.reg", kInterfaceBody},
    {"Core", 5, "VeltoraWebCore_CLSID.reg", kCoreBody},
    {"Tray", 6, "VeltoraWebTray_CLSID.reg", kTrayBody},
};
// These aliases index kRepairCases by position, so reordering the array changes what each alias
// names.
const RepairCase& kProtocolCase = kRepairCases[0];
const RepairCase& kUpdaterCase = kRepairCases[1];
const RepairCase& kInterfaceCase = kRepairCases[2];
const RepairCase& kCoreCase = kRepairCases[3];
const RepairCase& kTrayCase = kRepairCases[4];

// What a check run leaves behind on a machine with the client under D:\Client.
CheckRecord ClientState() {
  CheckRecord state;
  // Indices 0 to 6 of components are filled with the paths the templates expect. The install
  // folder is D:\Client, whose escaped form the templates hold.
  state.installFolder = InstallFolderRecord{R"(D:\Client)", true};
  state.components[0].foundPath = R"(C:\WINDOWS\system32\VelUpdCtl.ocx)";
  state.components[1].foundPath = R"(D:\Client\VeltoraWebIface.dll)";
  state.components[2].foundPath = R"(D:\Client\VeltoraWebCore.dll)";
  state.components[3].foundPath = R"(D:\Client\VeltoraWebLang.dll)";
  state.components[4].foundPath = R"(D:\Client\VeltoraWebTray.exe)";
  state.components[5].foundPath = R"(D:\Client\plugin\VelPubCert.dll)";
  state.components[6].foundPath = R"(D:\Client\Uninst.exe)";
  return state;
}

// The same PC with the client in another folder.
CheckRecord ClientStateUnder(const std::string& folder) {
  CheckRecord state = ClientState();
  state.installFolder = InstallFolderRecord{folder, true};
  // Only paths under D:\Client move; the updater OCX under C:\WINDOWS keeps its path. Each
  // foundPath is dereferenced, so each must hold a value, as ClientState guarantees.
  for (ComponentRecord& component : state.components) {
    component.foundPath = Replaced(*component.foundPath, R"(D:\Client)", folder);
  }
  return state;
}

// Parameter: one repair case and one OS major version.
class RepairFileTest : public testing::TestWithParam<std::tuple<RepairCase, unsigned>> {};

TEST_P(RepairFileTest, WritesHeaderForVersionThenTemplateByteForByte) {
  const auto& [repair, version] = GetParam();
  FakeFileSystem files;
  FakeSystem system;
  system.osMajorVersion = version;

  repair.Write(files, system, ClientState());

  // Exactly one file must be written, and under the case's file name.
  ASSERT_EQ(files.outputFiles.size(), 1u);
  ASSERT_EQ(files.outputFiles.count(repair.fileName), 1u);
  // Versions 3 and 4 expect REGEDIT4; versions 5 and 10 expect version 5.00.
  const std::string header(version > 4 ? kHeader5 : kHeader4);
  EXPECT_EQ(files.outputFiles[repair.fileName], header + Crlf(repair.body));
}

// 5 cases × 4 versions give 20 instances, named like "TrayVersion10".
INSTANTIATE_TEST_SUITE_P(AllFiles, RepairFileTest,
                         testing::Combine(testing::ValuesIn(kRepairCases), testing::Values(3u, 4u, 5u, 10u)),
                         [](const auto& row) {
                           return std::string(std::get<0>(row.param).name) + "Version" +
                                  std::to_string(std::get<1>(row.param));
                         });

// A 32-bit process on 64-bit Windows names the class keys in the 32-bit view, where the 64-bit
// registry editor must put them; every other byte stays.
TEST(RepairFile, UnderWow64ClassKeysAreNamedInThe32BitView) {
  for (const RepairCase& repair : kRepairCases) {
    SCOPED_TRACE(repair.name);
    FakeFileSystem files;
    FakeSystem system;
    system.wow64 = true;

    repair.Write(files, system, ClientState());

    // Only key lines starting "[HKEY_CLASSES_ROOT\CLSID\" change. TypeLib and PROTOCOLS keys, and
    // every value, stay as in the template.
    const std::string expected =
        Replaced(Crlf(repair.body), "[HKEY_CLASSES_ROOT\\CLSID\\", "[HKEY_CLASSES_ROOT\\Wow6432Node\\CLSID\\");
    EXPECT_EQ(files.outputFiles[repair.fileName], std::string(kHeader5) + expected);
  }
}

// Each code that names a repair file in the catalogue gets the file whose template repairs that
// row; the public-certificate plug-in shares the interface DLL's file.
TEST(RepairFile, CatalogueCodesLeadToTheFileOfTheirRow) {
  // Rows without a registration are skipped. Every other row's code must reach a file whose
  // component row carries that same code. A code shared by two rows passes as long as the file's
  // row has it.
  for (std::size_t row = 0; row < ComponentCatalogue.size(); ++row) {
    SCOPED_TRACE(ComponentCatalogue[row].displayName);
    const CheckResult code = ComponentCatalogue[row].registrationCode;
    if (!ComponentCatalogue[row].HasRegistration()) continue;
    const RepairFile* repair = RepairFileFor(code);
    ASSERT_NE(repair, nullptr);
    ASSERT_TRUE(repair->component.has_value());
    EXPECT_EQ(ComponentCatalogue[*repair->component].registrationCode, code);
  }
  EXPECT_EQ(RepairFileFor(CheckResult::protocolModuleNotRegistered)->component, kCoreRow);
  // Codes that are not registration failures have no repair file.
  EXPECT_EQ(RepairFileFor(CheckResult::passed), nullptr);
  EXPECT_EQ(RepairFileFor(CheckResult::networkFiltered), nullptr);
}

// Paths and folders come from the registry: whatever they hold must stay inside its quoted value.
struct InsertCase {
  // A path and folder put into the state, and what each must read as inside the quotes of the
  // written values.
  const char* name;
  const char* path;
  const char* folder;
  const char* pathValue;    // the inside of the quoted value, as written
  const char* folderValue;
};

class InsertedTextTest : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertedTextTest, OnlyInsertedValuesChange) {
  const InsertCase& row = GetParam();
  FakeFileSystem files;
  FakeSystem system;
  CheckRecord state = ClientState();
  state.components[1].foundPath = row.path;
  state.installFolder = InstallFolderRecord{row.folder, true};

  kInterfaceCase.Write(files, system, state);

  std::string expected = Crlf(kInterfaceBody);
  // The DLL path appears twice in the template (InprocServer32 and win32), and Replaced changes
  // both. The patterns include the closing quote and CR LF, so the folder pattern cannot match
  // inside the DLL path.
  expected = Replaced(expected, "@=\"D:\\\\Client\\\\VeltoraWebIface.dll\"\r\n",
                      std::string("@=\"") + row.pathValue + "\"\r\n");
  expected = Replaced(expected, "@=\"D:\\\\Client\"\r\n", std::string("@=\"") + row.folderValue + "\"\r\n");
  EXPECT_EQ(files.outputFiles["VeltoraWebIface_CLSID.reg"], std::string(kHeader5) + expected);
}

// Backslashes double and a quote becomes \". Each CR, LF, tab or other control byte becomes one
// space, so "\r\n" gives two spaces and no line can break out of its value. Empty inputs give
// empty values.
INSTANTIATE_TEST_SUITE_P(
    Values, InsertedTextTest,
    testing::Values(
        InsertCase{"NoBackslash", "VeltoraWebIface.dll", "Client", "VeltoraWebIface.dll", "Client"},
        InsertCase{"Empty", "", "", "", ""},
        InsertCase{"TrailingBackslash", R"(\\server\share\)", R"(C:\)", R"(\\\\server\\share\\)", R"(C:\\)"},
        InsertCase{"Korean", "D:\\클라이언트\\VeltoraWebIface.dll", "D:\\클라이언트",
                   "D:\\\\클라이언트\\\\VeltoraWebIface.dll", "D:\\\\클라이언트"},
        InsertCase{"QuoteAndLineBreak", "C:\\a\"b.dll", "D:\\Evil\"\r\n[HKEY_CLASSES_ROOT\\Evil]\r\n@=\"x",
                   "C:\\\\a\\\"b.dll", "D:\\\\Evil\\\"  [HKEY_CLASSES_ROOT\\\\Evil]  @=\\\"x"},
        InsertCase{"ControlBytes", "a\tb\x01", "\n\x1f", "a b ", "  "}),
    [](const auto& row) { return std::string(row.param.name); });

// A Korean PC's code page holds Korean letters in CP949 bytes: the file is those bytes, without
// byte-order mark, as the registry editor there imports it.
TEST(RepairFile, TextTheCodePageHoldsIsWrittenInItsBytes) {
  const std::string typeLibrary = "\xC7\xFC\xBD\xC4 \xB6\xF3\xC0\xCC\xBA\xEA\xB7\xAF\xB8\xAE";  // 형식 라이브러리
  const std::string client = "\xC5\xAC\xB6\xF3\xC0\xCC\xBE\xF0\xC6\xAE";  // 클라이언트
  FakeFileSystem files;
  FakeSystem system;
  // Version 4 selects the REGEDIT4 header.
  system.osMajorVersion = 4;
  // The fake's code page maps each UTF-8 text in this table to the bytes it holds it in; texts not
  // listed are taken to be held as they are.
  system.ansiBytes = {{"형식 라이브러리", typeLibrary}, {"클라이언트", client}};

  kInterfaceCase.Write(files, system, ClientStateUnder("D:\\클라이언트"));

  // (Where plain literals are CP949 already, the template's type library needs no conversion.)
  const std::string expected = Replaced(Replaced(Crlf(kInterfaceBody), "형식 라이브러리", typeLibrary),
                                        R"(D:\\Client)", R"(D:\\)" + client);
  EXPECT_EQ(files.outputFiles["VeltoraWebIface_CLSID.reg"], std::string(kHeader4) + expected);
}

// A folder that the code page cannot hold: the registry editor's Unicode script, UTF-16 LE after its
// byte-order mark and headed version 5.00 on any system, every letter of the folder whole.
struct UnicodeCase {
  // `repair` refers into kRepairCases, and `lacking` is the letter that makes the fake code page
  // refuse the folder.
  const char* name;
  const RepairCase& repair;
  std::string folder;          // UTF-8
  std::string lacking;         // a letter of it that the code page lacks
  std::u16string folderValue;  // the folder as the file's values hold it
};

const UnicodeCase kUnicodeCases[] = {
    {"VietnameseInterface", kInterfaceCase, "C:\\Program Files\\Tiếng Việt", "ế",
     u"C:\\\\Program Files\\\\Tiếng Việt"},
    {"ThaiTray", kTrayCase, "D:\\โปรแกรม", "โ", u"D:\\\\โปรแกรม"},
};

TEST(RepairFile, FolderOutsideTheCodePageGivesAUnicodeScript) {
  for (const UnicodeCase& row : kUnicodeCases) {
    // Version 4 and version 6 must both give the same Unicode script.
    for (const unsigned version : {4u, 6u}) {
      SCOPED_TRACE(std::string(row.name) + " version " + std::to_string(version));
      FakeFileSystem files;
      FakeSystem system;
      system.osMajorVersion = version;
      // A folder holding this letter cannot be written in the code page, so the whole file
      // switches to UTF-16.
      system.outsideCodePage = row.lacking;

      row.repair.Write(files, system, ClientStateUnder(row.folder));

      const std::string escaped = Replaced(row.folder, "\\", "\\\\");
      const std::string body = Replaced(Crlf(row.repair.body), R"(D:\\Client)", escaped);
      const std::string& file = files.outputFiles[row.repair.fileName];
      // The byte-order mark, the 5.00 header and the whole body, Korean type-library text
      // included, are converted from UTF-8 and written as UTF-16 LE.
      EXPECT_EQ(file, Utf16Le(u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n" + platform::Utf8ToUtf16(body)));
      // The help folder's value must appear with every letter of the folder intact.
      EXPECT_NE(file.find(Utf16Le(u"@=\"" + row.folderValue + u"\"\r\n")), std::string::npos) << "help folder";
    }
  }
}

TEST(RepairFile, UnicodeScriptWhoseBodyFailsKeepsItsHeader) {
  FakeFileSystem files;
  FakeSystem system;
  system.outsideCodePage = "ế";
  // Each answer serves one write call in order, and the empty one lets the header out whole.
  files.writeAnswers = {{}, {112, 0}};  // the header goes out whole, then the disk is full
  const CheckRecord state = ClientStateUnder("D:\\Tiếng Việt");

  // The body's failure code is returned, and the header already written stays in the file.
  EXPECT_EQ(kInterfaceCase.Write(files, system, state).code, 112);

  EXPECT_EQ(files.outputFiles["VeltoraWebIface_CLSID.reg"],
            Utf16Le(u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n"));
}

TEST(RepairFile, CoreFileIsTheExampleAndIgnoresTheInstallFolder) {
  FakeFileSystem files;
  FakeSystem system;
  CheckRecord state;
  state.installFolder = InstallFolderRecord{R"(E:\Elsewhere)", true};
  // Only the core component's path is set, and it matches the template, so the output must equal
  // the template. The install folder is not used.
  state.components[2].foundPath = R"(D:\Client\VeltoraWebCore.dll)";

  kCoreCase.Write(files, system, state);

  const std::string& file = files.outputFiles["VeltoraWebCore_CLSID.reg"];
  EXPECT_EQ(file, std::string(kHeader5) + Crlf(kCoreBody));
  EXPECT_EQ(file.find("Elsewhere"), std::string::npos);
}

TEST(RepairFile, UpdaterHelpFolderIsTheSystemFolderAsTheSystemReportsIt) {
  FakeFileSystem files;
  FakeSystem system;
  // The help folder takes the fake's reported system folder as given. The OCX paths come from the
  // component's found path and stay C:\WINDOWS\system32.
  system.systemDirectory = R"(C:\Windows\SysWOW64)";

  kUpdaterCase.Write(files, system, ClientState());

  // The pattern ends in a quote and CR LF, so it matches only the HELPDIR line and not the lines
  // ending in .ocx.
  const std::string expected = Replaced(Crlf(kUpdaterBody), "@=\"C:\\\\WINDOWS\\\\system32\"\r\n",
                                        "@=\"C:\\\\Windows\\\\SysWOW64\"\r\n");
  EXPECT_EQ(files.outputFiles["VelUpdCtl.reg"], std::string(kHeader5) + expected);
}

TEST(RepairFile, SecondRunOverwritesTheFirstFile) {
  FakeFileSystem files;
  FakeSystem system;
  CheckRecord state = ClientState();
  // A longer first output must be cut away entirely, not just overwritten at its start.
  state.components[2].foundPath = R"(D:\A much longer folder name\VeltoraWebCore.dll)";
  kCoreCase.Write(files, system, state);
  state.components[2].foundPath = R"(D:\Client\VeltoraWebCore.dll)";

  kCoreCase.Write(files, system, state);

  EXPECT_EQ(files.outputFiles["VeltoraWebCore_CLSID.reg"], std::string(kHeader5) + Crlf(kCoreBody));
}

TEST(RepairFile, CreateFailureTellsNameAndCodeAndWritesNothing) {
  for (const RepairCase& repair : kRepairCases) {
    SCOPED_TRACE(repair.name);
    FakeFileSystem files;
    FakeSystem system;
    // createErrors maps a file name to the error its creation returns.
    files.createErrors[repair.fileName] = 5;  // ERROR_ACCESS_DENIED

    const FileWrite write = repair.Write(files, system, ClientState());

    EXPECT_EQ(write.path, repair.fileName);
    EXPECT_EQ(write.code, 5);
    // The failure text is built from the code and the file name.
    EXPECT_EQ(RepairFileFailureText(write), std::string("Access to ") + repair.fileName + " was denied.");
    // A failed create leaves no file in the fake at all.
    EXPECT_TRUE(files.outputFiles.empty());
  }
}

struct WriteFailureCase {
  const char* name;
  std::vector<FakeFileSystem::WriteAnswer> answers;
  long code;
  // npos expects an empty file. operator[] on a missing file also yields an empty string, so a
  // file never created passes too.
  std::size_t keptBodyBytes;  // how much of the body stays after the header; npos: not even the header
};

class WriteFailureTest : public testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailureTest, TellsTheCodeAndKeepsWhatWasWritten) {
  const WriteFailureCase& row = GetParam();
  FakeFileSystem files;
  FakeSystem system;
  files.writeAnswers.assign(row.answers.begin(), row.answers.end());

  const FileWrite write = kCoreCase.Write(files, system, ClientState());

  EXPECT_EQ(write.code, row.code);
  EXPECT_EQ(write.path, "VeltoraWebCore_CLSID.reg");
  const std::string kept = row.keptBodyBytes == std::string::npos
                               ? std::string()
                               : std::string(kHeader5) + Crlf(kCoreBody).substr(0, row.keptBodyBytes);
  EXPECT_EQ(files.outputFiles["VeltoraWebCore_CLSID.reg"], kept);
}

// kAll as a byte count lets a write go out whole.
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailureTest,
    testing::Values(WriteFailureCase{"HeaderFails", {{5, 0}}, 5, std::string::npos},
                    WriteFailureCase{"BodyFails", {{0, kAll}, {29, 0}}, 29, 0},
                    WriteFailureCase{"BodyDiskFull", {{0, kAll}, {112, 0}}, 112, 0},
                    WriteFailureCase{"BodyShort", {{0, kAll}, {0, 100}}, 112, 100}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RepairFile, ShortHeaderWriteIsAFullDiskAndStopsBeforeTheBody) {
  FakeFileSystem files;
  FakeSystem system;
  // The header write takes only 3 bytes, which counts as a full disk, and the body is never tried.
  files.writeAnswers = {{0, 3}};

  EXPECT_EQ(RepairFileFailureText(kProtocolCase.Write(files, system, ClientState())),
            "Disk full while accessing PROTOCOL_Handler.reg.");
  // The file holds the first 3 bytes of the header.
  EXPECT_EQ(files.outputFiles["PROTOCOL_Handler.reg"], "Win");
}

// A repair file as the registry editor reads it: each key below HKEY_CLASSES_ROOT with its values,
// names and texts unquoted ("" the default value).
std::vector<RepairKey> ReadScript(const std::string& bytes) {
  std::vector<RepairKey> keys;
  const std::string_view root = "[HKEY_CLASSES_ROOT\\";
  std::size_t start = 0;
  // Only CR LF-ended lines are read, so the final line needs its CR LF as Crlf gives it.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = bytes.substr(start, end - start);
    if (line.starts_with(root)) {
      // The key path is what lies between the prefix and the closing bracket, so
      // "[HKEY_CLASSES_ROOT\CLSID\{X}]" gives "CLSID\{X}".
      keys.push_back({line.substr(root.size(), line.size() - root.size() - 1), {}});
      continue;
    }
    // Header lines, anything before the first key and blank separators are skipped. A key line
    // with no value lines stays a key with no values.
    if (keys.empty() || line.empty()) continue;
    // @="text" or "name"="text": the name ends at the first quote not escaped.
    std::string name, text, *into = &name;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && quoted) {
        into->push_back(line[++i]);
      } else if (line[i] == '"') {
        quoted = !quoted;
      } else if (line[i] == '=' && !quoted) {
        into = &text;
      } else if (quoted) {
        into->push_back(line[i]);
      }
    }
    // `"ThreadingModel"="Apartment"` gives name ThreadingModel and text Apartment.
    keys.back().values.push_back({name, text});
  }
  return keys;
}

// The repair that applies itself writes what its file says, key for key and value for value, in
// the machine's classes, also for texts the file must escape or blank.
TEST(RegistryRepair, AppliesWhatTheFileSays) {
  for (const bool wow64 : {false, true}) {
    for (const RepairCase& repair : kRepairCases) {
      SCOPED_TRACE(std::string(repair.name) + (wow64 ? " under WOW64" : ""));
      FakeFileSystem files;
      FakeSystem system;
      system.wow64 = wow64;
      FakeRegistry registry;
      // A folder with a quote and CR LF makes the file escape the quote and turn the line break
      // into two spaces. Both the file and the direct repair must carry that same text.
      const CheckRecord state = ClientStateUnder("D:\\Cli\"ent\r\nTwo");
      repair.Write(files, system, state);
      const RepairFile& file = *RepairFileFor(static_cast<CheckResult>(repair.code));
      RepairChanges changes;
      // The registry starts empty, so every key and value of the script is a change.
      ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, RepairEntries(file, system, state), &changes), 0);

      const std::vector<RegistryChange> writes = ApplyRepair(registry, changes);

      const std::vector<RepairKey> script = ReadScript(files.outputFiles[repair.fileName]);
      // RepairEntries must give exactly what the written file says.
      ASSERT_EQ(RepairEntries(file, system, state), script);
      EXPECT_EQ(changes.writes, script);
      std::size_t expectedWrites = 0;
      for (const RepairKey& key : script) {
        // One write per key, for creating it, and one per value, the same count ApplyRepair
        // reports.
        expectedWrites += 1 + key.values.size();
        for (const RepairValue& value : key.values) {
          platform::RegKey opened;
          ASSERT_EQ(OpenKey(registry, platform::kLocalMachine, "SOFTWARE\\Classes\\" + key.path, platform::kKeyRead, &opened), 0)
              << key.path;
          std::string data;
          std::uint32_t size = 0;
          ASSERT_EQ(registry.QueryValue(opened.get(), value.name, &data, &size), 0) << key.path << " " << value.name;
          // The fake returns the stored data with its terminating NUL.
          EXPECT_EQ(data, value.text + '\0') << key.path << " " << value.name;
        }
      }
      EXPECT_EQ(writes.size(), expectedWrites);
      for (const RegistryChange& write : writes) EXPECT_EQ(write.code, 0) << write.key;
      // Every key the repair opened must be closed again.
      EXPECT_EQ(registry.OpenHandles(), 0);
      // Once written, the repair finds nothing more to write.
      RepairChanges again;
      ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, RepairEntries(file, system, state), &again), 0);
      EXPECT_TRUE(again.empty());
    }
  }
}

std::string RegSzBytes(std::u16string_view text) {
  // REG_SZ data: the UTF-16 LE text plus a terminating NUL unit, so u"A" gives four bytes.
  return Utf16Le(std::u16string(text) + u'\0');
}

// The core class's key below SOFTWARE\Classes, which kMachineClasses64 names in the machine root.
const std::string kCoreKey = std::string("SOFTWARE\\Classes\\CLSID\\") + std::string(kCoreRegistration.classId);

std::vector<RepairKey> CoreEntries(FakeSystem& system) {
  return RepairEntries(*RepairFileFor(CheckResult::protocolModuleNotRegistered), system, ClientState());
}

// A registry where the core's repair was written whole.
void WriteCore(FakeRegistry& registry, FakeSystem& system) {
  // ApplyRepair is applied to the full set of changes found in the registry as given.
  RepairChanges changes;
  ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, CoreEntries(system), &changes), 0);
  for (const RegistryChange& write : ApplyRepair(registry, changes)) ASSERT_EQ(write.code, 0) << write.key;
}

// Only what differs from the registry is written: a value of another text or type, or missing; a
// key that holds the repair's values already is left alone.
TEST(RegistryRepair, WritesOnlyWhatDiffers) {
  const std::string server = kCoreKey + "\\InprocServer32";
  const struct {
    const char* name;
    std::function<void(FakeRegistry&)> change;
    // Each listed entry is the last segment of the key path and the value name, with the default
    // value's name empty.
    std::vector<std::string> values;  // key: value that differ
  } cases[] = {
      {"as the repair writes it", [](FakeRegistry&) {}, {}},
      {"another text", [&](FakeRegistry& r) { r.SetString(platform::kLocalMachine, server, "ThreadingModel", "Both"); },
       {"InprocServer32:ThreadingModel"}},
      {"another type",
       [&](FakeRegistry& r) {
         // The text is the same, but REG_EXPAND_SZ instead of REG_SZ is enough to count as
         // different.
         r.SetValue(platform::kLocalMachine, server, "ThreadingModel", RegSzBytes(u"Apartment"),
                    platform::kRegExpandSz);
       },
       {"InprocServer32:ThreadingModel"}},
      {"a value gone, another added",
       [&](FakeRegistry& r) {
         platform::RegKey key;
         ASSERT_EQ(OpenKey(r, platform::kLocalMachine, server, platform::kKeyReadWrite, &key), 0);
         // The default value is deleted, so it must be written. The "Extra" value added next is
         // left alone, since the repair does not name it.
         ASSERT_EQ(r.DeleteValue(key.get(), u""), 0);
         r.SetString(platform::kLocalMachine, server, "Extra", "kept");
       },
       {"InprocServer32:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem system;
    FakeRegistry registry;
    WriteCore(registry, system);
    c.change(registry);

    RepairChanges changes;
    ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, CoreEntries(system), &changes), 0);

    std::vector<std::string> values;
    for (const RepairKey& key : changes.writes) {
      for (const RepairValue& value : key.values) {
        // "CLSID\{…}\InprocServer32" with ThreadingModel gives "InprocServer32:ThreadingModel".
        values.push_back(key.path.substr(key.path.rfind('\\') + 1) + ":" + value.name);
      }
    }
    EXPECT_EQ(values, c.values);
    // Every differing value, a missing one included, is recorded in replaced. No key is created
    // because all of them exist.
    EXPECT_EQ(changes.replaced.size(), c.values.size());
    EXPECT_TRUE(changes.createdKeys.empty());
  }
}

// The undo text names each key where the repair writes it: a key that is not there goes, a value
// the key lacks goes, and a value it has comes back as it is.
TEST(RegistryRepair, UndoPutsBackWhatIsThere) {
  FakeSystem system;
  FakeRegistry registry;
  // The core key exists with an old default and an "Other" value that the repair never names.
  registry.SetValue(platform::kLocalMachine, kCoreKey, "", RegSzBytes(u"Old Class"), platform::kRegSz);
  registry.SetValue(platform::kLocalMachine, kCoreKey, "Other", RegSzBytes(u"kept"), platform::kRegSz);
  RepairChanges changes;
  ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, CoreEntries(system), &changes), 0);

  const std::u16string sections = RepairUndoSections(changes);

  const std::u16string name = platform::Utf8ToUtf16("HKEY_LOCAL_MACHINE\\" + kCoreKey);
  // The existing key's section restores the old default and deletes AppID ("=-"), which the key
  // lacked. "Other" is not named.
  std::u16string expected = u"[" + name + u"]\r\n@=\"Old Class\"\r\n\"AppID\"=-\r\n\r\n";
  // Missing subkeys are removed in the reverse of their template order, in which InprocServer32
  // comes first.
  for (const char* sub : {"VersionIndependentProgID", "TypeLib", "Programmable", "ProgID", "InprocServer32"}) {
    expected += u"[-" + name + u"\\" + platform::Utf8ToUtf16(sub) + u"]\r\n\r\n";
  }
  EXPECT_EQ(platform::Utf16ToUtf8(sections), platform::Utf16ToUtf8(expected));
}

// Creating a key creates the parents it lacks: the undo removes each key the repair creates,
// children first, and nothing the repair did not create.
TEST(RegistryRepair, UndoRemovesEachKeyItCreatesChildrenFirst) {
  FakeSystem system;
  FakeRegistry registry;
  // Only CLSID exists, so the core key and every key below it are created by the repair.
  registry.CreateKey(platform::kLocalMachine, "SOFTWARE\\Classes\\CLSID");
  RepairChanges changes;
  ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, CoreEntries(system), &changes), 0);

  const std::string sections = platform::Utf16ToUtf8(RepairUndoSections(changes));

  std::vector<std::string> removed;
  // Collects the key names of each "[-…]" section, in order.
  for (std::size_t at = sections.find("[-"); at != std::string::npos; at = sections.find("[-", at + 1)) {
    removed.push_back(sections.substr(at + 2, sections.find(']', at) - at - 2));
  }
  std::vector<std::string> expected;
  for (const RepairKey& entry : CoreEntries(system)) {
    // A ProgID's key and its CLSID subkey: the parent is created with the child.
    if (entry.path.find('\\') != std::string::npos && !entry.path.starts_with("CLSID\\")) {
      expected.push_back("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\" + entry.path.substr(0, entry.path.find('\\')));
    }
    expected.push_back("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\" + entry.path);
  }
  // std::unique drops only adjacent duplicates, so a parent pushed for consecutive entries appears
  // once.
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  // Reversed so children come before parents, the order the undo removes them in.
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  // Nothing existed before, so no section puts values back.
  EXPECT_EQ(sections.find("[HKEY"), std::string::npos) << sections;
}

// A key that may not be written stops the repair there: the writes before it stand.
TEST(RegistryRepair, StopsAtTheFirstWriteRefused) {
  FakeSystem system;
  FakeRegistry registry;
  // ProgID is the second subkey in template order, after InprocServer32.
  registry.DenyWrite(platform::kLocalMachine, kCoreKey + "\\ProgID");
  RepairChanges changes;
  ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, CoreEntries(system), &changes), 0);

  const std::vector<RegistryChange> writes = ApplyRepair(registry, changes);

  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().key, "HKEY_LOCAL_MACHINE\\" + kCoreKey + "\\ProgID");
  // A null value means the failing row is the key itself, not one of its values.
  EXPECT_EQ(writes.back().value, std::nullopt);
  EXPECT_EQ(writes.back().code, platform::kErrorAccessDenied);
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_EQ(writes[i].code, 0) << writes[i].key;
  // InprocServer32, written before the refusal, stands. TypeLib, which comes after ProgID, was
  // never written.
  EXPECT_TRUE(registry.KeyExists(platform::kLocalMachine, kCoreKey + "\\InprocServer32"));
  EXPECT_FALSE(registry.KeyExists(platform::kLocalMachine, kCoreKey + "\\TypeLib"));
}

std::string ClassesOf(const FakeRegistry& registry) {
  // A text dump of the fake tree below the machine's classes, compared whole before and after.
  return registry.TreeText(platform::kLocalMachine, "SOFTWARE\\Classes");
}

// A round taken back leaves the registry as it was before it: values put back with their type,
// values and keys it created gone; but what another program wrote meanwhile into a key the round
// created stays, with that key, and only the round's own values go.
TEST(RegistryRepair, TakeBackLeavesTheRegistryAsItWas) {
  const std::string server = kCoreKey + "\\InprocServer32";
  const struct {
    const char* name;
    std::function<void(FakeRegistry&)> before;
    std::function<void(FakeRegistry&)> meanwhile;
    std::vector<std::string> kept;  // rows that fail: a key something else wrote into
  } cases[] = {
      {"nothing there", [](FakeRegistry&) {}, [](FakeRegistry&) {}, {}},
      {"a value of another type and one missing",
       [&](FakeRegistry& r) {
         r.SetValue(platform::kLocalMachine, server, "", RegSzBytes(u"C:\\Old.dll"), platform::kRegExpandSz);
         r.SetString(platform::kLocalMachine, server, "Extra", "kept");
       },
       [](FakeRegistry&) {}, {}},
      {"another program's value in a created key",
       [](FakeRegistry&) {},
       [&](FakeRegistry& r) { r.SetString(platform::kLocalMachine, server, "Theirs", "x"); },
       {server, kCoreKey}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem system;
    FakeRegistry registry;
    // CLSID exists beforehand, so the round never counts it among the keys it created.
    registry.CreateKey(platform::kLocalMachine, "SOFTWARE\\Classes\\CLSID");
    c.before(registry);
    const std::string before = ClassesOf(registry);
    RepairChanges changes;
    ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, CoreEntries(system), &changes), 0);
    const std::vector<RegistryChange> applied = ApplyRepair(registry, changes);
    c.meanwhile(registry);

    // The take-back is given both the planned changes and the rows ApplyRepair returned.
    const std::vector<RegistryChange> rows = TakeBackRepair(registry, changes, applied);

    std::vector<std::string> failed;
    for (const RegistryChange& row : rows) {
      // Strips "HKEY_LOCAL_MACHINE\" so the rows compare with paths like kCoreKey.
      if (row.code != 0) failed.push_back(row.key.substr(std::string_view("HKEY_LOCAL_MACHINE\\").size()));
    }
    EXPECT_EQ(failed, c.kept);
    if (c.kept.empty()) {
      EXPECT_EQ(ClassesOf(registry), before);
    } else {
      // InprocServer32 still holds the other program's value, so it cannot go, and the core key
      // above it cannot go either. Both stay with only that value, shown in the fake's type:hex
      // form.
      EXPECT_EQ(ClassesOf(registry), "[SOFTWARE\\Classes]\n[SOFTWARE\\Classes\\CLSID]\n[" + kCoreKey + "]\n[" + server +
                                         "]\nTheirs=1:78000000\n");
    }
    EXPECT_EQ(registry.OpenHandles(), 0);
  }
}

// Only what the round wrote is taken back: a round stopped at a refused write leaves the rest alone.
TEST(RegistryRepair, TakeBackOfAStoppedRoundTouchesOnlyWhatItWrote) {
  FakeSystem system;
  FakeRegistry registry;
  registry.CreateKey(platform::kLocalMachine, "SOFTWARE\\Classes\\CLSID");
  WriteCore(registry, system);
  // ThreadingModel and the ProgID default now differ from the template, so both become changes.
  registry.SetString(platform::kLocalMachine, kCoreKey + "\\InprocServer32", "ThreadingModel", "Both");
  registry.SetString(platform::kLocalMachine, kCoreKey + "\\ProgID", "", "Old.ProgID");
  // With ProgID refused, the round writes ThreadingModel and then stops.
  registry.DenyWrite(platform::kLocalMachine, kCoreKey + "\\ProgID");
  const std::string before = ClassesOf(registry);
  RepairChanges changes;
  ASSERT_EQ(FindRepairChanges(registry, kMachineClasses64, CoreEntries(system), &changes), 0);
  const std::vector<RegistryChange> applied = ApplyRepair(registry, changes);
  ASSERT_NE(applied.back().code, 0);

  const std::vector<RegistryChange> rows = TakeBackRepair(registry, changes, applied);

  // Only ThreadingModel was written, so only its restore row comes back, in script text form. The
  // refused ProgID has nothing to take back.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, ActionRecord::Kind::restoreValue);
  EXPECT_EQ(rows[0].text, "\"ThreadingModel\"=\"Both\"");
  EXPECT_EQ(ClassesOf(registry), before);
}

}  // namespace
