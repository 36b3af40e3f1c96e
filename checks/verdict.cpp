#include "checks/verdict.h"

#include "report/texts.h"

namespace {

// One row per code that gets a verdict; any other code gets none. A code with a repair file gets
// a line that names it.
struct VerdictRow {
  CheckResult result;
  Text line;
  std::string_view repairFile = {};
  bool removesKillBitKeys = false;
};

constexpr VerdictRow kVerdicts[] = {
    {.result = CheckResult::serverTestFailed, .line = Text::verdictServerTestFailed},
    {.result = CheckResult::notInstalled, .line = Text::verdictNotInstalled},
    {.result = CheckResult::protocolHandlerBroken,
     .line = Text::verdictRegisterRepairFile,
     .repairFile = "PROTOCOL_Handler.reg"},
    {.result = CheckResult::updaterNotRegistered,
     .line = Text::verdictRegisterRepairFile,
     .repairFile = "VelUpdCtl.reg"},
    {.result = CheckResult::interfaceNotRegistered,
     .line = Text::verdictRegisterRepairFile,
     .repairFile = "VeltoraWebIface_CLSID.reg"},
    {.result = CheckResult::protocolModuleNotRegistered,
     .line = Text::verdictRegisterRepairFileBlankInQuotes,
     .repairFile = "VeltoraWebCore_CLSID.reg"},
    {.result = CheckResult::trayAgentNotRegistered,
     .line = Text::verdictRegisterRepairFileBlankInQuotes,
     .repairFile = "VeltoraWebTray_CLSID.reg"},
    {.result = CheckResult::networkFiltered, .line = Text::verdictNetworkFiltered},
    {.result = CheckResult::killBitSet, .line = Text::verdictKillBitSet, .removesKillBitKeys = true},
};

const VerdictRow* RowFor(CheckResult result) {
  for (const VerdictRow& row : kVerdicts) {
    if (row.result == result) return &row;
  }
  return nullptr;
}

}  // namespace

Verdict VerdictFor(CheckResult result) {
  const VerdictRow* row = RowFor(result);
  if (!row) return {};
  Verdict verdict{row->repairFile, {}, row->removesKillBitKeys};
  verdict.advice.push_back(Say(row->line, {row->repairFile}));
  return verdict;
}

std::string_view RepairFileName(CheckResult result) {
  const VerdictRow* row = RowFor(result);
  return row ? row->repairFile : std::string_view();
}

std::vector<std::string> AdviceChangingNothing(CheckResult result) {
  const VerdictRow* row = RowFor(result);
  if (!row) return {};
  std::vector<std::string> advice;
  advice.push_back(row->repairFile.empty() ? Say(row->line)
                                           : Say(Text::verdictRepairFileNotWritten, {row->repairFile}));
  if (row->removesKillBitKeys) advice.push_back(Say(Text::verdictKillBitKeysKept));
  return advice;
}
