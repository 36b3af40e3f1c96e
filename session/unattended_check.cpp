#include "session/unattended_check.h"

#include <algorithm>
#include <charconv>

#include "platform/ascii.h"
#include "platform/com.h"
#include "repair/registry_lock.h"
#include "repair/registry_repair.h"
#include "repair/registry_target.h"
#include "report/texts.h"
#include "session/run_summary.h"
#include "session/work_folder.h"

namespace {

CommandLine OfMode(CommandLine::Mode mode) {
  CommandLine command;
  command.mode = mode;
  return command;
}

constexpr std::string_view kOptions[] = {"/out", "/json", "/timeout", "/workfolder"};
constexpr std::string_view kVerifyOnly = "/verifyonly";  // an option without a value

// A time limit as given: whole seconds in digits alone, from 1 to the longest.
std::optional<unsigned> SecondsOf(const std::string& text) {
  unsigned seconds = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  if (error != std::errc() || stop != end || seconds == 0 || seconds > kMaxTimeoutSeconds) return std::nullopt;
  return seconds;
}

// /summary SOURCE... /out FILE: the sources up to the one option, which it needs.
CommandLine SummaryCommand(const std::vector<std::string>& arguments) {
  CommandLine command = OfMode(CommandLine::Mode::summary);
  std::size_t next = 1;
  while (next < arguments.size() && !arguments[next].starts_with('/')) command.sources.push_back(arguments[next++]);
  const bool outGiven = arguments.size() == next + 2 && platform::EqualsIgnoringCase(arguments[next], "/out") &&
                        !arguments[next + 1].empty();
  if (command.sources.empty() || !outGiven) {
    return OfMode(CommandLine::Mode::invalid);
  }
  command.outPath = arguments[next + 1];
  return command;
}

}  // namespace

std::string UsageText() {
  std::string text = Say(Text::usage, {DIAG_VERSION});
  for (const ExitStatusInfo& status : ExitStatuses()) {
    text.append(std::to_string(status.status)).append(" : ").append(Say(status.meaning)).append("\r\n");
  }
  return text;
}

std::string BrokenOffLine(std::string_view reason) { return Say(Text::runBrokenOff, {reason}) + "\r\n"; }

std::string TimedOutLine(const CommandLine& command) {
  const Text line = command.mode == CommandLine::Mode::repair ? Text::repairTimedOut : Text::checkTimedOut;
  return Say(line, {std::to_string(command.timeoutSeconds)}) + "\r\n";
}

std::string RegistryBusyLine(const CommandLine& command) {
  return Say(Text::registryBusyTooLong, {std::to_string(command.timeoutSeconds)});
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine command;
  if (arguments.empty()) return command;
  // The creations' child: the argument and the handle of its pipe, a number.
  if (arguments.size() == 2 && arguments[0] == platform::kCreateObjectsArgument && !arguments[1].empty() &&
      std::ranges::all_of(arguments[1], [](char c) { return c >= '0' && c <= '9'; })) {
    return OfMode(CommandLine::Mode::createObjects);
  }
  for (const std::string& argument : arguments) {
    if (argument == "/?") return OfMode(CommandLine::Mode::usage);
  }
  const CommandLine invalid = OfMode(CommandLine::Mode::invalid);
  std::size_t next = 1;
  const bool repair = platform::EqualsIgnoringCase(arguments[0], "/repair");
  if (repair || platform::EqualsIgnoringCase(arguments[0], "/check")) {
    command.mode = repair ? CommandLine::Mode::repair : CommandLine::Mode::check;
    if (next < arguments.size() && !arguments[next].starts_with('/')) command.host = arguments[next++];
  } else if (platform::EqualsIgnoringCase(arguments[0], "/summary")) {
    return SummaryCommand(arguments);
  } else if (platform::EqualsIgnoringCase(arguments[0], "/cleanup")) {
    command.mode = CommandLine::Mode::cleanup;
    if (next < arguments.size()) command.cleanup = CleanupOfKind(arguments[next++]);
    if (command.cleanup == nullptr) return invalid;
  } else {
    return invalid;
  }
  // Each option once, in any order; a value that is missing or empty is no value.
  std::vector<std::string_view> given;
  while (next < arguments.size()) {
    const std::string& option = arguments[next++];
    if (platform::EqualsIgnoringCase(option, kVerifyOnly)) {
      if (command.mode != CommandLine::Mode::check || command.verifyOnly) return invalid;
      command.verifyOnly = true;
      continue;
    }
    if (next == arguments.size() || arguments[next].empty()) return invalid;
    const std::string& value = arguments[next++];
    const auto known = std::ranges::find_if(kOptions, [&](std::string_view name) {
      return platform::EqualsIgnoringCase(option, name);
    });
    if (known == std::end(kOptions) || std::ranges::find(given, *known) != given.end()) return invalid;
    given.push_back(*known);
    if (*known == "/out") {
      command.outPath = value;
    } else if (*known == "/json") {
      command.jsonPath = value;
    } else if (*known == "/workfolder") {
      command.workFolder = value;
    } else {
      const std::optional<unsigned> seconds = SecondsOf(value);
      if (!seconds) return invalid;
      command.timeoutSeconds = *seconds;
    }
  }
  return command;
}

