#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_registry.h"
#include "platform/system.h"

struct FakeSystem final : platform::System {
  std::string systemDirectory = R"(C:\WINDOWS\system32)";
  unsigned osMajorVersion = 6;
  bool wow64 = false;
  std::string systemWow64Directory = R"(C:\WINDOWS\SysWOW64)";
  std::map<unsigned long, std::string> messages;  // the system's message table
  std::string computerName = "HELPDESK-PC";
  std::string userSid = FakeRegistry::kUserSid;  // whose hive the fake registry's HKEY_CURRENT_USER is
  platform::LocalTime now{2026, 12, 10, 9, 5, 7, 540};
  platform::LocalTime utcNow{2026, 12, 10, 0, 5, 7, 0};
  std::uint64_t tickCount = 86'400'000;
  std::string dnsHostName = "helpdesk-pc";
  std::optional<std::string> dnsDomain = "corp.example";
  std::optional<platform::WindowsVersion> realVersion = platform::WindowsVersion{10, 0, 19045};
  std::optional<bool> windows64Bit = true;
  std::string userName = R"(CORP\agent)";
  std::optional<bool> elevated = false;
  unsigned ansiCodePage = 949;
  std::string userLocale = "ko-KR";
  std::string newGuid = "{0F8FAD5B-D9CB-469F-A165-70867728950E}";
  bool registryLockBusy = false;  // another run holds the registry lock for as long as one waits
  int registryLockHeld = 0;       // how often this process holds it now
  std::vector<std::chrono::milliseconds> registryLockWaits;  // how long each lock was waited for

  std::string SystemDirectory(unsigned bufferSize) override {
    return systemDirectory.size() < bufferSize ? systemDirectory : std::string();
  }
  unsigned OsMajorVersion() override { return osMajorVersion; }
  bool IsWow64() override { return wow64; }
  std::string SystemWow64Directory() override { return systemWow64Directory; }
  std::string MessageText(unsigned long code) override {
    const auto message = messages.find(code);
    return message == messages.end() ? std::string() : message->second;
  }
  std::string ComputerName() override { return computerName; }
  std::string UserSid() override { return userSid; }
  platform::LocalTime Now() override { return now; }
  platform::LocalTime UtcNow() override { return utcNow; }
  std::uint64_t TickCount() override { return tickCount; }
  std::string DnsHostName() override { return dnsHostName; }
  std::optional<std::string> DnsDomain() override { return dnsDomain; }
  std::optional<platform::WindowsVersion> RealVersion() override { return realVersion; }
  std::optional<bool> Windows64Bit() override { return windows64Bit; }
  std::string UserName() override { return userName; }
  std::optional<bool> Elevated() override { return elevated; }
  unsigned AnsiCodePage() override { return ansiCodePage; }
  std::string UserLocale() override { return userLocale; }
  std::string NewGuid() override { return newGuid; }
  bool LockRegistryChanges(std::chrono::milliseconds wait) override {
    registryLockWaits.push_back(wait);
    if (registryLockBusy) return false;
    ++registryLockHeld;
    return true;
  }
  void UnlockRegistryChanges() override { --registryLockHeld; }
  // A code page that holds every character but this one, with the same bytes as UTF-8.
  std::string outsideCodePage = "\xE2\x98\x83";  // U+2603, a snowman: no ANSI code page has it

  // Characters whose bytes in the code page differ from their UTF-8, with those bytes.
  std::map<std::string, std::string> ansiBytes;

  std::string AnsiToUtf8(std::string_view ansi) override { return std::string(ansi); }
  bool Utf8ToAnsi(std::string_view utf8, std::string* ansi) override {
    *ansi = utf8;
    for (const auto& [character, bytes] : ansiBytes) {
      for (std::size_t at = ansi->find(character); at != std::string::npos; at = ansi->find(character, at + bytes.size())) {
        ansi->replace(at, character.size(), bytes);
      }
    }
    return utf8.find(outsideCodePage) == std::string::npos;
  }
};
