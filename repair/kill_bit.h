#pragma once
// The removal of the browser's kill bit for the updater control, which the verdict asks for when
// the kill-bit check (checks/installation_checks) found its key.
#include <string>
#include <vector>

#include "checks/check_record.h"
#include "platform/ports.h"
#include "report/report_log.h"

struct KillBitRemoval {
  // A heading, then at level 1 the undo file and each key that stays; or, when nothing was removed,
  // why the undo file was not written.
  std::vector<ReportLine> lines;
  // The undo file's, when one was to be written (not done: no key was touched), then one per key.
  std::vector<ActionRecord> actions;
};

// Writes both kill-bit keys of the updater control, with their values and trees, into an undo file
// in undoFolder (MendrelDiag-undo-killbit-...; none when neither exists), then deletes the per-user
// add-on setting and the machine's kill-bit key with one delete-key call each, whatever the first
// call gives. A kill bit is often set on purpose, by an update or a policy: when the undo file cannot
// be written, neither key is touched.
KillBitRemoval RemoveKillBitKeys(const platform::Ports& ports, const std::string& undoFolder);

// The two keys that RemoveKillBitKeys deletes, by their full paths, in that order.
std::vector<std::string> KillBitKeyPaths();
