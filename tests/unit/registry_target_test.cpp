#include "repair/registry_target.h"

#include <gtest/gtest.h>

#include <optional>

#include "fakes/fake_system.h"

// Where each place is, by its full name and by the path below its root, and who may change it: only
// an elevated process the machine's, anyone the user's; an elevation that cannot be told is none.
TEST(RegistryTarget, PlacesTheirKeysAndAskElevationOnlyForTheMachines) {
  const struct {
    KeyPlace place;
    platform::KeyHandle root;
    const char* path;
    const char* fullName;
    bool machine;
  } cases[] = {
      {KeyPlace::machineClasses, platform::kLocalMachine, R"(SOFTWARE\Classes\CLSID\{X})",
       R"(HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID\{X})", true},
      {KeyPlace::userClasses, platform::kCurrentUser, R"(SOFTWARE\Classes\CLSID\{X})",
       R"(HKEY_CURRENT_USER\SOFTWARE\Classes\CLSID\{X})", false},
      {KeyPlace::machineSoftware, platform::kLocalMachine, R"(SOFTWARE\CLSID\{X})",
       R"(HKEY_LOCAL_MACHINE\SOFTWARE\CLSID\{X})", true},
      {KeyPlace::userSoftware, platform::kCurrentUser, R"(SOFTWARE\CLSID\{X})",
       R"(HKEY_CURRENT_USER\SOFTWARE\CLSID\{X})", false},
  };
  for (const auto& c : cases) {
    const RegistryTarget target{c.place, KeyView::process};
    EXPECT_EQ(RootOf(c.place), c.root);
    EXPECT_EQ(KeyPathIn(target, R"(CLSID\{X})"), c.path);
    EXPECT_EQ(FullKeyName(target, R"(CLSID\{X})"), c.fullName);
    for (const std::optional<bool> elevated : {std::optional(true), std::optional(false), std::optional<bool>()}) {
      FakeSystem system;
      system.elevated = elevated;
      EXPECT_EQ(NeedsElevation(target, system), c.machine && elevated != true) << c.fullName;
    }
  }
  EXPECT_EQ(KeyPathIn(kMachineClasses64, ""), R"(SOFTWARE\Classes)");
  EXPECT_EQ(AccessIn(kMachineClasses64, true), platform::kKeyReadWrite | platform::kKey64BitView);
  EXPECT_EQ(AccessIn({KeyPlace::userClasses, KeyView::process}, false), platform::kKeyRead);
}
