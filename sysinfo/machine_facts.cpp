#include "sysinfo/machine_facts.h"

MachineFacts ReadMachineFacts(const platform::Ports&) { return {}; }

RunStamp StampRunStart(platform::System& system) {
  RunStamp stamp;
  stamp.startedLocal = system.Now();
  return stamp;
}

std::uint64_t MillisecondsSince(platform::System&, const RunStamp&) { return 0; }
