/*
 * Builds the table of exit statuses and maps each command's outcome onto a single number.
 * ExitStatuses puts the check result codes from kCheckResults first, then the ExitStatus values in
 * ascending order. The ExitStatusOf overloads cover the check, the clean-up and the repair. The
 * clean-up and repair overloads throw std::logic_error for a declined outcome. OutranksFileFailure
 * singles out the statuses that report registry changes.
 */
#include "session/exit_status.h"

#include <stdexcept>

std::vector<ExitStatusInfo> ExitStatuses() {
  std::vector<ExitStatusInfo> statuses;
  // Each row of kCheckResults gives the code and the meaning of one result, in the table's order.
  for (const CheckResultInfo& result : kCheckResults) statuses.push_back({CodeOf(result.result), result.meaning});
  // The rows are listed from 9 up to 18, then 740, 1359, 1460 and 1639. Nothing here walks
  // ExitStatus itself, so a new value appears in the table only once it is added to this list.
  statuses.insert(statuses.end(), {
                                      {StatusOf(ExitStatus::repairFileNotWritten), Text::exitRepairFileNotWritten},
                                      {StatusOf(ExitStatus::reportNotWritten), Text::exitReportNotWritten},
                                      {StatusOf(ExitStatus::rowsNotRemoved), Text::exitRowsNotRemoved},
                                      {StatusOf(ExitStatus::undoFileNotWritten), Text::exitUndoFileNotWritten},
                                      {StatusOf(ExitStatus::repairWriteFailed), Text::exitRepairWriteFailed},
                                      {StatusOf(ExitStatus::registryBusy), Text::exitRegistryBusy},
                                      {StatusOf(ExitStatus::registryAlreadyRight), Text::exitRegistryAlreadyRight},
                                      {StatusOf(ExitStatus::perUserRegistration), Text::exitPerUserRegistration},
                                      {StatusOf(ExitStatus::workFolderNotReady), Text::exitWorkFolderNotReady},
                                      {StatusOf(ExitStatus::summarySourceUnreadable),
                                       Text::exitSummarySourceUnreadable},
                                      {StatusOf(ExitStatus::elevationRequired), Text::exitElevationRequired},
                                      {StatusOf(ExitStatus::runBrokenOff), Text::exitRunBrokenOff},
                                      {StatusOf(ExitStatus::timedOut), Text::exitTimedOut},
                                      {StatusOf(ExitStatus::badArguments), Text::exitBadArguments},
                                  });
  return statuses;
}

bool OutranksFileFailure(int status) {
  // This is true only for 12 and 13.
  return status == StatusOf(ExitStatus::undoFileNotWritten) || status == StatusOf(ExitStatus::repairWriteFailed);
}

int ExitStatusOf(CheckResult result, const CheckRecord& record) {
  // A repair file not written, or a kill bit kept for want of its undo file: the result no longer
  // says what the run did.
  if (record.RepairFileNotWritten()) return StatusOf(ExitStatus::repairFileNotWritten);
  // Otherwise the run exits with the result's own code, one of -1 to 8.
  return record.UndoFileNotWritten() ? StatusOf(ExitStatus::undoFileNotWritten) : CodeOf(result);
}

int ExitStatusOf(CleanupOutcome outcome) {
  // There is no default case: declined breaks out to the throw, and so would any value not listed.
  switch (outcome) {
    case CleanupOutcome::allRemoved:
      return 0;
    case CleanupOutcome::someNotRemoved:
      return StatusOf(ExitStatus::rowsNotRemoved);
    case CleanupOutcome::notStarted:
      // A clean-up that never started shares 12 with a missing undo file.
      return StatusOf(ExitStatus::undoFileNotWritten);
    case CleanupOutcome::declined:
      break;
  }
  throw std::logic_error("unattended clean-up declined");
}

int ExitStatusOf(const RepairRun& run) {
  switch (run.end) {
    case RepairRun::End::passed:
      return 0;
    case RepairRun::End::noRepair:
      // For noRepair and unchanged, run.result must hold a value, since it is dereferenced without
      // a check.
      return CodeOf(*run.result);
    case RepairRun::End::unchanged:
      // Only a takenBack that compares equal to false gives 13. Any other value ends with the
      // check's own result code.
      return run.takenBack == false ? StatusOf(ExitStatus::repairWriteFailed) : CodeOf(*run.result);
    case RepairRun::End::alreadyRight:
      return StatusOf(ExitStatus::registryAlreadyRight);
    case RepairRun::End::perUserRegistration:
      return StatusOf(ExitStatus::perUserRegistration);
    case RepairRun::End::undoNotWritten:
      return StatusOf(ExitStatus::undoFileNotWritten);
    case RepairRun::End::writeFailed:
      return StatusOf(ExitStatus::repairWriteFailed);
    case RepairRun::End::repairFileNotWritten:
      return StatusOf(ExitStatus::repairFileNotWritten);
    case RepairRun::End::declined:
      break;
  }
  throw std::logic_error("unattended repair declined");
}
