#include "session/elevated_repair.h"

#include <string_view>
#include <utility>

#include "platform/error_codes.h"
#include "report/error_text.h"
#include "report/report_file.h"
#include "report/texts.h"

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
    repair.message = Say(Text::elevationDeclined);
    return repair;
  }
  if (run.error == platform::kErrorAccessDenied) {
    // What Windows answers a standard user when a policy denies every elevation request, with no prompt.
    repair.message = Say(Text::elevationDeniedByPolicy);
    return repair;
  }
  if (run.error != 0) {
    repair.message = Say(Text::elevationNotStarted, {ReasonText(ports.system, run.error)});
    return repair;
  }
  std::string bytes;
  for (const auto& [path, into] : {std::pair{&reportPath, &bytes}, std::pair{&documentPath, &repair.document}}) {
    if (const long status = ports.files.Read(*path, into); status != 0) {
      repair.message = Say(Text::elevatedResultUnread,
                           {std::to_string(run.exitStatus), *path, ReasonText(ports.system, status)});
      return repair;
    }
  }
  repair.outcome = ElevatedRepair::Outcome::done;
  repair.report = ReportOfFile(bytes);
  return repair;
}
