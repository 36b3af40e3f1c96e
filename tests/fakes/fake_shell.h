#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/shell.h"

// The shell: records what it was asked to do.
struct FakeShell final : platform::Shell {
  struct Call {
    std::string verb;
    std::string file;
    std::string folder;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  std::string documents = R"(C:\Users\helpdesk\Documents)";
  std::string localAppData = R"(C:\Users\helpdesk\AppData\Local)";
  // The parameters of each elevated run and the working folder it was given, and the program that it
  // starts, as the test plays it.
  std::vector<std::string> elevatedRuns;
  std::vector<std::string> elevatedFolders;
  std::function<Run(const std::string& parameters)> elevatedProgram = [](const std::string&) { return Run{}; };

  void Execute(const std::string& verb, const std::string& file, const std::string& folder) override {
    calls.push_back({verb, file, folder});
  }
  Run RunElevated(const std::string& parameters, const std::string& folder) override {
    elevatedRuns.push_back(parameters);
    elevatedFolders.push_back(folder);
    return elevatedProgram(parameters);
  }
  std::string LocalAppDataFolder() override { return localAppData; }
  std::string DocumentsFolder() override { return documents; }
};