UnattendedRun::UnattendedRun(const platform::Ports& ports, const CommandLine& command)
    : m_ports(ports),
      m_command(command),
      m_watched(ports, m_watch),
      m_view(command.host,
             command.mode == CommandLine::Mode::cleanup ? ConfirmationOf(*command.cleanup) : Question::runWithoutHost),
      m_session(m_watched.All(), m_view),
      m_limit(command.timeoutSeconds) {}

int UnattendedRun::Run(std::string* failure) {
  std::string notice;
  m_status = RunCommand(&notice, failure);
  if (!notice.empty()) *failure = failure->empty() ? notice : notice + "\r\n" + *failure;
  return m_status;
}

int UnattendedRun::RunCommand(std::string* notice, std::string* failure) {
  // The repair writes under HKEY_LOCAL_MACHINE: without the rights it would fail halfway. A working
  // folder made by a user would be that user's.
  const bool repair = m_command.mode == CommandLine::Mode::repair;
  if (repair ? RepairNeedsElevation(m_ports.system) : !m_command.workFolder.empty() && !RunsElevated(m_ports.system)) {
    *failure = Say(repair ? Text::repairNeedsElevation : Text::workFolderNeedsElevation);
    return StatusOf(ExitStatus::elevationRequired);
  }
  if (!m_command.workFolder.empty()) {
    const WorkFolder folder = PrepareWorkFolder(m_ports.files, m_ports.system, m_command.workFolder);
    *notice = WorkFolderNotice(folder, m_command.workFolder, m_ports.system);
    if (folder.status != 0) return StatusOf(ExitStatus::workFolderNotReady);
  }
  // Runs that may change the registry take turns, so that an undo file never holds another run's
  // writes: the lock is waited for within the time limit, on this thread, which lets go of it when
  // the run has ended; a run that does not get it changes nothing.
  std::optional<RegistryLock> lock;
  if (m_command.mode != CommandLine::Mode::check || !m_command.verifyOnly) {
    const std::uint64_t asked = m_ports.system.TickCount();
    lock.emplace(m_ports.system, m_limit);
    if (!lock->Held()) {
      *failure = RegistryBusyLine(m_command);
      return StatusOf(ExitStatus::registryBusy);
    }
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::milliseconds(m_ports.system.TickCount() - asked));
    m_limit = std::max(m_limit - waited, std::chrono::seconds(1));
  }
  switch (m_command.mode) {
    case CommandLine::Mode::cleanup:
      return RunCleanup(failure);
    case CommandLine::Mode::repair:
      return RunRepair(failure);
    default:
      return RunCheck(failure);
  }
}

std::string UnattendedRun::SummaryLine() const {
  if (m_stuck) {
    // Only a check or a repair waits in a call that may never return: a clean-up runs to its end.
    // ::RunCommand: the enumeration, not this class's member function of that name.
    using Command = ::RunCommand;
    const Command command = m_command.mode == CommandLine::Mode::repair ? Command::repair
                            : m_command.verifyOnly                      ? Command::verifyOnly
                                                                        : Command::check;
    return StuckRunSummaryLine("check", RunCommandName(command), m_ports.system.ComputerName());
  }
  return RunSummaryLine(m_session.DocumentBytes(m_status), m_documentPath);
}

std::string UnattendedRun::ReportPath(bool withUndo) {
  if (!m_command.outPath.empty() || !m_command.jsonPath.empty()) return m_command.outPath;
  return withUndo ? m_session.StandardReportPathWithUndo() : m_session.StandardReportName();
}

