#pragma once
// The dialog's repair in a process that may not write the machine's keys: this program started once
// more, elevated, runs "/repair" for the host with its report, document and undo file in a folder that
// both processes can reach, and this one reads back what it wrote.
#include <string>

#include "platform/ports.h"

struct ElevatedRepair {
  enum class Outcome {
    done,       // the elevated run ended and its report and document were read
    cancelled,  // the user did not allow the elevation: nothing changed
    failed,     // it could not be started, or what it wrote could not be read
  };
  Outcome outcome = Outcome::failed;
  std::string message;   // cancelled and failed: what the user is told
  std::string report;    // done: the report file's text
  std::string document;  // done: the JSON document's bytes
};

// Runs the repair elevated for host (empty: none) with its report at reportPath and its document
// beside it, named as the report with ".json" for its ".txt"; that folder is its working folder too,
// so that nothing it writes by a plain name lands in the system folder.
ElevatedRepair RunRepairElevated(const platform::Ports& ports, const std::string& host, const std::string& reportPath);
