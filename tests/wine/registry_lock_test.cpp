// The machine-wide lock of the runs that change the registry, as Windows keeps it: one holder at a
// time across threads and processes, and free again when its holder ends without letting go.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_system.h"

namespace {

using namespace std::chrono_literals;
using platform::win32::unique_kernel_handle;

// Holds the lock on a thread of its own, as another run would, until Release.
class OtherHolder {
public:
  OtherHolder() {
    m_thread = std::thread([this] {
      platform::win32::Win32System system;
      m_taken = system.LockRegistryChanges(0ms);
      SetEvent(m_ready.get());
      WaitForSingleObject(m_release.get(), INFINITE);
      if (m_letGo) system.UnlockRegistryChanges();
    });
    WaitForSingleObject(m_ready.get(), INFINITE);
  }
  ~OtherHolder() { Release(true); }

  bool Taken() const { return m_taken; }
  // Lets go of the lock, or ends the thread still holding it.
  void Release(bool letGo) {
    if (!m_thread.joinable()) return;
    m_letGo = letGo;
    SetEvent(m_release.get());
    m_thread.join();
  }

private:
  unique_kernel_handle m_ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  unique_kernel_handle m_release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  bool m_taken = false;
  bool m_letGo = true;
  std::thread m_thread;
};

TEST(RegistryLockTest, OneHolderAtATimeAndFreeOnceItsHolderEnds) {
  platform::win32::Win32System system;
  {
    OtherHolder other;
    ASSERT_TRUE(other.Taken());
    EXPECT_FALSE(system.LockRegistryChanges(100ms));
    other.Release(true);
    EXPECT_TRUE(system.LockRegistryChanges(0ms));
    system.UnlockRegistryChanges();
  }
  OtherHolder ended;
  ASSERT_TRUE(ended.Taken());
  ended.Release(false);
  EXPECT_TRUE(system.LockRegistryChanges(0ms)) << "a holder that ended left the lock taken";
  system.UnlockRegistryChanges();
}

// Starts the program with the arguments; its process.
unique_kernel_handle StartProgram(const std::string& arguments) {
  wchar_t program[MAX_PATH] = {};
  GetFullPathNameW(platform::win32::Wide(DIAG_PROGRAM).c_str(), MAX_PATH, program, nullptr);
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + platform::win32::Wide(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start the program: " << GetLastError();
    return {};
  }
  CloseHandle(process.hThread);
  return unique_kernel_handle(process.hProcess);
}

DWORD ExitCodeOf(const unique_kernel_handle& process) {
  DWORD exitCode = STILL_ACTIVE;
  EXPECT_EQ(WaitForSingleObject(process.get(), 120000), WAIT_OBJECT_0) << "the program did not end";
  EXPECT_TRUE(GetExitCodeProcess(process.get(), &exitCode));
  return exitCode;
}

// A clean-up of the per-user keys, which this prefix does not have, waits while another run holds
// the lock and goes on once it is free; one whose time limit passes first ends with its status.
TEST(RegistryLockTest, TheProgramWaitsForTheLockWithinItsTimeLimit) {
  char temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
  const std::string report = std::string(temp) + "registry_lock_" + std::to_string(GetCurrentProcessId()) + ".txt";
  OtherHolder other;
  ASSERT_TRUE(other.Taken());

  const unique_kernel_handle gaveUp = StartProgram("/cleanup standard /timeout 1 /out \"" + report + "\"");
  ASSERT_TRUE(gaveUp);
  EXPECT_EQ(ExitCodeOf(gaveUp), 14u);
  EXPECT_EQ(GetFileAttributesA(report.c_str()), INVALID_FILE_ATTRIBUTES) << "a run without the lock wrote its report";

  const unique_kernel_handle waits = StartProgram("/cleanup standard /timeout 300 /out \"" + report + "\"");
  ASSERT_TRUE(waits);
  // Nothing but the lock keeps it from ending: while it is held, the program has not ended.
  EXPECT_EQ(WaitForSingleObject(waits.get(), 2000), static_cast<DWORD>(WAIT_TIMEOUT));
  other.Release(true);
  EXPECT_EQ(ExitCodeOf(waits), 0u);
  EXPECT_NE(GetFileAttributesA(report.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileA(report.c_str());
}

}  // namespace
