#include "repair/registry_repair.h"

#include "platform/ascii.h"
#include "platform/unicode.h"
#include "repair/undo_file.h"

using namespace platform;

namespace {

constexpr std::uint32_t kRead = kKeyRead | kKey64BitView;
constexpr std::uint32_t kWrite = kKeyReadWrite | kKey64BitView;

std::string MachinePath(const RepairKey& key) { return std::string(kMachineClasses) + key.path; }
std::string FullName(const RepairKey& key) { return std::string(kMachineClassesName) + key.path; }

// The value of that name as it is now, or nothing when the key has none: 0 or the listing's code.
long FindValue(Registry& registry, KeyHandle key, const std::string& name, std::optional<RegistryValue>* found) {
  for (std::uint32_t index = 0;; ++index) {
    RegistryValue value;
    const long status = registry.ValueAt(key, index, &value);
    if (status == kErrorNoMoreItems) return kErrorSuccess;
    if (status != kErrorSuccess) return status;
    if (EqualsIgnoringCase(Utf16ToUtf8(value.name), name)) {
      *found = std::move(value);
      return kErrorSuccess;
    }
  }
}

// The shortest part of path (below the machine's classes) that does not exist: 0 or the code of an
// open that failed otherwise.
long FirstMissingKey(Registry& registry, const std::string& path, std::string* missing) {
  for (std::size_t end = path.find('\\');; end = path.find('\\', end + 1)) {
    *missing = path.substr(0, end);
    RegKey key;
    const long status = OpenKey(registry, kLocalMachine, std::string(kMachineClasses) + *missing, kRead, &key);
    if (status != kErrorSuccess) return status == kErrorFileNotFound ? kErrorSuccess : status;
    if (end == std::string::npos) return kErrorFileNotFound;  // there after all: changed meanwhile
  }
}

}  // namespace

long RepairUndoSections(Registry& registry, std::span<const RepairKey> entries, std::u16string* sections) {
  for (const RepairKey& entry : entries) {
    const std::u16string name = Utf8ToUtf16(FullName(entry));
    RegKey key;
    const long status = OpenKey(registry, kLocalMachine, MachinePath(entry), kRead, &key);
    if (status == kErrorFileNotFound) {
      // Creating the key creates its missing parents too: the undo removes the first of them.
      std::string created;
      if (const long found = FirstMissingKey(registry, entry.path, &created)) return found;
      const std::u16string removal = u"[-" + Utf8ToUtf16(std::string(kMachineClassesName) + created) + u"]\r\n\r\n";
      if (sections->find(removal) == std::u16string::npos) sections->append(removal);
      continue;
    }
    if (status != kErrorSuccess) return status;
    sections->append(u"[").append(name).append(u"]\r\n");
    for (const RepairValue& value : entry.values) {
      std::optional<RegistryValue> now;
      if (const long listed = FindValue(registry, key.get(), value.name, &now)) return listed;
      sections->append(now ? RegFileValueLine(*now) : RegFileDeletedValueLine(Utf8ToUtf16(value.name))).append(u"\r\n");
    }
    sections->append(u"\r\n");
  }
  return kErrorSuccess;
}

std::vector<RepairWrite> ApplyRepair(Registry& registry, std::span<const RepairKey> entries) {
  std::vector<RepairWrite> writes;
  for (const RepairKey& entry : entries) {
    RegKey key;
    writes.push_back({FullName(entry), std::nullopt, {}, CreateKey(registry, kLocalMachine, MachinePath(entry), kWrite, &key)});
    if (writes.back().code != kErrorSuccess) return writes;
    for (const RepairValue& value : entry.values) {
      writes.push_back({FullName(entry), value.name, value.text, registry.SetStringValue(key.get(), value.name, value.text)});
      if (writes.back().code != kErrorSuccess) return writes;
    }
  }
  return writes;
}

bool RepairNeedsElevation(platform::System& system) { return system.Elevated() != true; }
