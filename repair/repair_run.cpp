#include "repair/repair_run.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/verdict.h"
#include "platform/error_codes.h"
#include "platform/unicode.h"
#include "repair/reg_script.h"
#include "repair/registry_repair.h"
#include "repair/repair_files.h"
#include "repair/undo_file.h"
#include "report/error_text.h"
#include "report/report_file.h"

namespace {

constexpr std::string_view kRepairTitle = "레지스트리 수리";
constexpr std::string_view kRepairEndTitle = "레지스트리 수리 결과";

// "5 (프로토콜 모듈 등록 오류)": a result as people read it.
std::string ResultText(CheckResult result) {
  const CheckResultInfo& info = kCheckResults[CodeOf(result) - CodeOf(CheckResult::serverTestFailed)];
  return std::to_string(CodeOf(result)) + " (" + std::string(info.meaning) + ")";
}

// A write's line: the key, or the value as a registry script sets it, then its tag and, for a failure
// other than a denial, the registry's code.
std::string WriteLine(const RepairWrite& write) {
  std::string line = !write.value           ? write.key
                     : write.value->empty() ? "@=\"" + write.text + "\""
                                            : "\"" + *write.value + "\"=\"" + write.text + "\"";
  const std::string_view tag = ChangeTag(write.code == 0, write.code);
  line.append(" ").append(tag);
  if (tag == kChangeFailed) line.append(" ").append(ErrorCodeText(write.code));
  return line;
}

// Where a round with this result ends the repair; nothing when its repair is to be applied. tried
// holds the results of the rounds that repaired: one that comes back was not mended. A round that
// kept the kill bit for want of its undo file ends it there.
std::optional<RepairRun::End> EndAfter(CheckResult result, const CheckRecord& record, std::set<CheckResult>& tried) {
  if (result == CheckResult::passed) return RepairRun::End::passed;
  if (record.UndoFileNotWritten()) return RepairRun::End::undoNotWritten;
  if (!tried.insert(result).second) return RepairRun::End::unchanged;
  if (RepairFileFor(result) == nullptr && result != CheckResult::killBitSet) return RepairRun::End::noRepair;
  return std::nullopt;
}

// One round's repair: its undo text into the run's undo file, ahead of the earlier rounds' sections,
// then its writes. Where the repair stops, the end; nothing when every write went through.
class RepairRound {
public:
  RepairRound(const platform::Ports& ports, ReportLog& report, CheckRecord& record, RepairRun& run)
      : m_ports(ports), m_report(report), m_record(record), m_run(run) {}

  std::optional<RepairRun::End> Apply(const RepairFile& repair, const std::string& undoFolder,
                                      std::u16string* undoSections) {
    m_report.AppendReportLine(0, "검사 결과 " + ResultText(repair.code) + " : 레지스트리 파일 \"" +
                                     std::string(RepairFileName(repair.code)) + "\"의 내용을 레지스트리에 씁니다.");
    const std::vector<RepairKey> entries = RepairEntries(repair, m_ports.system, m_record);
    if (!WriteUndo(entries, undoFolder, undoSections)) return RepairRun::End::undoNotWritten;
    for (const RepairWrite& write : ApplyRepair(m_ports.registry, entries)) {
      m_report.AppendReportLine(write.value ? 2 : 1, WriteLine(write));
      m_record.actions.push_back({write.value ? ActionRecord::Kind::setValue : ActionRecord::Kind::createKey, write.key,
                                  write.code == 0, write.code == 0 ? std::nullopt : std::optional<long>(write.code),
                                  write.value});
      if (write.code != 0) return RepairRun::End::writeFailed;
    }
    return std::nullopt;
  }

private:
  // No write before the undo file holds what it changes: false when it could not be written.
  bool WriteUndo(const std::vector<RepairKey>& entries, const std::string& undoFolder, std::u16string* undoSections) {
    std::u16string sections;
    long status = RepairUndoSections(m_ports.registry, entries, &sections);
    std::string path = m_run.undoFile;
    if (status == 0) {
      const std::string bytes = UndoFileBytes(platform::Utf8ToUtf16(kRegScriptVersion5) + sections + *undoSections);
      if (!m_run.undoFile.empty()) {
        status = WriteFileReplacing(m_ports.files, m_run.undoFile, bytes);  // this run's own file
      } else if (undoFolder.empty()) {
        status = platform::kErrorPathNotFound;
        path = UndoFileName("repair", m_ports.system.ComputerName(), m_ports.system.Now());
      } else {
        path = PathIn(undoFolder, UndoFileName("repair", m_ports.system.ComputerName(), m_ports.system.Now()));
        status = WriteNewFile(m_ports.files, path, bytes, &path);
      }
    }
    m_record.actions.push_back({ActionRecord::Kind::writeUndoFile, path, status == 0,
                                status == 0 ? std::nullopt : std::optional<long>(status)});
    if (status != 0) {
      m_report.AppendReportLine(1, "수리 전 레지스트리 백업 파일을 만들지 못했습니다.");
      m_report.AppendReportLine(2, "파일 : ", path);
      m_report.AppendReportLine(2, "사유 : ", ReasonText(m_ports.system, status));
      return false;
    }
    m_run.undoFile = path;
    undoSections->insert(0, sections);
    m_report.AppendReportLine(1, "수리 전 레지스트리 백업 파일 : ", path);
    return true;
  }

