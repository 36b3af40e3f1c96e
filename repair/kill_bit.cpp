#include "repair/kill_bit.h"

#include <optional>
#include <string_view>

#include "checks/client_identity.h"
#include "repair/undo_file.h"
#include "report/texts.h"

namespace {

constexpr RemovalRow kUpdaterRow[] = {{kUpdaterClassId}};
constexpr RemovalGroup kAddOnSettings[] = {{kAddOnSettingsKey, kUpdaterRow}};
constexpr RemovalGroup kActiveXCompatibility[] = {{kActiveXCompatibilityKey, kUpdaterRow}};
// In the order of their removal.
const CleanupList kKillBitKeys[] = {
    {{KeyPlace::userSoftware, KeyView::process}, kAddOnSettings},
    {{KeyPlace::machineSoftware, KeyView::process}, kActiveXCompatibility},
};

std::string FullPathOf(const CleanupList& list) {
  return std::string(RootNameOf(list.target.place)) + "\\" + KeysOf(list).front();
}

}  // namespace

KillBitRemoval RemoveKillBitKeys(const platform::Ports& ports, const std::string& undoFolder) {
  KillBitRemoval removal;
  RunUndoFile undoFile(ports, "killbit", undoFolder);
  std::vector<long> codes;
  const UndoFile undo = RemoveAfterUndo(undoFile, kKillBitKeys, ports, [&](HeldTrees& held) {
    held.clear();  // the walk's handles closed: each key goes by its name
    for (const CleanupList& list : kKillBitKeys) {
      codes.push_back(ports.registry.DeleteKey(RootOf(list.target.place), KeysOf(list).front()));
    }
  });
  if (!undo.file.path.empty()) {
    removal.actions.push_back(ActionRecord::Ended(ActionRecord::Kind::writeUndoFile, undo.file.path, undo.file.code));
  }
  if (!undo.file.Written()) {
    removal.lines.push_back({0, Say(Text::killBitUndoNotWritten)});
    for (std::string& fact : UndoFailureFacts(undo, ports.system)) removal.lines.push_back({1, std::move(fact)});
    return removal;
  }
  removal.lines.push_back({0, Say(Text::killBitRemoving)});
  if (!undo.file.path.empty()) {
    removal.lines.push_back({1, Say(Text::killBitUndoFile, {undo.file.path})});
    removal.lines.push_back({1, Say(Text::killBitRestore)});
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::string fullPath = FullPathOf(kKillBitKeys[i]);
    const bool done = codes[i] == platform::kErrorSuccess;
    removal.actions.push_back(
        {ActionRecord::Kind::removeKey, fullPath, done, done ? std::nullopt : std::optional(codes[i])});
    if (!done) {
      removal.lines.push_back({1, Say(Text::killBitKeyStays, {fullPath})});
    }
  }
  return removal;
}

std::vector<std::string> KillBitKeyPaths() {
  std::vector<std::string> paths;
  for (const CleanupList& list : kKillBitKeys) paths.push_back(FullPathOf(list));
  return paths;
}
