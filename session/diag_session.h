#pragma once
// The commands of the main dialog, free of any window: the dialog reads its controls through the
// view and forwards each command here. A run without the dialog uses the same commands over a view
// that answers for the command line.
#include <optional>
#include <string>
#include <string_view>

#include "checks/check_context.h"
#include "platform/ports.h"
#include "repair/cleanup_lists.h"
#include "repair/registry_lock.h"
#include "repair/repair_files.h"
#include "repair/repair_run.h"
#include "report/report_file.h"
#include "report/report_log.h"
#include "session/dialog_view.h"
#include "session/report_document.h"

// The question that confirms a clean-up.
Question ConfirmationOf(const Cleanup& cleanup);

class DiagSession {
public:
  // A session whose report nobody watches: a run without the dialog.
  DiagSession(const platform::Ports& ports, DialogView& view) : m_ports(ports), m_view(view) {}
  // The dialog's session: the report shows in mirror as it grows.
  DiagSession(const platform::Ports& ports, DialogView& view, ReportMirror& mirror)
      : m_ports(ports), m_view(view), m_report(mirror), m_dialog(true) {}

  // The dialog's commands.

  // The commands that may change the registry (the start button, the clean-ups, the repair) do not
  // start while another run of this program changes it.

  // The start button and Enter: the run's result code, nothing when the user declines to run
  // without a host (a run of its own that has no result). A repair file that cannot be written ends
  // the verdict with a stop box that says why. The kill bit's undo file goes to the user's documents
  // folder, as the clean-ups' do.
  std::optional<CheckResult> OnStartCheck();
  // Opens the product's install folder in the shell's file browser.
  void OnInstallFolder();
  void OnRegistryEditor();
  // The two registry clean-ups: machine-wide and per-user installations. Each asks first; the undo
  // file goes to the user's documents folder: a program run as administrator starts in the system
  // folder.
  CleanupOutcome OnCleanupRegularUsers();
  CleanupOutcome OnCleanupStandardUsers();
  // The system menu's save: the user chooses a file and whether it holds the report or the JSON
  // document, offered the standard name; a failure is shown.
  void OnSaveReport();
  // The system menu's copy: the report on the clipboard; a failure is shown.
  void OnCopyReport();
  // The system menu's repair. An elevated process runs it here, with its undo file in the user's
  // documents folder as the clean-ups'. Otherwise this program, started elevated, runs "/repair" for
  // the host in the view with its report, document and undo file in the user's
  // %LOCALAPPDATA%\MendrelDiag, which both can reach; its report then fills this one, followed by
  // this user's own check (which changes nothing), and its document is the one saved. A repair file
  // that cannot be written ends it as on the start button.
  void OnRepair();

  // What the runs without the dialog need besides.

  // The check run for the host in the view, as OnStartCheck, with the kill bit's undo file in
  // undoFolder. Without one, a run that changes nothing (/verifyonly): no repair file, the kill bit
  // kept; its advice and record say what the verdict would have done.
  std::optional<CheckResult> RunCheck(const std::optional<std::string>& undoFolder);
  // The repair that applies itself (RunRepairRounds) for the host in the view, with its undo files in
  // undoFolder.
  RepairRun RunRepair(const std::string& undoFolder);
  // A check run, a clean-up and a repair whose undo file goes beside the report file at reportPath.
  std::optional<CheckResult> RunCheckBeside(const std::string& reportPath) {
    return RunCheck(FolderBeside(reportPath));
  }
  CleanupRun RunCleanupBeside(const Cleanup& cleanup, const std::string& reportPath);
  RepairRun RunRepairBeside(const std::string& reportPath) { return RunRepair(FolderBeside(reportPath)); }
  // MendrelDiag-<computer name>-<yyyyMMdd-HHmmss>.txt, for this moment.
  std::string StandardReportName();
  // The standard name in DefaultFilesFolder: where a run without the dialog writes its report (and an
  // undo file beside it) when no file is named.
  std::string StandardReportPath();
  // Where the files go that no option names (the repair file; without /out, the report and its undo
  // file): the current folder (empty), unless it is the system folder (where an elevated prompt or a
  // job run as SYSTEM starts, and whose files a 32-bit program would name where they are not) or this
  // user may not create files in it (a standard user in the program's folder under Program Files):
  // then the user's documents folder.
  std::string DefaultFilesFolder();
  // The report's line that names a file which went to the documents folder instead of the current
  // one; empty when path is in the current folder.
  std::string FileInDocumentsLine(const std::string& path);
  // Writes the report to path.
  FileWrite SaveReportTo(const std::string& path);
  // Writes the JSON document of what filled the report, a check run or a clean-up, to path, with the
  // exit status of a run without the dialog.
  FileWrite SaveDocumentTo(const std::string& path, std::optional<int> exitStatus = std::nullopt);
  // That document's bytes.
  std::string DocumentBytes(std::optional<int> exitStatus) const;
  // Ends the report with text (lines ending in CR LF) that the run itself did not write: why it
  // stopped.
  void EndReportWith(std::string_view text);

