#pragma once
// What a check run works with: the report, the platform's ports and the record it fills.
#include <cstdint>

#include "checks/check_record.h"
#include "checks/check_result.h"
#include "platform/ports.h"
#include "report/report_log.h"

// Registry values that the checks read must fit this many bytes, terminating zero included.
inline constexpr std::uint32_t kValueBufferSize = 256;

// The ports it is given, with the report it writes and the record it fills.
struct CheckContext : platform::Ports {
  ReportLog& report;
  CheckRecord& record;
};
