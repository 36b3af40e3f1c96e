#pragma once
// The XML HTTP requests of the server-test section straight through the interface, with the same
// bodies and nothing else: what the section cannot do without.
#include <windows.h>
#include <msxml2.h>
#include <oleauto.h>

#include <algorithm>
#include <string>
#include <vector>

struct BareRequest {
  const wchar_t* method;
  std::wstring url;
  int bodySize;  // 0: no body
};

// One request as the section makes it. Returns the status, 1000 when there is none.
inline long BareCall(const BareRequest& request, CLSID clsid) {
  IXMLHTTPRequest* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, 0x17, IID_IXMLHTTPRequest, reinterpret_cast<void**>(&object))))
    return 1000;
  long status = 1000;
  VARIANT async, missing, body;
  VariantInit(&async);
  async.vt = VT_BOOL;
  async.boolVal = VARIANT_FALSE;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  VariantInit(&body);
  BSTR method = SysAllocString(request.method);
  BSTR url = SysAllocString(request.url.c_str());
  if (request.bodySize > 0) {
    body.vt = VT_BSTR;
    body.bstrVal = SysAllocStringLen(nullptr, static_cast<UINT>(request.bodySize));
    std::fill_n(body.bstrVal, request.bodySize, L'\x1E');
  } else {
    body = missing;
  }
  if (SUCCEEDED(object->open(method, url, async, missing, missing)) && SUCCEEDED(object->send(body))) {
    LONG value = 0;
    BSTR headers = nullptr, text = nullptr;
    if (SUCCEEDED(object->get_status(&value)) && SUCCEEDED(object->getAllResponseHeaders(&headers)) &&
        SUCCEEDED(object->get_responseText(&text)))
      status = value;
    SysFreeString(headers);
    SysFreeString(text);
  }
  VariantClear(&body);
  SysFreeString(method);
  SysFreeString(url);
  object->Release();
  return status;
}

// The section's requests to host: the handshake, the ping and the upload probe, whose body shrinks
// after each refusal when refusing.
inline std::vector<BareRequest> SectionRequests(const std::string& host, bool refusing) {
  const std::wstring base = L"http://" + std::wstring(host.begin(), host.end());
  std::vector<BareRequest> requests = {{L"GET", base + L"/shttp/handshake/req_env", 0},
                                       {L"GET", base + L"/shttp/ping?1234", 0}};
  for (int size = 102400; size > 0; size -= size > 10240 ? 10240 : 1024) {
    requests.push_back({L"POST", base + L"/shttp/ping?1234", size});
    if (!refusing) break;
  }
  return requests;
}

// The class the section creates its requests of.
inline CLSID XmlHttpClass() {
  CLSID clsid{};
  CLSIDFromProgID(L"Msxml2.XMLHTTP.3.0", &clsid);
  return clsid;
}
