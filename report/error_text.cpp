/*
 * Turns system error codes into the text the report shows. FileErrorCauseOf sorts a code into a
 * file-error cause through a fixed table, and FileErrorText puts a file name into that cause's
 * sentence. GetErrorText and ReasonText ask the system for its own message. ReasonText falls back
 * to the bare number when the system has none. ChangeTag and ErrorCodeText give the short tags and
 * code lines that go beside a change.
 */
#include "report/error_text.h"

#include "platform/error_codes.h"
#include "report/texts.h"

namespace {

// One row of the table: a system error code and the file-error cause it is reported as.
struct CodeCause {
  long code;
  FileErrorCause cause;
};

// Several codes share a cause: both not-found codes give fileNotFound, and a file or object that
// already exists is reported as access denied. Any code not listed here falls to generic in
// FileErrorCauseOf.
constexpr CodeCause kCodeCauses[] = {
    {platform::kErrorFileNotFound, FileErrorCause::fileNotFound},
    {platform::kErrorPathNotFound, FileErrorCause::fileNotFound},
    {platform::kErrorTooManyOpenFiles, FileErrorCause::tooManyOpenFiles},
    {platform::kErrorAccessDenied, FileErrorCause::accessDenied},
    {platform::kErrorInvalidHandle, FileErrorCause::invalidFile},
    {platform::kErrorInvalidAccess, FileErrorCause::accessDenied},
    {platform::kErrorInvalidDrive, FileErrorCause::badPath},
    {platform::kErrorCurrentDirectory, FileErrorCause::removeCurrentDir},
    {platform::kErrorWriteProtect, FileErrorCause::accessDenied},
    {platform::kErrorNotReady, FileErrorCause::hardIO},
    {platform::kErrorCrc, FileErrorCause::hardIO},
    {platform::kErrorSeek, FileErrorCause::badSeek},
    {platform::kErrorSectorNotFound, FileErrorCause::hardIO},
    {platform::kErrorWriteFault, FileErrorCause::hardIO},
    {platform::kErrorReadFault, FileErrorCause::hardIO},
    {platform::kErrorGenFailure, FileErrorCause::hardIO},
    {platform::kErrorSharingViolation, FileErrorCause::sharingViolation},
    {platform::kErrorLockViolation, FileErrorCause::lockViolation},
    {platform::kErrorWrongDisk, FileErrorCause::hardIO},
    {platform::kErrorSharingBufferExceeded, FileErrorCause::lockViolation},
    {platform::kErrorHandleEof, FileErrorCause::endOfFile},
    {platform::kErrorHandleDiskFull, FileErrorCause::diskFull},
    {platform::kErrorBadNetpath, FileErrorCause::badPath},
    {platform::kErrorNetworkAccessDenied, FileErrorCause::accessDenied},
    {platform::kErrorBadNetName, FileErrorCause::badPath},
    {platform::kErrorFileExists, FileErrorCause::accessDenied},
    {platform::kErrorCannotMake, FileErrorCause::directoryFull},
    {platform::kErrorDriveLocked, FileErrorCause::lockViolation},
    {platform::kErrorDiskFull, FileErrorCause::diskFull},
    {platform::kErrorInvalidName, FileErrorCause::badPath},
    {platform::kErrorNegativeSeek, FileErrorCause::badSeek},
    {platform::kErrorSeekOnDevice, FileErrorCause::badSeek},
    {platform::kErrorBadPathname, FileErrorCause::badPath},
    {platform::kErrorLockFailed, FileErrorCause::lockViolation},
    {platform::kErrorAlreadyExists, FileErrorCause::accessDenied},
    {platform::kErrorFilenameExcedRange, FileErrorCause::badPath},
};

// Each format holds %1 once, where FileErrorText puts the file's name. Generic, like any value the
// switch does not name, gets the unknown-error text below.
std::string_view MessageFormat(FileErrorCause cause) {
  switch (cause) {
    case FileErrorCause::generic: break;
    case FileErrorCause::fileNotFound: return "%1 was not found.";
    case FileErrorCause::badPath: return "%1 contains an invalid path.";
    case FileErrorCause::tooManyOpenFiles: return "%1 could not be opened because there are too many open files.";
    case FileErrorCause::accessDenied: return "Access to %1 was denied.";
    case FileErrorCause::invalidFile: return "An invalid file handle was associated with %1.";
    case FileErrorCause::removeCurrentDir: return "%1 could not be removed because it is the current directory.";
    case FileErrorCause::directoryFull: return "%1 could not be created because the directory is full.";
    case FileErrorCause::badSeek: return "Seek failed on %1";
    case FileErrorCause::hardIO: return "A hardware I/O error was reported while accessing %1.";
    case FileErrorCause::sharingViolation: return "A sharing violation occurred while accessing %1.";
    case FileErrorCause::lockViolation: return "A locking violation occurred while accessing %1.";
    case FileErrorCause::diskFull: return "Disk full while accessing %1.";
    case FileErrorCause::endOfFile: return "An attempt was made to access %1 past its end.";
  }
  return "An unknown error occurred while accessing %1.";
}

}  // namespace

// Empty when the system has no message for code, so the caller can leave the line out. Otherwise
// it is that message set into the errorMessage text.
std::string GetErrorText(platform::System& system, unsigned long code) {
  const std::string text = system.MessageText(code);
  return text.empty() ? std::string() : Say(Text::errorMessage, {text});
}

// Never empty: without a system message it names the number through the errorCode text, so a code
// with no message still reads as its digits.
std::string ReasonText(platform::System& system, long code) {
  std::string reason = system.MessageText(static_cast<unsigned long>(code));
  if (reason.empty()) reason = Say(Text::errorCode, {std::to_string(code)});
  // The system's text ends in a line break of its own.
  while (reason.ends_with('\n') || reason.ends_with('\r')) reason.pop_back();
  return reason;
}

// A linear scan where the first matching row wins, so each code needs only one row.
FileErrorCause FileErrorCauseOf(long code) {
  for (const CodeCause& row : kCodeCauses) {
    if (row.code == code) return row.cause;
  }
  return FileErrorCause::generic;
}

// Replaces the first %1 of the cause's format; for example, accessDenied with "a.reg" gives
// "Access to a.reg was denied."
std::string FileErrorText(FileErrorCause cause, std::string_view fileName) {
  std::string text(MessageFormat(cause));
  const std::size_t at = text.find("%1");
  text.replace(at, 2, fileName);
  return text;
}

// A change that was done is tagged done whatever code holds. An undone change is tagged denied
// only for access denied; any other code, 0 included, is tagged failed.
std::string_view ChangeTag(bool done, long code) {
  if (done) return kChangeDone;
  return code == platform::kErrorAccessDenied ? kChangeDenied : kChangeFailed;
}

// For example, 1010 gives "Error Code : 1010"; a negative code keeps its sign.
std::string ErrorCodeText(long code) { return "Error Code : " + std::to_string(code); }
