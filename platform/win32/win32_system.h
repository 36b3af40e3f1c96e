#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system.h"
#include "platform/win32/unique_handle.h"

namespace platform::win32 {

class Win32System : public System {
public:
  std::string SystemDirectory(unsigned bufferSize) override;
  unsigned OsMajorVersion() override;
  bool IsWow64() override;
  std::string SystemWow64Directory() override;
  std::string MessageText(unsigned long code) override;
  std::string ComputerName() override;
  std::string UserSid() override;
  LocalTime Now() override;
  LocalTime UtcNow() override;
  std::uint64_t TickCount() override;
  std::string DnsHostName() override;
  std::optional<std::string> DnsDomain() override;
  std::optional<WindowsVersion> RealVersion() override;
  std::optional<bool> Windows64Bit() override;
  std::string UserName() override;
  std::optional<bool> Elevated() override;
  unsigned AnsiCodePage() override;
  std::string UserLocale() override;
  std::string NewGuid() override;
  std::string AnsiToUtf8(std::string_view ansi) override;
  bool Utf8ToAnsi(std::string_view utf8, std::string* ansi) override;
  bool LockRegistryChanges(std::chrono::milliseconds wait) override;
  void UnlockRegistryChanges() override;

private:
  unique_kernel_handle m_registryLock;  // the mutex, opened at the first lock
};

// Text that a platform call hands over in the ANSI code page, in UTF-8.
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace platform::win32
