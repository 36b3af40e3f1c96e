#pragma once
// The PC's network adapters: one record per adapter the IP helper lists, and the report's three
// comma-joined lists of IP, MAC and gateway addresses.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "platform/ip_helper.h"
#include "report/report_log.h"

// One adapter as the report's lists join it.
struct AdapterFact {
  std::string ip;
  std::optional<std::string> mac;      // none: the adapter has no hardware address
  std::optional<std::string> gateway;  // none: the adapter has no gateway
};

struct AdapterRecord {
  std::string adapterName;
  std::string description;
  std::string primaryWinsServer;
  std::string secondaryWinsServer;
  std::string dhcpServer;
  std::string currentAddress;
  std::string currentMask;
  std::uint32_t interfaceIndex = 0;
  std::uint32_t adapterType = 0;
  std::uint32_t dhcpEnabled = 0;
  std::uint32_t hasWins = 0;
  std::vector<std::string> dnsServers;
  std::vector<platform::AddressEntry> ipAddresses;
  std::vector<std::string> gateways;
  std::int64_t leaseObtained = 0;
  std::int64_t leaseExpires = 0;
  std::string macText;
  bool hasHardwareAddress = false;

  // Element 0 of each list, or the empty text.
  std::string FirstIpAddress() const;
  std::string FirstGateway() const;
};

// Reads the platform's adapter list once and fills a record from each adapter. A list the platform
// sized but could not read gives one record, which stays empty. *refused, if given: the platform
// refused the list.
std::vector<AdapterRecord> ListAdapterRecords(platform::IpHelper& ipHelper, bool* refused = nullptr);

// Joins the records' MAC texts, first IP addresses and first gateways, skipping repeated MACs and
// adapters without an address. Returns the IP list; each adapter joined goes to *joined too, if given.
std::string JoinAdapterRecords(std::span<const AdapterRecord> records, std::string* macList,
                               std::string* gatewayList, std::vector<AdapterFact>* joined = nullptr);

// Returns the IP list and hands out the MAC and gateway lists; reports when there is no adapter
// (not when the list was there but could not be read). Hands out the adapters joined too, if asked:
// none when the platform refused the list or no record could be filled.
std::string ReadNetworkInfo(ReportLog& report, platform::IpHelper& ipHelper, std::string* macList,
                            std::string* gatewayList, std::optional<std::vector<AdapterFact>>* adapters = nullptr);
