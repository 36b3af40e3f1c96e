#include "platform/win32/win32_system.h"

#include <windows.h>

#include <objbase.h>
#include <sddl.h>
#define SECURITY_WIN32
#include <security.h>

#include <vector>

#include "platform/win32/ansi_text.h"
#include "platform/win32/system_function.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

// The first call tells the size with the terminating zero, or succeeds for an empty name.
std::optional<std::string> ComputerNameEx(COMPUTER_NAME_FORMAT format) {
  DWORD size = 0;
  if (GetComputerNameExW(format, nullptr, &size)) return std::string();
  if (GetLastError() != ERROR_MORE_DATA) return std::nullopt;
  std::wstring name(size, L'\0');
  if (!GetComputerNameExW(format, name.data(), &size)) return std::nullopt;
  name.resize(size);
  return Utf8(name);
}

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW* info);

constexpr wchar_t kRegistryLockName[] = L"Global\\MendrelDiag-registry-changes";
// SYSTEM and administrators own the lock; a signed-in user may wait for it and so hold it. Without
// that grant, a user's run could not even wait while an elevated run held the lock.
constexpr wchar_t kRegistryLockRights[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100000;;;AU)";

}  // namespace

std::string Win32System::SystemDirectory(unsigned bufferSize) {
  std::wstring folder(bufferSize, L'\0');
  const UINT length = GetSystemDirectoryW(folder.data(), bufferSize);
  // A result of bufferSize or more is the size the folder would need: it did not fit.
  if (length == 0 || length >= bufferSize) return {};
  folder.resize(length);
  return Utf8(folder);
}

unsigned Win32System::OsMajorVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  const BOOL known = GetVersionExW(&info);
  return known ? info.dwMajorVersion : 0;
}

bool Win32System::IsWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::string Win32System::SystemWow64Directory() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemWow64DirectoryW(folder, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? std::string() : Utf8(std::wstring_view(folder, length));
}

std::string Win32System::MessageText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code,
      0x0400, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const unique_local owner(text);
  if (length == 0 || text == nullptr) return {};
  return Utf8(std::wstring_view(text, length));
}

std::string Win32System::ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &length) ? Utf8(std::wstring_view(name, length)) : std::string();
}

std::string Win32System::UserSid() {
  unique_kernel_handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
  // The first call tells the size of the user's SID with its header.
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size)) return {};
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, &text)) return {};
  const unique_local owner(text);
  return Utf8(text);
}

LocalTime Win32System::Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  LocalTime time{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, std::nullopt};
  // The bias is UTC minus local time, in minutes; the zone's state says which extra bias applies.
  TIME_ZONE_INFORMATION zone{};
  switch (GetTimeZoneInformation(&zone)) {
    case TIME_ZONE_ID_UNKNOWN:
      time.utcOffsetMinutes = -zone.Bias;
      break;
    case TIME_ZONE_ID_STANDARD:
      time.utcOffsetMinutes = -(zone.Bias + zone.StandardBias);
      break;
    case TIME_ZONE_ID_DAYLIGHT:
      time.utcOffsetMinutes = -(zone.Bias + zone.DaylightBias);
      break;
    default:  // TIME_ZONE_ID_INVALID
      break;
  }
  return time;
}

LocalTime Win32System::UtcNow() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, 0};
}

std::uint64_t Win32System::TickCount() { return GetTickCount64(); }

std::string Win32System::DnsHostName() { return ComputerNameEx(ComputerNameDnsHostname).value_or(std::string()); }

std::optional<std::string> Win32System::DnsDomain() { return ComputerNameEx(ComputerNameDnsDomain); }

std::optional<WindowsVersion> Win32System::RealVersion() {
  static const auto getVersion = NtdllFunction<RtlGetVersionFunction>("RtlGetVersion");
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (getVersion == nullptr || getVersion(&info) != 0) return std::nullopt;
  return WindowsVersion{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

std::optional<bool> Win32System::Windows64Bit() {
  if constexpr (sizeof(void*) == 8) return true;
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64)) return std::nullopt;
  return wow64 != FALSE;
}

std::string Win32System::UserName() {
  ULONG size = 0;
  GetUserNameExW(NameSamCompatible, nullptr, &size);
  std::wstring name(size, L'\0');
  // On success size counts the characters without the terminating zero.
  if (size == 0 || !GetUserNameExW(NameSamCompatible, name.data(), &size)) return {};
  name.resize(size);
  return Utf8(name);
}

std::optional<bool> Win32System::Elevated() {
  unique_kernel_handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return std::nullopt;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) return std::nullopt;
  return elevation.TokenIsElevated != 0;
}

unsigned Win32System::AnsiCodePage() { return GetACP(); }

std::string Win32System::UserLocale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  // The length counts the terminating zero.
  const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  return length > 1 ? Utf8(std::wstring_view(name, static_cast<std::size_t>(length - 1))) : std::string();
}

std::string Win32System::NewGuid() {
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) return {};
  wchar_t text[39] = {};  // "{" 36 characters "}" and the terminating zero
  const int length = StringFromGUID2(guid, text, 39);
  return length > 1 ? Utf8(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : std::string();
}

std::string Win32System::AnsiToUtf8(std::string_view ansi) { return win32::AnsiToUtf8(ansi); }

bool Win32System::Utf8ToAnsi(std::string_view utf8, std::string* ansi) {
  // Ill-formed UTF-8 has become U+FFFD, which no ANSI code page but UTF-8 holds.
  return WideToAnsi(Wide(utf8), ansi);
}

bool Win32System::LockRegistryChanges(std::chrono::milliseconds wait) {
  if (!m_registryLock) {
    unique_local descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kRegistryLockRights, SDDL_REVISION_1, descriptor.put(),
                                                              nullptr)) {
      return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    // Waiting and letting go need no more than SYNCHRONIZE, which every run is granted.
    m_registryLock.reset(CreateMutexExW(&attributes, kRegistryLockName, 0, SYNCHRONIZE));
    if (!m_registryLock) return false;
  }
  const DWORD waited = WaitForSingleObject(m_registryLock.get(), static_cast<DWORD>(wait.count()));
  return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

void Win32System::UnlockRegistryChanges() { ReleaseMutex(m_registryLock.get()); }

std::string AnsiToUtf8(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int size = static_cast<int>(ansi.size());
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), static_cast<int>(wide.size()));
  return Utf8(wide);
}

}  // namespace platform::win32
