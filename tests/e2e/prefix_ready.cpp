// Waits until a fresh prefix's device drivers answer. Its first program starts them (the volume and
// the network drivers run in a service of their own), and a program that asks them before they are
// up gets failures that no booted Windows shows: no volume serial, an adapter query that fails.
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>

namespace {

// ERROR_SUCCESS once the volume driver answers, else the error of the last try.
DWORD VolumeError() {
  DWORD serial = 0;
  return GetVolumeInformationW(L"C:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) ? ERROR_SUCCESS
                                                                                              : GetLastError();
}

// Asked for the size it needs, the query answers with it, or says that there is no adapter.
DWORD AdaptersError() {
  ULONG size = 0;
  const DWORD status = GetAdaptersInfo(nullptr, &size);
  return status == ERROR_BUFFER_OVERFLOW || status == ERROR_NO_DATA ? ERROR_SUCCESS : status;
}

}  // namespace

int main() {
  // Bounded, so that a prefix whose drivers never come up fails its scenario here and says which.
  DWORD volume = ERROR_SUCCESS;
  DWORD adapters = ERROR_SUCCESS;
  for (int tries = 0; tries < 600; ++tries) {
    volume = VolumeError();
    adapters = AdaptersError();
    if (volume == ERROR_SUCCESS && adapters == ERROR_SUCCESS) return 0;
    Sleep(100);
  }
  std::fprintf(stderr,
               "the prefix's volume and network drivers did not answer within a minute (volume: error %lu, "
               "adapters: error %lu)\n",
               volume, adapters);
  return 1;
}
