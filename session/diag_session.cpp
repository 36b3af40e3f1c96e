#include "session/diag_session.h"

#include <memory>
#include <string_view>

#include "checks/check_sequence.h"
#include "checks/installation_checks.h"
#include "checks/verdict.h"
#include "platform/ascii.h"
#include "platform/error_codes.h"
#include "platform/system_folder.h"
#include "repair/cleanup_lists.h"
#include "repair/kill_bit.h"
#include "repair/registry_repair.h"
#include "repair/repair_files.h"
#include "report/error_text.h"
#include "report/report_file.h"
#include "report/texts.h"
#include "session/elevated_repair.h"

Question ConfirmationOf(const Cleanup& cleanup) {
  return &cleanup == &kStandardUserCleanup ? Question::cleanupStandard : Question::cleanupRegular;
}

namespace {

// Calls its function when it goes out of scope, however the scope is left.
template <typename Function>
class AtExit {
public:
  explicit AtExit(Function function) : m_function(function) {}
  ~AtExit() { m_function(); }
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;

private:
  Function m_function;
};

// Whether this user may create files in folder: a file made there and removed at once.
bool CanCreateFilesIn(platform::FileSystem& files, const std::string& folder) {
  std::string probe;
  std::unique_ptr<platform::OutputFile> file;
  if (files.CreateTempFile(folder, &probe, &file) != 0) return false;
  file.reset();
  files.Delete(probe);
  return true;
}

}  // namespace

bool DiagSession::RegistryBusy(const RegistryLock& lock) {
  if (!lock.Held()) m_view.ShowError(Say(Text::registryBusy));
  return !lock.Held();
}

void DiagSession::BeginRun(RunCommand command) {
  m_run = {};
  m_run.command = m_dialog ? RunCommand::dialog : command;
  m_elevatedDocument.clear();
  m_repairFileFailure.clear();
  m_run.stamp = StampRunStart(m_ports.system);
  m_run.computerName = m_ports.system.ComputerName();
  m_run.machine = ReadMachineFacts(m_ports);
}

void DiagSession::EndRun() { m_run.durationMs = MillisecondsSince(m_ports.system, m_run.stamp); }

bool DiagSession::BeginCheckRun(RunCommand command) {
  m_report.Clear();
  m_cleanup = nullptr;
  std::string host = m_view.ReadHost();
  const bool declined = host.empty() && !m_view.ConfirmYesNo(Question::runWithoutHost, Say(Text::noHostQuestion));
  // Declined, it is still a run of its own: nothing of the one before stays with it.
  BeginRun(command);
  m_run.check.host = std::move(host);
  return !declined;
}

std::optional<CheckResult> DiagSession::OnStartCheck() {
  const RegistryLock lock(m_ports.system, {});
  if (RegistryBusy(lock)) return std::nullopt;
  return RunCheck(UserFilesFolder());
}

std::optional<CheckResult> DiagSession::RunCheck(const std::optional<std::string>& undoFolder) {
  const bool confirmed = BeginCheckRun(undoFolder ? RunCommand::check : RunCommand::verifyOnly);
  const AtExit ended([this] { EndRun(); });
  if (!confirmed) return std::nullopt;
  m_run.check.verifyOnly = !undoFolder;
  return CheckRound(undoFolder);
}

CheckResult DiagSession::CheckRound(const std::optional<std::string>& undoFolder) {
  // A round stopped before its result has none, whatever an earlier round of a repair had.
  m_run.result.reset();
  CheckContext ctx{m_ports, m_report, m_run.check};
  const CheckResult result = RunChecks(ctx);
  m_run.result = result;
  m_report.AppendReportLine(0, VerdictSeparator);
  if (!undoFolder) {
    ShowVerdictChangingNothing(result);
  } else if (!ShowVerdict(result, *undoFolder)) {
    return result;  // the report stops where the repair file failed
  }
  m_report.AppendReportLine(0, "");
  m_report.AppendReportLine(0, Say(Text::allProcessesDone));
  return result;
}

RepairRun DiagSession::RunRepair(const std::string& undoFolder) {
  const bool confirmed = BeginCheckRun(RunCommand::repair);
  const AtExit ended([this] { EndRun(); });
  if (!confirmed) return {};
  return RunRepairRounds(m_ports, m_report, m_run.check, undoFolder, [&] { return CheckRound(undoFolder); });
}

bool DiagSession::ShowVerdict(CheckResult result, const std::string& undoFolder) {
  const Verdict verdict = VerdictFor(result);
  std::vector<ActionRecord>& actions = m_run.check.actions;
  std::string movedRepairFile;  // the line that says the repair file went to the documents folder
  if (!verdict.repairFile.empty()) {
    const FileWrite write =
        WriteRepairFile(*RepairFileFor(result), DefaultFilesFolder(), m_ports.files, m_ports.system, m_run.check);
    actions.push_back(ActionRecord::Ended(ActionRecord::Kind::writeRepairFile,
                                          m_ports.files.FullPath(write.path).value_or(write.path), write.code));
    if (!write.Written()) {
      m_repairFileFailure = RepairFileFailureText(write);
      m_view.ShowError(m_repairFileFailure);
      return false;
    }
    movedRepairFile = FileInDocumentsLine(actions.back().target);
  }
  for (const std::string& line : verdict.advice) Advise(0, line);
  if (!movedRepairFile.empty()) Advise(0, movedRepairFile);
  if (verdict.removesKillBitKeys) {
    KillBitRemoval removal = RemoveKillBitKeys(m_ports, undoFolder);
    for (const ReportLine& line : removal.lines) Advise(line.level, line.text);
    actions.insert(actions.end(), removal.actions.begin(), removal.actions.end());
  }
  return true;
}

