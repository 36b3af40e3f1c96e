#pragma once
// A repair that applies itself: the keys and values of a repair file written through the registry
// under HKEY_LOCAL_MACHINE\SOFTWARE\Classes, in the 64-bit view, where importing the file with the
// 64-bit registry editor puts machine-wide classes; nothing goes into a user's classes. Before any
// write, the undo text of what is there.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/system.h"
#include "repair/repair_files.h"

// The key below HKEY_LOCAL_MACHINE that a repair key's path is below.
inline constexpr std::string_view kMachineClasses = "SOFTWARE\\Classes\\";
inline constexpr std::string_view kMachineClassesName = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\";

// Whether this process must be elevated before it applies a repair: the repair writes under
// HKEY_LOCAL_MACHINE, which only an elevated process may change. An elevation that cannot be told
// counts as none.
bool RepairNeedsElevation(platform::System& system);

// One write of a repair: a key created or opened for writing, or a value set in it.
struct RepairWrite {
  std::string key;                   // its full name, HKEY_LOCAL_MACHINE\SOFTWARE\Classes\...
  std::optional<std::string> value;  // the value's name ("" the default value); none: the key itself
  std::string text;                  // the value's text
  long code = 0;
};

// The undo text of the entries, sections only: for each key that does not exist "[-KEY]" of the
// first of its parents that does not exist either (creating the key creates them), else
// "[KEY]" with each value the repair sets as it is now, or a line that removes it where it has none;
// an empty line after each section. 0, or the code of the first key or value that could not be read.
long RepairUndoSections(platform::Registry& registry, std::span<const RepairKey> entries, std::u16string* sections);

// Writes the entries in order, each key and then its values, and stops at the first write that
// fails: it is the last one returned.
std::vector<RepairWrite> ApplyRepair(platform::Registry& registry, std::span<const RepairKey> entries);
