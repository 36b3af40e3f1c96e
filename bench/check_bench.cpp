// What each section of a check run costs beside the platform calls it must make, on the client
// installed in this prefix, one run per process as /check makes it, so that every section pays what
// a first use in a process costs (loading the XML HTTP object, say):
//   ours   the dialog's check run through the session, as the start button runs it, and the report
//          file saved as /check saves it; the report's mirror notes when each section's title
//          arrives, so a section is timed from its first line to the next one's;
//   bare   the section's platform calls straight through the API, each made once and nothing else:
//          the registry reads, file searches and version reads, the test creations in a child
//          process as small as can make them (bare_child), the adapter, volume and device queries,
//          the XML HTTP requests and the file writes: a report file of REPORT_BYTES and, for a
//          RESULT with a repair file, that file.
// Each prints one line per section, "NAME MS", "NAME -" for a section the run did not reach; ours
// then "result CODE" and "report-bytes N". Asserts nothing; bench/run-check-bench runs them in turn.
//   check_bench ours HOST REPORT_FILE                        (HOST empty: no server tests)
//   check_bench bare HOST REPORT_FILE REPORT_BYTES RESULT
// bare-soak makes the bare calls of RUNS runs in one process, for bench/run-soak, and prints the
// process's handles and memory as dialog_bench's soak does.
//   check_bench bare-soak HOST RUNS REPORT_FILE
// This program is also the child of the test creations, as the adapter starts its own program.
#include <windows.h>
#include <iphlpapi.h>
#include <objbase.h>
#define SECURITY_WIN32
#include <security.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bare_requests.h"
#include "bench/bench_clock.h"
#include "bench/process_figures.h"
#include "checks/client_identity.h"
#include "checks/component_catalogue.h"
#include "checks/verdict.h"
#include "platform/creation_frames.h"
#include "platform/win32/module_path.h"
#include "platform/win32/wide_text.h"
#include "repair/repair_files.h"
#include "report/report_file.h"
#include "platform/win32/win32_com.h"
#include "session/diag_session.h"
#include "shell/win32_ports.h"
#include "sysinfo/disk_requests.h"

namespace {

using platform::win32::Wide;

// The sections in the order a run reaches them, each known by the first line it writes.
constexpr int kSectionCount = 6;
constexpr const char* kSectionNames[kSectionCount] = {"start",      "hardware",     "installation",
                                                      "components", "server-tests", "verdict-and-files"};

int SectionOfLine(std::string_view line) {
  if (line.starts_with("CALYRA Web 7.0 클라이언트 설치 검사를 시작합니다.")) return 1;
  if (line.starts_with("설치여부 확인 및 경로 검사")) return 2;
  if (line.starts_with("업데이트 구성요소 검사")) return 3;
  if (line.starts_with("CALYRA Web 7.0 클라이언트 기능 테스트")) return 4;
  if (line.starts_with(VerdictSeparator)) return 5;
  return -1;
}

// Each section's length in one run; none for a section it did not reach.
using SectionTimes = std::vector<std::optional<double>>;

// Notes when each section's first line arrives.
class SectionClock final : public ReportMirror {
public:
  void Start() {
    m_marks.assign(kSectionCount + 1, std::nullopt);
    m_marks[0] = NowMs();
  }
  void End() { m_marks[kSectionCount] = NowMs(); }
  void ClearReport() override {}
  void AppendReport(std::string_view text) override {
    if (const int section = SectionOfLine(text); section > 0 && !m_marks[static_cast<std::size_t>(section)]) {
      m_marks[static_cast<std::size_t>(section)] = NowMs();
    }
  }
  SectionTimes Times() const {
    SectionTimes times(kSectionCount);
    for (std::size_t i = 0; i < kSectionCount; ++i) {
      if (!m_marks[i]) continue;
      std::size_t next = i + 1;
      while (!m_marks[next]) ++next;
      times[i] = *m_marks[next] - *m_marks[i];
    }
    return times;
  }

private:
  std::vector<std::optional<double>> m_marks;
};

// The dialog as the start button finds it: the host typed, nobody to ask.
class BenchView final : public DialogView {
public:
  explicit BenchView(std::string host) : m_host(std::move(host)) {}
  std::string ReadHost() override { return m_host; }
  bool ConfirmYesNo(Question, const std::string&) override { return true; }
  void ShowError(const std::string& text) override { std::fprintf(stderr, "check_bench: %s\n", text.c_str()); }
  void ShowInfo(const std::string&) override {}
  std::optional<SaveChoice> ChooseSaveFile(const std::string&) override { return std::nullopt; }
  bool PutOnClipboard(const std::string&) override { return false; }

private:
  std::string m_host;
};

struct OursRun {
  SectionTimes times;
  CheckResult result = CheckResult::passed;
  std::string report;
};

OursRun RunOurs(const std::string& host, const std::string& reportFile) {
  Win32Ports ports;
  BenchView view(host);
  SectionClock clock;
  DiagSession session(ports.All(), view, clock);
  OursRun run;
  clock.Start();
  run.result = session.OnStartCheck().value_or(CheckResult::passed);
  session.SaveReportTo(reportFile);
  clock.End();
  run.times = clock.Times();
  run.report = session.Report().Text();
  return run;
}

// ---------------------------------------------------------------------------------------------
// The bare calls. Each section stops where ours stops: at the first call that fails.

std::wstring QueryString(HKEY key, const wchar_t* name) {
  wchar_t data[256];
  DWORD size = sizeof data;
  DWORD type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS) return {};
  return std::wstring(data, size / sizeof(wchar_t)).c_str();
}