void DiagSession::ShowVerdictChangingNothing(CheckResult result) {
  const Verdict verdict = VerdictFor(result);
  std::vector<ActionRecord>& withheld = m_run.check.withheld;
  if (!verdict.repairFile.empty()) {
    const std::string name(verdict.repairFile);
    withheld.push_back(
        {ActionRecord::Kind::writeRepairFile, m_ports.files.FullPath(name).value_or(name), false, std::nullopt});
  }
  for (const std::string& line : AdviceChangingNothing(result)) Advise(0, line);
  if (verdict.removesKillBitKeys) {
    for (const std::string& key : KillBitKeyPaths()) {
      Advise(1, key);
      withheld.push_back({ActionRecord::Kind::removeKey, key, false, std::nullopt});
    }
  }
}

void DiagSession::Advise(int level, std::string_view text) {
  m_report.AppendReportLine(level, text);
  m_run.check.advice.emplace_back(text);
}

void DiagSession::OnInstallFolder() {
  const std::string folder = ReadInstallFolder(m_ports.registry).folder;
  // Without a folder the shell would open some default place instead: say so rather than guess.
  if (folder.empty()) {
    m_view.ShowInfo(Say(Text::noInstallFolder));
    return;
  }
  m_ports.shell.Execute("explore", folder, folder);
}

void DiagSession::OnRegistryEditor() { m_ports.shell.Execute("open", "regedit.exe", ""); }

CleanupOutcome DiagSession::OnCleanupRegularUsers() {
  const RegistryLock lock(m_ports.system, {});
  if (RegistryBusy(lock)) return CleanupOutcome::notStarted;
  return ConfirmAndRunCleanup(kRegularUserCleanup, UserFilesFolder()).outcome;
}

CleanupOutcome DiagSession::OnCleanupStandardUsers() {
  const RegistryLock lock(m_ports.system, {});
  if (RegistryBusy(lock)) return CleanupOutcome::notStarted;
  return ConfirmAndRunCleanup(kStandardUserCleanup, UserFilesFolder()).outcome;
}

std::string DiagSession::FolderBeside(const std::string& path) {
  const std::string folder = FolderOf(m_ports.files.FullPath(path).value_or(path));
  return platform::PathAsStored(m_ports.system, folder);
}

CleanupRun DiagSession::RunCleanupBeside(const Cleanup& cleanup, const std::string& reportPath) {
  return ConfirmAndRunCleanup(cleanup, FolderBeside(reportPath));
}

CleanupRun DiagSession::ConfirmAndRunCleanup(const Cleanup& cleanup, const std::string& undoFolder) {
  if (!m_view.ConfirmYesNo(ConfirmationOf(cleanup), Say(cleanup.confirmation))) {
    return {};
  }
  m_report.Clear();
  BeginRun(RunCommand::cleanup);
  const AtExit ended([this] { EndRun(); });
  m_cleanup = &cleanup;
  m_cleanupRun = RunCleanup(cleanup, m_ports, m_report, undoFolder);
  if (m_cleanupRun.outcome == CleanupOutcome::notStarted) m_view.ShowError(m_cleanupRun.notStartedMessage);
  return m_cleanupRun;
}

std::string DiagSession::UserFilesFolder() { return m_ports.shell.DocumentsFolder(); }

std::string DiagSession::StandardReportName() {
  return ReportFileName(m_ports.system.ComputerName(), m_ports.system.Now());
}

std::string DiagSession::StandardReportPath() { return PathIn(DefaultFilesFolder(), StandardReportName()); }

std::string DiagSession::DefaultFilesFolder() {
  const std::string documents = UserFilesFolder();
  const std::optional<std::string> path = m_ports.files.FullPath(StandardReportName());
  if (documents.empty() || !path) return {};
  const std::string current = FolderOf(*path);
  if (!platform::IsSystemFolder(m_ports.system, current) && CanCreateFilesIn(m_ports.files, current)) return {};
  return documents;
}

std::string DiagSession::FileInDocumentsLine(const std::string& path) {
  const std::string documents = UserFilesFolder();
  if (documents.empty() || FolderOf(path) != PathIn(documents, "")) return {};
  const std::optional<std::string> current = m_ports.files.FullPath(StandardReportName());
  return Say(Text::filesInDocuments, {current ? FolderOf(*current) : std::string(), path});
}

FileWrite DiagSession::SaveReportTo(const std::string& path) {
  return WriteFileReplacing(m_ports.files, path, ReportFileBytes(m_report.Text()));
}

