#pragma once
// The file system as the checks and the repair files use it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FileVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;
  unsigned revision = 0;
};

struct FoundFile {
  std::string name;  // name only, no folder
  std::uint64_t size = 0;
};

// A file being written; closed when the owner lets go of it.
class OutputFile {
public:
  virtual ~OutputFile() = default;
  // WriteFile: the platform's error code, 0 on success; *written tells how much was stored.
  virtual long Write(const std::string& bytes, std::size_t* written) = 0;
  // FlushFileBuffers: the platform's error code, 0 on success.
  virtual long Flush() = 0;
};

// Whether a folder may hold what a run as SYSTEM or an administrator writes and later reads or has
// imported: no one else may have made it, be able to change what is in it, or have pointed it
// elsewhere.
enum class FolderTrust {
  trusted,         // a folder owned by SYSTEM or the administrators that only they may change
  reparsePoint,    // a junction or link: it leads where its maker chose
  notFolder,       // a file of that name
  foreignOwner,    // another account made it, or owns it
  othersMayWrite,  // its permissions let another account create, change or delete in it
};

class FileSystem {
public:
  virtual ~FileSystem() = default;
  // FindFirstFileW/FindNextFileW on a path with a wildcard pattern, in the order the platform returns.
  virtual std::vector<FoundFile> FindFiles(const std::string& pattern) = 0;
  // The files at path, full paths: path itself when it names a file, else every file in the folder
  // and its subfolders (FindFirstFileW), in the order the platform returns. The platform's error
  // code (2 or 3 when nothing is there, 5 for a folder that may not be listed), 0 on success.
  virtual long ListFiles(const std::string& path, std::vector<std::string>* files) = 0;
  // The runtime's existence test (_waccess mode 0): whether the path exists; when it does not,
  // *error is the errno that says why (2: no such file, 13: access denied).
  virtual bool Exists(const std::string& path, int* error) = 0;
  bool Exists(const std::string& path) {
    int error = 0;
    return Exists(path, &error);
  }
  // The fixed file version of the path's version resource; nothing when it has none.
  virtual std::optional<FileVersion> ReadVersion(const std::string& path) = 0;
  // Creates or empties a file for writing, not shared; the platform's error code, 0 on success.
  virtual long CreateOutputFile(const std::string& name, std::unique_ptr<OutputFile>* file) = 0;
  // GetTempFileNameW in the folder, then the new file opened for writing; *name is its path. The
  // platform's error code, 0 on success.
  virtual long CreateTempFile(const std::string& folder, std::string* name, std::unique_ptr<OutputFile>* file) = 0;
  // MoveFileExW replacing an existing destination, written through: the platform's error code, 0 on success.
  virtual long MoveReplacing(const std::string& from, const std::string& to) = 0;
  // MoveFileExW without replacing, written through: an existing destination stays and gives 183
  // (ERROR_ALREADY_EXISTS). The platform's error code, 0 on success.
  virtual long MoveNew(const std::string& from, const std::string& to) = 0;
  // Reads the whole file, sharing it with readers only, so that a file still being written is
  // refused rather than read in part: the platform's error code, 0 on success.
  virtual long Read(const std::string& path, std::string* bytes) = 0;
  // DeleteFileW: the platform's error code, 0 on success.
  virtual long Delete(const std::string& path) = 0;
  // GetFullPathNameW: the path from the drive on, as the current folder completes it; nothing when
  // it fails.
  virtual std::optional<std::string> FullPath(const std::string& path) = 0;
  // What is at path, by GetFileAttributesW and the owner and permissions of GetNamedSecurityInfoW,
  // without following a link: the platform's error code (2 or 3 when there is nothing), 0 with
  // *trust set.
  virtual long ReadFolderTrust(const std::string& path, FolderTrust* trust) = 0;
  // CreateDirectoryW owned by the administrators, whose permissions give SYSTEM and the
  // administrators every right and no one else any, inherited by all made in it and by nothing from
  // its parent: the platform's error code (183 when something is there), 0 on success.
  virtual long CreateProtectedFolder(const std::string& path) = 0;
  // CreateDirectoryW with the permissions its parent passes on: the platform's error code (183 when
  // something is there), 0 on success.
  virtual long CreateFolder(const std::string& path) = 0;
  // SetCurrentDirectoryW: the folder that names without a folder are completed with.
  virtual long SetCurrentFolder(const std::string& path) = 0;
};

}  // namespace platform
