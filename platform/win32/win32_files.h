#pragma once
#include <windows.h>

#include "platform/files.h"

namespace platform::win32 {

// What a folder's owner and permissions make of it, as ReadFolderTrust tells it: trusted, foreign
// owner or others may write. Without permissions at all, everyone may do everything.
FolderTrust FolderTrustOf(PSECURITY_DESCRIPTOR descriptor);

class Win32FileSystem final : public FileSystem {
public:
  std::vector<FoundFile> FindFiles(const std::string& pattern) override;
  long ListFiles(const std::string& path, std::vector<std::string>* files) override;
  using FileSystem::Exists;
  bool Exists(const std::string& path, int* error) override;
  std::optional<FileVersion> ReadVersion(const std::string& path) override;
  long CreateOutputFile(const std::string& name, std::unique_ptr<OutputFile>* file) override;
  long CreateTempFile(const std::string& folder, std::string* name, std::unique_ptr<OutputFile>* file) override;
  long MoveReplacing(const std::string& from, const std::string& to) override;
  long MoveNew(const std::string& from, const std::string& to) override;
  long Read(const std::string& path, std::string* bytes) override;
  long Delete(const std::string& path) override;
  std::optional<std::string> FullPath(const std::string& path) override;
  long ReadFolderTrust(const std::string& path, FolderTrust* trust) override;
  long CreateProtectedFolder(const std::string& path) override;
  long CreateFolder(const std::string& path) override;
  long SetCurrentFolder(const std::string& path) override;
};

}  // namespace platform::win32
