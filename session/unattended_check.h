#pragma once
// The check run and the clean-ups without the dialog, for help desks that diagnose or clean up a PC
// remotely or by script:
//   MendrelDiag.exe /check [host] [/verifyonly] [/out FILE] [/json FILE] [/timeout SECONDS]
//   MendrelDiag.exe /cleanup regular|standard [/out FILE] [/json FILE] [/timeout SECONDS]
//   MendrelDiag.exe /repair [host] [/out FILE] [/json FILE] [/timeout SECONDS]
//   MendrelDiag.exe /summary SOURCE... /out FILE.html  (the fleet page: session/fleet_summary.h)
// Each runs what its button runs, writes the report to a file (and the JSON document of the same
// run when asked, /json alone: the document instead of the report) and ends with an exit
// status from the table below. Nothing in it waits for an answer: the command itself is the
// clean-up's confirmation, and a run that passes its time limit is stopped there.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "session/diag_session.h"
#include "session/exit_status.h"
#include "session/run_watch.h"

// The time limit of a run without the dialog unless /timeout gives one, and the longest it takes.
inline constexpr unsigned kDefaultTimeoutSeconds = 600;
inline constexpr unsigned kMaxTimeoutSeconds = 86400;

struct CommandLine {
  // createObjects: the child that makes the check run's test creations (platform::kCreateObjectsArgument).
  enum class Mode { dialog, usage, check, cleanup, repair, summary, createObjects, invalid };
  Mode mode = Mode::dialog;
  std::string host;
  const Cleanup* cleanup = nullptr;  // for Mode::cleanup
  std::string outPath;   // empty: the standard report name in the current folder, unless jsonPath
  std::string jsonPath;  // empty: no JSON document
  unsigned timeoutSeconds = kDefaultTimeoutSeconds;
  bool verifyOnly = false;  // /check /verifyonly: the check changes nothing and writes no repair file
  std::string workFolder;   // /workfolder: the fleet's working folder, made safe and current first
  std::vector<std::string> sources;  // /summary: the folders and files to read
};

// The arguments after the program's name. Option names ignore case; "/?" anywhere asks for the usage.
// After the command and its operand, the options come in any order, each at most once.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// How to call the program, with the table of exit statuses.
std::string UsageText();

// The last line of a report whose run broke off unexpectedly.
std::string BrokenOffLine(std::string_view reason);

// The last line of a report whose run was stopped by its time limit.
std::string TimedOutLine(const CommandLine& command);

// Why a run that would change the registry did not start: another run held the lock for all its time limit.
std::string RegistryBusyLine(const CommandLine& command);

// The dialog's view for a run that nobody watches: the host given on the command line, and Yes to
// the one question the command answered itself (for /check the question for an empty host, whose
// server tests are then skipped; for /cleanup that clean-up's confirmation). Any other question is a
// fault of the program: it breaks the run off rather than answer for a user who is not there.
class ReportOnlyView final : public DialogView {
public:
  explicit ReportOnlyView(std::string host, Question answered = Question::runWithoutHost)
      : m_host(std::move(host)), m_answered(answered) {}
  std::string ReadHost() override { return m_host; }
  bool ConfirmYesNo(Question question, const std::string& text) override {
    if (question != m_answered) throw std::logic_error("unattended run asked: " + text);
    return true;
  }
  // The report lives in the report log; there is nobody to tell.
  void ShowError(const std::string&) override {}
  void ShowInfo(const std::string&) override {}
  std::optional<SaveChoice> ChooseSaveFile(const std::string&) override { return std::nullopt; }
  bool PutOnClipboard(const std::string&) override { return false; }

private:
  std::string m_host;
  Question m_answered;
};

// A check or clean-up of the command line, with the session that runs it under its time limit. A
// run that timed out goes on waiting in a port call: the program ends without destroying this
// object, whose destruction would wait for that call to return.
class UnattendedRun {
public:
  UnattendedRun(const platform::Ports& ports, const CommandLine& command);
  // The worker goes before the session and the ports it uses.
  ~UnattendedRun() { m_watch.Join(); }
  UnattendedRun(const UnattendedRun&) = delete;
  UnattendedRun& operator=(const UnattendedRun&) = delete;

  // Runs the command and writes what the command line asks for: the report to outPath (empty: the
  // standard name in the current folder, unless only the document is asked for; a clean-up's undo
  // file goes beside it), the JSON document to jsonPath. Returns the exit status; when a file could
  // not be written, *failure is the message that names it and the reason (each such message, one
  // after the other).
  int Run(std::string* failure);

  // For a fleet engine that keeps a program's last line of standard output: one line of compact
  // JSON, ending in CR LF, of the run that Run ended; for a run stuck past its time limit, whose
  // state cannot be read, the line that needs none of it.
  std::string SummaryLine() const;

  const DiagSession& Session() const { return m_session; }
  // Whether the time limit stopped the run, whatever status it then ended with: its worker may still
  // wait in a call that never returns, using this object's parts.
  bool LimitStruck() const { return m_limitStruck; }

private:
  // notice: what the caller hears even of a run that went well (a working folder moved aside).
  int RunCommand(std::string* notice, std::string* failure);
  int RunCheck(std::string* failure);
  int RunCleanup(std::string* failure);
  int RunRepair(std::string* failure);
  // Where the run's report goes: the file named, else the standard name, unless only the document
  // is asked for (then empty). A run that changes the registry writes its undo file beside the
  // report, and so names the standard one where an undo file may go (DiagSession says where).
  std::string ReportPath(bool withUndo);
  template <typename Command>
  int RunAndSave(const std::string& reportPath, std::string* failure, Command run);

  platform::Ports m_ports;
  CommandLine m_command;
  RunWatch m_watch;
  WatchedPorts m_watched;
  ReportOnlyView m_view;
  DiagSession m_session;
  int m_status = 0;
  std::chrono::seconds m_limit;  // the time limit, less what the wait for the registry lock took
  bool m_limitStruck = false;
  bool m_stuck = false;  // the time limit passed while the run waited where it could not be stopped
  std::optional<std::string> m_documentPath;  // the document's full path, once written
};
