#include "session/elevated_repair.h"

#include <string_view>
#include <utility>

#include "platform/error_codes.h"
#include "report/error_text.h"
#include "report/report_file.h"

namespace {

// text as one argument of a command line that CommandLineToArgvW splits: in quotes, each quote and
// the backslashes before it, or before the closing quote, escaped.
std::string QuotedArgument(std::string_view text) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, '\\');
  quoted.push_back('"');
  return quoted;
}

}  // namespace

ElevatedRepair RunRepairElevated(const platform::Ports& ports, const std::string& host, const std::string& reportPath) {
  const std::string documentPath = reportPath.substr(0, reportPath.size() - 4) + ".json";
  std::string parameters = "/repair";
  if (!host.empty()) parameters.append(" ").append(QuotedArgument(host));
  parameters.append(" /out ").append(QuotedArgument(reportPath)).append(" /json ").append(QuotedArgument(documentPath));

  ElevatedRepair repair;
  const platform::Shell::Run run = ports.shell.RunElevated(parameters, FolderOf(reportPath));
  if (run.error == platform::kErrorCancelled) {
    repair.outcome = ElevatedRepair::Outcome::cancelled;
    repair.message = "관리자 권한을 허용하지 않아 레지스트리를 수리하지 않았습니다. 바뀐 것은 없습니다.";
    return repair;
  }
  if (run.error == platform::kErrorAccessDenied) {
    // What Windows answers a standard user when a policy denies every elevation request, with no prompt.
    repair.message =
        "이 PC의 정책이 관리자 권한 요청을 자동으로 거부하여 레지스트리를 수리하지 않았습니다. 바뀐 것은 없습니다. "
        "관리자 계정으로 실행하거나 관리자에게 수리를 요청하시기 바랍니다.";
    return repair;
  }
  if (run.error != 0) {
    repair.message =
        "레지스트리 수리를 관리자 권한으로 시작하지 못했습니다.\r\n사유 : " + ReasonText(ports.system, run.error);
    return repair;
  }
  std::string bytes;
  for (const auto& [path, into] : {std::pair{&reportPath, &bytes}, std::pair{&documentPath, &repair.document}}) {
    if (const long status = ports.files.Read(*path, into); status != 0) {
      repair.message = "레지스트리 수리의 결과를 읽지 못했습니다. 종료 코드 : " + std::to_string(run.exitStatus) +
                       "\r\n파일 : " + *path + "\r\n사유 : " + ReasonText(ports.system, status);
      return repair;
    }
  }
  repair.outcome = ElevatedRepair::Outcome::done;
  repair.report = ReportOfFile(bytes);
  return repair;
}
