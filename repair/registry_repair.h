#pragma once
// A repair that applies itself: the keys and values of a repair file written through the registry
// into its target (for every repair file today the machine's classes in the 64-bit view, where
// importing the file with the 64-bit registry editor puts them). A round writes only what differs
// from the registry, keeps what it replaces, and can take itself back.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checks/check_record.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "repair/registry_target.h"
#include "repair/repair_files.h"

// What one round of a repair changes: the repair's keys and values that differ from the registry,
// with what the registry holds there now. Paths are below the target.
struct RepairChanges {
  struct Replaced {
    std::string key;
    std::string name;                                // "" the default value
    std::optional<platform::RegistryValue> before;  // none: the key has no such value
  };
  // The repair's order: each key that is missing, with all its values, or that holds a value of the
  // repair's with another type or text, with those values.
  std::vector<RepairKey> writes;
  std::vector<std::string> createdKeys;  // the keys that the writes create, parents first
  std::vector<Replaced> replaced;        // each value written into a key that is there, as it is now
  RegistryTarget target = kMachineClasses64;

  bool empty() const { return writes.empty(); }
};

// One change of the registry by a repair or by its take-back, as the report and the record tell it.
struct RegistryChange {
  ActionRecord::Kind kind;           // createKey, setValue; restoreValue, removeValue, removeKey
  std::string key;                   // its full name, HKEY_LOCAL_MACHINE\SOFTWARE\Classes\...
  std::optional<std::string> value;  // the value's name ("" the default value); none for a key
  std::string text;                  // setValue: the text set; restoreValue: the value as a script sets it
  long code = 0;
};

// Compares the entries with the registry in the target: 0, or the code of the first key or value that
// could not be read.
long FindRepairChanges(platform::Registry& registry, const RegistryTarget& target, std::span<const RepairKey> entries,
                       RepairChanges* changes);

// The undo text of the changes, sections only: "[KEY]" with each value it replaces as it is now, or a
// line that removes it where the key had none; then "[-KEY]" for each key it creates, children
// first. An empty line after each section.
std::u16string RepairUndoSections(const RepairChanges& changes);

// Writes the changes in order, each key and then its values, and stops at the first write that
// fails: it is the last one returned.
std::vector<RegistryChange> ApplyRepair(platform::Registry& registry, const RepairChanges& changes);

// Puts back what the applied writes of the changes replaced, and removes the keys they created, children
// first; a created key into which something else has written meanwhile keeps that (it stays, without
// the repair's values, and its row fails with 1020). No failure stops it.
std::vector<RegistryChange> TakeBackRepair(platform::Registry& registry, const RepairChanges& changes,
                                           std::span<const RegistryChange> applied);