// Opens the key, reads the value and closes; empty when either is missing.
std::wstring ReadString(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view = 0) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return {};
  std::wstring value = QueryString(key, name);
  RegCloseKey(key);
  return value;
}

bool KeyExists(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::optional<VS_FIXEDFILEINFO> ReadVersion(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<BYTE> block(size);
  GetFileVersionInfoW(path.c_str(), 0, size, block.data());
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return std::nullopt;
  return *static_cast<const VS_FIXEDFILEINFO*>(value);
}

// The run's facts and its apartment.
void BareStart() {
  GUID guid;
  CoCreateGuid(&guid);
  wchar_t text[256];
  StringFromGUID2(guid, text, 39);
  GetTickCount64();
  SYSTEMTIME time;
  GetSystemTime(&time);
  GetLocalTime(&time);
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  DWORD size = 256;
  GetComputerNameW(text, &size);
  size = 256;
  GetComputerNameExW(ComputerNameDnsHostname, text, &size);
  size = 256;
  GetComputerNameExW(ComputerNameDnsDomain, text, &size);
  ReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid", KEY_WOW64_64KEY);
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")))(&version);
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  size = 256;
  GetUserNameExW(NameSamCompatible, text, &size);
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  TOKEN_ELEVATION elevation{};
  GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  GetACP();
  GetUserDefaultLocaleName(text, LOCALE_NAME_MAX_LENGTH);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

// Opens name and, when it opens, asks it control with an answer of answerSize.
void AskDevice(const wchar_t* name, DWORD share, DWORD control, DWORD inputSize, DWORD answerSize) {
  const HANDLE device =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return;
  std::vector<BYTE> buffer(std::max(inputSize, answerSize));
  DWORD returned = 0;
  DeviceIoControl(device, control, buffer.data(), inputSize, buffer.data(), answerSize, &returned, nullptr);
  CloseHandle(device);
}

void BareHardware() {
  ULONG size = 0;
  if (GetAdaptersInfo(nullptr, &size) == ERROR_BUFFER_OVERFLOW) {
    std::vector<BYTE> buffer(size);
    auto* first = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    if (GetAdaptersInfo(first, &size) == ERROR_SUCCESS) {
      for (const IP_ADAPTER_INFO* adapter = first; adapter; adapter = adapter->Next) {
        ULONG perSize = 0;
        if (GetPerAdapterInfo(adapter->Index, nullptr, &perSize) != ERROR_BUFFER_OVERFLOW) continue;
        std::vector<BYTE> per(perSize);
        GetPerAdapterInfo(adapter->Index, reinterpret_cast<IP_PER_ADAPTER_INFO*>(per.data()), &perSize);
      }
    }
  }
  HKEY settings = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                    KEY_READ, &settings) == ERROR_SUCCESS) {
    QueryString(settings, L"ProxyEnable");
    QueryString(settings, L"ProxyServer");
    RegCloseKey(settings);
  }
  // Each of the ways to a drive's identity, as the disk reader tries them on Windows NT.
  const DWORD shareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
  wchar_t name[32];
  for (int i = 0; i < 16; ++i) {
    std::swprintf(name, 32, L"\\\\.\\PhysicalDrive%d", i);
    AskDevice(name, shareReadWrite, disk::DFP_GET_VERSION, 0, sizeof(disk::GETVERSIONINPARAMS));
  }
  for (int i = 0; i < 16; ++i) {
    std::swprintf(name, 32, L"\\\\.\\Scsi%d:", i);
    AskDevice(name, shareReadWrite, disk::IOCTL_SCSI_MINIPORT, 60, 60 + 512);
  }
  for (int i = 0; i < 16; ++i) {
    std::swprintf(name, 32, L"\\\\.\\PhysicalDrive%d", i);
    AskDevice(name, shareReadWrite | FILE_SHARE_DELETE, disk::SMART_GET_VERSION, 0, sizeof(disk::GETVERSIONINPARAMS));
  }
  for (int i = 0; i < 16; ++i) {
    std::swprintf(name, 32, L"\\\\.\\PhysicalDrive%d", i);
    AskDevice(name, shareReadWrite, disk::IOCTL_STORAGE_QUERY_PROPERTY, 12, 10000);
  }
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  DWORD serial = 0;
  if (length > 0) {
    const wchar_t root[] = {folder[0], L':', L'\\', 0};
    GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
  }
}

