#pragma once
// What a soak watches grow in this process: its handles and its memory, taken and printed the same
// way by every benchmark that runs many checks in one process, so that their lines compare.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/win32/system_function.h"

struct ProcessFigures {
  unsigned long handles = 0;
  unsigned long long privateKb = 0;
  unsigned long long workingSetKb = 0;
};

namespace process_figures_detail {

// NtQuerySystemInformation's SystemHandleInformation: one entry per open handle of every process.
constexpr ULONG kSystemHandleInformation = 16;
constexpr LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);

struct SystemHandleEntry {
  ULONG ownerProcessId;
  BYTE objectType;
  BYTE flags;
  USHORT value;
  void* object;
  ACCESS_MASK access;
};

struct SystemHandleList {
  ULONG count;
  SystemHandleEntry entries[1];
};

// This process's entries in the system's handle list; 0 when the system gives no list.
inline unsigned long HandlesInSystemList() {
  using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
  static const auto query = platform::win32::NtdllFunction<Query>("NtQuerySystemInformation");
  if (!query) return 0;
  std::vector<SystemHandleList> buffer(1);
  for (;;) {
    const ULONG size = static_cast<ULONG>(buffer.size() * sizeof(SystemHandleList));
    ULONG needed = 0;
    const LONG status = query(kSystemHandleInformation, buffer.data(), size, &needed);
    if (status == kStatusInfoLengthMismatch) {
      // Room for what it asked and for handles opened meanwhile.
      buffer.resize(std::max<std::size_t>(needed, size) * 2 / sizeof(SystemHandleList) + 1);
      continue;
    }
    if (status < 0) return 0;
    break;
  }
  const SystemHandleList& list = buffer.front();
  const SystemHandleEntry* entry = list.entries;
  const DWORD self = GetCurrentProcessId();
  unsigned long count = 0;
  for (ULONG i = 0; i < list.count; ++i) count += entry[i].ownerProcessId == self;
  return count;
}

}  // namespace process_figures_detail

// The figures of the current process now. Wine 8 answers GetProcessHandleCount with 0 (a stub in
// its ntdll), while its system-wide handle list is real: a live process has handles, so 0 means
// the list is asked instead. Nor does it fill in PrivateUsage; PagefileUsage is the same commit
// charge, and Wine gives it.
inline ProcessFigures CurrentProcessFigures() {
  ProcessFigures figures;
  DWORD handles = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  figures.handles = handles != 0 ? handles : process_figures_detail::HandlesInSystemList();
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
    const SIZE_T privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    figures.privateKb = privateBytes / 1024;
    figures.workingSetKb = memory.WorkingSetSize / 1024;
  }
  return figures;
}

// "runs N handles H private-kb P working-set-kb W", at once: a soak's output is watched as it runs.
inline void PrintProcessFigures(int runs, const ProcessFigures& figures) {
  std::printf("runs %d handles %lu private-kb %llu working-set-kb %llu\n", runs, figures.handles, figures.privateKb,
              figures.workingSetKb);
  std::fflush(stdout);
}
