#include "checks/check_sequence.h"

#include "checks/component_checks.h"
#include "checks/installation_checks.h"
#include "nettest/server_tests.h"
#include "report/texts.h"
#include "sysinfo/system_information.h"

namespace {

CheckResult ResultOf(ServerTestFailure failure) {
  switch (failure) {
    case ServerTestFailure::notShttpServer:
      return CheckResult::passed;
    case ServerTestFailure::networkFiltered:
      return CheckResult::networkFiltered;
    case ServerTestFailure::failed:
      break;
  }
  return CheckResult::serverTestFailed;
}

// Identifies the PC; it never fails, so it never ends the run.
std::optional<CheckResult> CheckSystemInformation(CheckContext& ctx) {
  ctx.record.system = ReportSystemInformation(ctx.report, ctx);
  return std::nullopt;
}

std::optional<CheckResult> TestServer(CheckContext& ctx) {
  ReportLog& report = ctx.report;
  report.BeginReportSection(Say(Text::serverSection));
  const std::string& host = ctx.record.host;
  if (host.empty()) {
    report.AppendReportLine(0, Say(Text::serverSkipped));
    return std::nullopt;
  }
  report.AppendReportLine(0, Say(Text::serverShttpTest));
  report.AppendReportLine(0, Say(Text::serverHost, {host}));
  const std::optional<ServerTestFailure> failure = RunServerTests(report, ctx.xmlHttp, host, &ctx.record.serverTests);
  return failure ? std::optional(ResultOf(*failure)) : std::nullopt;
}

// Each section reports into the context's report, fills its part of the record, and ends the run
// with a result when it finds a fault.
using Section = std::optional<CheckResult> (*)(CheckContext&);

constexpr Section kSections[] = {
    CheckSystemInformation, CheckInstallation,     CheckProtocolHandlers, CheckInternetOptions,
    CheckUpdaterComponent,  CheckClientComponents, TestServer,
};

}  // namespace

CheckResult RunChecks(CheckContext& ctx) {
  // The thread's apartment lasts exactly as long as the run, whichever way it returns.
  const platform::ComApartment apartment(ctx.com);
  ReportLog& report = ctx.report;
  report.AppendReportLine(0, Say(Text::checkStart));
  for (const Section section : kSections) {
    if (const auto result = section(ctx)) return *result;
  }

  report.AppendReportLine(0, "");
  report.AppendReportLine(0, ReportSeparator);
  report.AppendReportLine(0, Say(Text::checkAllPassed));
  report.AppendReportLine(0, ReportSeparator);
  report.AppendReportLine(0, "");
  return CheckResult::passed;
}