// The install folder, when the installation checks pass.
std::optional<std::wstring> BareInstallation() {
  const std::wstring folder = ReadString(HKEY_LOCAL_MACHINE, Wide(kProductKey), L"Install_Dir");
  if (folder.empty() || GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  for (const char* handler : {kProtocolHandlerKey, kNameSpaceHandlerKey}) {
    if (ReadString(HKEY_CLASSES_ROOT, Wide(handler), L"CLSID").empty()) return std::nullopt;
  }
  if (KeyExists(HKEY_LOCAL_MACHINE, Wide(kKillBitKey))) return std::nullopt;
  return folder;
}

// The file the row names: its path, or nothing when it is missing.
std::optional<std::wstring> FindRowFile(const ComponentEntry& entry, const std::wstring& installDir) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring folder = entry.folder == ComponentFolder::System   ? std::wstring(system)
                              : entry.folder == ComponentFolder::Plugin ? installDir + L"\\plugin"
                                                                        : installDir;
  if (entry.folder == ComponentFolder::System) {
    const std::wstring path = folder + L"\\" + Wide(entry.searchName);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return path;
  }
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\" + Wide(entry.searchName)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring name = found.cFileName;
  while (FindNextFileW(search, &found)) name = found.cFileName;
  FindClose(search);
  return folder + L"\\" + name;
}

