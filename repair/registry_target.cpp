/*
 * Maps a RegistryTarget to the root handle, key path, full script name and access flags that the
 * repair code passes to the registry, and tells whether changing that target needs elevation.
 */
#include "repair/registry_target.h"

namespace {

bool OfMachine(KeyPlace place) { return place == KeyPlace::machineClasses || place == KeyPlace::machineSoftware; }

std::string_view BaseOf(KeyPlace place) {
  return place == KeyPlace::machineClasses || place == KeyPlace::userClasses ? "SOFTWARE\\Classes" : "SOFTWARE";
}

}  // namespace

std::string_view RootNameOf(KeyPlace place) {
  return OfMachine(place) ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

platform::KeyHandle RootOf(KeyPlace place) {
  return OfMachine(place) ? platform::kLocalMachine : platform::kCurrentUser;
}

std::string KeyPathIn(const RegistryTarget& target, std::string_view path) {
  std::string key(BaseOf(target.place));
  // For example, machineClasses with "CLSID\{X}" gives "SOFTWARE\Classes\CLSID\{X}", and
  // FullKeyName puts "HKEY_LOCAL_MACHINE\" in front.
  if (!path.empty()) key.append("\\").append(path);
  return key;
}

std::string FullKeyName(const RegistryTarget& target, std::string_view path) {
  return std::string(RootNameOf(target.place)) + "\\" + KeyPathIn(target, path);
}

std::uint32_t AccessIn(const RegistryTarget& target, bool write) {
  const std::uint32_t access = write ? platform::kKeyReadWrite : platform::kKeyRead;
  // The process view adds no flag, so a 32-bit process keeps its usual redirection.
  return target.view == KeyView::wide64 ? access | platform::kKey64BitView : access;
}

bool RunsElevated(platform::System& system) { return system.Elevated() == true; }

bool NeedsElevation(const RegistryTarget& target, platform::System& system) {
  return OfMachine(target.place) && !RunsElevated(system);
}
