#include "session/diag_session.h"

#include <set>
#include <string_view>

#include "checks/check_sequence.h"
#include "checks/installation_checks.h"
#include "checks/verdict.h"
#include "platform/ascii.h"
#include "platform/system_folder.h"
#include "repair/cleanup_lists.h"
#include "repair/kill_bit.h"
#include "repair/registry_repair.h"
#include "repair/repair_files.h"
#include "repair/undo_file.h"
#include "report/error_text.h"
#include "report/report_file.h"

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

}  // namespace

void DiagSession::BeginRun() {
  m_run = {};
  m_elevatedDocument.clear();
  m_run.stamp = StampRunStart(m_ports.system);
  m_run.computerName = m_ports.system.ComputerName();
  m_run.machine = ReadMachineFacts(m_ports);
}

void DiagSession::EndRun() { m_run.durationMs = MillisecondsSince(m_ports.system, m_run.stamp); }

bool DiagSession::BeginCheckRun() {
  m_report.Clear();
  m_cleanup = nullptr;
  std::string host = m_view.ReadHost();
  const bool declined = host.empty() && !m_view.ConfirmYesNo(Question::runWithoutHost, std::string(kNoHostQuestion));
  // Declined, it is still a run of its own: nothing of the one before stays with it.
  BeginRun();
  m_run.check.host = std::move(host);
  return !declined;
}

std::optional<CheckResult> DiagSession::OnStartCheck() {
  const bool confirmed = BeginCheckRun();
  const AtExit ended([this] { EndRun(); });
  if (!confirmed) return std::nullopt;
  return CheckRound();
}

CheckResult DiagSession::CheckRound() {
  CheckContext ctx{m_ports, m_report, m_run.check};
  const CheckResult result = RunChecks(ctx);
  m_run.result = result;
  m_report.AppendReportLine(0, VerdictSeparator);
  ShowVerdict(result);
  m_report.AppendReportLine(0, "");
  m_report.AppendReportLine(0, "모든 검사 프로세스가 완료되었습니다.");
  return result;
}

namespace {

constexpr std::string_view kRepairTitle = "레지스트리 수리";
constexpr std::string_view kRepairEndTitle = "레지스트리 수리 결과";

// "5 (프로토콜 모듈 등록 오류)": a result as people read it.
std::string ResultText(CheckResult result) {
  const CheckResultInfo& info = kCheckResults[CodeOf(result) - CodeOf(CheckResult::serverTestFailed)];
  return std::to_string(CodeOf(result)) + " (" + std::string(info.meaning) + ")";
}

// A write's line: the key, or the value as a registry script sets it, then its tag and, for a
// failure other than a denial, the registry's code.
std::string WriteLine(const RepairWrite& write) {
  std::string line = !write.value       ? write.key
                     : write.value->empty() ? "@=\"" + write.text + "\""
                                            : "\"" + *write.value + "\"=\"" + write.text + "\"";
  line.append(write.code == 0 ? " [성공]" : write.code == platform::kErrorAccessDenied ? " [권한없슴]" : " [실패]");
  if (write.code != 0 && write.code != platform::kErrorAccessDenied) {
    line.append(" Error Code : ").append(std::to_string(write.code));
  }
  return line;
}

}  // namespace