// bare_child beside this program, for the section's creations: the check makes them in a process of
// their own, so the bare section pays for one too, the smallest that can make them.
class BareChild {
public:
  BareChild() {
    const std::wstring name = L"\\\\.\\pipe\\MendrelDiag-bench-" + std::to_wstring(GetCurrentProcessId());
    m_pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE childEnd =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
    const std::wstring program = platform::win32::ThisProgramPath();
    // The child takes its pipe's handle from its last argument.
    std::wstring commandLine = L"\"" + program.substr(0, program.rfind(L'\\')) + L"\\bare_child.exe\" " +
                               std::to_wstring(reinterpret_cast<ULONG_PTR>(childEnd));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
      m_process = process.hProcess;
      CloseHandle(process.hThread);
    }
    CloseHandle(childEnd);
  }
  ~BareChild() {
    CloseHandle(m_pipe);
    if (!m_process) return;
    TerminateProcess(m_process, 0);
    WaitForSingleObject(m_process, INFINITE);
    CloseHandle(m_process);
  }
  BareChild(const BareChild&) = delete;
  BareChild& operator=(const BareChild&) = delete;

  bool Create(const ObjectTest& test) {
    const std::string request = std::string(test.classId) + " " + std::to_string(test.context) + " " +
                                std::string(test.interfaceId) + " 1\n";
    DWORD moved = 0;
    if (!WriteFile(m_pipe, request.data(), static_cast<DWORD>(request.size()), &moved, nullptr)) return false;
    // Its framed answers: "begin", then "hresult", as the creations' child answers.
    std::string received;
    char chunk[64];
    while (ReadFile(m_pipe, chunk, sizeof chunk, &moved, nullptr) && moved > 0) {
      received.append(chunk, moved);
      while (const std::optional<platform::CreationFrame> frame = platform::TakeCreationFrame(received)) {
        if (frame->word == platform::kCreationHresult) return frame->code < 0x80000000;
      }
    }
    return false;
  }

private:
  HANDLE m_pipe = nullptr;
  HANDLE m_process = nullptr;
};

