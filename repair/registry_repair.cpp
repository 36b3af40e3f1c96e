/*
 * Compares a repair's keys and values with the registry in its target, writes only what differs,
 * and can undo that write. FindRepairChanges fills one RepairChanges: the writes, the keys those
 * writes will create (parents first), and each replaced value as it is now. The other three
 * functions only read that struct. RepairUndoSections turns it into undo script text, and
 * ApplyRepair writes it and returns one row per step. TakeBackRepair needs the same RepairChanges
 * plus ApplyRepair's rows, so the calls go find, apply, then take back.
 */
#include "repair/registry_repair.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/unicode.h"
#include "repair/undo_file.h"

using namespace platform;

namespace {

// The value of that name as it is now, or nothing when the key has none: 0 or the listing's code.
long FindValue(Registry& registry, KeyHandle key, const std::string& name, std::optional<RegistryValue>* found) {
  // Enumerates by index until the registry reports no more items. When no name matches, *found
  // stays untouched and the result is still success, so the caller tells absence by an empty
  // optional.
  for (std::uint32_t index = 0;; ++index) {
    RegistryValue value;
    const long status = registry.ValueAt(key, index, &value);
    if (status == kErrorNoMoreItems) return kErrorSuccess;
    if (status != kErrorSuccess) return status;
    // Names compare ignoring case, as registry value names do.
    if (EqualsIgnoringCase(Utf16ToUtf8(value.name), name)) {
      *found = std::move(value);
      return kErrorSuccess;
    }
  }
}

// Whether the value is the text as the repair stores it: a REG_SZ, read up to its first zero.
bool HoldsText(const RegistryValue& value, const std::string& text) {
  // Any other type counts as different, so the value gets rewritten as REG_SZ.
  if (value.type != kRegSz) return false;
  std::u16string stored = Utf16OfLeBytes(value.data);
  // Without a zero, find gives npos and min keeps the whole string; a stored "abc\0" comes out as
  // "abc".
  stored.resize(std::min(stored.find(u'\0'), stored.size()));
  return stored == Utf8ToUtf16(text);
}

// Adds the keys that creating path creates, from the first of them that does not exist: 0 or the
// code of an open that failed otherwise.
long AddCreatedKeys(Registry& registry, const RegistryTarget& target, const std::string& path,
                    std::vector<std::string>* created) {
  // Opens each prefix of path in turn. For "CLSID\{X}\Control" it opens "CLSID", then "CLSID\{X}",
  // then the whole path, which substr gives when end is npos. Every missing prefix is listed in
  // that order, so the list stays parents first.
  for (std::size_t end = path.find('\\');; end = path.find('\\', end + 1)) {
    const std::string part = path.substr(0, end);
    RegKey key;
    const long status = OpenKey(registry, RootOf(target.place), KeyPathIn(target, part), AccessIn(target, false), &key);
    if (status == kErrorFileNotFound) {
      // A parent shared by several entries is listed once.
      if (std::find(created->begin(), created->end(), part) == created->end()) created->push_back(part);
    } else if (status != kErrorSuccess) {
      return status;
    }
    // A path without a backslash makes a single pass over the whole path.
    if (end == std::string::npos) return kErrorSuccess;
  }
}

// Matches only the setValue rows of ApplyRepair that succeeded, by the same full key name and the
// exact value name.
bool WasApplied(std::span<const RegistryChange> applied, const std::string& fullName, const std::string& value) {
  return std::any_of(applied.begin(), applied.end(), [&](const RegistryChange& change) {
    return change.kind == ActionRecord::Kind::setValue && change.code == 0 && change.key == fullName &&
           change.value == value;
  });
}

// Takes a key back that the repair created: the whole key when it holds nothing but the repair's
// values, else only those values.
void RemoveCreatedKey(Registry& registry, const std::string& path, const RepairChanges& changes,
                      std::vector<RegistryChange>* rows) {
  RegKey key;
  const RegistryTarget& target = changes.target;
  long status = OpenKey(registry, RootOf(target.place), KeyPathIn(target, path), AccessIn(target, true), &key);
  if (status == kErrorFileNotFound) return;  // the round stopped before it
  const auto written = std::find_if(changes.writes.begin(), changes.writes.end(),
                                    [&](const RepairKey& write) { return write.path == path; });
  // The key counts as only the repair's when it has no subkeys and each value name is one the
  // repair writes there. A key with neither values nor subkeys stays true. Child keys the repair
  // created are already gone, because TakeBackRepair walks createdKeys backwards.
  bool onlyOurs = false;
  if (status == kErrorSuccess) {
    KeyInfo info;
    status = registry.QueryKeyInfo(key.get(), &info);
    onlyOurs = status == kErrorSuccess && info.subkeys == 0;
    for (std::uint32_t index = 0; onlyOurs; ++index) {
      RegistryValue value;
      const long listed = registry.ValueAt(key.get(), index, &value);
      if (listed == kErrorNoMoreItems) break;
      const std::string name = Utf16ToUtf8(value.name);
      // A parent created without values of its own has no writes entry, so any value found in it
      // makes it not the repair's.
      onlyOurs = listed == kErrorSuccess && written != changes.writes.end() &&
                 std::any_of(written->values.begin(), written->values.end(),
                             [&](const RepairValue& ours) { return EqualsIgnoringCase(ours.name, name); });
    }
  }
  // Something else lives in the key, so only the repair's values go. A value that is already gone
  // counts as success, and the key's row fails with kErrorKeyHasChildren.
  if (status == kErrorSuccess && !onlyOurs) {
    if (written != changes.writes.end()) {
      for (const RepairValue& value : written->values) {
        const long removed = registry.DeleteValue(key.get(), Utf8ToUtf16(value.name));
        rows->push_back({ActionRecord::Kind::removeValue, FullKeyName(target, path), value.name, {},
                         removed == kErrorFileNotFound ? kErrorSuccess : removed});
      }
    }
    status = kErrorKeyHasChildren;
  }
  if (status == kErrorSuccess) status = registry.DeleteOpenedKey(key.get());  // in the view it was opened in
  // Every key that was found yields one removeKey row, whatever its outcome.
  rows->push_back({ActionRecord::Kind::removeKey, FullKeyName(target, path), std::nullopt, {}, status});
}

}  // namespace

