#include "sysinfo/system_information.h"

#include <algorithm>

#include "report/texts.h"
#include "sysinfo/disk_id_reader.h"
#include "sysinfo/volume_serial.h"

namespace {

// The readers give the empty text for what they could not obtain.
std::optional<std::string> TextOrNone(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional(text);
}

}  // namespace

SystemFacts ReportSystemInformation(ReportLog& report, const platform::Ports& ports) {
  SystemFacts facts;
  report.BeginReportSection(Say(Text::sysinfoSection));

  // Each reader runs right before its lines, so a line it writes itself stands there.
  std::string macList;
  std::string gatewayList;
  const std::string ipList = ReadNetworkInfo(report, ports.ipHelper, &macList, &gatewayList, &facts.adapters);
  report.AppendReportLine(1, Say(Text::sysinfoNetwork));
  report.AppendReportLine(2, Say(Text::sysinfoIpAddresses, {ipList}));
  report.AppendReportLine(2, Say(Text::sysinfoMacAddresses, {macList}));
  report.AppendReportLine(2, Say(Text::sysinfoGateways, {gatewayList}));
  facts.proxy = ReadProxySetting(ports.registry);
  report.AppendReportLine(2, Say(Text::sysinfoProxy, {facts.proxy.webProxy.value_or("")}));
  report.AppendReportLine(0, "");

  report.AppendReportLine(1, Say(Text::sysinfoHardware));
  // The device's own bytes, tested as bytes: a serial is ASCII.
  const std::string physicalSerial = ReadPhysicalDiskSerial(ports.devices);
  if (std::any_of(physicalSerial.begin(), physicalSerial.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    // Bytes that are no serial: not a value to hand on. The report shows them as the ANSI code page
    // reads them.
    report.AppendReportLine(1, Say(Text::sysinfoNoDiskSerial));
    report.AppendReportLine(2, Say(Text::sysinfoDiskSerialError, {ports.system.AnsiToUtf8(physicalSerial)}));
  } else {
    report.AppendReportLine(2, Say(Text::sysinfoDiskSerial, {physicalSerial}));
    facts.diskSerial = TextOrNone(physicalSerial);
  }
  const std::string logicalSerial = ReadVolumeSerial(ports.system, ports.volumes);
  report.AppendReportLine(2, Say(Text::sysinfoVolumeSerial, {logicalSerial}));
  facts.volumeSerial = TextOrNone(logicalSerial);
  report.EndReportSection();
  return facts;
}
