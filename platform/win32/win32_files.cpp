#include "platform/win32/win32_files.h"

#include <io.h>
#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

// A file that GetTempFileNameW created, by its name: deleted unless handed over.
using unique_created_file = unique_handle<const wchar_t*, &DeleteFileW>;

void FreeHeapBlock(void* block) { HeapFree(GetProcessHeap(), 0, block); }

// The accounts a folder for the runs of administrators and SYSTEM may belong to.
bool IsAdministrative(PSID sid) {
  return IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

// Whether an entry of the permissions that applies to the folder lets another account in: to create,
// change or delete what is in it, or change the folder itself. Entries of kinds other than allowed
// and denied count as letting in, as nothing here can tell what they allow.
bool OthersMayWrite(PACL dacl) {
  constexpr ACCESS_MASK kChanging = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                    FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
  if (dacl == nullptr) return true;  // no permissions at all: everyone may do everything
  for (DWORD index = 0; index < dacl->AceCount; ++index) {
    void* entry = nullptr;
    if (!GetAce(dacl, index, &entry)) return true;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType == ACCESS_DENIED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return true;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if ((allowed->Mask & kChanging) != 0 && !IsAdministrative(&allowed->SidStart)) return true;
  }
  return false;
}

// SYSTEM and the administrators, every right, for the folder and all made in it; nothing inherited.
constexpr wchar_t kProtectedFolderRights[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
using unique_heap_block = unique_handle<void*, &FreeHeapBlock>;

class Win32OutputFile final : public OutputFile {
public:
  explicit Win32OutputFile(unique_file file) : m_file(std::move(file)) {}

  long Write(const std::string& bytes, std::size_t* written) override {
    // One WriteFile call; a caller that hands over more than it takes sees the shortfall in *written.
    const auto length = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    DWORD stored = 0;
    const long status = WriteFile(m_file.get(), bytes.data(), length, &stored, nullptr) ? 0 : GetLastError();
    *written = stored;
    return status;
  }

  long Flush() override { return FlushFileBuffers(m_file.get()) ? 0 : static_cast<long>(GetLastError()); }

private:
  unique_file m_file;
};

}  // namespace

std::vector<FoundFile> Win32FileSystem::FindFiles(const std::string& pattern) {
  std::vector<FoundFile> found;
  WIN32_FIND_DATAW entry{};
  const unique_find search(FindFirstFileW(Wide(pattern).c_str(), &entry));
  if (!search) return found;
  do {
    found.push_back({Utf8(entry.cFileName), (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow});
  } while (FindNextFileW(search.get(), &entry));
  return found;
}

long Win32FileSystem::ListFiles(const std::string& path, std::vector<std::string>* files) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    files->push_back(path);
    return 0;
  }
  const std::string folder = path.ends_with('\\') || path.ends_with('/') ? path : path + "\\";
  WIN32_FIND_DATAW entry{};
  const unique_find search(FindFirstFileW(Wide(folder + "*").c_str(), &entry));
  if (!search) return GetLastError();
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::string full = folder + Utf8(name);
    // A link to a folder is not followed: it may lead back up the tree.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files->push_back(full);
    } else if (const long code = ListFiles(full, files); code != 0) {
      return code;
    }
  } while (FindNextFileW(search.get(), &entry));
  const DWORD end = GetLastError();
  return end == ERROR_NO_MORE_FILES ? 0 : static_cast<long>(end);
}

bool Win32FileSystem::Exists(const std::string& path, int* error) {
  if (_waccess(Wide(path).c_str(), 0) == 0) return true;
  *error = errno;
  return false;
}