long FindRepairChanges(Registry& registry, const RegistryTarget& target, std::span<const RepairKey> entries,
                       RepairChanges* changes) {
  // On an error return, changes keeps what was found up to then.
  changes->target = target;
  for (const RepairKey& entry : entries) {
    RegKey key;
    const long status =
        OpenKey(registry, RootOf(target.place), KeyPathIn(target, entry.path), AccessIn(target, false), &key);
    // A missing key is written whole, even when the entry has no values, so that the key itself
    // gets created.
    if (status == kErrorFileNotFound) {
      if (const long found = AddCreatedKeys(registry, target, entry.path, &changes->createdKeys)) return found;
      changes->writes.push_back(entry);
      continue;
    }
    if (status != kErrorSuccess) return status;
    // An existing key gets a write only for values that are absent, of another type, or of other
    // text. A key that already matches, or one listed without values, adds nothing.
    RepairKey differing{entry.path, {}};
    for (const RepairValue& value : entry.values) {
      std::optional<RegistryValue> now;
      if (const long listed = FindValue(registry, key.get(), value.name, &now)) return listed;
      if (now && HoldsText(*now, value.text)) continue;
      differing.values.push_back(value);
      // before stays empty for an absent value; the undo text and the take-back then delete that
      // value.
      changes->replaced.push_back({entry.path, value.name, std::move(now)});
    }
    if (!differing.values.empty()) changes->writes.push_back(std::move(differing));
  }
  return kErrorSuccess;
}

