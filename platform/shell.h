#pragma once
#include <string>

namespace platform {

class Shell {
public:
  virtual ~Shell() = default;
  // ShellExecuteW with no owner window, no parameters and the default show state; results are ignored.
  virtual void Execute(const std::string& verb, const std::string& file, const std::string& folder) = 0;
  // Starts this program again with the "runas" verb and parameters, in folder as its working folder
  // (an elevated program otherwise starts in the system folder), and waits for it to end while the
  // caller's windows are disabled but still paint. The program and the folder on a mapped network
  // drive go by their UNC paths, which the elevated token reaches. Its exit status, or the error that
  // kept it from starting: 1223 (ERROR_CANCELLED) when the user declined the elevation prompt, 5
  // (ERROR_ACCESS_DENIED) when a policy denies every elevation request.
  struct Run {
    long error = 0;
    unsigned long exitStatus = 0;
  };
  virtual Run RunElevated(const std::string& parameters, const std::string& folder) = 0;
  // SHGetFolderPathW(CSIDL_LOCAL_APPDATA): the user's local application data; empty when there is none.
  virtual std::string LocalAppDataFolder() = 0;
  // SHGetFolderPathW(CSIDL_PERSONAL): the user's documents folder; empty when there is none.
  virtual std::string DocumentsFolder() = 0;
};

}  // namespace platform
