#include "nettest/server_tests.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "nettest/http_request.h"
#include "report/texts.h"

namespace {

constexpr std::int32_t kBufferSize = 1024;
using ResponseBuffer = std::array<char, kBufferSize>;

// What a request wrote into the buffer; nothing when its text did not fit, whatever the buffer
// still holds from before.
std::string_view WrittenText(const ResponseBuffer& buffer, std::int32_t writtenLength) {
  if (writtenLength <= 0) return {};
  return {buffer.data(), strnlen(buffer.data(), static_cast<std::size_t>(writtenLength))};
}

class ServerTests {
public:
  ServerTests(ReportLog& report, platform::XmlHttp& xmlHttp, const std::string& host)
      : m_report(report), m_xmlHttp(xmlHttp), m_host(host) {}

  std::optional<ServerTestFailure> HeaderTest();
  std::optional<ServerTestFailure> PingTest();
  std::optional<ServerTestFailure> PostSizeProbe();

  std::int32_t Status() const { return m_status; }
  const RequestFault& Fault() const { return m_fault; }
  std::optional<int> LargestUploadKb() const { return m_largestUploadKb; }

private:
  std::string Request(const std::string& method, const std::string& url, const std::string* body = nullptr) {
    return HttpRequest(m_xmlHttp, method, url, body, &m_status, m_buffer.data(), kBufferSize, &m_writtenLength,
                       &m_fault);
  }
  std::string SendingUrl(std::string_view path) {
    const std::string url = "http://" + m_host + std::string(path);
    m_report.AppendReportLine(2, Say(Text::serverSendingUrl, {url}));
    return url;
  }
  ServerTestFailure FailedWithStatus() {
    m_report.AppendReportLine(2, Say(Text::serverTestFailed));
    m_report.AppendReportLine(3, Say(Text::serverStatusCode, {std::to_string(m_status)}));
    return ServerTestFailure::failed;
  }

  ReportLog& m_report;
  platform::XmlHttp& m_xmlHttp;
  const std::string& m_host;
  ResponseBuffer m_buffer{};  // zeroed once for all three tests
  std::int32_t m_status = 0;
  std::int32_t m_writtenLength = 0;
  RequestFault m_fault;  // of the last request
  std::optional<int> m_largestUploadKb;
};

std::optional<ServerTestFailure> ServerTests::HeaderTest() {
  m_report.AppendReportLine(1, Say(Text::serverHeaderTest));
  m_status = 0;
  const std::string headers = Request("GET", SendingUrl("/shttp/handshake/req_env"));
  if (m_status != 200) {
    m_report.AppendReportLine(2, Say(Text::serverTestFailed));
    m_report.AppendReportLine(3, Say(Text::serverNotShttp));
    return ServerTestFailure::failed;
  }
  // Anywhere in the block, name or value, in this exact case.
  if (headers.find("S-HTTP-Version") == std::string::npos || headers.find("Server-Time") == std::string::npos) {
    m_report.AppendReportLine(2, Say(Text::serverTestFailed));
    m_report.AppendReportLine(3, Say(Text::serverHeadersFiltered));
    m_report.AppendReportLine(3, Say(Text::serverHeadersFilteredAsk, {m_host}));
    m_report.AppendReportLine(3, Say(Text::serverHeadersFilteredAskEnd));
    return ServerTestFailure::networkFiltered;
  }
  m_report.AppendReportLine(2, Say(Text::serverHeadersPassed));
  m_report.AppendReportLine(2, Say(Text::serverPassed));
  return std::nullopt;
}

std::optional<ServerTestFailure> ServerTests::PingTest() {
  m_report.AppendReportLine(1, Say(Text::serverPingTest));
  m_status = 0;
  Request("GET", SendingUrl("/shttp/ping?1234"));
  switch (m_status) {
    case 200: {
      // Digits have no case: the answer equals "1234" ignoring case only when it is "1234".
      const std::string_view text = WrittenText(m_buffer, m_writtenLength);
      if (text != "1234") return FailedWithStatus();
      m_report.AppendReportLine(2, Say(Text::serverReceived, {text}));
      m_report.AppendReportLine(2, Say(Text::serverPingPassed));
      return std::nullopt;
    }
    case 998:
      m_report.AppendReportLine(2, Say(Text::serverNotShttp));
      return ServerTestFailure::notShttpServer;
    case kRequestFailed:
      m_report.AppendReportLine(2, Say(Text::serverXmlHttpFailed));
      return ServerTestFailure::failed;
    default:
      return FailedWithStatus();
  }
}

std::optional<ServerTestFailure> ServerTests::PostSizeProbe() {
  m_report.AppendReportLine(1, Say(Text::serverPostSizeTest));
  const std::string url = "http://" + m_host + "/shttp/ping?1234";
  m_status = 0;
  for (int size = 102400; size > 0; size -= size > 10240 ? 10240 : 1024) {
    const std::string kilobytes = std::to_string(size / 1024);
    m_report.AppendReportLine(2, Say(Text::serverSending, {kilobytes}));
    {
      const std::string body(static_cast<std::size_t>(size), '\x1E');  // freed before the next size's
      Request("POST", url, &body);
    }
    if (m_status == 200) {
      m_report.AppendReportLine(2, Say(Text::serverPassed));
      m_largestUploadKb = size / 1024;
      return std::nullopt;
    }
    m_report.AppendReportLine(2, Say(Text::serverSizeFailed, {kilobytes}));
  }
  m_report.AppendReportLine(2, Say(Text::serverSizeLimited));
  m_report.AppendReportLine(2, Say(Text::serverSizeLimitedAsk, {m_host}));
  m_report.AppendReportLine(2, Say(Text::serverSizeLimitedAskEnd));
  return ServerTestFailure::networkFiltered;
}

const char* OutcomeName(std::optional<ServerTestFailure> failure) {
  if (!failure) return "passed";
  switch (*failure) {
    case ServerTestFailure::notShttpServer:
      return "notShttpServer";
    case ServerTestFailure::networkFiltered:
      return "networkFiltered";
    case ServerTestFailure::failed:
      break;
  }
  return "failed";
}

}  // namespace

std::optional<ServerTestFailure> RunServerTests(ReportLog& report, platform::XmlHttp& xmlHttp, const std::string& host,
                                                ServerTestRecords* records) {
  static constexpr struct {
    const char* name;
    std::optional<ServerTestFailure> (ServerTests::*run)();
  } kTests[] = {
      {"headers", &ServerTests::HeaderTest},
      {"ping", &ServerTests::PingTest},
      {"postSize", &ServerTests::PostSizeProbe},
  };
  ServerTests tests(report, xmlHttp, host);
  for (const auto& test : kTests) {
    const std::optional<ServerTestFailure> failure = (tests.*test.run)();
    if (records) {
      const RequestFault& fault = tests.Fault();
      const bool requestFailed = tests.Status() == kRequestFailed || fault.status;
      records->tests.push_back({test.name, OutcomeName(failure),
                                requestFailed ? std::nullopt : std::optional<int>(tests.Status()), requestFailed,
                                fault.error, fault.status});
      records->largestUploadKb = tests.LargestUploadKb();
    }
    if (failure) return failure;
  }
  return std::nullopt;
}
