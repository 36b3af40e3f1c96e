// The built MendrelDiag.exe and MendrelDiag.com against the project's one version (DIAG_VERSION, from CMake), read as
// Windows reads it: the version resource of the file's properties, the manifest and the About box's
// template.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/wide_text.h"
#include "res/resource.h"

namespace {

using platform::win32::Wide;

struct VersionNumbers {
  unsigned major = 0, minor = 0, patch = 0;
};

VersionNumbers ProjectVersion() {
  VersionNumbers version;
  char rest = 0;
  EXPECT_EQ(std::sscanf(DIAG_VERSION, "%u.%u.%u%c", &version.major, &version.minor, &version.patch, &rest), 3)
      << DIAG_VERSION;
  return version;
}

std::wstring ProgramPath(const char* program) {
  const std::wstring given = Wide(program);
  wchar_t full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameW(given.c_str(), MAX_PATH, full, nullptr);
  return std::wstring(full, length < MAX_PATH ? length : 0);
}

// Each program we hand out, by its path.
class ProgramVersionTest : public testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(m_path.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version resource: " << GetLastError();
    m_block.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(m_path.c_str(), 0, size, m_block.data()));
  }

  // A value of the block, or nothing when it has none.
  std::wstring_view Value(const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(m_block.data(), name.c_str(), &value, &length) || value == nullptr) return {};
    const auto* text = static_cast<const wchar_t*>(value);
    return {text, wcsnlen(text, length)};
  }

  const std::wstring m_path = ProgramPath(GetParam());
  std::vector<unsigned char> m_block;
};

TEST_P(ProgramVersionTest, FixedInformationHoldsTheVersionAsFileAndProductVersion) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(m_block.data(), L"\\", &value, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  const VersionNumbers version = ProjectVersion();
  const DWORD high = MAKELONG(version.minor, version.major), low = MAKELONG(0, version.patch);
  EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info->dwFileVersionMS, high);
  EXPECT_EQ(info->dwFileVersionLS, low);
  EXPECT_EQ(info->dwProductVersionMS, high);
  EXPECT_EQ(info->dwProductVersionLS, low);
}

TEST_P(ProgramVersionTest, StringsNameTheVersionAndTheFile) {
  // The strings are looked up in the language and code page that the block names first, as Explorer does.
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(m_block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_GE(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  wchar_t table[32] = {};
  std::swprintf(table, 32, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);

  const std::wstring file = m_path.substr(m_path.find_last_of(L'\\') + 1);
  const struct {
    const wchar_t* name;
    std::wstring expected;  // empty: any text, but one
  } cases[] = {
      {L"FileVersion", Wide(DIAG_VERSION)},
      {L"ProductVersion", Wide(DIAG_VERSION)},
      {L"OriginalFilename", file},
      {L"CompanyName", L""},
      {L"FileDescription", L""},
      {L"ProductName", L""},
  };
  for (const auto& row : cases) {
    const std::wstring_view text = Value(table + std::wstring(row.name));
    if (row.expected.empty()) {
      EXPECT_FALSE(text.empty()) << "no " << platform::win32::Utf8(row.name);
    } else {
      EXPECT_EQ(std::wstring(text), row.expected) << platform::win32::Utf8(row.name);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramVersionTest, testing::Values(DIAG_PROGRAM, DIAG_COMPANION));

// The program's resources, loaded as data.
class ProgramResourcesTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_NE(m_module, nullptr) << GetLastError(); }
  void TearDown() override {
    if (m_module) FreeLibrary(m_module);
  }

  // Types and names are numbers here (RT_MANIFEST and RT_DIALOG are the A macros).
  std::string_view Resource(LPCSTR type, WORD id) const {
    const HRSRC found = FindResourceA(m_module, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(m_module, found);
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(m_module, found)};
  }

  const HMODULE m_module =
      LoadLibraryExW(ProgramPath(DIAG_PROGRAM).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
};

TEST_F(ProgramResourcesTest, ManifestNamesTheProgramWithTheVersion) {
  const std::string_view manifest = Resource(RT_MANIFEST, 1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
  // The program's own identity comes first; the common controls' follows among the dependencies.
  const std::size_t identity = manifest.find("<assemblyIdentity");
  ASSERT_NE(identity, std::string_view::npos) << manifest;
  const std::string_view element = manifest.substr(identity, manifest.find("/>", identity) - identity);
  EXPECT_NE(element.find("name=\"Mendrel.MendrelDiag\""), std::string_view::npos) << element;
  EXPECT_NE(element.find("version=\"" DIAG_VERSION ".0\""), std::string_view::npos) << element;
}

TEST_F(ProgramResourcesTest, AboutBoxNamesTheMajorAndMinorVersion) {
  const std::string_view about = Resource(RT_DIALOG, IDD_ABOUTBOX);
  ASSERT_FALSE(about.empty());
  // A template's texts are UTF-16 on WORD boundaries, each ending in a NUL.
  const std::wstring_view texts(reinterpret_cast<const wchar_t*>(about.data()), about.size() / sizeof(wchar_t));
  const VersionNumbers version = ProjectVersion();
  const std::wstring expected =
      L"MendrelDiag Version " + std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) + L'\0';
  EXPECT_NE(texts.find(expected), std::wstring_view::npos) << platform::win32::Utf8(expected);
}

}  // namespace
