// Who ran the tool where and when, as the system tells it.
#include <gtest/gtest.h>

#include "fakes/fake_ports.h"
#include "sysinfo/machine_facts.h"

namespace {

const char* const kCryptography = R"(SOFTWARE\Microsoft\Cryptography)";

class MachineFactsTest : public testing::Test, protected FakePorts {};

TEST_F(MachineFactsTest, EveryFactTheSystemTells) {
  registry.SetString(platform::kLocalMachine, kCryptography, "MachineGuid", "6b29fc40-ca47-1067-b31d-00dd010662da");

  const MachineFacts facts = ReadMachineFacts(ports);
  EXPECT_EQ(facts.dnsHostName, "helpdesk-pc");
  EXPECT_EQ(facts.dnsDomain, "corp.example");
  EXPECT_EQ(facts.machineGuid, "6b29fc40-ca47-1067-b31d-00dd010662da");
  EXPECT_EQ(facts.windows, (WindowsVersion{10, 0, 19045}));
  EXPECT_EQ(facts.windows64Bit, true);
  EXPECT_EQ(facts.userName, R"(CORP\agent)");
  EXPECT_EQ(facts.elevated, false);
  EXPECT_EQ(facts.ansiCodePage, 949u);
  EXPECT_EQ(facts.userLocale, "ko-KR");

  // A PC in no domain says so, which is not the same as a domain it would not tell.
  system.dnsDomain = "";
  EXPECT_EQ(ReadMachineFacts(ports).dnsDomain, "");
}

TEST_F(MachineFactsTest, AFactTheSystemWillNotTellStaysEmpty) {
  system.dnsHostName = "";
  system.dnsDomain = std::nullopt;
  system.realVersion = std::nullopt;
  system.windows64Bit = std::nullopt;
  system.userName = "";
  system.elevated = std::nullopt;
  system.userLocale = "";
  registry.CreateKey(platform::kLocalMachine, kCryptography);  // the key without its value

  const MachineFacts facts = ReadMachineFacts(ports);
  EXPECT_EQ(facts.dnsHostName, std::nullopt);
  EXPECT_EQ(facts.dnsDomain, std::nullopt);
  EXPECT_EQ(facts.machineGuid, std::nullopt);
  EXPECT_FALSE(facts.windows.has_value());
  EXPECT_EQ(facts.windows64Bit, std::nullopt);
  EXPECT_EQ(facts.userName, std::nullopt);
  EXPECT_EQ(facts.elevated, std::nullopt);
  EXPECT_EQ(facts.userLocale, std::nullopt);

  registry.DenyAccess(platform::kLocalMachine, kCryptography);
  EXPECT_EQ(ReadMachineFacts(ports).machineGuid, std::nullopt);
}

TEST_F(MachineFactsTest, RunIdIsTheGuidInLowerCaseWithoutBraces) {
  EXPECT_EQ(StampRunStart(system).id, "0f8fad5b-d9cb-469f-a165-70867728950e");
}

struct StartCase {
  const char* name;
  platform::LocalTime utc;
  int offsetMinutes;
  platform::LocalTime local;
};

// The local time is UTC moved by the zone's offset, over days, months and years; the system's own
// local reading may already be a second on, as here (09:05:07), and is not used.
const StartCase kStartCases[] = {
    {"SameDay", {2026, 12, 10, 0, 5, 6, 0}, 540, {2026, 12, 10, 9, 5, 6, 540}},
    {"IntoNextYear", {2026, 12, 31, 20, 0, 0, 0}, 540, {2027, 1, 1, 5, 0, 0, 540}},
    {"BackIntoFebruary", {2027, 3, 1, 2, 0, 0, 0}, -180, {2027, 2, 28, 23, 0, 0, -180}},
    {"OntoLeapDay", {2028, 2, 28, 23, 30, 0, 0}, 60, {2028, 2, 29, 0, 30, 0, 60}},
    {"HalfHourZone", {2026, 6, 1, 23, 59, 59, 0}, 330, {2026, 6, 2, 5, 29, 59, 330}},
    {"Utc", {2026, 6, 1, 0, 0, 0, 0}, 0, {2026, 6, 1, 0, 0, 0, 0}},
};

class RunStart : public testing::TestWithParam<StartCase> {};

TEST_P(RunStart, UtcAndLocalNameOneMoment) {
  FakeSystem system;
  system.utcNow = GetParam().utc;
  system.now.utcOffsetMinutes = GetParam().offsetMinutes;
  const RunStamp stamp = StampRunStart(system);
  EXPECT_EQ(stamp.startedUtc, GetParam().utc);
  EXPECT_EQ(stamp.startedLocal, GetParam().local);
}

INSTANTIATE_TEST_SUITE_P(Zones, RunStart, testing::ValuesIn(kStartCases),
                         [](const testing::TestParamInfo<StartCase>& row) { return row.param.name; });

TEST(RunStartTest, WithoutATimeZoneTheLocalTimeHasNoOffset) {
  FakeSystem system;
  system.now.utcOffsetMinutes = std::nullopt;
  const RunStamp stamp = StampRunStart(system);
  EXPECT_EQ(stamp.startedUtc, system.utcNow);
  EXPECT_EQ(stamp.startedLocal, system.now);
}

TEST(RunStartTest, DurationIsOnTheTickClock) {
  FakeSystem system;
  system.tickCount = 1'000;
  const RunStamp stamp = StampRunStart(system);
  system.tickCount = 3'500;
  EXPECT_EQ(MillisecondsSince(system, stamp), 2'500u);
}

}  // namespace
