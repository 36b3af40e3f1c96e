#include "platform/win32/win32_com.h"

#include <windows.h>
#include <objbase.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/creation_frames.h"
#include "platform/win32/module_path.h"
#include "platform/win32/unique_handle.h"

namespace platform::win32 {
namespace {

void ReleaseInterface(IUnknown* object) { object->Release(); }
using unique_unknown = unique_handle<IUnknown*, &ReleaseInterface>;

constexpr DWORD kTimeLimitMs = kObjectCreationTimeLimitSeconds * 1000;

// Between the two processes, over a pipe of their own: per creation the request
//   "{class} CONTEXT {interface} NUMBER\n"
// one way, and its framed answers the other way (platform/creation_frames.h).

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

// The child's end of the pipe, the request it serves or served last, and the thread that creates:
// the exception filter has no other way to them.
HANDLE g_answers = nullptr;
volatile LONG g_request = 0;
DWORD g_creatingThread = 0;

// The threads that began during each creation, by the request's number: a fault of one of them
// later on, even during the next creation, is the earlier class's doing.
SRWLOCK g_threadsLock = SRWLOCK_INIT;
std::map<DWORD, LONG> g_threadRequests;

void NoteNewThreads(LONG request) {
  const unique_file snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  AcquireSRWLockExclusive(&g_threadsLock);
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) g_threadRequests.try_emplace(entry.th32ThreadID, request);
  }
  ReleaseSRWLockExclusive(&g_threadsLock);
}

// The request whose creation started the calling thread; the current one for the creating thread,
// for this program's own threads and for those begun since the last creation.
LONG RequestOfThisThread() {
  LONG request = 0;
  if (GetCurrentThreadId() != g_creatingThread) {
    AcquireSRWLockShared(&g_threadsLock);
    if (const auto found = g_threadRequests.find(GetCurrentThreadId()); found != g_threadRequests.end()) {
      request = found->second;
    }
    ReleaseSRWLockShared(&g_threadsLock);
  }
  return request != 0 ? request : g_request;
}

// One whole transfer on the child's end. The end is overlapped: a thread of a module whose fault
// ends the child can still write its last answer while the main thread waits for a request.
bool TransferAll(bool write, char* data, DWORD size, DWORD* moved) {
  const unique_kernel_handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) return false;
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.get();
  const BOOL started = write ? WriteFile(g_answers, data, size, nullptr, &overlapped)
                             : ReadFile(g_answers, data, size, nullptr, &overlapped);
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  return GetOverlappedResult(g_answers, &overlapped, moved, TRUE) && *moved > 0;
}

bool Answer(LONG request, const char* word, unsigned long code) {
  std::string frame = CreationFrameText(static_cast<unsigned long>(request), word, code);
  DWORD written = 0;
  return TransferAll(true, frame.data(), static_cast<DWORD>(frame.size()), &written) && written == frame.size();
}

// The exception that nothing in the child handled ends it with its code, before Windows Error
// Reporting could wait for a click that nobody gives; the answer tells it from a module's own exit.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
  Answer(RequestOfThisThread(), kCreationException, exception->ExceptionRecord->ExceptionCode);
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

DWORD WINAPI EndAtOnce(void*) { return 0; }

// A new thread starts only under the loader lock: when a thread of an earlier module holds it,
// this waits, the request stays unacknowledged and that module, not the next class, is blamed.
void WaitForLoaderLock() {
  const unique_kernel_handle thread(CreateThread(nullptr, 0, &EndAtOnce, nullptr, 0, nullptr));
  if (thread) WaitForSingleObject(thread.get(), INFINITE);
}

// The pipe's handle, the last argument of the child's command line.
HANDLE PipeOfCommandLine() {
  const wchar_t* commandLine = GetCommandLineW();
  const wchar_t* last = std::wcsrchr(commandLine, L' ');
  if (last == nullptr) return nullptr;
  wchar_t* end = nullptr;
  const unsigned long long value = std::wcstoull(last + 1, &end, 10);
  return end != last + 1 && *end == L'\0' ? reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value)) : nullptr;
}

}  // namespace

