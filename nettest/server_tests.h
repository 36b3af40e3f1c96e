#pragma once
// The three tests against the host the user typed: S-HTTP headers, ping, and the POST size probe.
#include <optional>
#include <string>
#include <vector>

#include "platform/xml_http.h"
#include "report/report_log.h"

// How the tests ended when one of them did not pass; the check run turns it into its result.
enum class ServerTestFailure {
  failed,           // an unexpected status or answer, or the request object failed
  notShttpServer,   // the ping's own status for a host that is no S-HTTP server
  networkFiltered,  // headers filtered or uploads limited on the way to the host
};

// How one test ended, beside its lines.
struct ServerTestRecord {
  std::string name;                  // "headers", "ping", "postSize"
  std::string outcome;               // "passed", "failed", "notShttpServer", "networkFiltered"
  std::optional<int> status;         // the last request's HTTP status; none when it got none
  // The last request got no response, the request object failed, or gave a status outside 100-599.
  bool requestFailed = false;
  std::optional<long> requestError;  // the HRESULT of the request object's call that failed
  std::optional<int> objectStatus;   // the status outside 100-599 that the object gave
};

struct ServerTestRecords {
  std::vector<ServerTestRecord> tests;  // in the order they ran
  std::optional<int> largestUploadKb;   // the size that passed the upload probe
};

// Runs the tests in order, each only after the one before passed, and records each in *records, if
// given. Returns nothing when all three passed.
std::optional<ServerTestFailure> RunServerTests(ReportLog& report, platform::XmlHttp& xmlHttp, const std::string& host,
                                                ServerTestRecords* records = nullptr);
