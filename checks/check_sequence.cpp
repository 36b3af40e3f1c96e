#include "checks/check_sequence.h"

#include "checks/component_checks.h"
#include "checks/installation_checks.h"
#include "nettest/server_tests.h"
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
  report.BeginReportSection("CALYRA Web 7.0 클라이언트 기능 테스트");
  const std::string& host = ctx.record.host;
  if (host.empty()) {
    report.AppendReportLine(0, "Skip Ping test.");
    return std::nullopt;
  }
  report.AppendReportLine(0, "S-HTTP 서버 동작 테스트");
  report.AppendReportLine(0, "대상 호스트 : " + host);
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
  report.AppendReportLine(0, "CALYRA Web 7.0 클라이언트 설치 검사를 시작합니다.");
  for (const Section section : kSections) {
    if (const auto result = section(ctx)) return *result;
  }

  report.AppendReportLine(0, "");
  report.AppendReportLine(0, ReportSeparator);
  report.AppendReportLine(0, "모든 검사가 정상적으로 완료 되었습니다.");
  report.AppendReportLine(0, ReportSeparator);
  report.AppendReportLine(0, "");
  return CheckResult::passed;
}
