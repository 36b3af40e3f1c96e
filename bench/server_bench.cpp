// What the server-test section costs beside the platform's HTTP stack, against S-HTTP simulators on
// 127.0.0.1, in two cases: a healthy server (three requests) and every upload refused (two GETs and
// 19 POSTs, 595 KB). Two ways side by side, taking turns:
//   ours        RunServerTests through HttpRequest, writing into a report that does not paint;
//   bare loop   the same IXMLHTTPRequest calls with the same bodies and nothing else.
// bench/run-server-bench adds curl making the same requests natively. Prints, per case, the median
// milliseconds of one section: "CASE ours BARE". Asserts nothing.
//   server_bench HEALTHY_HOST REFUSING_HOST RUNS
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bare_requests.h"
#include "bench/bench_clock.h"
#include "nettest/server_tests.h"
#include "platform/win32/win32_xml_http.h"
#include "report/report_log.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: server_bench HEALTHY_HOST REFUSING_HOST RUNS\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[3]));
  CoInitialize(nullptr);
  const CLSID clsid = XmlHttpClass();
  platform::win32::Win32XmlHttp xmlHttp;

  const struct {
    const char* name;
    std::string host;
    bool refusing;
  } cases[] = {{"healthy", argv[1], false}, {"refused", argv[2], true}};
  for (const auto& benchCase : cases) {
    const std::vector<BareRequest> requests = SectionRequests(benchCase.host, benchCase.refusing);
    std::vector<double> ours, bare;
    for (int run = 0; run <= runs; ++run) {  // run 0 warms up
      ReportLog report;
      std::optional<ServerTestFailure> result;
      long last = 0;
      const auto timeOurs = [&] {
        const double start = NowMs();
        result = RunServerTests(report, xmlHttp, benchCase.host);
        return NowMs() - start;
      };
      const auto timeBare = [&] {
        const double start = NowMs();
        for (const BareRequest& request : requests) last = BareCall(request, clsid);
        return NowMs() - start;
      };
      // Each goes first every other run, so that neither pays for the other's leftovers.
      double oursMs = 0, bareMs = 0;
      if (run % 2 == 0) {
        oursMs = timeOurs();
        bareMs = timeBare();
      } else {
        bareMs = timeBare();
        oursMs = timeOurs();
      }

      if (result != (benchCase.refusing ? std::optional(ServerTestFailure::networkFiltered) : std::nullopt) || (last == 200) == benchCase.refusing) {
        std::fprintf(stderr, "%s: unexpected answers from %s\n", benchCase.name, benchCase.host.c_str());
        return 1;
      }
      if (run == 0) continue;
      ours.push_back(oursMs);
      bare.push_back(bareMs);
    }
    std::printf("%s %.3f %.3f\n", benchCase.name, Median(ours), Median(bare));
  }
  CoUninitialize();
  return 0;
}
