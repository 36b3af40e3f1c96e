#pragma once
// Facts about the running system.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct LocalTime {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::optional<int> utcOffsetMinutes;  // local time minus UTC; nothing when the time zone is unknown
  bool operator==(const LocalTime&) const = default;
};

struct WindowsVersion {
  unsigned major = 0, minor = 0, build = 0;
  bool operator==(const WindowsVersion&) const = default;
};

class System {
public:
  virtual ~System() = default;
  // GetSystemDirectoryW into a buffer of bufferSize characters; empty when it fails or does not fit.
  virtual std::string SystemDirectory(unsigned bufferSize) = 0;
  // GetVersionExW: the major version number.
  virtual unsigned OsMajorVersion() = 0;
  // IsWow64Process of this process: a 32-bit program on 64-bit Windows.
  virtual bool IsWow64() = 0;
  // GetSystemWow64DirectoryW: where the file system puts what a 32-bit program writes into the
  // system folder; empty on 32-bit Windows.
  virtual std::string SystemWow64Directory() = 0;
  // FormatMessageW from the system table, language 0x0400, no inserts; empty when it has none.
  virtual std::string MessageText(unsigned long code) = 0;
  // GetComputerNameW: the NetBIOS name; empty when it fails.
  virtual std::string ComputerName() = 0;
  // The account this process runs as, the one whose hive HKEY_CURRENT_USER is, as a string SID
  // ("S-1-5-21-..."): OpenProcessToken, GetTokenInformation(TokenUser), ConvertSidToStringSidW.
  // Empty when it cannot be told.
  virtual std::string UserSid() = 0;
  // GetLocalTime, with the offset that GetTimeZoneInformation gives for this moment.
  virtual LocalTime Now() = 0;
  // GetSystemTime: UTC, utcOffsetMinutes 0.
  virtual LocalTime UtcNow() = 0;
  // GetTickCount64: milliseconds since the system started, a clock that the user's changes of the
  // time never move.
  virtual std::uint64_t TickCount() = 0;
  // GetComputerNameExW(ComputerNameDnsHostname): the DNS host name without its domain; empty when it
  // fails.
  virtual std::string DnsHostName() = 0;
  // GetComputerNameExW(ComputerNameDnsDomain): "" when the PC is in no domain; nothing when it fails.
  virtual std::optional<std::string> DnsDomain() = 0;
  // RtlGetVersion from ntdll: the version Windows really is, where GetVersionExW answers what the
  // program's manifest lets it see. Nothing when it cannot be called.
  virtual std::optional<WindowsVersion> RealVersion() = 0;
  // Whether Windows itself is 64-bit: always for a 64-bit program, IsWow64Process for a 32-bit one;
  // nothing when that fails.
  virtual std::optional<bool> Windows64Bit() = 0;
  // GetUserNameExW(NameSamCompatible): "DOMAIN\user" of the account this process runs as; empty when
  // it fails.
  virtual std::string UserName() = 0;
  // GetTokenInformation(TokenElevation) of this process's token; nothing when it cannot be told.
  virtual std::optional<bool> Elevated() = 0;
  // GetACP.
  virtual unsigned AnsiCodePage() = 0;
  // GetUserDefaultLocaleName ("ko-KR"); empty when it fails.
  virtual std::string UserLocale() = 0;
  // CoCreateGuid, as StringFromGUID2 writes it ("{0F8FAD5B-D9CB-469F-A165-70867728950E}"); empty when
  // it fails.
  virtual std::string NewGuid() = 0;
  // Bytes that the platform hands over in the ANSI code page (a device's own text), in UTF-8; a byte
  // that the code page does not map becomes its replacement character.
  virtual std::string AnsiToUtf8(std::string_view ansi) = 0;
  // UTF-8 text in the ANSI code page, for the formats and rules that are about its bytes; false when
  // the code page cannot hold every character of it, which *ansi then shows as its default character.
  virtual bool Utf8ToAnsi(std::string_view utf8, std::string* ansi) = 0;

  // The machine-wide lock of this program's runs that change the registry, so that no run's undo
  // file holds another's writes: a mutex named in the Global\ namespace, shared by every session and
  // account. Waits at most wait for it; true when the calling thread now holds it (also when the
  // process that held it ended without letting go). That thread lets go of it by
  // UnlockRegistryChanges.
  virtual bool LockRegistryChanges(std::chrono::milliseconds wait) = 0;
  virtual void UnlockRegistryChanges() = 0;
};

}  // namespace platform
