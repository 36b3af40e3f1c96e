#pragma once
// The outcome of a check run: which kind of failure ended it. The verdict turns it into advice, the
// repair table into a file, and a run without the dialog into its exit status; the numbers are
// what help desks and their scripts know, so they never change.
#include <string>
#include <string_view>

#include "report/texts.h"

enum class CheckResult : int {
  serverTestFailed = -1,  // the host is no S-HTTP server, or the request object failed
  passed = 0,             // also: no host, or the ping's status says the host is no S-HTTP server
  notInstalled = 1,       // product key, install folder or a client file missing
  protocolHandlerBroken = 2,
  updaterNotRegistered = 3,
  interfaceNotRegistered = 4,  // the interface DLL or the public-certificate plug-in
  protocolModuleNotRegistered = 5,
  trayAgentNotRegistered = 6,
  networkFiltered = 7,  // headers filtered or request size limited on the way to the host
  killBitSet = 8,
  // A new result takes the next free number from 100 on: 100 to 199 are kept for results, while 9
  // to 99 and Windows' codes are the program's own exit statuses (docs/fleet.md, "Exit statuses").
};

struct CheckResultInfo {
  CheckResult result;
  std::string_view name;     // for scripts: stable, ASCII
  Text meaning;              // for people: the usage text
};

// Every result, in the order of their numbers.
inline constexpr CheckResultInfo kCheckResults[] = {
    {CheckResult::serverTestFailed, "serverTestFailed", Text::resultServerTestFailed},
    {CheckResult::passed, "passed", Text::resultPassed},
    {CheckResult::notInstalled, "notInstalled", Text::resultNotInstalled},
    {CheckResult::protocolHandlerBroken, "protocolHandlerBroken", Text::resultProtocolHandlerBroken},
    {CheckResult::updaterNotRegistered, "updaterNotRegistered", Text::resultUpdaterNotRegistered},
    {CheckResult::interfaceNotRegistered, "interfaceNotRegistered", Text::resultInterfaceNotRegistered},
    {CheckResult::protocolModuleNotRegistered, "protocolModuleNotRegistered", Text::resultProtocolModuleNotRegistered},
    {CheckResult::trayAgentNotRegistered, "trayAgentNotRegistered", Text::resultTrayAgentNotRegistered},
    {CheckResult::networkFiltered, "networkFiltered", Text::resultNetworkFiltered},
    {CheckResult::killBitSet, "killBitSet", Text::resultKillBitSet},
};

constexpr int CodeOf(CheckResult result) { return static_cast<int>(result); }

constexpr const CheckResultInfo& InfoOf(CheckResult result) {
  return kCheckResults[CodeOf(result) - CodeOf(CheckResult::serverTestFailed)];
}

// "5 (프로토콜 모듈 등록 오류)": a result as people read it.
inline std::string ResultText(CheckResult result) {
  return std::to_string(CodeOf(result)) + " (" + Say(InfoOf(result).meaning) + ")";
}
