// The creations' child made bare: a process that makes each creation asked on its standard input,
// one line "{class} CONTEXT {interface}", in its single-threaded apartment and answers its HRESULT
// on a line of its standard output, until the input closes. It imports only what COM needs, so its
// start is the platform's price of a process that creates objects.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

HRESULT Create(const std::string& request) {
  const std::size_t first = request.find(' ');
  const std::size_t second = request.find(' ', first + 1);
  if (second == std::string::npos) return E_INVALIDARG;
  CLSID clsid{};
  IID iid{};
  CLSIDFromString(Widen(request.substr(0, first)).c_str(), &clsid);
  IIDFromString(Widen(request.substr(second + 1)).c_str(), &iid);
  IUnknown* object = nullptr;
  const HRESULT status = CoCreateInstance(clsid, nullptr, std::strtoul(request.c_str() + first + 1, nullptr, 10), iid,
                                          reinterpret_cast<void**>(&object));
  if (SUCCEEDED(status)) object->Release();
  return status;
}

}  // namespace

int main() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  std::string received;
  for (;;) {
    const std::size_t end = received.find('\n');
    if (end == std::string::npos) {
      char chunk[256];
      DWORD moved = 0;
      if (!ReadFile(input, chunk, sizeof chunk, &moved, nullptr) || moved == 0) break;
      received.append(chunk, moved);
      continue;
    }
    char answer[16];
    const int length = std::snprintf(answer, sizeof answer, "%08lX\n", static_cast<unsigned long>(Create(received.substr(0, end))));
    received.erase(0, end + 1);
    DWORD written = 0;
    WriteFile(output, answer, static_cast<DWORD>(length), &written, nullptr);
  }
  CoUninitialize();
  return 0;
}
