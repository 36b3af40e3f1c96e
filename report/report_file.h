#pragma once
// The report as a file of its own, for the help desk: UTF-8 with a byte-order mark, so that it reads
// correctly on any PC whatever its code page, and written so that a failure never leaves a
// half-written file where an older one stood.
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/system.h"

// yyyyMMdd-HHmmss, as the names of the files the program writes carry it.
std::string FileTimeStamp(const platform::LocalTime& time);

// MendrelDiag-<computer name>-<yyyyMMdd-HHmmss>.txt
std::string ReportFileName(std::string_view computerName, const platform::LocalTime& time);

// The folder part of path with its separator ("C:\", "dir\", "C:"), or "." for a bare name.
std::string FolderOf(const std::string& path);

// name in folder: joined with a backslash unless folder is empty or ends with one.
std::string PathIn(const std::string& folder, std::string_view name);

// The file's bytes: the byte-order mark, then the report as it is (UTF-8, CR LF line ends).
std::string ReportFileBytes(std::string_view report);
// The report a file of those bytes holds.
std::string_view ReportOfFile(std::string_view bytes);

// What became of a file the program writes: the path it took, or was meant for, and 0 or the
// platform's code of the failure. Every file write answers with it; each kind of file says a
// failure in its own words.
struct FileWrite {
  std::string path;
  long code = 0;
  bool Written() const { return code == 0; }
};

// Writes the bytes to a new file beside path that then replaces it; on failure path is as it was
// and the new file is gone.
FileWrite WriteFileReplacing(platform::FileSystem& files, const std::string& path, const std::string& bytes);

// Writes the bytes to a new file beside path that then takes path's name or, where a file has it
// already, the first free one of "<name>-2<extension>", "-3"...: no file there is ever replaced.
// On failure no new file stays.
FileWrite WriteNewFile(platform::FileSystem& files, const std::string& path, const std::string& bytes);

// The message of a report or document that could not be saved: the file and the system's reason.
std::string SaveFailureMessage(platform::System& system, const FileWrite& write);