// Returns false where the check stops.
bool BareComponent(const ComponentEntry& entry, const std::wstring& installDir, BareChild& child) {
  const std::optional<std::wstring> file = FindRowFile(entry, installDir);
  if (!file) return false;
  ReadVersion(*file);
  if (!entry.HasRegistration()) return GetFileAttributesW(file->c_str()) != INVALID_FILE_ATTRIBUTES;
  HKEY pathServerKey = nullptr;
  for (const std::string_view classId : entry.classIds) {
    if (classId.empty()) break;
    const std::wstring classKey = L"CLSID\\" + Wide(classId);
    if (!KeyExists(HKEY_CLASSES_ROOT, classKey)) return false;
    HKEY serverKey = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (classKey + L"\\" + Wide(entry.serverKey)).c_str(), 0, KEY_READ,
                      &serverKey) != ERROR_SUCCESS) {
      return false;
    }
    if (classId == entry.pathClass) {
      pathServerKey = serverKey;
    } else {
      RegCloseKey(serverKey);
    }
  }
  std::wstring registered = QueryString(pathServerKey, L"");
  RegCloseKey(pathServerKey);
  std::erase(registered, L'"');
  if (registered.empty() || GetFileAttributesW(registered.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  // The registered file is the one found: its version is known already.
  if (lstrcmpiW(registered.c_str(), file->c_str()) != 0) ReadVersion(registered);
  return child.Create(*entry.objectTest);
}

bool BareComponents(const std::wstring& installDir, BareChild& child) {
  for (const ComponentEntry& entry : ComponentCatalogue) {
    if (!BareComponent(entry, installDir, child)) return false;
  }
  return true;
}

void BareServerTests(const std::string& host) {
  const CLSID xmlHttp = XmlHttpClass();
  for (const BareRequest& request : SectionRequests(host, false)) BareCall(request, xmlHttp);
}

// Writes bytes into a new file in folder, then puts it in path's place, as a save must.
void BareSave(const std::wstring& folder, const std::wstring& path, const std::string& bytes) {
  wchar_t temp[MAX_PATH];
  GetTempFileNameW(folder.c_str(), L"mdg", 0, temp);
  const HANDLE file = CreateFileW(temp, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
  MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void BareVerdictAndFiles(const std::wstring& reportFile, const std::string& report, const wchar_t* repairFile) {
  wchar_t full[MAX_PATH];
  if (repairFile) {
    // A repair file is written in place: a header, then a few hundred bytes of body.
    GetFullPathNameW(repairFile, MAX_PATH, full, nullptr);
    const HANDLE file = CreateFileW(repairFile, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const std::string header(40, 'h'), body(600, 'r');
    WriteFile(file, header.data(), static_cast<DWORD>(header.size()), &written, nullptr);
    WriteFile(file, body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
    CloseHandle(file);
  }
  GetFullPathNameW(reportFile.c_str(), MAX_PATH, full, nullptr);
  BareSave(L".", reportFile, report);
}

SectionTimes RunBare(const std::string& host, const std::wstring& reportFile, const std::string& report,
                     const wchar_t* repairFile) {
  SectionTimes times(kSectionCount);
  const auto timed = [&](int section, const auto& work) {
    const double start = NowMs();
    work();
    times[static_cast<std::size_t>(section)] = NowMs() - start;
  };
  timed(0, BareStart);
  timed(1, BareHardware);
  std::optional<std::wstring> installDir;
  timed(2, [&] { installDir = BareInstallation(); });
  bool passed = false;
  // The apartment ends with the last section that the run reaches, and the creations' child with it.
  std::optional<BareChild> child;
  const auto leaveApartment = [&] {
    child.reset();
    CoUninitialize();
  };
  timed(3, [&] {
    passed = installDir && BareComponents(*installDir, child.emplace());
    if (!passed || host.empty()) leaveApartment();
  });
  if (passed && !host.empty()) {
    timed(4, [&] {
      BareServerTests(host);
      leaveApartment();
    });
  }
  timed(5, [&] { BareVerdictAndFiles(reportFile, report, repairFile); });
  return times;
}

void PrintSections(const SectionTimes& times) {
  for (std::size_t i = 0; i < kSectionCount; ++i) {
    if (times[i]) {
      std::printf("%s %.2f\n", kSectionNames[i], *times[i]);
    } else {
      std::printf("%s -\n", kSectionNames[i]);
    }
  }
}

// The bare calls of a whole run again and again in this one process, with its handles and memory
// before the first run and after every 100, as the dialog's soak prints its own.
int BareSoak(const std::string& host, int runs, const std::string& reportFile) {
  const std::string report(16 * 1024, 'r');  // a report's size
  PrintProcessFigures(0, CurrentProcessFigures());
  for (int run = 1; run <= runs; ++run) {
    RunBare(host, Wide(reportFile), report, nullptr);
    if (run % 100 == 0 || run == runs) PrintProcessFigures(run, CurrentProcessFigures());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && argv[1] == platform::kCreateObjectsArgument) return platform::win32::ServeObjectCreations();
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (argc == 4 && mode == "ours") {
    const OursRun run = RunOurs(argv[2], argv[3]);
    PrintSections(run.times);
    std::printf("result %d\nreport-bytes %zu\n", CodeOf(run.result), ReportFileBytes(run.report).size());
    return 0;
  }
  if (argc == 6 && mode == "bare") {
    const RepairFile* repair = RepairFileFor(static_cast<CheckResult>(std::atoi(argv[5])));
    const std::wstring repairName = repair ? Wide(RepairFileName(repair->code)) : std::wstring();
    PrintSections(RunBare(argv[2], Wide(argv[3]), std::string(std::strtoul(argv[4], nullptr, 10), 'r'),
                          repair ? repairName.c_str() : nullptr));
    return 0;
  }
  if (argc == 5 && mode == "bare-soak") {
    return BareSoak(argv[2], std::max(1, std::atoi(argv[3])), argv[4]);
  }
  std::fputs("usage: check_bench ours HOST REPORT_FILE\n"
             "       check_bench bare HOST REPORT_FILE REPORT_BYTES RESULT\n"
             "       check_bench bare-soak HOST RUNS REPORT_FILE\n",
             stderr);
  return 2;
}
