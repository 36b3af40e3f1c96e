#include "fakes/fake_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>

#include "fakes/fake_scratch_tree.h"
#include "platform/unicode.h"
#include "registry_cases.h"

namespace {

using namespace platform;

class FakeRegistryTable : public testing::TestWithParam<registry_cases::Case> {};

TEST_P(FakeRegistryTable, AnswersAsWineDoes) {
  FakeScratchTree tree;
  registry_cases::RunCase(tree, GetParam());
  EXPECT_EQ(tree.fake.OpenHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Registry, FakeRegistryTable, testing::ValuesIn(registry_cases::kCases),
                         registry_cases::CaseName);

class FakeKeyInfoTable : public testing::TestWithParam<registry_cases::InfoCase> {};

TEST_P(FakeKeyInfoTable, ShowsWhatChanged) {
  FakeScratchTree tree;
  registry_cases::RunInfoCase(tree, GetParam());
  EXPECT_EQ(tree.fake.OpenHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(KeyInfo, FakeKeyInfoTable, testing::ValuesIn(registry_cases::kInfoCases),
                         registry_cases::InfoCaseName);

// Wine runs as root and cannot refuse access, so this answer is the fake's alone.
TEST(FakeRegistryTest, DeniedKeyRefusesOpenAndDeleteYetStaysListed) {
  FakeRegistry registry;
  registry.CreateKey(kLocalMachine, "Software\\Parent\\Locked");
  registry.DenyAccess(kLocalMachine, "software\\parent\\LOCKED");

  KeyHandle key = 0;
  EXPECT_EQ(registry.OpenKey(kLocalMachine, "Software\\Parent\\Locked", kKeyRead, &key), kErrorAccessDenied);
  EXPECT_EQ(registry.DeleteKey(kLocalMachine, "Software\\Parent\\Locked"), kErrorAccessDenied);
  EXPECT_TRUE(registry.KeyExists(kLocalMachine, "Software\\Parent\\Locked"));

  RegKey parent;
  ASSERT_EQ(OpenKey(registry, kLocalMachine, "Software\\Parent", kKeyReadWrite, &parent), kErrorSuccess);
  RegKey child;
  long opened = kErrorSuccess;
  EXPECT_EQ(OpenSubkeyAt(registry, parent.get(), 0, kKeyRead, &child, &opened), kErrorSuccess);
  EXPECT_EQ(opened, kErrorAccessDenied);
  EXPECT_FALSE(child);
  parent.Close();
  EXPECT_EQ(registry.OpenHandles(), 0);
}

// HKEY_CLASSES_ROOT reads each key from the user's classes where they hold it, and names it there.
TEST(FakeRegistryTest, TheUsersClassesHideTheMachinesKeyByKey) {
  FakeRegistry registry;
  registry.SetString(kClassesRoot, "CLSID\\{X}\\InprocServer32", "", "machine");
  registry.SetString(kClassesRoot, "CLSID\\{X}", "", "machine");
  registry.SetString(kCurrentUser, "Software\\Classes\\CLSID\\{X}", "", "user");
  for (const auto& [path, text, location] : {
           std::tuple{"CLSID\\{X}", "user",
                      std::string(R"(\REGISTRY\USER\)") + FakeRegistry::kUserSid + "_Classes\\CLSID\\{X}"},
           std::tuple{"CLSID\\{X}\\InprocServer32", "machine",
                      std::string(R"(\REGISTRY\MACHINE\SOFTWARE\Classes\CLSID\{X}\InprocServer32)")},
       }) {
    SCOPED_TRACE(path);
    RegKey key;
    ASSERT_EQ(OpenKey(registry, kClassesRoot, path, kKeyRead, &key), kErrorSuccess);
    std::string value;
    ASSERT_EQ(ReadStringValue(registry, key.get(), "", 256, &value), kErrorSuccess);
    EXPECT_EQ(value, text);
    std::u16string named;
    ASSERT_EQ(registry.KeyLocation(key.get(), &named), kErrorSuccess);
    EXPECT_EQ(Utf16ToUtf8(named), location);
    EXPECT_EQ(LivesInUserHive(registry, key.get()), std::string_view(text) == "user");
  }
}

TEST(FakeRegistryTest, CountsHandlesUntilClosedOnce) {
  FakeRegistry registry;
  registry.SetString(kClassesRoot, "CLSID\\{X}", "", "x");
  KeyHandle first = 0;
  KeyHandle second = 0;
  ASSERT_EQ(registry.OpenKey(kClassesRoot, "CLSID", kKeyRead, &first), kErrorSuccess);
  ASSERT_EQ(registry.OpenKey(first, "{x}", kKeyRead, &second), kErrorSuccess);
  EXPECT_EQ(registry.OpenHandles(), 2);

  EXPECT_EQ(registry.CloseKey(first), kErrorSuccess);
  EXPECT_EQ(registry.CloseKey(first), kErrorInvalidHandle);
  EXPECT_EQ(registry.CloseKey(kClassesRoot), kErrorSuccess);
  EXPECT_EQ(registry.OpenHandles(), 1);

  std::string text;
  EXPECT_EQ(ReadStringValue(registry, second, "", 256, &text), kErrorSuccess);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(registry.CloseKey(second), kErrorSuccess);
  EXPECT_EQ(registry.OpenHandles(), 0);
}

}  // namespace
