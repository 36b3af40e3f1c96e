#include "nettest/http_request.h"

#include <cstring>
#include <memory>

#include "platform/ascii.h"

std::string HttpRequest(platform::XmlHttp& xmlHttp, const std::string& method, const std::string& url,
                        const std::string* body, std::int32_t* status, char* buffer, std::int32_t bufferSize,
                        std::int32_t* writtenLength, RequestFault* fault) {
  RequestFault found;
  std::string headers;
  const auto fail = [&](long error) {
    if (error < 0) found.error = error;
    if (fault) *fault = found;
    *status = kRequestFailed;
    return headers;
  };

  std::unique_ptr<platform::XmlHttpRequest> request;
  if (const long error = xmlHttp.Create(&request); error < 0 || !request) return fail(error);
  if (const long error = request->Open(method, url); error < 0) return fail(error);
  if (const long error = request->Send(platform::EqualsIgnoringCase(method, "POST") ? body : nullptr); error < 0) {
    return fail(error);
  }
  if (const long error = request->Status(status); error < 0) return fail(error);
  if (*status < 100 || *status > 599) found.status = *status;
  // Status 0 is no HTTP status: the object got no response at all. A connection that broke shows
  // so under some implementations of the object, where others fail send.
  if (*status == 0) return fail(0);
  std::string allHeaders;
  if (const long error = request->GetAllResponseHeaders(&allHeaders); error < 0) return fail(error);
  headers = std::move(allHeaders);
  std::string text;
  if (const long error = request->ResponseText(&text); error < 0) return fail(error);
  if (fault) *fault = found;

  if (bufferSize > 0 && text.size() < static_cast<std::size_t>(bufferSize)) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *writtenLength = static_cast<std::int32_t>(text.size() + 1);
  } else {
    *writtenLength = 0;
  }
  return headers;
}