RepairRun DiagSession::RunRepair(const std::string& undoFolder) {
  RepairRun repair;
  const bool confirmed = BeginCheckRun();
  const AtExit ended([this] { EndRun(); });
  if (!confirmed) return repair;
  std::set<CheckResult> seen;  // each round's result: one that comes back was not mended
  std::u16string undoSections;
  for (;;) {
    const CheckResult result = CheckRound();
    repair.result = result;
    const RepairFile* file = RepairFileFor(result);
    if (result == CheckResult::passed) {
      repair.end = RepairRun::End::passed;
    } else if (!seen.insert(result).second) {
      repair.end = RepairRun::End::unchanged;
    } else if (file == nullptr && result != CheckResult::killBitSet) {
      repair.end = RepairRun::End::noRepair;
    } else {
      m_report.BeginReportSection(kRepairTitle);
      if (file == nullptr) {
        // The check run removes the kill-bit keys itself: the check after it is the repair.
        m_report.AppendReportLine(0, "검사 결과 " + ResultText(result) + " : 검사에서 Kill bit 키를 지웠습니다.");
      } else if (!ApplyRepairRound(*file, undoFolder, &undoSections, &repair)) {
        break;
      }
      m_report.AppendReportLine(0, "");
      m_report.AppendReportLine(0, "다시 검사합니다.");
      CheckRecord next;
      next.host = std::move(m_run.check.host);
      next.actions = std::move(m_run.check.actions);
      m_run.check = std::move(next);
      continue;
    }
    break;
  }
  m_report.BeginReportSection(kRepairEndTitle);
  switch (repair.end) {
    case RepairRun::End::passed:
      m_report.AppendReportLine(0, seen.empty() ? "***** 검사를 모두 통과하여 수리할 것이 없습니다."
                                                : "***** 레지스트리를 수리하여 검사를 모두 통과했습니다.");
      break;
    case RepairRun::End::noRepair:
      m_report.AppendReportLine(0, "***** 검사 결과 " + ResultText(*repair.result) +
                                       "는 레지스트리 수리로 고칠 수 없습니다. 위의 안내를 따르시기 바랍니다.");
      break;
    case RepairRun::End::unchanged:
      m_report.AppendReportLine(0, "***** 수리한 뒤에도 검사 결과가 " + ResultText(*repair.result) +
                                       "로 같아 수리를 멈췄습니다.");
      break;
    case RepairRun::End::undoNotWritten:
      m_report.AppendReportLine(0, "***** 수리 전 레지스트리 백업 파일을 만들지 못하여 더 수리하지 않았습니다.");
      break;
    case RepairRun::End::writeFailed:
      m_report.AppendReportLine(0, "***** 레지스트리에 쓰지 못한 값이 있어 수리를 멈췄습니다.");
      break;
    case RepairRun::End::declined:
      break;
  }
  if (!repair.undoFile.empty()) {
    m_report.AppendReportLine(0, "수리 전 레지스트리 백업 파일 : ", repair.undoFile);
    m_report.AppendReportLine(0, "이 파일을 레지스트리에 등록하면 수리 전 상태로 복원됩니다.");
  }
  return repair;
}

bool DiagSession::ApplyRepairRound(const RepairFile& repair, const std::string& undoFolder,
                                   std::u16string* undoSections, RepairRun* run) {
  m_report.AppendReportLine(0, "검사 결과 " + ResultText(repair.code) + " : 레지스트리 파일 \"" +
                                   std::string(RepairFileName(repair.code)) + "\"의 내용을 레지스트리에 씁니다.");
  const std::vector<RepairKey> entries = RepairEntries(repair, m_ports.system, m_run.check);
  std::vector<ActionRecord>& actions = m_run.check.actions;

  // No write before the undo file holds what it changes, ahead of the earlier rounds' sections.
  std::u16string sections;
  long status = RepairUndoSections(m_ports.registry, entries, &sections);
  std::string path = run->undoFile;
  if (status == 0) {
    const std::string bytes = UndoFileBytes(std::u16string(kUndoVersionLine) + sections + *undoSections);
    if (!run->undoFile.empty()) {
      status = WriteFileReplacing(m_ports.files, run->undoFile, bytes);  // this run's own file
    } else if (undoFolder.empty()) {
      status = platform::kErrorPathNotFound;
      path = UndoFileName("repair", m_ports.system.ComputerName(), m_ports.system.Now());
    } else {
      path = PathIn(undoFolder, UndoFileName("repair", m_ports.system.ComputerName(), m_ports.system.Now()));
      status = WriteNewFile(m_ports.files, path, bytes, &path);
    }
  }
  actions.push_back({ActionRecord::Kind::writeUndoFile, path, status == 0,
                     status == 0 ? std::nullopt : std::optional<long>(status)});
  if (status != 0) {
    m_report.AppendReportLine(1, "수리 전 레지스트리 백업 파일을 만들지 못했습니다.");
    m_report.AppendReportLine(2, "파일 : ", path);
    m_report.AppendReportLine(2, "사유 : ", ReasonText(m_ports.system, status));
    run->end = RepairRun::End::undoNotWritten;
    return false;
  }
  run->undoFile = path;
  undoSections->insert(0, sections);
  m_report.AppendReportLine(1, "수리 전 레지스트리 백업 파일 : ", path);

  for (const RepairWrite& write : ApplyRepair(m_ports.registry, entries)) {
    m_report.AppendReportLine(write.value ? 2 : 1, WriteLine(write));
    actions.push_back({write.value ? ActionRecord::Kind::setValue : ActionRecord::Kind::createKey, write.key,
                       write.code == 0, write.code == 0 ? std::nullopt : std::optional<long>(write.code),
                       write.value});
    if (write.code != 0) {
      run->end = RepairRun::End::writeFailed;
      return false;
    }
  }
  return true;
}