std::optional<FileVersion> Win32FileSystem::ReadVersion(const std::string& path) {
  const std::wstring file = Wide(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  // No resource: there is no block to look into.
  if (size == 0) return std::nullopt;
  const unique_heap_block block(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
  if (!block) return std::nullopt;
  // Whether the read succeeded is left to the lookup: a block it did not fill holds no fixed information.
  GetFileVersionInfoW(file.c_str(), 0, size, block.get());
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.get(), L"\\", &value, &length) || value == nullptr || length < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  return FileVersion{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                     LOWORD(info->dwFileVersionLS)};
}

long Win32FileSystem::CreateOutputFile(const std::string& name, std::unique_ptr<OutputFile>* file) {
  unique_file created(CreateFileW(Wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!created) return GetLastError();
  *file = std::make_unique<Win32OutputFile>(std::move(created));
  return 0;
}

long Win32FileSystem::CreateTempFile(const std::string& folder, std::string* name, std::unique_ptr<OutputFile>* file) {
  wchar_t path[MAX_PATH] = {};
  // GetTempFileNameW creates the file, which keeps the name ours until it is replaced or deleted.
  if (GetTempFileNameW(Wide(folder).c_str(), L"mdg", 0, path) == 0) return GetLastError();
  unique_created_file created(path);
  unique_file opened(CreateFileW(path, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // The code is read before the owner's delete sets one of its own.
  if (!opened) return GetLastError();
  *name = Utf8(path);
  *file = std::make_unique<Win32OutputFile>(std::move(opened));
  // From here the caller moves the file into place or deletes it.
  created.release();
  return 0;
}

long Win32FileSystem::MoveReplacing(const std::string& from, const std::string& to) {
  const std::wstring target = Wide(to);
  // Windows refuses to replace a read-only file; Wine replaces it. Refuse everywhere, as Windows does.
  if (const DWORD attributes = GetFileAttributesW(target.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return ERROR_ACCESS_DENIED;
  }
  return MoveFileExW(Wide(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : GetLastError();
}

long Win32FileSystem::MoveNew(const std::string& from, const std::string& to) {
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError();
}

long Win32FileSystem::Read(const std::string& path, std::string* bytes) {
  const unique_file file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.get(), &size)) return GetLastError();
  if (size.QuadPart > MAXDWORD) return ERROR_FILE_TOO_LARGE;
  bytes->resize(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr)) return GetLastError();
  bytes->resize(read);
  return 0;
}

long Win32FileSystem::Delete(const std::string& path) { return DeleteFileW(Wide(path).c_str()) ? 0 : GetLastError(); }

std::optional<std::string> Win32FileSystem::FullPath(const std::string& path) {
  const std::wstring relative = Wide(path);
  // The first call tells the size with its terminating zero; the second fills it.
  const DWORD size = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(relative.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return Utf8(full);
}

FolderTrust FolderTrustOf(PSECURITY_DESCRIPTOR descriptor) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  BOOL defaulted = FALSE;
  BOOL present = FALSE;
  if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || owner == nullptr || !IsAdministrative(owner)) {
    return FolderTrust::foreignOwner;
  }
  if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present) dacl = nullptr;
  return OthersMayWrite(dacl) ? FolderTrust::othersMayWrite : FolderTrust::trusted;
}

long Win32FileSystem::ReadFolderTrust(const std::string& path, FolderTrust* trust) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    *trust = FolderTrust::reparsePoint;
    return 0;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    *trust = FolderTrust::notFolder;
    return 0;
  }
  unique_local descriptor;
  if (const DWORD status =
          GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, nullptr, nullptr, descriptor.put())) {
    return static_cast<long>(status);
  }
  *trust = FolderTrustOf(descriptor.get());
  return 0;
}

long Win32FileSystem::CreateProtectedFolder(const std::string& path) {
  // The owner is named: a process's default owner may be its user rather than the administrators.
  for (const std::wstring& rights :
       {std::wstring(L"O:BA") + kProtectedFolderRights, std::wstring(kProtectedFolderRights)}) {
    unique_local descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(rights.c_str(), SDDL_REVISION_1, descriptor.put(),
                                                              nullptr)) {
      return GetLastError();
    }
    SECURITY_ATTRIBUTES security{sizeof security, descriptor.get(), FALSE};
    if (CreateDirectoryW(Wide(path).c_str(), &security)) return 0;
    // A token that may not make the administrators an owner makes itself one: SYSTEM's, or an
    // administrator's, both fit.
    if (GetLastError() != ERROR_INVALID_OWNER) return GetLastError();
  }
  return ERROR_INVALID_OWNER;
}

long Win32FileSystem::CreateFolder(const std::string& path) {
  return CreateDirectoryW(Wide(path).c_str(), nullptr) ? 0 : GetLastError();
}

long Win32FileSystem::SetCurrentFolder(const std::string& path) {
  return SetCurrentDirectoryW(Wide(path).c_str()) ? 0 : GetLastError();
}

}  // namespace platform::win32
