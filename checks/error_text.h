#pragma once
#include "checks/check_context.h"
#include "report/error_text.h"

// Appends the error line of the code (GetErrorText) to the check's report, even when it is empty:
// the report then shows the level prefix alone.
inline void ReportErrorText(CheckContext& ctx, int level, unsigned long code) {
  ctx.report.AppendReportLine(level, GetErrorText(ctx.system, code));
}

// The line of a check that failed on a registration of which the user's own classes hold a key: it
// hides the machine's, which a repair writes, for this user alone.
inline void ReportPerUserRegistration(ReportLog& report, int level) {
  report.AppendReportLine(level,
                          "이 등록에는 이 사용자만의 등록(HKEY_CURRENT_USER\\Software\\Classes)이 있어 컴퓨터 전체의 "
                          "등록을 가리고 있습니다. 이 사용자로 표준 사용자 정리(/cleanup standard)를 실행한 뒤 다시 "
                          "검사하시기 바랍니다.");
}
