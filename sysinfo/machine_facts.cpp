#include "sysinfo/machine_facts.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "platform/ascii.h"

namespace {

std::optional<std::string> NonEmpty(std::string text) {
  return text.empty() ? std::nullopt : std::optional(std::move(text));
}

// Windows keeps the installation's id in the 64-bit view; a 32-bit program reads the view's key too,
// or it sees a redirected key that has no such value.
std::optional<std::string> ReadMachineGuid(platform::Registry& registry) {
  platform::RegKey key;
  if (platform::OpenKey(registry, platform::kLocalMachine, R"(SOFTWARE\Microsoft\Cryptography)",
                        platform::kKeyRead | platform::kKey64BitView, &key) != platform::kErrorSuccess) {
    return std::nullopt;
  }
  std::string data;
  std::uint32_t size = 0;
  if (registry.QueryValue(key.get(), "MachineGuid", &data, &size) != platform::kErrorSuccess) return std::nullopt;
  return NonEmpty(data.substr(0, data.find('\0')));
}

// "{0F8FAD5B-...}" as "0f8fad5b-...".
std::string BareLowerCase(std::string_view guid) {
  if (guid.size() >= 2 && guid.front() == '{' && guid.back() == '}') guid = guid.substr(1, guid.size() - 2);
  std::string id(guid);
  std::ranges::transform(id, id.begin(), platform::LowerAscii);
  return id;
}

// The wall-clock time offsetMinutes after time, across days, months and years.
platform::LocalTime Shifted(const platform::LocalTime& time, int offsetMinutes) {
  using namespace std::chrono;
  const sys_days start = year{static_cast<int>(time.year)} / month{time.month} / day{time.day};
  const sys_seconds moment =
      start + hours{time.hour} + minutes{static_cast<int>(time.minute) + offsetMinutes} + seconds{time.second};
  const sys_days shiftedDay = floor<days>(moment);
  const year_month_day date{shiftedDay};
  const hh_mm_ss clock{moment - shiftedDay};
  return {static_cast<unsigned>(static_cast<int>(date.year())), static_cast<unsigned>(date.month()),
          static_cast<unsigned>(date.day()), static_cast<unsigned>(clock.hours().count()),
          static_cast<unsigned>(clock.minutes().count()), static_cast<unsigned>(clock.seconds().count()),
          offsetMinutes};
}

}  // namespace

MachineFacts ReadMachineFacts(const platform::Ports& ports) {
  platform::System& system = ports.system;
  return {
      .dnsHostName = NonEmpty(system.DnsHostName()),
      .dnsDomain = system.DnsDomain(),
      .machineGuid = ReadMachineGuid(ports.registry),
      .windows = system.RealVersion(),
      .windows64Bit = system.Windows64Bit(),
      .userName = NonEmpty(system.UserName()),
      .userSid = NonEmpty(system.UserSid()),
      .elevated = system.Elevated(),
      .ansiCodePage = system.AnsiCodePage(),
      .userLocale = NonEmpty(system.UserLocale()),
  };
}

RunStamp StampRunStart(platform::System& system) {
  RunStamp stamp;
  stamp.id = BareLowerCase(system.NewGuid());
  stamp.startedTick = system.TickCount();
  const platform::LocalTime utc = system.UtcNow();
  stamp.startedUtc = utc;
  // The local time is made from the same reading as UTC, so that the two name one moment even when
  // a second turns between two readings of the clock.
  stamp.startedLocal = system.Now();
  if (const auto offset = stamp.startedLocal.utcOffsetMinutes) stamp.startedLocal = Shifted(utc, *offset);
  return stamp;
}

std::uint64_t MillisecondsSince(platform::System& system, const RunStamp& stamp) {
  return system.TickCount() - stamp.startedTick;
}
