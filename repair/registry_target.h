#pragma once
// Where a change of the registry goes: the part of the registry its paths are below, and the view
// it is made in. A 32-bit program on 64-bit Windows sees SOFTWARE, and so its classes, redirected
// to their 32-bit copies in its own view; in the 64-bit view a path names Wow6432Node itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "platform/system.h"

enum class KeyPlace { machineClasses, userClasses, machineSoftware, userSoftware };
enum class KeyView { process, wide64 };

struct RegistryTarget {
  KeyPlace place;
  KeyView view;
};

// The machine's classes where importing a registry script with the 64-bit registry editor puts them.
inline constexpr RegistryTarget kMachineClasses64{KeyPlace::machineClasses, KeyView::wide64};

// The root key of the place, and its name as registry scripts and report rows write it.
platform::KeyHandle RootOf(KeyPlace place);
std::string_view RootNameOf(KeyPlace place);
// The key of path (may be empty: the place itself) below the target's root.
std::string KeyPathIn(const RegistryTarget& target, std::string_view path);
// Its full name as a registry script writes it: "HKEY_LOCAL_MACHINE\SOFTWARE\Classes\...".
std::string FullKeyName(const RegistryTarget& target, std::string_view path);
// The access to open or create its keys with: read, or read and write, in the target's view.
std::uint32_t AccessIn(const RegistryTarget& target, bool write);

// Whether this process runs elevated; an elevation that cannot be told counts as none.
bool RunsElevated(platform::System& system);
// Whether this process must be elevated before it changes keys of the target: only an elevated
// process may change the machine's.
bool NeedsElevation(const RegistryTarget& target, platform::System& system);
