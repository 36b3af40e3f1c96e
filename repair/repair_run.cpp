#include "repair/repair_run.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/component_catalogue.h"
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

// A change's line: the key, or the value as a registry script sets or removes it, then its tag and,
// for a failure other than a denial, the registry's code.
std::string ChangeLine(const RegistryChange& change) {
  const std::string name = !change.value || change.value->empty() ? "@" : "\"" + *change.value + "\"";
  std::string line;
  switch (change.kind) {
    case ActionRecord::Kind::setValue:
      line = name + "=\"" + change.text + "\"";
      break;
    case ActionRecord::Kind::restoreValue:
      line = change.key + " : " + change.text;
      break;
    case ActionRecord::Kind::removeValue:
      line = change.key + " : " + name + "=-";
      break;
    case ActionRecord::Kind::removeKey:
      line = "[-" + change.key + "]";
      break;
    default:
      line = change.key;
  }
  const std::string_view tag = ChangeTag(change.code == 0, change.code);
  line.append(" ").append(tag);
  if (tag == kChangeFailed) line.append(" ").append(ErrorCodeText(change.code));
  return line;
}

// Each change into the report, a value below its key, and into the record.
bool RecordChanges(ReportLog& report, CheckRecord& record, std::span<const RegistryChange> changes, bool valuesBelow) {
  bool all = true;
  for (const RegistryChange& change : changes) {
    report.AppendReportLine(valuesBelow && change.kind == ActionRecord::Kind::setValue ? 2 : 1, ChangeLine(change));
    record.actions.push_back({change.kind, change.key, change.code == 0,
                              change.code == 0 ? std::nullopt : std::optional<long>(change.code), change.value});
    all = all && change.code == 0;
  }
  return all;
}

// Whether the registration that the result blames was read, in part or whole, from the user's own
// classes: the machine's, which the repair writes, stays hidden behind it for this user.
bool BlamesPerUserRegistration(CheckResult result, const CheckRecord& record) {
  if (result == CheckResult::protocolHandlerBroken) return record.protocolHandlerPerUser == true;
  for (std::size_t row = 0; row < kComponentCount; ++row) {
    const ComponentRecord& component = record.components[row];
    if (ComponentCatalogue[row].registrationCode == result && component.status != ComponentStatus::ok &&
        component.perUserRegistration == true) {
      return true;
    }
  }
  return false;
}

// Where a round with this result ends the repair; nothing when its repair is to be applied. tried
// holds the results of the rounds that repaired: one that comes back was not mended. A round that
// kept the kill bit for want of its undo file ends it there.
std::optional<RepairRun::End> EndAfter(CheckResult result, const CheckRecord& record, std::set<CheckResult>& tried) {
  if (result == CheckResult::passed) return RepairRun::End::passed;
  if (record.UndoFileNotWritten()) return RepairRun::End::undoNotWritten;
  if (BlamesPerUserRegistration(result, record)) return RepairRun::End::perUserRegistration;
  if (!tried.insert(result).second) return RepairRun::End::unchanged;
  if (RepairFileFor(result) == nullptr && result != CheckResult::killBitSet) return RepairRun::End::noRepair;
  return std::nullopt;
}

// What a round wrote, for its take-back.
struct AppliedRound {
  RepairChanges changes;
  std::vector<RegistryChange> applied;
};

// Takes the round back, with why first: whether every change went back.
bool TakeBack(const platform::Ports& ports, ReportLog& report, CheckRecord& record, const AppliedRound& round,
              std::string_view why) {
  report.AppendReportLine(0, "");
  report.AppendReportLine(0, std::string(why) + " 이번 수리에서 바꾼 것을 되돌립니다.");
  return RecordChanges(report, record, TakeBackRepair(ports.registry, round.changes, round.applied), false);
}

// One round's repair: the keys and values that differ from the registry; their undo text into the
// run's undo file, ahead of the earlier rounds' sections; then their writes. Where the repair stops,
// the end; nothing when every write went through.
class RepairRound {
public:
  RepairRound(const platform::Ports& ports, ReportLog& report, CheckRecord& record, RunUndoFile& undo)
      : m_ports(ports), m_report(report), m_record(record), m_undo(undo) {}

