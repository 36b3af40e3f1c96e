#include "repair/repair_files.h"
#include "report/error_text.h"

#include <gtest/gtest.h>

namespace {

struct CodeCase {
  long code;
  FileErrorCause cause;
  const char* message;
};

class FileErrorTest : public testing::TestWithParam<CodeCase> {};

TEST_P(FileErrorTest, CodeGivesCauseAndStandardText) {
  const CodeCase& row = GetParam();
  EXPECT_EQ(FileErrorCauseOf(row.code), row.cause);
  EXPECT_EQ(RepairFileFailureText({"X.reg", row.code}), row.message);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FileErrorTest,
    testing::Values(
        CodeCase{2, FileErrorCause::fileNotFound, "X.reg was not found."},
        CodeCase{3, FileErrorCause::fileNotFound, "X.reg was not found."},
        CodeCase{4, FileErrorCause::tooManyOpenFiles,
                 "X.reg could not be opened because there are too many open files."},
        CodeCase{5, FileErrorCause::accessDenied, "Access to X.reg was denied."},
        CodeCase{6, FileErrorCause::invalidFile, "An invalid file handle was associated with X.reg."},
        CodeCase{16, FileErrorCause::removeCurrentDir,
                 "X.reg could not be removed because it is the current directory."},
        CodeCase{25, FileErrorCause::badSeek, "Seek failed on X.reg"},
        CodeCase{29, FileErrorCause::hardIO, "A hardware I/O error was reported while accessing X.reg."},
        CodeCase{32, FileErrorCause::sharingViolation, "A sharing violation occurred while accessing X.reg."},
        CodeCase{33, FileErrorCause::lockViolation, "A locking violation occurred while accessing X.reg."},
        CodeCase{38, FileErrorCause::endOfFile, "An attempt was made to access X.reg past its end."},
        CodeCase{82, FileErrorCause::directoryFull, "X.reg could not be created because the directory is full."},
        CodeCase{112, FileErrorCause::diskFull, "Disk full while accessing X.reg."},
        CodeCase{123, FileErrorCause::badPath, "X.reg contains an invalid path."},
        CodeCase{0, FileErrorCause::generic, "An unknown error occurred while accessing X.reg."},
        CodeCase{1392, FileErrorCause::generic, "An unknown error occurred while accessing X.reg."}),
    [](const auto& row) { return "Code" + std::to_string(row.param.code); });

}  // namespace
