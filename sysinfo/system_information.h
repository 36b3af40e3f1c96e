#pragma once
// The report section that identifies the PC: network addresses, proxy, disk and volume serials.
#include <optional>
#include <string>
#include <vector>

#include "platform/ports.h"
#include "report/report_log.h"
#include "sysinfo/network_info.h"
#include "sysinfo/proxy_reader.h"

// What the section read, beside its lines. A value the machine would not tell stays empty (no value).
struct SystemFacts {
  std::optional<std::vector<AdapterFact>> adapters;  // none: the list could not be read; empty: no adapter
  ProxySetting proxy;
  std::optional<std::string> diskSerial;
  std::optional<std::string> volumeSerial;
};

// Only reports: what a reader cannot obtain shows as an empty value.
SystemFacts ReportSystemInformation(ReportLog& report, const platform::Ports& ports);
