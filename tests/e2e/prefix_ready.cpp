// Waits until a fresh prefix's device drivers answer. Its first program starts them (the volume and
// the network drivers run in a service of their own), and a program that asks them before they are
// up gets failures that no booted Windows shows: no volume serial, an adapter query that fails.
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>

namespace {

bool VolumeAnswers() {
  DWORD serial = 0;
  return GetVolumeInformationW(L"C:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) != FALSE;
}

// Asked for the size it needs, the query answers with it, or says that there is no adapter.
bool AdaptersAnswer() {
  ULONG size = 0;
  const DWORD status = GetAdaptersInfo(nullptr, &size);
  return status == ERROR_BUFFER_OVERFLOW || status == ERROR_NO_DATA;
}

}  // namespace

int main() {
  // Bounded, so that a prefix whose drivers never come up fails its scenario here and says so.
  for (int tries = 0; tries < 600; ++tries) {
    if (VolumeAnswers() && AdaptersAnswer()) return 0;
    Sleep(100);
  }
  std::fputs("the prefix's volume and network drivers did not answer within a minute\n", stderr);
  return 1;
}
