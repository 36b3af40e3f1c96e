/*
 * Checks the report file helpers against a fake file system: the generated file name, the bytes
 * written, the replacing save, the new-file save that picks a free name, and the message shown
 * when a save fails. Each case builds a fresh FakeFileSystem and scripts errors by path. It then
 * inspects outputFiles to see which files survived and what they hold.
 */
#include "report/report_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fakes/fake_file_system.h"
#include "fakes/fake_system.h"

namespace {

TEST(ReportFileTest, NameCarriesTheComputerAndAZeroPaddedLocalTime) {
  // Every time field is zero padded to two digits, so hour 9, minute 5 and second 7 become 090507
  // after the eight-digit date.
  EXPECT_EQ(ReportFileName("HELPDESK-PC", {2026, 12, 10, 9, 5, 7, {}}), "MendrelDiag-HELPDESK-PC-20261210-090507.txt");
  // A one-letter computer name still sits between the prefix and the date, and second 0 stays as
  // 00 rather than being dropped.
  EXPECT_EQ(ReportFileName("A", {2027, 1, 2, 23, 59, 0, {}}), "MendrelDiag-A-20270102-235900.txt");
}

TEST(ReportFileTest, BytesAreTheReportInUtf8AfterAByteOrderMark) {
  // The three leading bytes are the UTF-8 byte order mark; the report's bytes, CRLF included,
  // follow unchanged.
  EXPECT_EQ(ReportFileBytes("검사 완료\r\n"), "\xEF\xBB\xBF검사 완료\r\n");
  // An empty report still gets the mark, so the file is never zero bytes long.
  EXPECT_EQ(ReportFileBytes(""), "\xEF\xBB\xBF");
}

// Every way a save can fail leaves the old file as it was and no temporary file behind.
TEST(ReportFileTest, AFailedWriteKeepsTheOldFileAndCleansUp) {
  const std::string path = R"(C:\Users\me\Documents\report.txt)";
  const struct {
    const char* name;
    long createError;                    // for the folder
    long writeError;                     // of the one write
    std::size_t stored;                  // bytes the write takes
    long moveError;                      // onto the destination
    // The code WriteFileReplacing must return; a short write with no error of its own must come
    // back as 112, the same code as the disk-full row.
    long expected;
  } cases[] = {
      {"saved", 0, 0, std::string::npos, 0, 0},
      {"folder gone", 3, 0, std::string::npos, 0, 3},
      {"disk full", 0, 112, 0, 0, 112},
      {"short write", 0, 0, 4, 0, 112},
      {"destination read-only", 0, 0, std::string::npos, 5, 5},
      {"destination held open", 0, 0, std::string::npos, 32, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files;
    files.outputFiles[path] = "old";
    // The folder key ends in a backslash because that is the folder the temporary file is created
    // in.
    if (c.createError) files.createErrors[R"(C:\Users\me\Documents\)"] = c.createError;
    // One answer is queued because a save makes a single write; npos lets that write take every
    // byte.
    files.writeAnswers.push_back({c.writeError, c.stored});
    if (c.moveError) files.moveErrors[path] = c.moveError;

    EXPECT_EQ(WriteFileReplacing(files, path, "new report").code, c.expected);
    EXPECT_EQ(files.outputFiles[path], c.expected == 0 ? "new report" : "old");
    // Exactly one file left means no temporary file survives, whatever step failed.
    EXPECT_EQ(files.outputFiles.size(), 1u);
  }
}

// A new file never takes the place of one already there, but the first free name after it; a
// failure leaves no file behind.
TEST(ReportFileTest, ANewFileTakesTheFirstFreeName) {
  const struct {
    const char* path;
    std::vector<std::string> taken;
    const char* written;
    long moveError = 0;  // onto the first name
  } cases[] = {
      {R"(C:\out\undo.reg)", {}, R"(C:\out\undo.reg)"},
      {R"(C:\out\undo.reg)", {R"(C:\out\undo.reg)", R"(C:\out\undo-2.reg)"}, R"(C:\out\undo-3.reg)"},
      {"undo.reg", {"undo.reg"}, "undo-2.reg"},
      {R"(C:\a.b\undo)", {R"(C:\a.b\undo)"}, R"(C:\a.b\undo-2)"},
      {R"(C:\out\undo.reg)", {}, R"(C:\out\undo.reg)", 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    FakeFileSystem files;
    // Each taken file holds text that differs by name, so the check below can tell if one was
    // overwritten.
    for (const std::string& taken : c.taken) files.outputFiles[taken] = "earlier " + taken;
    if (c.moveError) files.moveErrors[c.path] = c.moveError;
    const FileWrite write = WriteNewFile(files, c.path, "new");
    const std::string& written = write.path;

    // Only the move onto the first name is scripted to fail, and its code comes back unchanged.
    EXPECT_EQ(write.code, c.moveError);
    EXPECT_EQ(written, c.written);
    for (const std::string& taken : c.taken) EXPECT_EQ(files.outputFiles[taken], "earlier " + taken);
    const auto file = files.outputFiles.find(written);
    // The string "none" marks that no file exists under the reported name.
    EXPECT_EQ(file != files.outputFiles.end() ? file->second : "none", c.moveError == 0 ? "new" : "none");
    EXPECT_EQ(files.outputFiles.size(), c.taken.size() + (c.moveError == 0 ? 1 : 0));
  }
}

TEST(ReportFileTest, TheTemporaryFileLiesInTheDestinationsFolder) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {R"(C:\report.txt)", R"(C:\)"},
      {R"(D:\out\report.txt)", R"(D:\out\)"},
      {"report.txt", "."},
      {"C:report.txt", "C:"},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    // Only the expected temporary folder fails, so getting 3 back shows which folder was chosen.
    // That folder is the part up to the last backslash, "." for a bare name, and just the drive
    // for a drive-relative path such as C:report.txt.
    files.createErrors[c.folder] = 3;
    EXPECT_EQ(WriteFileReplacing(files, c.path, "x").code, 3) << c.path;
  }
}

TEST(ReportFileTest, AFailedSaveIsAMessageNamingTheFileAndTheReason) {
  FakeFileSystem files;
  FakeSystem system;
  // The fake message ends in CRLF; the expected text shows that break is trimmed before it goes
  // into the reason line.
  system.messages[5] = "액세스가 거부되었습니다.\r\n";
  const std::string path = R"(C:\locked\report.txt)";
  files.moveErrors[path] = 5;
  EXPECT_EQ(SaveFailureMessage(system, WriteFileReplacing(files, path, "r")),
            "보고서를 저장하지 못했습니다.\r\n\r\n파일 : C:\\locked\\report.txt\r\n사유 : 액세스가 거부되었습니다.");
  // A code with no system message still gets a reason line, carrying the number itself.
  EXPECT_EQ(SaveFailureMessage(system, {path, 1234}),
            "보고서를 저장하지 못했습니다.\r\n\r\n파일 : C:\\locked\\report.txt\r\n사유 : 오류 코드 1234");
}

}  // namespace
