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
#include "report/texts.h"

namespace {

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
    record.actions.push_back(ActionRecord::Ended(change.kind, change.key, change.code, change.value));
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
  if (record.RepairFileNotWritten()) return RepairRun::End::repairFileNotWritten;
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
              Text why) {
  report.AppendReportLine(0, "");
  report.AppendReportLine(0, Say(why));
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
    m_report.AppendReportLine(0, Say(Text::repairWrites, {ResultText(repair.code), RepairFileName(repair.code)}));
    const std::vector<RepairKey> entries = RepairEntries(repair, m_ports.system, m_record);
    const long compared = FindRepairChanges(m_ports.registry, repair.target, entries, &round->changes);
    if (compared == 0 && round->changes.empty()) {
      m_report.AppendReportLine(1, Say(Text::repairNothingToWrite));
      return RepairRun::End::alreadyRight;
    }
    const std::u16string sections = RepairUndoSections(round->changes);
    const FileWrite undone =
        m_undo.ChangeAfter(compared, platform::Utf8ToUtf16(kRegScriptVersion5) + sections + *undoSections,
                           [&] { round->applied = ApplyRepair(m_ports.registry, round->changes); });
    if (!RecordUndo(undone)) return RepairRun::End::undoNotWritten;
    undoSections->insert(0, sections);
    if (RecordChanges(m_report, m_record, round->applied, true)) return std::nullopt;
    return RepairRun::End::writeFailed;
  }

private:
  // The undo file's row in the record and the report: false when it was not written, and so nothing
  // of the round.
  bool RecordUndo(const FileWrite& undo) {
    m_record.actions.push_back(ActionRecord::Ended(ActionRecord::Kind::writeUndoFile, undo.path, undo.code));
    if (!undo.Written()) {
      m_report.AppendReportLine(1, Say(Text::repairUndoNotWritten));
      m_report.AppendReportLine(2, Say(Text::undoFailedFile, {undo.path}));
      m_report.AppendReportLine(2, Say(Text::undoFailedReason, {ReasonText(m_ports.system, undo.code)}));
      return false;
    }
    m_report.AppendReportLine(1, Say(Text::repairUndoFile, {undo.path}));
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
  report.BeginReportSection(Say(Text::repairEndTitle));
  const std::string result = run.result ? ResultText(*run.result) : std::string();
  std::string line;
  switch (run.end) {
    case RepairRun::End::passed:
      line = Say(repaired ? Text::repairEndPassed : Text::repairEndNothingToRepair);
      break;
    case RepairRun::End::noRepair:
      line = Say(Text::repairEndNoRepair, {result});
      break;
    case RepairRun::End::unchanged:
      line = Say(Text::repairEndUnchanged, {result});
      break;
    case RepairRun::End::alreadyRight:
      line = Say(Text::repairEndAlreadyRight, {result});
      break;
    case RepairRun::End::perUserRegistration:
      line = Say(Text::repairEndPerUserRegistration, {result});
      break;
    case RepairRun::End::undoNotWritten:
      line = Say(Text::repairEndUndoNotWritten);
      break;
    case RepairRun::End::writeFailed:
      line = Say(Text::repairEndWriteFailed);
      break;
    case RepairRun::End::declined:
    case RepairRun::End::repairFileNotWritten:  // the report stops where the file failed
      return;
  }
  if (run.takenBack)
    line.append(" ").append(Say(*run.takenBack ? Text::repairEndTakenBack : Text::repairEndNotAllTakenBack));
  report.AppendReportLine(0, line);
  if (!run.undoFile.empty()) {
    report.AppendReportLine(0, Say(Text::repairUndoFile, {run.undoFile}));
    report.AppendReportLine(0, Say(Text::repairRestore));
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
        report.BeginReportSection(Say(Text::repairTitle));
        run.takenBack = TakeBack(ports, report, record, *last, Text::repairTakeBackUnchanged);
      }
      break;
    }
    report.BeginReportSection(Say(Text::repairTitle));
    last.reset();
    if (const RepairFile* file = RepairFileFor(result)) {
      if (const std::optional<RepairRun::End> end =
              RepairRound(ports, report, record, undo).Apply(*file, &undoSections, &last.emplace())) {
        run.end = *end;
        if (run.end == RepairRun::End::writeFailed) {
          run.takenBack = TakeBack(ports, report, record, *last, Text::repairTakeBackWriteFailed);
        }
        break;
      }
    } else {
      // The check round removes the kill-bit keys itself: the round after it is the repair.
      report.AppendReportLine(0, Say(Text::repairKillBitRemovedByCheck, {ResultText(result)}));
    }
    report.AppendReportLine(0, "");
    report.AppendReportLine(0, Say(Text::repairCheckAgain));
    CheckRecord next;
    next.host = std::move(record.host);
    next.actions = std::move(record.actions);
    record = std::move(next);
  }
  if (undo.Written()) run.undoFile = undo.Path();
  ReportEnd(report, run, !tried.empty());
  return run;
}
