// Makes the fleet page from documents on this machine, as MendrelDiag /summary does on Windows: for
// the browser tests and benchmarks, which need pages without Wine.
//
//   fleet_page OUT.html SOURCE...
//
// SOURCE: a folder (its files, subfolders included, in the order of their paths) or a file. Exit 0:
// the page is written; 1: a source is not there (the page holds the rest); 2: the page not written.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "session/fleet_summary.h"

namespace {

std::string Bytes(const std::filesystem::path& path, bool* read) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  *read = file.is_open() && !file.bad();
  return bytes.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: fleet_page OUT.html SOURCE...\n";
    return 2;
  }
  int status = 0;
  std::vector<FleetFile> files;
  std::vector<UnreadableFile> unreadable;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path source(argv[i]);
    std::error_code error;
    std::vector<std::string> paths;
    if (std::filesystem::is_directory(source, error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(source, error)) {
        if (entry.is_regular_file()) paths.push_back(entry.path().string());
      }
    } else if (std::filesystem::is_regular_file(source, error)) {
      paths.push_back(source.string());
    } else {
      error = std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (error) {
      std::cerr << argv[i] << ": " << error.message() << "\n";
      status = 1;
      continue;
    }
    std::ranges::sort(paths);
    for (const std::string& path : paths) {
      bool read = false;
      std::string bytes = Bytes(path, &read);
      if (read) {
        files.push_back({path, std::move(bytes)});
      } else {
        unreadable.push_back({path, "cannot be read"});
      }
    }
  }
  FleetSummary summary = SummarizeFleet(files);
  summary.unreadable.insert(summary.unreadable.begin(), unreadable.begin(), unreadable.end());
  std::ofstream page(argv[1], std::ios::binary);
  page << FleetPage(summary);
  if (!page.flush()) {
    std::cerr << argv[1] << ": not written\n";
    return 2;
  }
  return status;
}