  std::optional<RepairRun::End> Apply(const RepairFile& repair, std::u16string* undoSections, AppliedRound* round) {
    m_report.AppendReportLine(0, "검사 결과 " + ResultText(repair.code) + " : 레지스트리 파일 \"" +
                                     std::string(RepairFileName(repair.code)) + "\"의 내용을 레지스트리에 씁니다.");
    const std::vector<RepairKey> entries = RepairEntries(repair, m_ports.system, m_record);
    const long compared = FindRepairChanges(m_ports.registry, repair.target, entries, &round->changes);
    if (compared == 0 && round->changes.empty()) {
      m_report.AppendReportLine(1, "레지스트리에 이 내용이 이미 모두 있어 쓸 것이 없습니다.");
      return RepairRun::End::alreadyRight;
    }
    const std::u16string sections = RepairUndoSections(round->changes);
    const long undone =
        m_undo.ChangeAfter(compared, platform::Utf8ToUtf16(kRegScriptVersion5) + sections + *undoSections,
                           [&] { round->applied = ApplyRepair(m_ports.registry, round->changes); });
    if (!RecordUndo(undone)) return RepairRun::End::undoNotWritten;
    undoSections->insert(0, sections);
    if (RecordChanges(m_report, m_record, round->applied, true)) return std::nullopt;
    return RepairRun::End::writeFailed;
  }

private:
  // The undo file's row in the record and the report: false when it was not written (status), and
  // so nothing of the round.
  bool RecordUndo(long status) {
    const std::string path = m_undo.Path();
    m_record.actions.push_back({ActionRecord::Kind::writeUndoFile, path, status == 0,
                                status == 0 ? std::nullopt : std::optional<long>(status)});
    if (status != 0) {
      m_report.AppendReportLine(1, "수리 전 레지스트리 백업 파일을 만들지 못했습니다.");
      m_report.AppendReportLine(2, "파일 : ", path);
      m_report.AppendReportLine(2, "사유 : ", ReasonText(m_ports.system, status));
      return false;
    }
    m_report.AppendReportLine(1, "수리 전 레지스트리 백업 파일 : ", path);
    return true;
  }

  const platform::Ports& m_ports;
  ReportLog& m_report;
  CheckRecord& m_record;
  RunUndoFile& m_undo;
};

// The repair's last section: how it ended (repaired: some round wrote a repair) and, when it wrote
// one, its undo file.
void ReportEnd(ReportLog& report, const RepairRun& run, bool repaired) {
  report.BeginReportSection(kRepairEndTitle);
  std::string line;
  switch (run.end) {
    case RepairRun::End::passed:
      line = repaired ? "***** 레지스트리를 수리하여 검사를 모두 통과했습니다." : "***** 검사를 모두 통과하여 수리할 것이 없습니다.";
      break;
    case RepairRun::End::noRepair:
      line = "***** 검사 결과 " + ResultText(*run.result) + "는 레지스트리 수리로 고칠 수 없습니다. 위의 안내를 따르시기 바랍니다.";
      break;
    case RepairRun::End::unchanged:
      line = "***** 수리한 뒤에도 검사 결과가 " + ResultText(*run.result) + "로 같아 수리를 멈췄습니다.";
      break;
    case RepairRun::End::alreadyRight:
      line = "***** 검사 결과 " + ResultText(*run.result) +
             "의 레지스트리 등록은 이미 수리할 내용과 같아 아무것도 쓰지 않았습니다. 모듈이 설치되고 "
             "등록되어 있지만 만들 수 없으니 클라이언트를 다시 설치하시기 바랍니다.";
      break;
    case RepairRun::End::perUserRegistration:
      line = "***** 검사 결과 " + ResultText(*run.result) +
             "의 등록에는 이 사용자만의 등록(HKEY_CURRENT_USER\\Software\\Classes)이 있어 컴퓨터 전체의 등록을 "
             "가리므로, 컴퓨터 전체의 등록을 고쳐도 소용이 없어 수리하지 않았습니다. 이 사용자로 표준 사용자 "
             "정리(/cleanup standard)를 실행한 뒤 다시 검사하시기 바랍니다.";
      break;
    case RepairRun::End::undoNotWritten:
      line = "***** 수리 전 레지스트리 백업 파일을 만들지 못하여 더 수리하지 않았습니다.";
      break;
    case RepairRun::End::writeFailed:
      line = "***** 레지스트리에 쓰지 못한 값이 있어 수리를 멈췄습니다.";
      break;
    case RepairRun::End::declined:
      return;
  }
  if (run.takenBack) {
    line += *run.takenBack ? " 그 수리에서 바꾼 것은 되돌렸습니다."
                           : " 그 수리에서 바꾼 것을 모두 되돌리지는 못했습니다: 아래 백업 파일로 되돌리시기 바랍니다.";
  }
  report.AppendReportLine(0, line);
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
  RunUndoFile undo(ports, "repair", undoFolder);
  std::u16string undoSections;
  std::optional<AppliedRound> last;  // the round before this check, while it may have to be taken back
  for (;;) {
    const CheckResult result = checkRound();
    run.result = result;
    if (const std::optional<RepairRun::End> end = EndAfter(result, record, tried)) {
      run.end = *end;
      if (run.end == RepairRun::End::unchanged && last) {
        report.BeginReportSection(kRepairTitle);
        run.takenBack = TakeBack(ports, report, record, *last, "수리한 뒤에도 검사 결과가 같아");
      }
      break;
    }
    report.BeginReportSection(kRepairTitle);
    last.reset();
    if (const RepairFile* file = RepairFileFor(result)) {
      if (const std::optional<RepairRun::End> end =
              RepairRound(ports, report, record, undo).Apply(*file, &undoSections, &last.emplace())) {
        run.end = *end;
        if (run.end == RepairRun::End::writeFailed) {
          run.takenBack = TakeBack(ports, report, record, *last, "쓰지 못한 값이 있어");
        }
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
  if (undo.Written()) run.undoFile = undo.Path();
  ReportEnd(report, run, !tried.empty());
  return run;
}