int UnattendedRun::RunCheck(std::string* failure) {
  const std::string reportPath = ReportPath(false);
  return RunAndSave(reportPath, failure, [&] {
    // Never empty: the view answers Yes when there is no host.
    const CheckResult result = (m_command.verifyOnly
                                    ? m_session.RunCheck(std::nullopt)
                                    : m_session.RunCheckBeside(reportPath.empty() ? m_command.jsonPath : reportPath))
                                   .value_or(CheckResult::passed);
    return ExitStatusOf(result, m_session.Run().check);
  });
}

int UnattendedRun::RunCleanup(std::string* failure) {
  // Named before the run: the undo file goes beside it, or beside the document when that is all.
  const std::string reportPath = ReportPath(true);
  std::string notStarted;
  const int status = RunAndSave(reportPath, failure, [&] {
    const CleanupRun run =
        m_session.RunCleanupBeside(*m_command.cleanup, reportPath.empty() ? m_command.jsonPath : reportPath);
    notStarted = run.notStartedMessage;
    return ExitStatusOf(run.outcome);
  });
  // The undo file and the report share a folder, so both often fail together: the caller hears of
  // both.
  if (!notStarted.empty() && !failure->empty()) *failure = notStarted + "\r\n" + *failure;
  return status;
}

int UnattendedRun::RunRepair(std::string* failure) {
  const std::string reportPath = ReportPath(true);
  const std::string besidePath = reportPath.empty() ? m_command.jsonPath : reportPath;
  return RunAndSave(reportPath, failure, [&] {
    return ExitStatusOf(m_session.RunRepairBeside(besidePath));
  });
}

// Runs one command under the time limit and writes what the command line asks for: the report to
// reportPath and the JSON document to its path. A failure the command could not handle itself ends
// the report with its reason, and so does the time limit.
template <typename Command>
int UnattendedRun::RunAndSave(const std::string& reportPath, std::string* failure, Command run) {
  int status = 0;
  std::string trailer;
  // A clean-up's registry calls wait for nothing outside the PC: it runs to its end, whatever the
  // limit, so that its report tells every row.
  const std::optional<std::chrono::milliseconds> handOver =
      m_command.mode == CommandLine::Mode::cleanup ? std::nullopt : std::optional(RunWatch::kHandOverTime);
  const RunWatch::End end = m_watch.Run(
      m_limit,
      [&] {
        try {
          status = run();
          // The dialog shows this in a box and its report stops there; here the report carries it.
          if (!m_session.RepairFileFailure().empty()) trailer = m_session.RepairFileFailure() + "\r\n";
        } catch (const std::exception& error) {
          // Whatever the run found so far is worth having, with the reason it stopped.
          trailer = BrokenOffLine(error.what());
          status = StatusOf(ExitStatus::runBrokenOff);
        }
      },
      handOver);
  m_limitStruck = end != RunWatch::End::ended;
  if (end == RunWatch::End::stuck) {
    // The run's state is still the worker's: nothing of it may be read, so no file is written.
    m_stuck = true;
    *failure = TimedOutLine(m_command) + Say(Text::runStuck);
    return StatusOf(ExitStatus::timedOut);
  }
  if (end == RunWatch::End::stopped) {
    trailer = TimedOutLine(m_command);
    status = StatusOf(ExitStatus::timedOut);
  }
  m_session.EndReportWith(trailer);
  // A file that could not be written ends the run with its status, unless the status tells what
  // matters more; the caller hears of the file all the same.
  const auto reportFailed = [&] {
    if (!OutranksFileFailure(status)) status = StatusOf(ExitStatus::reportNotWritten);
  };
  failure->clear();
  if (!reportPath.empty()) {
    if (const FileWrite report = m_session.SaveReportTo(reportPath); !report.Written()) {
      *failure = SaveFailureMessage(m_ports.system, report);
      reportFailed();
    }
  }
  if (!m_command.jsonPath.empty()) {
    // The document tells the status the run ends with, so it is written last.
    if (const FileWrite document = m_session.SaveDocumentTo(m_command.jsonPath, status); document.Written()) {
      m_documentPath = m_ports.files.FullPath(m_command.jsonPath).value_or(m_command.jsonPath);
    } else {
      failure->append(failure->empty() ? "" : "\r\n").append(SaveFailureMessage(m_ports.system, document));
      reportFailed();
    }
  }
  return status;
}
