#pragma once
// Who ran the tool where and when, for grouping a fleet's documents; none of it shows in the report.
// A fact the system would not tell stays empty (no value).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ports.h"

using WindowsVersion = platform::WindowsVersion;

struct MachineFacts {
  std::optional<std::string> dnsHostName;  // the PC's DNS host name, without its domain
  std::optional<std::string> dnsDomain;    // "" when the PC is in none
  std::optional<std::string> machineGuid;  // Windows' own id of the installation, whatever the program's bitness
  std::optional<WindowsVersion> windows;   // the true version, not the one a manifest lets a program see
  std::optional<bool> windows64Bit;
  std::optional<std::string> userName;  // DOMAIN\user of the account the process runs as
  std::optional<std::string> userSid;   // that account's SID, whose profile HKEY_CURRENT_USER is
  std::optional<bool> elevated;         // the process's token is elevated
  unsigned ansiCodePage = 0;
  std::optional<std::string> userLocale;  // "ko-KR"
};

MachineFacts ReadMachineFacts(const platform::Ports& ports);

// When a run started, and the id that tells it from every other run.
struct RunStamp {
  std::string id;  // a new GUID, lower case, without braces
  std::optional<platform::LocalTime> startedUtc;  // utcOffsetMinutes 0
  platform::LocalTime startedLocal;
  std::uint64_t startedTick = 0;  // milliseconds on a clock that only moves forward
};

RunStamp StampRunStart(platform::System& system);

// Milliseconds since the run started, on the stamp's clock.
std::uint64_t MillisecondsSince(platform::System& system, const RunStamp& stamp);
