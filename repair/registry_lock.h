#pragma once
// The machine-wide lock of the runs that change the registry (System::LockRegistryChanges), held by
// the thread that made this object for as long as it lives.
#include <chrono>

#include "platform/system.h"

class RegistryLock {
public:
  RegistryLock(platform::System& system, std::chrono::milliseconds wait)
      : m_system(system), m_held(system.LockRegistryChanges(wait)) {}
  ~RegistryLock() {
    if (m_held) m_system.UnlockRegistryChanges();
  }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;

  bool Held() const { return m_held; }

private:
  platform::System& m_system;
  bool m_held;
};
