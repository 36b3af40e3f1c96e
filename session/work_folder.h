#pragma once
// The working folder of a fleet engine's runs (/workfolder), which run as SYSTEM or as an
// administrator: the program makes the folder its own before it writes there, so that no other
// account can plant a file in it for an administrator to import, change what the run wrote, or lead
// the run's writes elsewhere through a link.
#include <string>

#include "platform/files.h"
#include "platform/system.h"

struct WorkFolder {
  long status = 0;          // 0: ready, and the current folder; else the platform's code, nothing written
  std::string movedAside;   // where a folder that was not trusted went; empty when none was moved
  platform::FolderTrust found = platform::FolderTrust::trusted;  // what was wrong with it
};

// Makes path the run's working folder: whatever stands there untrusted (a link, a file, a folder
// another account made or may write to) is moved aside to <path>.untrusted-<yyyyMMdd-HHmmss>, never
// into; a missing folder is created protected; then it becomes the current folder. A folder planted
// again between the move and the creation is not used.
WorkFolder PrepareWorkFolder(platform::FileSystem& files, platform::System& system, const std::string& path);

// What the caller hears: the folder moved aside and why, or why the folder could not be used. Empty
// for a folder used as it was.
std::string WorkFolderNotice(const WorkFolder& folder, const std::string& path, platform::System& system);
