#pragma once
// One synchronous HTTP request through the platform's XML HTTP request object.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/xml_http.h"

// The status of every request that cannot be made or read.
inline constexpr std::int32_t kRequestFailed = 1000;

// Why a request got no HTTP status: the failing call's own code, or a status outside 100-599 that the
// object gave (0: no response; 12000-12999: its network layer's error).
struct RequestFault {
  std::optional<long> error;          // the HRESULT of the call that failed
  std::optional<std::int32_t> status;  // a status that is no HTTP status
};

// Sends the body only when the method is "post" in any case. Writes the response's status and its
// text into the buffer with its NUL; *writtenLength is the bytes written, 0 when the text does not
// fit. Returns the response's header block. On failure (no response at all included) *status is
// kRequestFailed, the buffer and *writtenLength stay as they were, and the headers are those read
// so far. A status outside 100-599 other than 0 is passed on as it came, for the report's lines;
// *fault, if given, tells either apart from an HTTP status.
std::string HttpRequest(platform::XmlHttp& xmlHttp, const std::string& method, const std::string& url,
                        const std::string* body, std::int32_t* status, char* buffer, std::int32_t bufferSize,
                        std::int32_t* writtenLength, RequestFault* fault = nullptr);