void DiagSession::ShowVerdict(CheckResult result) {
  const Verdict verdict = VerdictFor(result);
  std::vector<ActionRecord>& actions = m_run.check.actions;
  if (!verdict.repairFile.empty()) {
    const std::string name(verdict.repairFile);
    actions.push_back({ActionRecord::Kind::writeRepairFile, m_ports.files.FullPath(name).value_or(name), false, std::nullopt});
    try {
      WriteRepairFile(*RepairFileFor(result), m_ports.files, m_ports.system, m_run.check);
    } catch (const FileError& error) {
      actions.back().error = error.SystemCode();
      throw;
    }
    actions.back().done = true;
  }
  for (const std::string& line : verdict.advice) Advise(0, line);
  if (verdict.removesKillBitKeys) {
    KillBitRemoval removal = RemoveKillBitKeys(m_ports.registry);
    for (const ReportLine& line : removal.lines) Advise(line.level, line.text);
    actions.insert(actions.end(), removal.actions.begin(), removal.actions.end());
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
    m_view.ShowInfo("CALYRA Web 7.0 클라이언트의 설치 폴더를 찾을 수 없습니다.");
    return;
  }
  m_ports.shell.Execute("explore", folder, folder);
}

void DiagSession::OnRegistryEditor() { m_ports.shell.Execute("open", "regedit.exe", ""); }

CleanupOutcome DiagSession::OnCleanupRegularUsers() {
  return ConfirmAndRunCleanup(kRegularUserCleanup, m_ports.shell.DocumentsFolder()).outcome;
}

CleanupOutcome DiagSession::OnCleanupStandardUsers() {
  return ConfirmAndRunCleanup(kStandardUserCleanup, m_ports.shell.DocumentsFolder()).outcome;
}

std::string DiagSession::FolderBeside(const std::string& path) {
  const std::string folder = FolderOf(m_ports.files.FullPath(path).value_or(path));
  return platform::PathAsStored(m_ports.system, folder);
}

CleanupRun DiagSession::RunCleanupBeside(const Cleanup& cleanup, const std::string& reportPath) {
  return ConfirmAndRunCleanup(cleanup, FolderBeside(reportPath));
}

CleanupRun DiagSession::ConfirmAndRunCleanup(const Cleanup& cleanup, const std::string& undoFolder) {
  if (!m_view.ConfirmYesNo(ConfirmationOf(cleanup), std::string(cleanup.confirmation))) {
    return {};
  }
  m_report.Clear();
  BeginRun();
  const AtExit ended([this] { EndRun(); });
  m_cleanup = &cleanup;
  m_cleanupRun = RunCleanup(cleanup, m_ports, m_report, undoFolder);
  if (m_cleanupRun.outcome == CleanupOutcome::notStarted) m_view.ShowError(m_cleanupRun.notStartedMessage);
  return m_cleanupRun;
}

std::string DiagSession::StandardReportName() {
  return ReportFileName(m_ports.system.ComputerName(), m_ports.system.Now());
}

std::string DiagSession::StandardReportPathWithUndo() {
  const std::string name = StandardReportName();
  const std::string documents = m_ports.shell.DocumentsFolder();
  const std::optional<std::string> path = m_ports.files.FullPath(name);
  if (documents.empty() || !path || !platform::IsSystemFolder(m_ports.system, FolderOf(*path))) return name;
  return PathIn(documents, name);
}