  const ReportLog& Report() const { return m_report; }
  // Why the last run's verdict stopped short: its repair file's failure, as the stop box said it;
  // empty when it did not.
  const std::string& RepairFileFailure() const { return m_repairFileFailure; }
  // The record of the last command that ran, check or clean-up.
  const RunRecord& Run() const { return m_run; }

private:
  // The user's documents folder: where the dialog's commands write their undo files, and a run without
  // the dialog its files when the current folder is the system folder, where a program run as
  // administrator starts and which is no place for them.
  std::string UserFilesFolder();
  // The folder of path as the file system stores it: where a file beside it goes.
  std::string FolderBeside(const std::string& path);
  // Empties the report and begins a check run for the host in the view: false when the user declines
  // to run without one.
  bool BeginCheckRun(RunCommand command);
  // One run of the checks and the verdict into the report and the record; without an undo folder,
  // a run that changes nothing.
  CheckResult CheckRound(const std::optional<std::string>& undoFolder);
  // Carries out the verdict on the run's result: writes the repair file first, then appends the
  // advice and records it, then removes the kill-bit keys, with their undo file in undoFolder. False
  // when the repair file could not be written: the verdict ends there.
  bool ShowVerdict(CheckResult result, const std::string& undoFolder);
  // The verdict of a run that changes nothing: its advice, and what it would have done as withheld.
  void ShowVerdictChangingNothing(CheckResult result);
  // After an elevated repair, the checks once more in this process, as the user who runs the dialog,
  // into the report: the administrator's HKEY_CURRENT_USER, which the elevated program read, is not
  // this user's when another account allowed the elevation. It changes nothing and only tells.
  void CheckAgainAsUser(const std::string& host);
  // One line after the verdict separator: in the report and in the record's advice.
  void Advise(int level, std::string_view text);
  // A new record for a command that runs now; the end of its work sets its duration. command: the
  // command line's, which the dialog's session records as its own.
  void BeginRun(RunCommand command);
  void EndRun();
  // Asks the clean-up's confirmation; on Yes empties the report and runs it with the undo file in
  // undoFolder. When the undo file is not written, a stop box says why.
  CleanupRun ConfirmAndRunCleanup(const Cleanup& cleanup, const std::string& undoFolder);
  // The dialog's commands that change the registry do not wait for another run that does: true,
  // with a stop box that says so, when that run holds the lock and this command must not start.
  bool RegistryBusy(const RegistryLock& lock);

  platform::Ports m_ports;
  DialogView& m_view;
  ReportLog m_report;
  const bool m_dialog = false;
  RunRecord m_run;
  // The clean-up that filled the report, when it was the last command: a document saved now is its.
  const Cleanup* m_cleanup = nullptr;
  CleanupRun m_cleanupRun;
  // The document of the elevated repair that filled the report, when it was the last command.
  std::string m_elevatedDocument;
  std::string m_repairFileFailure;
};
