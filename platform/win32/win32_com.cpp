#include "platform/win32/win32_com.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/module_path.h"
#include "platform/win32/unique_handle.h"

namespace platform::win32 {
namespace {

void ReleaseInterface(IUnknown* object) { object->Release(); }
using unique_unknown = unique_handle<IUnknown*, &ReleaseInterface>;

constexpr DWORD kTimeLimitMs = kObjectCreationTimeLimitSeconds * 1000;

// Between the two processes, one line each way per creation:
//   "{class} CONTEXT {interface}\n"  and  "hresult 0x80040154\n"
// The answer names itself: a client module may write its own lines to the standard output.
constexpr char kAnswerPrefix[] = "hresult ";

// Identifiers in braces are plain ASCII; anything else fails to parse, as it should.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

HRESULT EnterApartment() {
  // Without OLE 1.0's DDE, which the shell's verbs are better off without.
  return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

HRESULT CreateInThisProcess(const std::string& classId, unsigned context, const std::string& interfaceId) {
  CLSID clsid{};
  HRESULT status = CLSIDFromString(Widen(classId).c_str(), &clsid);
  if (FAILED(status)) return status;
  IID iid{};
  status = IIDFromString(Widen(interfaceId).c_str(), &iid);
  if (FAILED(status)) return status;
  unique_unknown object;
  return CoCreateInstance(clsid, nullptr, context, iid, reinterpret_cast<void**>(object.put()));
}

// The exception that nothing in the child handled ends it with its code, before Windows Error
// Reporting could wait for a click that nobody gives.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

// The parent's side of one child: its process in a job that ends it with this process, and one
// duplex pipe that is the child's standard input and output.
class Win32ComRuntime::Child {
public:
  // Nothing when the child cannot be started.
  static std::unique_ptr<Child> Start();
  // Ends the child at once: it holds nothing of ours, and letting it unload the client's modules
  // itself would keep the run waiting.
  ~Child() {
    if (!m_process) return;
    TerminateProcess(m_process.get(), 0);
    WaitForSingleObject(m_process.get(), kTimeLimitMs);
  }

  // One creation, given a request line; crashed or hung leaves the child gone.
  ObjectCreation Create(const std::string& request) {
    const ULONGLONG deadline = GetTickCount64() + kTimeLimitMs;
    Transfer sent = Write(request, deadline);
    for (std::string line; sent == Transfer::done;) {
      const Transfer read = ReadLine(&line, deadline);
      if (read != Transfer::done) {
        sent = read;
      } else if (line.starts_with(kAnswerPrefix)) {
        return {ObjectCreation::Outcome::returned,
                static_cast<long>(std::strtoul(line.c_str() + sizeof kAnswerPrefix - 1, nullptr, 16))};
      }
    }
    // The child ends, or is ended: the job's limit is no help to a hang, which ends only with us.
    DWORD exitCode = 0;
    if (sent == Transfer::ended && WaitForSingleObject(m_process.get(), Remaining(deadline)) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(m_process.get(), &exitCode)) {
      return {ObjectCreation::Outcome::crashed, 0, exitCode};
    }
    TerminateProcess(m_process.get(), ERROR_TIMEOUT);
    return {ObjectCreation::Outcome::hung};
  }

private:
  enum class Transfer { done, ended, timedOut };

  static DWORD Remaining(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    return now < deadline ? static_cast<DWORD>(deadline - now) : 0;
  }

  // Waits for an overlapped transfer of the pipe until it completes, the child ends or the
  // deadline passes; one that does not complete is cancelled before its buffer goes.
  Transfer Await(BOOL started, OVERLAPPED& overlapped, DWORD* moved, ULONGLONG deadline) {
    if (!started && GetLastError() != ERROR_IO_PENDING) return Transfer::ended;
    const HANDLE events[] = {overlapped.hEvent, m_process.get()};
    const DWORD signalled = WaitForMultipleObjects(2, events, FALSE, Remaining(deadline));
    if (signalled == WAIT_OBJECT_0) {
      return GetOverlappedResult(m_pipe.get(), &overlapped, moved, FALSE) ? Transfer::done : Transfer::ended;
    }
    CancelIo(m_pipe.get());
    GetOverlappedResult(m_pipe.get(), &overlapped, moved, TRUE);
    return signalled == WAIT_OBJECT_0 + 1 ? Transfer::ended : Transfer::timedOut;
  }

  Transfer Write(const std::string& line, ULONGLONG deadline) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_event.get();
    DWORD moved = 0;
    const BOOL started = WriteFile(m_pipe.get(), line.data(), static_cast<DWORD>(line.size()), nullptr, &overlapped);
    const Transfer written = Await(started, overlapped, &moved, deadline);
    return written == Transfer::done && moved != line.size() ? Transfer::ended : written;
  }

  Transfer ReadLine(std::string* line, ULONGLONG deadline) {
    for (;;) {
      if (const std::size_t end = m_received.find('\n'); end != std::string::npos) {
        *line = m_received.substr(0, end);
        m_received.erase(0, end + 1);
        return Transfer::done;
      }
      char chunk[256];
      OVERLAPPED overlapped{};
      overlapped.hEvent = m_event.get();
      DWORD moved = 0;
      const BOOL started = ReadFile(m_pipe.get(), chunk, sizeof chunk, nullptr, &overlapped);
      if (const Transfer read = Await(started, overlapped, &moved, deadline); read != Transfer::done) return read;
      m_received.append(chunk, moved);
    }
  }

  unique_kernel_handle m_job;
  unique_kernel_handle m_process;
  unique_file m_pipe;
  unique_kernel_handle m_event;  // of the overlapped transfers, one at a time
  std::string m_received;        // read, not yet taken as a line
};

std::unique_ptr<Win32ComRuntime::Child> Win32ComRuntime::Child::Start() {
  // A name of this process's own: a counter tells its children apart.
  static LONG s_started = 0;
  const std::wstring name = L"\\\\.\\pipe\\MendrelDiag-objects-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(InterlockedIncrement(&s_started));
  auto child = std::make_unique<Child>();
  child->m_pipe.reset(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                       4096, 4096, 0, nullptr));
  child->m_event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!child->m_pipe || !child->m_event) return nullptr;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const unique_file childEnd(
      CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr));
  if (!childEnd) return nullptr;

  std::wstring commandLine = L"\"" + ThisProgramPath() + L"\" " + Widen(std::string(kCreateObjectsArgument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childEnd.get();
  startup.hStdOutput = childEnd.get();
  PROCESS_INFORMATION process{};
  // Suspended until it is in the job, so that nothing of it can escape the job.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &process)) {
    return nullptr;
  }
  child->m_process.reset(process.hProcess);
  const unique_kernel_handle thread(process.hThread);
  // Whatever the client's modules start themselves (a tray agent) is theirs, not in the job. Where
  // the job cannot be had (Windows 7 under another program's job), the child still ends when its
  // input closes with this process, unless a module holds it.
  child->m_job.reset(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
  if (child->m_job) {
    SetInformationJobObject(child->m_job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    AssignProcessToJobObject(child->m_job.get(), process.hProcess);
  }
  ResumeThread(thread.get());
  return child;
}

Win32ComRuntime::Win32ComRuntime() = default;
Win32ComRuntime::~Win32ComRuntime() = default;

bool Win32ComRuntime::Initialize() { return SUCCEEDED(EnterApartment()); }

void Win32ComRuntime::Uninitialize() {
  m_child.reset();
  CoUninitialize();
}

ObjectCreation Win32ComRuntime::CreateAndRelease(const std::string& classId, unsigned context,
                                                 const std::string& interfaceId) {
  if (!m_child) m_child = Child::Start();
  // A child that cannot be started (no memory, a policy against it): the creation runs here, as it
  // would without one, rather than blame the client for it.
  if (!m_child) return {ObjectCreation::Outcome::returned, CreateInThisProcess(classId, context, interfaceId)};
  const ObjectCreation creation = m_child->Create(classId + " " + std::to_string(context) + " " + interfaceId + "\n");
  if (creation.outcome != ObjectCreation::Outcome::returned) m_child.reset();
  return creation;
}

int ServeObjectCreations() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(&EndWithExceptionCode);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // The client's modules that load from now on find no standard handles to write into the answers.
  SetStdHandle(STD_INPUT_HANDLE, nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
  const unique_call<&CoUninitialize> apartment(SUCCEEDED(EnterApartment()));
  std::string received;
  for (;;) {
    const std::size_t end = received.find('\n');
    if (end == std::string::npos) {
      char chunk[256];
      DWORD moved = 0;
      if (!ReadFile(input, chunk, sizeof chunk, &moved, nullptr) || moved == 0) return 0;
      received.append(chunk, moved);
      continue;
    }
    const std::string request = received.substr(0, end);
    received.erase(0, end + 1);
    const std::size_t first = request.find(' ');
    const std::size_t second = request.find(' ', first + 1);
    const HRESULT status =
        second == std::string::npos
            ? E_INVALIDARG
            : CreateInThisProcess(request.substr(0, first),
                                  static_cast<unsigned>(std::strtoul(request.c_str() + first + 1, nullptr, 10)),
                                  request.substr(second + 1));
    char answer[32];
    const int length = std::snprintf(answer, sizeof answer, "%s0x%08lX\n", kAnswerPrefix, static_cast<unsigned long>(status));
    DWORD written = 0;
    if (!WriteFile(output, answer, static_cast<DWORD>(length), &written, nullptr)) return 0;
  }
}

}  // namespace platform::win32