std::string DiagSession::SaveReportTo(const std::string& path) {
  return SaveReport(m_ports.files, m_ports.system, path, m_report.Text());
}

std::string DiagSession::SaveDocumentTo(const std::string& path, std::optional<int> exitStatus) {
  return SaveBytes(m_ports.files, m_ports.system, path, DocumentBytes(exitStatus));
}

std::string DiagSession::DocumentBytes(std::optional<int> exitStatus) const {
  // A run that has not ended (one stopped before its end) lasted until now.
  RunRecord run = m_run;
  if (!run.durationMs) run.durationMs = MillisecondsSince(m_ports.system, run.stamp);
  if (!m_elevatedDocument.empty()) return m_elevatedDocument;
  return m_cleanup ? CleanupDocumentBytes(run, *m_cleanup, m_cleanupRun, m_report, exitStatus)
                   : ReportDocumentBytes(run, m_report, exitStatus);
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
        !m_view.ConfirmYesNo(Question::replaceFile, path + " 파일이 이미 있습니다. 바꾸시겠습니까?"))
      return;
  }
  const std::string failure = json ? SaveDocumentTo(path) : SaveReportTo(path);
  if (!failure.empty()) m_view.ShowError(failure);
}

namespace {

// text as one argument of a command line that CommandLineToArgvW splits: in quotes, each quote and
// the backslashes before it, or before the closing quote, escaped.
std::string QuotedArgument(std::string_view text) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, '\\');
  quoted.push_back('"');
  return quoted;
}

}  // namespace

void DiagSession::OnRepair() {
  if (m_ports.system.Elevated() == true) {
    RunRepair(m_ports.shell.DocumentsFolder());
    return;
  }
  const std::string host = m_view.ReadHost();
  if (host.empty() && !m_view.ConfirmYesNo(Question::runWithoutHost, std::string(kNoHostQuestion))) return;
  const std::string documents = m_ports.shell.DocumentsFolder();
  if (documents.empty()) {
    m_view.ShowError("문서 폴더를 찾을 수 없어 레지스트리를 수리하지 않았습니다.");
    return;
  }
  const std::string report = PathIn(documents, StandardReportName());
  const std::string document = report.substr(0, report.size() - 4) + ".json";
  std::string parameters = "/repair";
  if (!host.empty()) parameters.append(" ").append(QuotedArgument(host));
  parameters.append(" /out ").append(QuotedArgument(report)).append(" /json ").append(QuotedArgument(document));

  const platform::Shell::Run run = m_ports.shell.RunElevated(parameters);
  if (run.error == platform::kErrorCancelled) {
    m_view.ShowInfo("관리자 권한을 허용하지 않아 레지스트리를 수리하지 않았습니다. 바뀐 것은 없습니다.");
    return;
  }
  if (run.error != 0) {
    m_view.ShowError("레지스트리 수리를 관리자 권한으로 시작하지 못했습니다.\r\n사유 : " +
                     ReasonText(m_ports.system, run.error));
    return;
  }
  std::string text;
  std::string bytes;
  for (const auto& [path, into] : {std::pair{&report, &text}, std::pair{&document, &bytes}}) {
    if (const long status = m_ports.files.Read(*path, into); status != 0) {
      m_view.ShowError("레지스트리 수리의 결과를 읽지 못했습니다. 종료 코드 : " + std::to_string(run.exitStatus) +
                       "\r\n파일 : " + *path + "\r\n사유 : " + ReasonText(m_ports.system, status));
      return;
    }
  }
  m_report.Clear();
  m_cleanup = nullptr;
  BeginRun();
  EndReportWith(ReportOfFile(text));
  m_elevatedDocument = std::move(bytes);
}

void DiagSession::OnCopyReport() {
  if (!m_view.PutOnClipboard(m_report.Text())) {
    m_view.ShowError("보고서를 클립보드에 복사하지 못했습니다. 다른 프로그램이 클립보드를 쓰고 있다면 잠시 후 다시 시도하세요.");
  }
}
