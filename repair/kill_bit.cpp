#include "repair/kill_bit.h"

#include <string>
#include <string_view>

#include "checks/client_identity.h"

KillBitRemoval RemoveKillBitKeys(platform::Registry& registry) {
  const struct {
    platform::KeyHandle root;
    std::string_view rootName;
    std::string path;
  } keys[] = {
      {platform::kCurrentUser, "HKEY_CURRENT_USER",
       std::string(R"(Software\Microsoft\Windows\CurrentVersion\Ext\Settings\)").append(kUpdaterClassId)},
      {platform::kLocalMachine, "HKEY_LOCAL_MACHINE", kKillBitKey},
  };
  KillBitRemoval removal{{{0, "해당 키를 삭제합니다."}}, {}};
  for (const auto& key : keys) {
    const std::string fullPath = std::string(key.rootName) + "\\" + key.path;
    const long status = registry.DeleteKey(key.root, key.path);
    const bool done = status == platform::kErrorSuccess;
    removal.actions.push_back(
        {ActionRecord::Kind::removeKey, fullPath, done, done ? std::nullopt : std::optional(status)});
    if (!done) {
      removal.lines.push_back({1, fullPath + " 키 삭제에 실패하였습니다.레지스트리 편집기에서 삭제하여 주시기 바랍니다."});
    }
  }
  return removal;
}