FileWrite DiagSession::SaveDocumentTo(const std::string& path, std::optional<int> exitStatus) {
  return WriteFileReplacing(m_ports.files, path, DocumentBytes(exitStatus));
}

std::string DiagSession::DocumentBytes(std::optional<int> exitStatus) const {
  // A run that has not ended (one stopped before its end) lasted until now.
  RunRecord run = m_run;
  if (!run.durationMs) run.durationMs = MillisecondsSince(m_ports.system, run.stamp);
  if (!m_elevatedDocument.empty()) return m_elevatedDocument;
  if (m_cleanup) return RunDocumentBytes(CleanupDocumentOf(run, *m_cleanup, m_cleanupRun, m_report, exitStatus));
  return RunDocumentBytes(CheckDocumentOf(run, m_report, exitStatus));
}

void DiagSession::EndReportWith(std::string_view text) {
  for (std::size_t end; (end = text.find("\r\n")) != std::string_view::npos; text.remove_prefix(end + 2)) {
    m_report.AppendReportLine(0, text.substr(0, end));
  }
  if (!text.empty()) m_report.AppendReportLine(0, text);
}

void DiagSession::OnSaveReport() {
  const std::optional<SaveChoice> chosen = m_view.ChooseSaveFile(StandardReportName());
  if (!chosen) return;
  std::string path = chosen->path;
  const bool json = chosen->fileType == kJsonFileType;
  // The dialog offers the standard name with its .txt: a document chosen as such gets its own ending.
  if (json && path.size() > 4 && platform::EqualsIgnoringCase(path.substr(path.size() - 4), ".txt")) {
    path.replace(path.size() - 4, 4, ".json");
    // The dialog asked about replacing the name it showed, not this one.
    if (m_ports.files.Exists(path) &&
        !m_view.ConfirmYesNo(Question::replaceFile, Say(Text::replaceFileQuestion, {path})))
      return;
  }
  const FileWrite write = json ? SaveDocumentTo(path) : SaveReportTo(path);
  if (!write.Written()) m_view.ShowError(SaveFailureMessage(m_ports.system, write));
}

void DiagSession::OnRepair() {
  if (!RepairNeedsElevation(m_ports.system)) {
    const RegistryLock lock(m_ports.system, {});
    if (!RegistryBusy(lock)) RunRepair(UserFilesFolder());
    return;
  }
  // The elevated program takes the lock itself, waiting within its time limit: this one only asks
  // first, so that the user hears at once of a run that holds it now.
  if (RegistryBusy(RegistryLock(m_ports.system, {}))) return;
  const std::string host = m_view.ReadHost();
  if (host.empty() && !m_view.ConfirmYesNo(Question::runWithoutHost, Say(Text::noHostQuestion))) return;
  // The elevated program's files go where the user and an administrator at the user's side both
  // reach them, and where no protection of the documents folder keeps an unknown program out.
  const std::string local = m_ports.shell.LocalAppDataFolder();
  const std::string folder = local.empty() ? std::string() : PathIn(local, "MendrelDiag");
  if (const long status = folder.empty() ? platform::kErrorPathNotFound : m_ports.files.CreateFolder(folder);
      status != 0 && status != platform::kErrorAlreadyExists) {
    m_view.ShowError(Say(Text::elevatedRepairFolderNotMade, {folder, ReasonText(m_ports.system, status)}));
    return;
  }
  ElevatedRepair repair = RunRepairElevated(m_ports, host, PathIn(folder, StandardReportName()));
  switch (repair.outcome) {
    case ElevatedRepair::Outcome::cancelled:
      m_view.ShowInfo(repair.message);
      return;
    case ElevatedRepair::Outcome::failed:
      m_view.ShowError(repair.message);
      return;
    case ElevatedRepair::Outcome::done:
      break;
  }
  m_report.Clear();
  m_cleanup = nullptr;
  BeginRun(RunCommand::dialog);
  EndReportWith(repair.report);
  m_elevatedDocument = std::move(repair.document);
  CheckAgainAsUser(host);
}

void DiagSession::CheckAgainAsUser(const std::string& host) {
  m_report.AppendReportLine(0, "");
  m_report.AppendReportLine(0, Say(Text::userCheckAfterRepair, {m_ports.system.UserName()}));
  m_run.check.host = host;
  CheckContext ctx{m_ports, m_report, m_run.check};
  const CheckResult result = RunChecks(ctx);
  m_run.result = result;
  m_report.AppendReportLine(0, VerdictSeparator);
  m_report.AppendReportLine(0, result == CheckResult::passed ? Say(Text::userCheckPassed)
                                                             : Say(Text::userCheckFailed, {ResultText(result)}));
  m_report.AppendReportLine(0, "");
  m_report.AppendReportLine(0, Say(Text::allProcessesDone));
  EndRun();
}

void DiagSession::OnCopyReport() {
  if (!m_view.PutOnClipboard(m_report.Text())) {
    m_view.ShowError(Say(Text::copyFailed));
  }
}
