// One of the client's in-process COM servers as the checks see it. The build names its classes
// (DOUBLE_CLASS and, for the interface DLL, DOUBLE_SECOND_CLASS) and what their object answers
// besides IUnknown: IInternetProtocol (DOUBLE_ANSWERS_PROTOCOL) or the plug-in's own interface
// (DOUBLE_ANSWERS_PLUGIN). The checks only create the object and release it, so no method works;
// the object still implements the interfaces it hands out. The installer may make a copy crash or
// hang (misbehaviour.h).
#include <urlmon.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client_identity.h"
#include "com_double.h"
#include "misbehaviour.h"

namespace {

#ifdef DOUBLE_ANSWERS_PROTOCOL
constexpr bool kAnswersProtocol = true;
#else
constexpr bool kAnswersProtocol = false;
#endif
#ifdef DOUBLE_ANSWERS_PLUGIN
constexpr bool kAnswersPlugin = true;
#else
constexpr bool kAnswersPlugin = false;
#endif

constexpr const char* kClasses[] = {
    DOUBLE_CLASS,
#ifdef DOUBLE_SECOND_CLASS
    DOUBLE_SECOND_CLASS,
#endif
};

// The public-certificate plug-in's own interface. The checks only ask for it and let it go, so it
// declares nothing beyond IUnknown.
struct IVelPubCertPlugin : IUnknown {};

bool IsPubCertPlugin(REFIID iid) {
  IID plugin{};
  return GuidFromText(client::kPubCertInterface, &plugin) && iid == plugin;
}

LONG g_serverLocks = 0;

// Volatile: the installer changes the bytes after the build, so no read of them may be folded.
volatile struct {
  char marker[sizeof MISBEHAVIOUR_MARKER];
  Misbehaviour chosen;
} g_misbehaviour = {MISBEHAVIOUR_MARKER, Misbehaviour::none};

void FaultWithAccessViolation() {
  // A write to address 0, raised rather than made: the x86 build under Wine runs through qemu,
  // which passes a real fault of a 32-bit program on as an illegal instruction.
  const ULONG_PTR writeToNull[] = {1, 0};
  RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 2, writeToNull);
}

// Crashes or hangs here when the installer chose one of the two for this copy.
void MisbehaveIfChosen(Misbehaviour crash, Misbehaviour hang) {
  const Misbehaviour chosen = g_misbehaviour.chosen;
  if (chosen == crash) FaultWithAccessViolation();
  while (chosen == hang) Sleep(INFINITE);
}

void Print(const char* text) {
  std::printf("%s", text);
  std::fflush(stdout);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// The tray agent beside this module, with every inheritable handle of the process, left running: it
// waits a minute for a client that never comes.
void StartAgent() {
  wchar_t path[MAX_PATH] = {};
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&StartAgent), &self);
  std::wstring commandLine(path, GetModuleFileNameW(self, path, MAX_PATH));
  commandLine = L"\"" + commandLine.substr(0, commandLine.rfind(L'\\')) + L"\\VeltoraWebTray.exe\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

DWORD WINAPI MisbehaveAfterAnswer(void*) {
  using LockLoaderLock = LONG(NTAPI*)(ULONG, ULONG*, ULONG_PTR*);
  Sleep(200);
  switch (g_misbehaviour.chosen) {
    case Misbehaviour::exitAfterAnswer:
      ExitProcess(3);
    case Misbehaviour::faultAfterAnswer:
      FaultWithAccessViolation();
      break;
    case Misbehaviour::holdLoaderLockAfterAnswer:
      if (const auto lock = reinterpret_cast<LockLoaderLock>(
              reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "LdrLockLoaderLock")))) {
        ULONG_PTR cookie = 0;
        lock(0, nullptr, &cookie);
        Sleep(INFINITE);
      }
      break;
    default:
      break;
  }
  return 0;
}

// What the installer chose for this copy's CreateInstance, besides a crash or a hang.
void MisbehaveInFactory() {
  MisbehaveIfChosen(Misbehaviour::crashInFactory, Misbehaviour::hangInFactory);
  switch (g_misbehaviour.chosen) {
    case Misbehaviour::printInFactory:
      Print("VeltoraWeb: object created\n");
      break;
    case Misbehaviour::printInFactoryWithoutNewline:
      Print("VeltoraWeb: object created");
      break;
    case Misbehaviour::exitInFactory:
      ExitProcess(4);
    case Misbehaviour::modalBoxInFactory:
      // Nobody clicks. Where no box can be shown (Wine without a display fails the call at once,
      // with 0 or -1), it waits all the same, as the box would.
      if (MessageBoxW(nullptr, L"VeltoraWeb", L"VeltoraWeb", MB_OK) != IDOK) Sleep(INFINITE);
      break;
    case Misbehaviour::startProcessInFactory:
      StartAgent();
      break;
    case Misbehaviour::exitAfterAnswer:
    case Misbehaviour::faultAfterAnswer:
    case Misbehaviour::holdLoaderLockAfterAnswer:
      CloseHandle(CreateThread(nullptr, 0, &MisbehaveAfterAnswer, nullptr, 0, nullptr));
      break;
    default:
      break;
  }
}

class ClientObject final : public RefCounted<ClientObject, IInternetProtocol, IVelPubCertPlugin> {
public:
  // Made in the class factory's CreateInstance.
  ClientObject() { MisbehaveInFactory(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = Answer(iid);
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Start(LPCWSTR, IInternetProtocolSink*, IInternetBindInfo*, DWORD, HANDLE_PTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Continue(PROTOCOLDATA*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Abort(HRESULT, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Terminate(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Suspend() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRequest(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRequest() override { return E_NOTIMPL; }

private:
  IUnknown* Answer(REFIID iid) {
    if (iid == IID_IUnknown) return static_cast<IInternetProtocol*>(this);
    if (kAnswersProtocol && (iid == IID_IInternetProtocol || iid == IID_IInternetProtocolRoot)) {
      return static_cast<IInternetProtocol*>(this);
    }
    if (kAnswersPlugin && IsPubCertPlugin(iid)) return static_cast<IVelPubCertPlugin*>(this);
    return nullptr;
  }
};

ClassFactory<ClientObject> g_factory;

bool Serves(REFCLSID classId) {
  for (const char* text : kClasses) {
    CLSID served{};
    if (GuidFromText(text, &served) && served == classId) return true;
  }
  return false;
}

}  // namespace

void ServerLock() { InterlockedIncrement(&g_serverLocks); }
void ServerUnlock() { InterlockedDecrement(&g_serverLocks); }

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (!Serves(rclsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, ppv);
}

STDAPI DllCanUnloadNow() { return g_serverLocks == 0 ? S_OK : S_FALSE; }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) MisbehaveIfChosen(Misbehaviour::crashOnLoad, Misbehaviour::hangOnLoad);
  return TRUE;
}
