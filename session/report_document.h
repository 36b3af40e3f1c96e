#pragma once
// The report as data: one JSON document per run, for help desks that collect many PCs' runs with
// their own tools. Built from the run's record and its report's lines, never by a second
// diagnosis; session/run_document.h holds it and turns it into bytes.
#include <cstdint>
#include <optional>
#include <string>

#include "checks/check_record.h"
#include "checks/check_result.h"
#include "platform/system.h"
#include "repair/cleanup_lists.h"
#include "report/report_log.h"
#include "session/run_document.h"
#include "sysinfo/machine_facts.h"

// One command's run, check or clean-up: who ran it where and when, and what the checks found.
struct RunRecord {
  RunCommand command = RunCommand::dialog;
  std::string computerName;  // empty: unknown
  RunStamp stamp;
  MachineFacts machine;
  std::optional<std::uint64_t> durationMs;  // none: the command's work has not ended
  std::optional<CheckResult> result;        // none: the run ended before its result, or the user declined
  CheckRecord check;                        // a clean-up leaves it empty
};

// The document of a check run; exitStatus: a run without the dialog's.
CheckDocument CheckDocumentOf(const RunRecord& run, const ReportLog& report, std::optional<int> exitStatus);

// The document of a clean-up: its list, each row with its key, code, tag and what became of the
// key, and the undo file, beside the run's report.
CleanupDocument CleanupDocumentOf(const RunRecord& run, const Cleanup& cleanup, const CleanupRun& outcome,
                                  const ReportLog& report, std::optional<int> exitStatus);

// A time as ISO 8601 with its UTC offset ("2026-12-10T09:05:07+09:00"); nothing without the offset.
std::optional<std::string> IsoTime(const platform::LocalTime& time);
// A time in UTC as ISO 8601 with "Z" ("2026-12-10T00:05:07Z").
std::string IsoUtcTime(const platform::LocalTime& time);