// The parent's side of one child: its process in a job that ends it, and all that it starts, with
// this process, and one duplex pipe, a handle of its own in the child.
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

  bool Isolated() const { return m_isolated; }
  bool HasCreated() const { return !m_classes.empty(); }

  // One creation; nothing when the child did not take the request, having ended or stopped before,
  // or when a thread of an earlier creation's module ended it meanwhile. An outcome other than
  // returned leaves the child gone.
  std::optional<ObjectCreation> Create(const std::string& classId, unsigned context, const std::string& interfaceId) {
    const unsigned long request = ++m_requests;
    const ULONGLONG deadline = GetTickCount64() + kTimeLimitMs;
    const std::string line =
        classId + " " + std::to_string(context) + " " + interfaceId + " " + std::to_string(request) + "\n";
    Transfer transfer = Write(line, deadline);
    bool begun = false;
    for (CreationFrame frame; transfer == Transfer::done;) {
      transfer = ReadFrame(&frame, deadline);
      if (transfer != Transfer::done || frame.request != request) continue;
      // Before its begin, an exception is not this creation's: a thread of the last class's module
      // whose start the child did not see.
      if (!begun) {
        begun = frame.word == kCreationBegin;
      } else if (frame.word == kCreationException) {
        return ObjectCreation{.outcome = ObjectCreation::Outcome::crashed, .exceptionCode = frame.code};
      } else if (frame.word == kCreationHresult) {
        m_classes[request] = classId;
        return ObjectCreation{.hresult = static_cast<long>(frame.code)};
      }
    }
    if (!begun || (m_exception && m_exception->request != request)) return std::nullopt;
    // The child ends, or is ended: the job's limit is no help to a hang, which ends only with us.
    DWORD exitCode = 0;
    if (transfer == Transfer::ended && WaitForSingleObject(m_process.get(), Remaining(deadline)) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(m_process.get(), &exitCode)) {
      return ObjectCreation{.outcome = ObjectCreation::Outcome::exited, .exitCode = exitCode};
    }
    TerminateProcess(m_process.get(), ERROR_TIMEOUT);
    return ObjectCreation{.outcome = ObjectCreation::Outcome::hung};
  }

  // What became of a child, after it had created, that did not serve a creation: it ended, by an
  // exception of the module whose creation started the faulting thread or by a module's exit (the
  // last class's, as far as one can tell), or it stopped, and is ended now.
  AfterCreation Aftermath() {
    const std::string& lastClass = m_classes.rbegin()->second;
    // A child whose pipe broke is on its way out: a moment to finish.
    constexpr DWORD kEndingMs = 1000;
    if (WaitForSingleObject(m_process.get(), kEndingMs) != WAIT_OBJECT_0) {
      TerminateProcess(m_process.get(), ERROR_TIMEOUT);
      return {lastClass, AfterCreation::Kind::stalled, 0};
    }
    // The frames it left behind tell an exception from a module's exit (ReadFrame keeps its code).
    for (CreationFrame frame; ReadFrame(&frame, GetTickCount64()) == Transfer::done;) {
    }
    if (m_exception) {
      const auto faulted = m_classes.find(m_exception->request);
      return {faulted != m_classes.end() ? faulted->second : lastClass, AfterCreation::Kind::exception,
              m_exception->code};
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(m_process.get(), &exitCode);
    return {lastClass, AfterCreation::Kind::exited, exitCode};
  }

private:
  enum class Transfer { done, ended, timedOut };

  static DWORD Remaining(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    return now < deadline ? static_cast<DWORD>(deadline - now) : 0;
  }

  // Waits for an overlapped transfer of the pipe until it completes, the child ends or the
  // deadline passes; one that does not complete is cancelled before its buffer goes, keeping what
  // it moved before the cancel.
  Transfer Await(BOOL started, OVERLAPPED& overlapped, DWORD* moved, ULONGLONG deadline) {
    if (!started && GetLastError() != ERROR_IO_PENDING) return Transfer::ended;
    const HANDLE events[] = {overlapped.hEvent, m_process.get()};
    const DWORD signalled = WaitForMultipleObjects(2, events, FALSE, Remaining(deadline));
    if (signalled == WAIT_OBJECT_0) {
      return GetOverlappedResult(m_pipe.get(), &overlapped, moved, FALSE) ? Transfer::done : Transfer::ended;
    }
    CancelIo(m_pipe.get());
    if (GetOverlappedResult(m_pipe.get(), &overlapped, moved, TRUE) && *moved > 0) return Transfer::done;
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

  // The next frame, whatever its request; an exception's is kept for Aftermath.
  Transfer ReadFrame(CreationFrame* frame, ULONGLONG deadline) {
    for (;;) {
      if (std::optional<CreationFrame> taken = TakeCreationFrame(m_received)) {
        if (taken->word == kCreationException) m_exception = taken;
        *frame = std::move(*taken);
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
  std::string m_received;        // read, not yet taken as a frame: at most one frame's start
  unsigned long m_requests = 0;
  bool m_isolated = false;
  std::map<unsigned long, std::string> m_classes;  // of the creations answered, by request
  std::optional<CreationFrame> m_exception;        // the answer of an exception that ended the child
};

std::unique_ptr<Win32ComRuntime::Child> Win32ComRuntime::Child::Start() {
  // A name of this process's own: a counter tells its children apart.
  static LONG s_started = 0;
  const std::wstring name = L"\\\\.\\pipe\\MendrelDiag-objects-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(InterlockedIncrement(&s_started));
  auto child = std::make_unique<Child>();
  child->m_pipe.reset(CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, 4096, 0, nullptr));
  child->m_event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!child->m_pipe || !child->m_event) return nullptr;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const unique_file childEnd(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherited, OPEN_EXISTING,
                                         FILE_FLAG_OVERLAPPED, nullptr));
  // The child's standard handles: a module's output goes nowhere, the C runtime's descriptors too,
  // which it fills from them as it starts.
  const unique_file nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, OPEN_EXISTING, 0, nullptr));
  if (!childEnd || !nul) return nullptr;

  // These two alone go to the child, whatever else of this process is inheritable (a fleet
  // engine's pipe that is our standard output).
  HANDLE inheritedHandles[] = {childEnd.get(), nul.get()};
  SIZE_T listSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<char> listBuffer(listSize);
  const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBuffer.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize)) return nullptr;
  const bool listed = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inheritedHandles,
                                                sizeof inheritedHandles, nullptr, nullptr);

  std::wstring commandLine = L"\"" + ThisProgramPath() + L"\" " + Widen(std::string(kCreateObjectsArgument)) + L" " +
                             std::to_wstring(reinterpret_cast<ULONG_PTR>(childEnd.get()));
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nul.get();
  startup.StartupInfo.hStdOutput = nul.get();
  startup.StartupInfo.hStdError = nul.get();
  startup.lpAttributeList = list;
  PROCESS_INFORMATION process{};
  // Suspended until it is in the job, so that nothing of it can escape the job.
  const BOOL started = listed && CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                                CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                                &startup.StartupInfo, &process);
  DeleteProcThreadAttributeList(list);
  if (!started) return nullptr;
  child->m_process.reset(process.hProcess);
  const unique_kernel_handle thread(process.hThread);
  // No breakaway: what a module starts stays in the job and ends with the child (one that gave way to
  // a fresh child: with the apartment), so that nothing of it holds this program's output open. Where the job cannot be had (Windows 7 under another
  // program's job), the creations still run, and their result says that they ran unconfined.
  child->m_job.reset(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  child->m_isolated =
      child->m_job &&
      SetInformationJobObject(child->m_job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
      AssignProcessToJobObject(child->m_job.get(), process.hProcess);
  ResumeThread(thread.get());
  return child;
}

Win32ComRuntime::Win32ComRuntime() = default;
Win32ComRuntime::~Win32ComRuntime() = default;

bool Win32ComRuntime::Initialize() { return SUCCEEDED(EnterApartment()); }

void Win32ComRuntime::Uninitialize() {
  m_child.reset();
  m_replaced.clear();
  CoUninitialize();
}

ObjectCreation Win32ComRuntime::CreateAndRelease(const std::string& classId, unsigned context,
                                                 const std::string& interfaceId) {
  std::optional<AfterCreation> afterPrevious;
  // A child that did not take the request gives way to a fresh one, once: what ended or stopped it
  // is the last class's doing, and this class is not blamed for it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!m_child) m_child = Child::Start();
    if (!m_child) break;
    if (std::optional<ObjectCreation> creation = m_child->Create(classId, context, interfaceId)) {
      creation->isolated = m_child->Isolated();
      creation->afterPrevious = std::move(afterPrevious);
      if (creation->outcome != ObjectCreation::Outcome::returned) m_child.reset();
      return *creation;
    }
    if (m_child->HasCreated() && !afterPrevious) afterPrevious = m_child->Aftermath();
    m_replaced.push_back(std::move(m_child));
  }
  // No child to serve it (no memory, a policy against it): the creation runs here, as it would
  // without one, rather than blame the client for it.
  return {.hresult = CreateInThisProcess(classId, context, interfaceId),
          .isolated = false,
          .afterPrevious = std::move(afterPrevious)};
}