  const platform::Ports& m_ports;
  ReportLog& m_report;
  CheckRecord& m_record;
  RepairRun& m_run;
};

// The repair's last section: how it ended (repaired: some round wrote a repair) and, when it wrote
// one, its undo file.
void ReportEnd(ReportLog& report, const RepairRun& run, bool repaired) {
  report.BeginReportSection(kRepairEndTitle);
  switch (run.end) {
    case RepairRun::End::passed:
      report.AppendReportLine(0, repaired ? "***** 레지스트리를 수리하여 검사를 모두 통과했습니다."
                                          : "***** 검사를 모두 통과하여 수리할 것이 없습니다.");
      break;
    case RepairRun::End::noRepair:
      report.AppendReportLine(0, "***** 검사 결과 " + ResultText(*run.result) +
                                     "는 레지스트리 수리로 고칠 수 없습니다. "
                                     "위의 안내를 따르시기 바랍니다.");
      break;
    case RepairRun::End::unchanged:
      report.AppendReportLine(
          0, "***** 수리한 뒤에도 검사 결과가 " + ResultText(*run.result) + "로 같아 수리를 멈췄습니다.");
      break;
    case RepairRun::End::undoNotWritten:
      report.AppendReportLine(0,
                              "***** 수리 전 레지스트리 백업 파일을 만들지 "
                              "못하여 더 수리하지 않았습니다.");
      break;
    case RepairRun::End::writeFailed:
      report.AppendReportLine(0, "***** 레지스트리에 쓰지 못한 값이 있어 수리를 멈췄습니다.");
      break;
    case RepairRun::End::declined:
      break;
  }
  if (!run.undoFile.empty()) {
    report.AppendReportLine(0, "수리 전 레지스트리 백업 파일 : ", run.undoFile);
    report.AppendReportLine(0, "이 파일을 레지스트리에 등록하면 수리 전 상태로 복원됩니다.");
  }
}

}  // namespace

RepairRun RunRepairRounds(const platform::Ports& ports, ReportLog& report, CheckRecord& record,
                          const std::string& undoFolder, const CheckRound& checkRound) {
  RepairRun run;
  std::set<CheckResult> tried;
  std::u16string undoSections;
  for (;;) {
    const CheckResult result = checkRound();
    run.result = result;
    if (const std::optional<RepairRun::End> end = EndAfter(result, record, tried)) {
      run.end = *end;
      break;
    }
    report.BeginReportSection(kRepairTitle);
    if (const RepairFile* file = RepairFileFor(result)) {
      if (const std::optional<RepairRun::End> end =
              RepairRound(ports, report, record, run).Apply(*file, undoFolder, &undoSections)) {
        run.end = *end;
        break;
      }
    } else {
      // The check round removes the kill-bit keys itself: the round after it is the repair.
      report.AppendReportLine(0, "검사 결과 " + ResultText(result) + " : 검사에서 Kill bit 키를 지웠습니다.");
    }
    report.AppendReportLine(0, "");
    report.AppendReportLine(0, "다시 검사합니다.");
    CheckRecord next;
    next.host = std::move(record.host);
    next.actions = std::move(record.actions);
    record = std::move(next);
  }
  ReportEnd(report, run, !tried.empty());
  return run;
}
