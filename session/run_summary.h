#pragma once
// The one line that a run without the dialog writes for a fleet engine (Intune remediations,
// Configuration Manager scripts, PowerShell remoting), which keeps a program's standard output and
// sometimes only its last line, of 2,048 characters at most.
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kSummaryLineMaxCharacters = 2048;

// The line, compact JSON ending in CR LF, taken from the run's JSON document so that both tell the
// same: {"kind", "command", "runId", "computerName", "exitStatus", "result": {"code", "name"} | null,
// "verdict", "toolVersion", "document"}. Pure ASCII, every other character a \u escape: how an engine
// decodes a program's output is neither documented nor alike between engines, while JSON reads the
// escapes back to the same text. documentPath: the full path of the document when one was written.
// Every field but the path is short by nature (a NetBIOS name, a result's name, one verdict line): a
// path that would make the line longer than the limit is left out as null.
std::string RunSummaryLine(std::string_view document, const std::optional<std::string>& documentPath);

// The line of a run held past its time limit in a call that cannot be stopped, whose state cannot be
// read: what is known without it (kind, command, computer name, the status 1460), the rest null.
std::string StuckRunSummaryLine(std::string_view kind, std::string_view command, const std::string& computerName);