int ServeObjectCreations() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  g_answers = PipeOfCommandLine();
  if (g_answers == nullptr) return ERROR_INVALID_PARAMETER;
  // Before any module loads: nothing of ours for the processes a module starts to inherit. The
  // parent hands over the pipe and NUL as the standard handles and nothing else, so these are all
  // the inheritable handles this process has; a walk of the whole handle table would find no more.
  for (const HANDLE handle : {g_answers, GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                              GetStdHandle(STD_ERROR_HANDLE)}) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
  }
  g_creatingThread = GetCurrentThreadId();
  SetUnhandledExceptionFilter(&EndWithExceptionCode);
  const unique_call<&CoUninitialize> apartment(SUCCEEDED(EnterApartment()));
  NoteNewThreads(0);
  std::string received;
  for (;;) {
    const std::size_t end = received.find('\n');
    if (end == std::string::npos) {
      char chunk[256];
      DWORD moved = 0;
      if (!TransferAll(false, chunk, sizeof chunk, &moved)) return 0;
      received.append(chunk, moved);
      continue;
    }
    char classId[64] = {}, interfaceId[64] = {};
    unsigned context = 0;
    unsigned long request = 0;
    const bool parsed =
        std::sscanf(received.substr(0, end).c_str(), "%63s %u %63s %lu", classId, &context, interfaceId, &request) == 4;
    received.erase(0, end + 1);
    if (!parsed) return ERROR_INVALID_DATA;
    g_request = static_cast<LONG>(request);
    WaitForLoaderLock();
    if (!Answer(g_request, kCreationBegin, 0)) return 0;
    const HRESULT status = CreateInThisProcess(classId, context, interfaceId);
    NoteNewThreads(g_request);
    if (!Answer(g_request, kCreationHresult, static_cast<unsigned long>(status))) return 0;
  }
}

}  // namespace platform::win32
