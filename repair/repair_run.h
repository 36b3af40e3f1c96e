#pragma once
// The repair that applies itself, beside the clean-ups: a check round; while its result has a repair
// that no round has tried, the repair's undo text, then its writes of what differs, then the next
// round. A round that does not help is taken back.
#include <functional>
#include <optional>
#include <string>

#include "checks/check_record.h"
#include "checks/check_result.h"
#include "platform/ports.h"
#include "report/report_log.h"

// How a repair that applies itself ended.
struct RepairRun {
  enum class End {
    declined,        // the user declined to run without a host: nothing ran
    passed,          // the last check passed
    noRepair,        // its result has no repair
    unchanged,       // a repair left a result that a round had before: it does not mend it, and is taken back
    alreadyRight,    // the registry holds all the repair would write: the fault is not in the registry
    perUserRegistration,  // the registration at fault is the user's own copy, which hides the machine's
                          // that the repair writes: nothing was written
    undoNotWritten,  // the undo file could not be written: nothing of that round was written
    writeFailed,     // a write was refused: the round is taken back
    repairFileNotWritten,  // a check round could not write its repair file: its verdict, and the repair,
                           // end there
  };
  End end = End::declined;
  std::optional<CheckResult> result;  // the last check's
  std::string undoFile;               // its full path; empty when none was written
  std::optional<bool> takenBack;      // a round taken back: whether all of it went back
};

// One check of the PC with its verdict, into the report and the run's check record: its result.
using CheckRound = std::function<CheckResult()>;

// Runs check rounds and, while a round's result has a repair, writes it into the registry and checks
// again, each round in the report and in record (a round after the first starts a record of its own
// that keeps the host and the actions so far). Before its first write a round puts the undo text of
// what it writes into the run's undo file in undoFolder, ahead of the rounds before it, so that
// importing the file gives back the registry as it was before the first round.
RepairRun RunRepairRounds(const platform::Ports& ports, ReportLog& report, CheckRecord& record,
                          const std::string& undoFolder, const CheckRound& checkRound);
