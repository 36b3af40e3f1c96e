#pragma once
#include "checks/check_context.h"
#include "report/error_text.h"
#include "report/texts.h"

// Appends the error line of the code (GetErrorText) to the check's report, even when it is empty:
// the report then shows the level prefix alone.
inline void ReportErrorText(CheckContext& ctx, int level, unsigned long code) {
  ctx.report.AppendReportLine(level, GetErrorText(ctx.system, code));
}

// The line of a check that failed on a registration of which the user's own classes hold a key: it
// hides the machine's, which a repair writes, for this user alone.
inline void ReportPerUserRegistration(ReportLog& report, int level) {
  report.AppendReportLine(level, Say(Text::perUserRegistration));
}
