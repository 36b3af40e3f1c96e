#pragma once
// The undo file that every change of the registry is written into before it is made: for a removal
// (a clean-up, the kill bit's keys) every key of its lists that exists, with everything below it, as
// the registry editor exports it, so that importing the file puts back what the removal takes away;
// for a repair, the sections that its rounds make (repair/registry_repair).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ports.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "repair/key_removal.h"
#include "report/report_file.h"

// MendrelDiag-undo-<kind>-<computer name>-<yyyyMMdd-HHmmss>.reg
std::string UndoFileName(std::string_view kind, std::string_view computerName, const platform::LocalTime& time);

// The key's path in a registry script for a kernel location: "\REGISTRY\MACHINE\..." is
// HKEY_LOCAL_MACHINE; the hive of the user this process runs as, "\REGISTRY\USER\<userSid>\...",
// is HKEY_CURRENT_USER and its classes "\REGISTRY\USER\<userSid>_Classes\..." its Software\Classes,
// for that user to import; any other user's hive is HKEY_USERS\<SID> (or
// <SID>_Classes), so that it goes back where it came from. False for any other place, which a
// script could not name.
bool RegFileKeyPath(std::u16string_view location, std::u16string_view userSid, std::u16string* path);

// One value's line as the registry editor writes it: @ or the quoted name, "=", then the data:
// a quoted text, dword:, or hex bytes wrapped into lines of at most 80 characters.
std::u16string RegFileValueLine(const platform::RegistryValue& value);

// The line that removes a value on import: @ or the quoted name, then "=-".
std::u16string RegFileDeletedValueLine(std::u16string_view name);

// What the walk of a list for its undo file found.
struct UndoWalk {
  std::u16string text;      // the script, from its version line on
  int keys = 0;             // keys of the list that exist
  HeldTrees held;           // their trees left open for the removal, each key with what it was then
  std::u16string stopKey;   // where a walk that failed stopped: the key, as the script would name it
  std::optional<std::uint32_t> stopValue;  // and the value, by its place (from 1) among the key's values
};

// Writes every key of the lists that exists into walk->text, each named where it really is for the
// user userSid (as System::UserSid gives it), with its values and its whole tree: 0, or the code of
// the first key that could not be written whole. A key or value name with a line break would split
// its line and the registry editor would skip it: that fails with 1010 (ERROR_BADKEY). The held
// trees go by listed path: lists that share one would share its tree.
long UndoFileText(platform::Registry& registry, std::span<const CleanupList> lists, std::string_view userSid,
                  UndoWalk* walk);

// The file's bytes: UTF-16 LE with its byte-order mark, as the registry editor reads version 5.00.
std::string UndoFileBytes(std::u16string_view text);

// The undo file of one run, through which every change of the registry goes: the undo text of what
// a change will change is written first, and the change runs only when the file holds it whole. The
// first write makes MendrelDiag-undo-<kind>-<computer name>-<yyyyMMdd-HHmmss>.reg new in the folder,
// never over an earlier file, which may hold what an earlier run changed; each later write of the
// run replaces it with the whole text again. Without a folder, 3 (ERROR_PATH_NOT_FOUND): the file
// would land wherever the current folder happens to be.
class RunUndoFile {
public:
  RunUndoFile(const platform::Ports& ports, std::string_view kind, std::string folder)
      : m_ports(ports), m_kind(kind), m_folder(std::move(folder)) {}

  // Writes text, the script from its version line on.
  FileWrite Write(std::u16string_view text);
  // The undo text first, then the change: textStatus is 0, or why the text could not be made whole,
  // and then neither the file nor the change is made.
  template <typename Change>
  FileWrite ChangeAfter(long textStatus, std::u16string_view text, Change change) {
    const FileWrite write = textStatus != 0 ? FileWrite{Path(), textStatus} : Write(text);
    if (write.Written()) change();
    return write;
  }
  // The file's full path once written; before that, the path it is meant for.
  std::string Path() const;
  bool Written() const { return m_written; }

private:
  const platform::Ports& m_ports;
  std::string_view m_kind;
  std::string m_folder;
  std::string m_path;
  bool m_written = false;
};

// What became of a removal's undo file (no path when no key of the lists exists), and what the walk
// found.
struct UndoFile {
  FileWrite file;
  UndoWalk walk = {};
};

// A removal with its way back: walks the lists, writes their undo text through undo, and only then
// calls remove with the trees the walk holds for it. When no key of the lists exists, no file is
// written and remove is called all the same, to tell each key's absence.
template <typename Remove>
UndoFile RemoveAfterUndo(RunUndoFile& undo, std::span<const CleanupList> lists, const platform::Ports& ports,
                         Remove remove) {
  UndoFile file;
  const long walked = UndoFileText(ports.registry, lists, ports.system.UserSid(), &file.walk);
  if (walked == 0 && file.walk.keys == 0) {
    remove(file.walk.held);
    return file;
  }
  file.file = undo.ChangeAfter(walked, file.walk.text, [&] { remove(file.walk.held); });
  return file;
}

// Why an undo file was not written, as report lines at one level: the key and the value where the
// walk stopped come first (a reason alone would read as the folder's), then the file and the reason.
std::vector<std::string> UndoFailureFacts(const UndoFile& undo, platform::System& system);
