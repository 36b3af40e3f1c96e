#pragma once
// The exit statuses of a run without the dialog: the one table that the command line, its usage text
// and the README's table come from, and each command's outcome mapped onto it.
#include <vector>

#include "checks/check_record.h"
#include "checks/check_result.h"
#include "repair/cleanup_lists.h"
#include "repair/repair_run.h"
#include "report/texts.h"

// The exit statuses besides the check's result codes (-1 to 8). Scripts rely on every number;
// those the program chose itself follow the result codes, the others are the system's own codes
// for the same cause, so that no status means two things.
enum class ExitStatus : int {
  repairFileNotWritten = 9,  // the report is written, ending with the reason
  reportNotWritten = 10,
  rowsNotRemoved = 11,     // a clean-up row failed or was denied; the others are done
  undoFileNotWritten = 12,  // a clean-up removed nothing, a repair wrote nothing more; the report says why
  repairWriteFailed = 13,   // a repair stopped at a write the registry refused, or could not take a round back
                            // whole; its undo file restores the rest
  registryBusy = 14,        // another run held the registry lock for the whole time limit; nothing changed
  registryAlreadyRight = 15,  // the registry holds all the repair writes, yet the check fails: nothing changed
  perUserRegistration = 16,   // the registration at fault is the user's own copy: the repair changed nothing
  workFolderNotReady = 17,    // /workfolder could not be made safe or current: nothing was checked or changed
  summarySourceUnreadable = 18,  // a /summary source is not there or cannot be listed; the page holds the rest
  elevationRequired = 740,  // ERROR_ELEVATION_REQUIRED: a repair or a working folder without administrator
                            // rights: nothing was checked or changed
  runBrokenOff = 1359,   // ERROR_INTERNAL_ERROR: an unexpected failure; the report ends with it
  timedOut = 1460,       // ERROR_TIMEOUT: the time limit passed; the report so far ends with that
  badArguments = 1639,   // ERROR_INVALID_COMMAND_LINE
};

constexpr int StatusOf(ExitStatus status) { return static_cast<int>(status); }

struct ExitStatusInfo {
  int status;
  Text meaning;  // for the usage text
};

// Every exit status of a run without the dialog, result codes first.
std::vector<ExitStatusInfo> ExitStatuses();

// Whether a script must hear this status even when the report or the document could not be
// written: it tells that the registry changed less than asked, which matters more than where the
// report went.
bool OutranksFileFailure(int status);

// The status of each command's outcome. A check run ends with its result, unless it kept the kill
// bit for want of its undo file.
int ExitStatusOf(CheckResult result, const CheckRecord& record);
// Not for a declined clean-up or repair: a run without the dialog answers its questions itself.
int ExitStatusOf(CleanupOutcome outcome);
int ExitStatusOf(const RepairRun& run);
