#pragma once
// A fleet's runs, read from the documents and summary lines its engines collected, one entry per PC:
// what the fleet page (MendrelDiag /summary SOURCE... /out FILE.html) shows. A file that reads as
// neither is listed with the reason, and never stops the page.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"

struct FleetFile {
  std::string path;
  std::string bytes;
};

struct UnreadableFile {
  std::string path;
  std::string reason;  // for people: what kind of file it was, then the reader's detail
};

struct FleetComponent {
  std::string name;
  std::string status;  // "ok", "fileMissing", ... as the document names it; empty in schema 1
};

// One run as its document or summary line tells it.
struct FleetRun {
  std::string kind;  // "check", "cleanup"
  std::optional<std::string> command;
  std::optional<std::string> id;
  std::optional<std::string> time;  // run.startTimeUtc, else run.startTimeLocal; none in a summary line
  std::optional<std::string> user;
  std::string toolVersion;
  std::optional<int> exitStatus;
  std::optional<int> resultCode;
  std::vector<FleetComponent> components;  // a document's alone
  unsigned repairRounds = 0;               // each round of a repair writes its undo file first
  std::vector<std::string> undoFiles;
  std::string path;  // the file read
  bool fromLine = false;
  std::optional<std::string> document;  // a summary line's document path
  std::string category;                 // as FleetCategory tells
};

struct FleetPc {
  std::string name;  // as first read
  std::vector<FleetRun> runs;  // latest first
  bool againFailed = false;
  const FleetRun& Latest() const { return runs.front(); }
};

struct FleetSummary {
  std::vector<FleetPc> pcs;  // by name, ASCII letters upper-cased
  std::vector<UnreadableFile> unreadable;
};

// A run's place on the page: "pass", "unfinished" (1460, 1359), "result:CODE" (a check or repair
// that failed), "status:N" (any other exit status), "none" (a clean-up saved from the dialog, which
// tells neither status nor result).
std::string FleetCategory(const FleetRun& run);

// The files in the order they were read: a later one wins between runs of equal time.
FleetSummary SummarizeFleet(const std::vector<FleetFile>& files);

// The page's data block: the summary and the tables it is read with (results, exit statuses).
std::string FleetDataJson(const FleetSummary& summary);

// The page: its template with the data block filled in, "</" escaped so that no text ends the block.
std::string FleetPage(const FleetSummary& summary);

// The template as built into the program (session/fleet_page.html).
std::string_view FleetPageTemplate();

// The files of the sources (a folder: every file in it and its subfolders; a file: itself), each
// source's in the order of their paths. A file that cannot be read is listed as unreadable; a source
// that is not there or cannot be listed goes into missing with its reason.
struct FleetSources {
  std::vector<FleetFile> files;
  std::vector<UnreadableFile> unreadable;
  std::vector<std::string> missing;  // messages for the caller, one per source
};
FleetSources ReadFleetSources(platform::FileSystem& files, platform::System& system,
                              const std::vector<std::string>& sources);

// /summary: reads the sources and writes the page to outPath. Returns the exit status: 0 written,
// 18 a source not there or not listed (the page is written all the same from the rest), 10 the page
// not written; *failure tells the caller why.
int WriteFleetPage(platform::FileSystem& files, platform::System& system, const std::vector<std::string>& sources,
                   const std::string& outPath, std::string* failure);
