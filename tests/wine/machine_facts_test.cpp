// The facts of a run as the real system tells them, in Wine's 64-bit prefix, by either build.
#include "sysinfo/machine_facts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "platform/ascii.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_com.h"
#include "platform/win32/win32_device_control.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_ip_helper.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_volume.h"
#include "platform/win32/win32_xml_http.h"

namespace {

using namespace platform::win32;

// A text value of HKEY_LOCAL_MACHINE in the 64-bit view, asked of the API directly; empty when missing.
std::string MachineValue64(const wchar_t* path, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return {};
  wchar_t data[256] = {};
  DWORD size = sizeof data - sizeof data[0];  // room kept for a terminating zero
  DWORD type = 0;
  const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_SZ ? Utf8(data) : std::string();
}

// The moment a reading names, in UTC.
std::chrono::sys_seconds Moment(const platform::LocalTime& time) {
  using namespace std::chrono;
  return sys_days{year{static_cast<int>(time.year)} / month{time.month} / day{time.day}} + hours{time.hour} +
         minutes{time.minute} + seconds{time.second} - minutes{time.utcOffsetMinutes.value_or(0)};
}

const std::regex kUpperGuid("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
const std::regex kBareGuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");

TEST(MachineFactsUnderWine, FactsOfTheRealSystem) {
  Win32Registry registry;
  Win32ComRuntime com;
  Win32FileSystem files;
  Win32System system;
  Win32XmlHttp xmlHttp;
  Win32IpHelper ipHelper;
  Win32Volumes volumes;
  Win32DeviceControl devices;
  Win32Shell shell;
  const MachineFacts facts =
      ReadMachineFacts({registry, com, files, system, xmlHttp, ipHelper, volumes, devices, shell});

  // A 32-bit program's own view of this key has no such value under Wine: only the 64-bit view has it.
  const std::string machineGuid = MachineValue64(L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid");
  ASSERT_TRUE(std::regex_match(machineGuid, kBareGuid)) << machineGuid;
  EXPECT_EQ(facts.machineGuid, machineGuid);

  EXPECT_EQ(facts.windows64Bit, true) << "the prefix is 64-bit, whatever the build";
  ASSERT_TRUE(facts.windows.has_value());
  EXPECT_EQ(std::to_string(facts.windows->build),
            MachineValue64(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"CurrentBuildNumber"));
  EXPECT_GE(facts.windows->major, system.OsMajorVersion());

  // The NetBIOS name is the host name in capitals, cut to 15 characters.
  ASSERT_TRUE(facts.dnsHostName.has_value());
  EXPECT_TRUE(platform::EqualsIgnoringCase(system.ComputerName(), facts.dnsHostName->substr(0, 15)))
      << *facts.dnsHostName << " / " << system.ComputerName();
  EXPECT_TRUE(facts.dnsDomain.has_value());

  wchar_t user[256] = {};
  DWORD userSize = 256;
  ASSERT_TRUE(GetUserNameW(user, &userSize));
  ASSERT_TRUE(facts.userName.has_value());
  const std::size_t slash = facts.userName->find('\\');
  ASSERT_NE(slash, std::string::npos) << *facts.userName;
  EXPECT_GT(slash, 0u) << *facts.userName;
  EXPECT_EQ(facts.userName->substr(slash + 1), Utf8(user));

  EXPECT_TRUE(facts.elevated.has_value());
  // The tests run in the Korean locale and code page.
  EXPECT_EQ(facts.ansiCodePage, 949u);
  EXPECT_EQ(facts.userLocale, "ko-KR");
}

TEST(MachineFactsUnderWine, EveryRunHasItsOwnId) {
  Win32System system;
  const std::string guid = system.NewGuid();
  EXPECT_TRUE(std::regex_match(guid, kUpperGuid)) << guid;

  const RunStamp first = StampRunStart(system);
  const RunStamp second = StampRunStart(system);
  EXPECT_TRUE(std::regex_match(first.id, kBareGuid)) << first.id;
  EXPECT_NE(first.id, second.id);
}

TEST(MachineFactsUnderWine, UtcAndLocalTimeAgreeOnTheOffset) {
  Win32System system;
  const platform::LocalTime before = system.UtcNow();
  const platform::LocalTime local = system.Now();
  const platform::LocalTime after = system.UtcNow();
  ASSERT_EQ(before.utcOffsetMinutes, 0);
  ASSERT_TRUE(local.utcOffsetMinutes.has_value());
  EXPECT_LE(Moment(before), Moment(local));
  EXPECT_LE(Moment(local), Moment(after));

  const RunStamp stamp = StampRunStart(system);
  ASSERT_TRUE(stamp.startedUtc.has_value());
  EXPECT_EQ(Moment(stamp.startedLocal), Moment(*stamp.startedUtc));
  EXPECT_EQ(stamp.startedLocal.utcOffsetMinutes, local.utcOffsetMinutes);
}

}  // namespace