std::u16string RepairUndoSections(const RepairChanges& changes) {
  const auto fullName = [&](const std::string& path) { return Utf8ToUtf16(FullKeyName(changes.target, path)); };
  std::u16string sections;
  for (const RepairKey& write : changes.writes) {
    std::u16string lines;
    for (const RepairChanges::Replaced& replaced : changes.replaced) {
      // Keys that only the repair creates have no replaced rows and are skipped here; their
      // "[-KEY]" sections undo them.
      if (replaced.key != write.path) continue;
      lines.append(replaced.before ? RegFileValueLine(*replaced.before)
                                   : RegFileDeletedValueLine(Utf8ToUtf16(replaced.name)));
      lines.append(u"\r\n");
    }
    if (lines.empty()) continue;
    sections.append(u"[").append(fullName(write.path)).append(u"]\r\n").append(lines).append(u"\r\n");
  }
  // createdKeys is parents first, so walking it backwards writes children first.
  for (auto created = changes.createdKeys.rbegin(); created != changes.createdKeys.rend(); ++created) {
    sections.append(u"[-").append(fullName(*created)).append(u"]\r\n\r\n");
  }
  return sections;
}

std::vector<RegistryChange> ApplyRepair(Registry& registry, const RepairChanges& changes) {
  const RegistryTarget& target = changes.target;
  std::vector<RegistryChange> rows;
  for (const RepairKey& write : changes.writes) {
    RegKey key;
    const std::string fullName = FullKeyName(target, write.path);
    // Each write starts with a createKey row, also for a key that is already there; its value rows
    // follow under the same full name.
    rows.push_back({ActionRecord::Kind::createKey, fullName, std::nullopt, {},
                    CreateKey(registry, RootOf(target.place), KeyPathIn(target, write.path), AccessIn(target, true),
                              &key)});
    // The failing row stays last, and nothing after it is tried.
    if (rows.back().code != kErrorSuccess) return rows;
    for (const RepairValue& value : write.values) {
      rows.push_back({ActionRecord::Kind::setValue, fullName, value.name, value.text,
                      SetStringValue(registry, key.get(), value.name, value.text)});
      if (rows.back().code != kErrorSuccess) return rows;
    }
  }
  return rows;
}

std::vector<RegistryChange> TakeBackRepair(Registry& registry, const RepairChanges& changes,
                                           std::span<const RegistryChange> applied) {
  const RegistryTarget& target = changes.target;
  std::vector<RegistryChange> rows;
  // Undoes replaced values newest first.
  for (auto replaced = changes.replaced.rbegin(); replaced != changes.replaced.rend(); ++replaced) {
    const std::string fullName = FullKeyName(target, replaced->key);
    // A value whose write failed or was never reached is left alone, so a value the round never
    // changed is not overwritten with an older copy.
    if (!WasApplied(applied, fullName, replaced->name)) continue;
    RegKey key;
    long status =
        OpenKey(registry, RootOf(target.place), KeyPathIn(target, replaced->key), AccessIn(target, true), &key);
    if (replaced->before) {
      // A failed open is recorded in the row and the loop goes on.
      if (status == kErrorSuccess) status = registry.SetValue(key.get(), *replaced->before);
      rows.push_back({ActionRecord::Kind::restoreValue, fullName, replaced->name,
                      Utf16ToUtf8(RegFileValueLine(*replaced->before)), status});
    } else {
      if (status == kErrorSuccess) status = registry.DeleteValue(key.get(), Utf8ToUtf16(replaced->name));
      // Deleting a value that is already gone counts as success.
      rows.push_back({ActionRecord::Kind::removeValue, fullName, replaced->name, {},
                      status == kErrorFileNotFound ? kErrorSuccess : status});
    }
  }
  // Created keys go after the values, children first. RemoveCreatedKey adds no row for a key that
  // was never created.
  for (auto created = changes.createdKeys.rbegin(); created != changes.createdKeys.rend(); ++created) {
    RemoveCreatedKey(registry, *created, changes, &rows);
  }
  return rows;
}
