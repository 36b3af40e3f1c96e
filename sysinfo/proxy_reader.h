#pragma once
// The proxy that the current user's browser settings name for web traffic, as host or host:port.
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "platform/system.h"

// A key under HKEY_CURRENT_USER\Software, opened once for reading its values; closed with this.
class UserSettingsKey {
public:
  UserSettingsKey(platform::Registry& registry, const std::string& relativePath);

  // The value's bytes up to the first zero, or none when the key or value cannot be read whole;
  // *status, if given: the registry's code for the key or the value (2: not there).
  std::optional<std::string> Query(const std::string& valueName, long* status = nullptr) const;

private:
  platform::Registry& m_registry;
  platform::RegKey m_key;  // empty when the key could not be opened
  long m_openStatus;
};

// The host (and port) of a "ProxyServer" list's web entry, in lower case; empty when it names none
// clearly.
std::string ParseProxyServer(std::string text);

// The host part of a proxy value: without "http://" and without a path, keeping a port after it.
std::string ExtractProxyHost(std::string_view value);

// The current user's proxy settings as they stand, beside what the report makes of them.
struct ProxySetting {
  std::optional<bool> enabled;           // none: ProxyEnable unreadable; false also when it is not set
  std::optional<std::string> server;     // ProxyServer's raw text; none: unreadable
  std::optional<std::string> webProxy;   // the proxy for web traffic while enabled; none: none
};

ProxySetting ReadProxySetting(platform::Registry& registry);
