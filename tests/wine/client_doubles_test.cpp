// Real COM activation of our doubles of the client, installed into this prefix by their installer,
// and what the installer leaves behind for each of its scenarios.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client_identity.h"
#include "doubles/com_double.h"
#include "platform/win32/win32_com.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/wide_text.h"

namespace {

using namespace client;

// The well-known IID of IUnknown, asked of every class that offers nothing more specific.
constexpr char kIUnknown[] = "{00000000-0000-0000-C000-000000000046}";
constexpr char kIInternetProtocol[] = "{79EAC9E4-BAF9-11CE-8C82-00AA004BA90B}";
// The class contexts for in-process and local-server activation.
constexpr unsigned kInproc = platform::kClassContextInproc;
constexpr unsigned kLocal = platform::kClassContextLocalServer;

// Resolves the path against the current directory. If the call fails (0) or the buffer is too
// small (length ≥ MAX_PATH), the result is empty.
std::string FullPath(const char* path) {
  char full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
  return std::string(full, length < MAX_PATH ? length : 0);
}

// GetTempPathA ends its result with a backslash, so callers append folder names directly, as in
// "adp-uninstall".
std::string TempFolder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  return temp;
}

// GetSystemDirectoryA gives no trailing backslash, so callers add "\\" themselves.
std::string SystemFolder() {
  char folder[MAX_PATH] = {};
  GetSystemDirectoryA(folder, MAX_PATH);
  return folder;
}

// True only when the call succeeds and reports a 32-bit process running on 64-bit Windows.
bool RunsUnderWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// Where the installer puts the client by default: the 32-bit client on 64-bit Windows goes to
// Program Files (x86).
std::string DefaultInstallDir() {
  return RunsUnderWow64() ? "C:\\Program Files (x86)\\Veltora\\CALYRA Web 7.0"
                          : "C:\\Program Files\\Veltora\\CALYRA Web 7.0";
}

// Keeps a path with spaces as one argument. Quotes inside the text are not escaped.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Runs the installer with the given arguments and gives its exit code.
int RunInstaller(const std::string& arguments) {
  // Wide, so that folder names outside the code page reach the installer whole.
  std::wstring commandLine =
      platform::win32::Wide(Quoted(FullPath(DIAG_DOUBLES_DIR "/install_client.exe")) + " " + arguments);
  // With STARTF_USESTDHANDLES and handle inheritance (TRUE below), the installer writes to this
  // test's own output and error streams.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line, hence data() of a non-const wstring.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start the installer: " << GetLastError();
    // -1 differs from every exit code the tests expect, 0 and 2.
    return -1;
  }
  DWORD exitCode = 0;
  // The installer gets two minutes. If it runs over, or its exit code cannot be read, the test is
  // marked failed and the process is terminated.
  if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &exitCode)) {
    ADD_FAILURE() << "the installer did not finish";
    TerminateProcess(process.hProcess, 1);
  }
  // Both handles are closed on every path after a successful start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

// The view flag may be KEY_WOW64_64KEY, to look at the 64-bit registry from a 32-bit process. Any
// failure to open, including access denied, counts as absent.
bool KeyExists(HKEY root, const std::string& path, REGSAM view = 0) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A string value as stored, in UTF-8, or the registry's error code.
long ReadString(HKEY root, const std::string& key, const char* name, std::string* text) {
  // The size is in bytes, as RegGetValueW wants. RRF_RT_REG_SZ makes values of other types fail,
  // and a null or empty name reads the key's default value.
  wchar_t buffer[512] = {};
  DWORD size = sizeof buffer;
  const LONG status = RegGetValueW(root, platform::win32::Wide(key).c_str(),
                                   name ? platform::win32::Wide(name).c_str() : nullptr, RRF_RT_REG_SZ, nullptr,
                                   buffer, &size);
  *text = status == ERROR_SUCCESS ? platform::win32::Utf8(buffer) : "";
  return status;
}

std::string VersionOf(const std::string& path) {
  const std::optional<platform::FileVersion> version = platform::win32::Win32FileSystem().ReadVersion(path);
  if (!version) return "none";
  return std::to_string(version->major) + "." + std::to_string(version->minor) + "." + std::to_string(version->build) +
         "." + std::to_string(version->revision);
}

// The tray agents that run now, opened so that one can wait for them to end.
std::vector<HANDLE> RunningAgents() {
  // Names are compared case-insensitively. Processes that cannot be opened are skipped. The caller
  // owns each returned handle and must close it.
  std::vector<HANDLE> agents;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, "VeltoraWebTray.exe") != 0) continue;
    // SYNCHRONIZE allows waiting on the process and the limited query allows reading its exit
    // code; nothing more is requested.
    const HANDLE agent = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (agent != nullptr) agents.push_back(agent);
  }
  CloseHandle(snapshot);
  return agents;
}

// One creation to try: a label for failure output, the class id as text, the class context and the
// interface id as text.
struct Activation {
  const char* name;
  const char* classId;
  unsigned context;
  const char* interfaceId;
};

// COM on the test's thread, as the check run has it; uninitialising unloads the doubles again, so
// that the uninstall can remove them.
class ClientComTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_com.Initialize()); }
  void TearDown() override { m_com.Uninitialize(); }

  // Any outcome other than returned, such as a crash or a hang, fails the test. The HRESULT is
  // returned either way for the caller to compare.
  long Create(const Activation& activation) {
    const platform::ObjectCreation creation =
        m_com.CreateAndRelease(activation.classId, activation.context, activation.interfaceId);
    EXPECT_EQ(creation.outcome, platform::ObjectCreation::Outcome::returned);
    return creation.hresult;
  }

  platform::win32::Win32ComRuntime m_com;
};

// ---------------------------------------------------------------------------------------------
// A sound installation

class SoundClientTest : public ClientComTest {
public:
  // One install serves the whole suite: it runs before the first test, and the uninstall runs
  // after the last.
  static void SetUpTestSuite() { ASSERT_EQ(RunInstaller(""), 0); }
  static void TearDownTestSuite() { EXPECT_EQ(RunInstaller("--uninstall"), 0); }
};

TEST_F(SoundClientTest, EveryClassIsCreatedWithTheInterfaceTheChecksAskFor) {
  // Each class is asked for the interface the checks ask it for. The tray agent is the only one
  // activated as a local server.
  const Activation activations[] = {
      {"updater control", kUpdaterClass, kInproc, kIUnknown},
      {"HTTP wrapper", kHttpWrapClass, kInproc, kIInternetProtocol},
      {"other class of the interface DLL", kIfaceClass, kInproc, kIUnknown},
      {"protocol module", kCoreClass, kInproc, kIInternetProtocol},
      {"tray agent", kTrayClass, kLocal, kIUnknown},
      {"public-certificate plug-in", kPubCertClass, kInproc, kPubCertInterface},
  };
  for (const Activation& activation : activations) {
    EXPECT_EQ(Create(activation), S_OK) << activation.name;
  }
}

TEST_F(SoundClientTest, ObjectsRefuseInterfacesTheyDoNotHave) {
  // A mismatched interface must give E_NOINTERFACE, not a creation failure.
  const Activation activations[] = {
      {"updater control", kUpdaterClass, kInproc, kIInternetProtocol},
      {"protocol module", kCoreClass, kInproc, kPubCertInterface},
      {"public-certificate plug-in", kPubCertClass, kInproc, kIInternetProtocol},
  };
  for (const Activation& activation : activations) {
    EXPECT_EQ(Create(activation), E_NOINTERFACE) << activation.name;
  }
}

// The tray agent is asked through an object it handed out: a creation it refuses hands out nothing,
// and the agent, started for that one client, may end before COM has passed its answer on.
TEST_F(SoundClientTest, TrayAgentRefusesInterfacesItLacksAndEndsOnceItsObjectIsReleased) {
  // Created directly rather than through CreateAndRelease, so that the object is kept and can be
  // queried.
  CLSID agentClass{};
  ASSERT_TRUE(GuidFromText(kTrayClass, &agentClass));
  IUnknown* agent = nullptr;
  ASSERT_EQ(CoCreateInstance(agentClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void**>(&agent)),
            S_OK);
  IID protocolInterface{};
  ASSERT_TRUE(GuidFromText(kIInternetProtocol, &protocolInterface));
  void* protocol = nullptr;
  EXPECT_EQ(agent->QueryInterface(protocolInterface, &protocol), E_NOINTERFACE);
  EXPECT_EQ(protocol, nullptr);
  // This drops the only reference the test holds.
  agent->Release();
  // Every agent started so far, this test's among them, has been let go of: each ends, and says
  // whether the release ended it or its idle limit did. The bound only keeps an agent that never
  // ends from holding up the run: one that works ends within its idle limit (a minute) at most.
  for (const HANDLE running : RunningAgents()) {
    DWORD exitCode = STILL_ACTIVE;
    EXPECT_EQ(WaitForSingleObject(running, 120000), WAIT_OBJECT_0) << "a tray agent did not end";
    EXPECT_TRUE(GetExitCodeProcess(running, &exitCode));
    // Exit code 0 means the release ended the agent. The streamed kTrayAgentEndedIdle is the code
    // for an agent that timed out instead.
    EXPECT_EQ(exitCode, 0u) << "ended by its idle limit (" << kTrayAgentEndedIdle << "), not by the release";
    CloseHandle(running);
  }
}

TEST_F(SoundClientTest, CreationFailsWithTheHresultOfItsCause) {
  const Activation activations[] = {
      {"class text without braces", "0D8708AD-A9F4-C810-A862-5D84D75FBB4D", kInproc, kIUnknown},
      {"unregistered class", "{0D8708AD-A9F4-C810-A862-5D84D75FBB4E}", kInproc, kIUnknown},
      {"in-process class asked for as local server", kUpdaterClass, kLocal, kIUnknown},
  };
  // Matched to activations by index. Braceless text fails to parse, and a class whose last digit
  // differs is not registered. The in-process-only updater has no registration for local-server
  // activation.
  const long expected[] = {CO_E_CLASSSTRING, REGDB_E_CLASSNOTREG, REGDB_E_CLASSNOTREG};
  for (std::size_t i = 0; i < std::size(activations); ++i) {
    EXPECT_EQ(Create(activations[i]), expected[i]) << activations[i].name;
  }
  // Interface text that is not a GUID only has to yield some negative HRESULT.
  EXPECT_LT(Create({"interface text that does not parse", kUpdaterClass, kInproc, "IUnknown"}), 0);
}

TEST_F(SoundClientTest, FilesLieWhereTheClientPutsThemWithTheirVersions) {
  // The updater control goes into the system folder and the other files into the install folder.
  // The plug-in goes into its plugin subfolder.
  const std::string install = DefaultInstallDir();
  const struct {
    std::string path;
    const char* version;
  } files[] = {
      {SystemFolder() + "\\velupdctl.ocx", "7.0.3.1"},
      {install + "\\VeltoraWebIface.dll", "7.0.2.11"},
      {install + "\\VeltoraWebCore.dll", "7.0.2.7"},
      {install + "\\VeltoraWebLang.dll", "7.0.1.3"},
      {install + "\\VeltoraWebTray.exe", "7.0.2.5"},
      {install + "\\plugin\\VelPubCert.dll", "1.0.4.2"},
      {install + "\\Uninst.exe", "7.0.0.1"},
  };
  for (const auto& file : files) {
    EXPECT_EQ(VersionOf(file.path), file.version) << file.path;
  }
}

TEST_F(SoundClientTest, RegistryNamesTheInstallFolderTheHandlerAndEveryServer) {
  const std::string install = DefaultInstallDir();
  // Relative to HKEY_CLASSES_ROOT. Each server is the default value ("") of its class's
  // InprocServer32 or LocalServer32 key.
  const std::string classes = "CLSID\\";
  const struct {
    HKEY root;
    std::string key;
    const char* name;
    std::string value;
  } values[] = {
      {HKEY_LOCAL_MACHINE, kProductKey, "Install_Dir", install},
      {HKEY_CLASSES_ROOT, kHandlerKey, "CLSID", kHttpWrapClass},
      {HKEY_CLASSES_ROOT, kNameSpaceKey, "CLSID", kHttpWrapClass},
      {HKEY_CLASSES_ROOT, classes + kUpdaterClass + "\\InprocServer32", "", SystemFolder() + "\\velupdctl.ocx"},
      {HKEY_CLASSES_ROOT, classes + kIfaceClass + "\\InprocServer32", "", install + "\\VeltoraWebIface.dll"},
      {HKEY_CLASSES_ROOT, classes + kHttpWrapClass + "\\InprocServer32", "", install + "\\VeltoraWebIface.dll"},
      {HKEY_CLASSES_ROOT, classes + kCoreClass + "\\InprocServer32", "", install + "\\VeltoraWebCore.dll"},
      {HKEY_CLASSES_ROOT, classes + kPubCertClass + "\\InprocServer32", "", install + "\\plugin\\VelPubCert.dll"},
      {HKEY_CLASSES_ROOT, classes + kPubCertClass + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {HKEY_CLASSES_ROOT, classes + kTrayClass + "\\LocalServer32", "", Quoted(install + "\\VeltoraWebTray.exe")},
  };
  for (const auto& value : values) {
    std::string text;
    EXPECT_EQ(ReadString(value.root, value.key, value.name, &text), ERROR_SUCCESS) << value.key << " " << value.name;
    EXPECT_EQ(text, value.value) << value.key << " " << value.name;
  }
  // A sound install leaves neither the kill-bit key nor the add-on key.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKillBitKey));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kAddonKey));
}

// The x86 installer on 64-bit Windows, seen from the 64-bit side: the 32-bit client's places.
TEST_F(SoundClientTest, OnWow64TheClientLiesWhereThe32BitClientGoes) {
  // From a 32-bit process, KEY_WOW64_64KEY opens the 64-bit view, where the 32-bit client's keys
  // lie under Wow6432Node.
  if (!RunsUnderWow64()) GTEST_SKIP() << "not a 32-bit process on 64-bit Windows";
  const std::string classes = "SOFTWARE\\Classes\\";
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, classes + "Wow6432Node\\CLSID\\" + kUpdaterClass, KEY_WOW64_64KEY));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, classes + "CLSID\\" + kUpdaterClass, KEY_WOW64_64KEY));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, std::string("SOFTWARE\\Wow6432Node\\Veltora\\CALYRAWeb_7"), KEY_WOW64_64KEY));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProductKey, KEY_WOW64_64KEY));
  // The handler keys are shared between the views.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, classes + kHandlerKey, KEY_WOW64_64KEY));
  char wow64Folder[MAX_PATH] = {};
  // Zero means the call failed, which would make the path below meaningless.
  ASSERT_GT(GetSystemWow64DirectoryA(wow64Folder, MAX_PATH), 0u);
  EXPECT_EQ(VersionOf(std::string(wow64Folder) + "\\velupdctl.ocx"), "7.0.3.1");
  EXPECT_EQ(VersionOf("C:\\Program Files (x86)\\Veltora\\CALYRA Web 7.0\\VeltoraWebCore.dll"), "7.0.2.7");
}

// ---------------------------------------------------------------------------------------------
// An installation broken in many independent ways at once, into a folder with a Korean name

std::string BrokenInstallDir() { return TempFolder() + "벨토라 클라이언트"; }

class BrokenClientTest : public ClientComTest {
public:
  // The options are independent, so a single installer run applies them all, and each test checks
  // its own part of the result.
  static void SetUpTestSuite() {
    const std::string dir = BrokenInstallDir();
    ASSERT_EQ(RunInstaller("--install-dir " + Quoted(dir) + " --unregister " + kUpdaterClass +
                           " --no-server-key " + kCoreClass + " --missing-file VeltoraWebIface.dll --server-path " +
                           Quoted(std::string(kPubCertClass) + "=" + dir + "\\VeltoraWebLang.dll") +
                           " --empty-file velpubcert.dll --core-build 1 --version Uninst.exe=1.2.40000.65535"
                           " --no-product-key --handler-clsid {51ba3e78-ecb2-16f4-a22e-a41505a64625}"
                           " --no-namespace-clsid --kill-bit --addon-key"),
              0);
  }
  static void TearDownTestSuite() { EXPECT_EQ(RunInstaller("--uninstall"), 0); }
};

// A missing or empty class gives REGDB_E_CLASSNOTREG. A server that cannot be loaded only has to
// fail.
TEST_F(BrokenClientTest, BrokenRegistrationsFailCreation) {
  EXPECT_EQ(Create({"unregistered updater", kUpdaterClass, kInproc, kIUnknown}), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Create({"protocol module without server key", kCoreClass, kInproc, kIInternetProtocol}),
            REGDB_E_CLASSNOTREG);
  EXPECT_LT(Create({"HTTP wrapper registered to a missing file", kHttpWrapClass, kInproc, kIInternetProtocol}), 0);
  EXPECT_LT(Create({"plug-in registered to a file that is no COM server", kPubCertClass, kInproc, kPubCertInterface}),
            0);
  // The tray agent is left sound by every option, so it still activates.
  EXPECT_EQ(Create({"the agent is sound", kTrayClass, kLocal, kIUnknown}), S_OK);
}

TEST_F(BrokenClientTest, FilesAreMissingEmptyOrOfTheChosenVersion) {
  const std::string dir = BrokenInstallDir();
  platform::win32::Win32FileSystem files;
  EXPECT_FALSE(files.Exists(dir + "\\VeltoraWebIface.dll"));
  EXPECT_EQ(VersionOf(dir + "\\VeltoraWebCore.dll"), "7.0.1.7");
  // The largest allowed part is 65535; RefusesABadCommandLine expects 65536 to be refused.
  EXPECT_EQ(VersionOf(dir + "\\Uninst.exe"), "1.2.40000.65535");
  // Found by wildcard so that the stored name's case can be seen: the option says velpubcert.dll,
  // but the file keeps the name VelPubCert.dll and has size 0.
  const std::vector<platform::FoundFile> found = files.FindFiles(dir + "\\plugin\\VelPubCert*.dll");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "VelPubCert.dll");
  EXPECT_EQ(found[0].size, 0u);
  // An empty file has no version resource.
  EXPECT_EQ(VersionOf(dir + "\\plugin\\VelPubCert.dll"), "none");
}

TEST_F(BrokenClientTest, RegistryHoldsTheScenario) {
  std::string text;
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  // The handler's CLSID is replaced by the given text, stored as passed.
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, kHandlerKey, "CLSID", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "{51ba3e78-ecb2-16f4-a22e-a41505a64625}");
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kNameSpaceKey));
  // The name-space key is kept, but its CLSID value is gone, so the read gives
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, kNameSpaceKey, "CLSID", &text), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kPubCertClass + "\\InprocServer32", "", &text),
            ERROR_SUCCESS);
  EXPECT_EQ(text, BrokenInstallDir() + "\\VeltoraWebLang.dll");
  // The core's class key stays without its server subkey.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kCoreClass));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kCoreClass + "\\InprocServer32"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kKillBitKey));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kAddonKey));
}

// ---------------------------------------------------------------------------------------------
// Modules that crash or never answer, in the child process that the creations run in

// The children of this process that run this program: the creations' child, when one is running.
std::vector<DWORD> CreationChildren() {
  // Matches by parent id and by this program's file name, case-insensitively.
  char path[MAX_PATH] = {};
  // GetModuleFileNameA returns the number of characters it copied, which sizes the string.
  const std::string program = std::string(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
  // If there is no backslash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is
  // taken as the name.
  const std::string name = program.substr(program.rfind('\\') + 1);
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  std::vector<DWORD> children;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiA(entry.szExeFile, name.c_str()) == 0) {
      children.push_back(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return children;
}

class MisbehavingClientTest : public ClientComTest {
public:
  static void SetUpTestSuite() {
    ASSERT_EQ(RunInstaller("--crash-in-factory VeltoraWebCore.dll --crash-on-load velupdctl.ocx"
                           " --hang-in-factory VelPubCert.dll"),
              0);
  }
  static void TearDownTestSuite() { EXPECT_EQ(RunInstaller("--uninstall"), 0); }
};

TEST_F(MisbehavingClientTest, ACrashOrAHangIsTheCreationsOutcomeAndTheNextCreationStillRuns) {
  using Outcome = platform::ObjectCreation::Outcome;
  // Run in order, so that every crash or hang is followed by a sound class. A crash gives HRESULT
  // 0 and the exception's code; a hang gives neither.
  const struct {
    Activation activation;
    Outcome outcome;
    long hresult;
    unsigned long exceptionCode;
  } cases[] = {
      {{"sound class", kHttpWrapClass, kInproc, kIInternetProtocol}, Outcome::returned, S_OK, 0},
      {{"crash in the factory", kCoreClass, kInproc, kIInternetProtocol}, Outcome::crashed, 0, EXCEPTION_ACCESS_VIOLATION},
      {{"sound class after a crash", kIfaceClass, kInproc, kIUnknown}, Outcome::returned, S_OK, 0},
      {{"hang in the factory", kPubCertClass, kInproc, kPubCertInterface}, Outcome::hung, 0, 0},
      {{"sound class after a hang", kHttpWrapClass, kInproc, kIInternetProtocol}, Outcome::returned, S_OK, 0},
  };
  for (const auto& c : cases) {
    const platform::ObjectCreation creation =
        m_com.CreateAndRelease(c.activation.classId, c.activation.context, c.activation.interfaceId);
    EXPECT_EQ(creation.outcome, c.outcome) << c.activation.name;
    EXPECT_EQ(creation.hresult, c.hresult) << c.activation.name;
    EXPECT_EQ(creation.exceptionCode, c.exceptionCode) << c.activation.name;
  }
}

// The loader guards DllMain, under Wine as on Windows: a fault there fails the load and the child
// lives on. A loader that let it through would end the child, a crash with the fault's code.
TEST_F(MisbehavingClientTest, AFaultWhileLoadingFailsTheCreationOrEndsTheChild) {
  const platform::ObjectCreation creation = m_com.CreateAndRelease(kUpdaterClass, kInproc, kIUnknown);
  if (creation.outcome == platform::ObjectCreation::Outcome::crashed) {
    EXPECT_EQ(creation.exceptionCode, static_cast<unsigned long>(EXCEPTION_ACCESS_VIOLATION));
  } else {
    EXPECT_EQ(creation.outcome, platform::ObjectCreation::Outcome::returned);
    EXPECT_LT(creation.hresult, 0);
  }
  EXPECT_EQ(m_com.CreateAndRelease(kHttpWrapClass, kInproc, kIInternetProtocol).hresult, S_OK);
}

TEST_F(MisbehavingClientTest, OneChildServesTheApartmentUntilItCrashes) {
  const auto create = [this](const char* classId, const char* interfaceId) {
    return m_com.CreateAndRelease(classId, kInproc, interfaceId).outcome;
  };
  using Outcome = platform::ObjectCreation::Outcome;
  // No child exists before the first creation; the first in-process creation starts one.
  EXPECT_TRUE(CreationChildren().empty());
  ASSERT_EQ(create(kHttpWrapClass, kIInternetProtocol), Outcome::returned);
  const std::vector<DWORD> first = CreationChildren();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(create(kIfaceClass, kIUnknown), Outcome::returned);
  // The second creation is served by the same child, so the list of ids is unchanged.
  EXPECT_EQ(CreationChildren(), first);

  ASSERT_EQ(create(kCoreClass, kIInternetProtocol), Outcome::crashed);
  // The crash ends the child. The next creation starts a new one.
  EXPECT_TRUE(CreationChildren().empty());
  ASSERT_EQ(create(kHttpWrapClass, kIInternetProtocol), Outcome::returned);
  EXPECT_EQ(CreationChildren().size(), 1u);

  // Leaving the apartment ends the child, which unloads the client's modules.
  m_com.Uninitialize();
  EXPECT_TRUE(CreationChildren().empty());
  // Initialized again because TearDown uninitializes.
  ASSERT_TRUE(m_com.Initialize());
}

// ---------------------------------------------------------------------------------------------
// Modules that misbehave as third-party modules do: each is its own class's doing alone

// The protocol module misbehaves; the interface DLL's class, created next, is sound.
class UnrulyClientTest : public ClientComTest {
protected:
  // Uninstalls after every test, since each test runs its own install.
  void TearDown() override {
    ClientComTest::TearDown();
    EXPECT_EQ(RunInstaller("--uninstall"), 0);
  }
};

TEST_F(UnrulyClientTest, EachMisbehaviourIsItsModulesClassAloneAndTheNextClassIsSound) {
  using Outcome = platform::ObjectCreation::Outcome;
  using Kind = platform::AfterCreation::Kind;
  struct After {
    Kind kind;
    unsigned long code;
  };
  const struct {
    const char* option;
    Outcome outcome;
    unsigned long code;  // by the outcome: the HRESULT, the exit code, none
    std::optional<After> after;
  } cases[] = {
      {"--print-in-factory", Outcome::returned, S_OK, std::nullopt},
      {"--print-in-factory-without-newline", Outcome::returned, S_OK, std::nullopt},
      {"--exit-in-factory", Outcome::exited, 4, std::nullopt},
      {"--modal-box-in-factory", Outcome::hung, 0, std::nullopt},
      {"--start-process-in-factory", Outcome::returned, S_OK, std::nullopt},
      {"--exit-after-answer", Outcome::returned, S_OK, After{Kind::exited, 3}},
      {"--fault-after-answer", Outcome::returned, S_OK, After{Kind::exception, EXCEPTION_ACCESS_VIOLATION}},
      {"--hold-loader-lock-after-answer", Outcome::returned, S_OK, After{Kind::stalled, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // Each row installs the core module with its own misbehaviour.
    ASSERT_EQ(RunInstaller(std::string(c.option) + " VeltoraWebCore.dll"), 0);
    const platform::ObjectCreation core = m_com.CreateAndRelease(kCoreClass, kInproc, kIInternetProtocol);
    EXPECT_EQ(core.outcome, c.outcome);
    // An exited outcome compares the exit code, e.g. 4 for --exit-in-factory; the others compare
    // the HRESULT.
    EXPECT_EQ(core.outcome == Outcome::exited ? core.exitCode : static_cast<unsigned long>(core.hresult), c.code);
    EXPECT_EQ(core.exceptionCode, 0u);
    // A check run reads the next row's keys and files meanwhile; what comes after the answer has come.
    Sleep(1000);
    const platform::ObjectCreation next = m_com.CreateAndRelease(kHttpWrapClass, kInproc, kIInternetProtocol);
    EXPECT_EQ(next.outcome, Outcome::returned);
    EXPECT_EQ(next.hresult, S_OK);
    // The sound class's creation must report isolated for every row.
    EXPECT_TRUE(next.isolated);
    // What the core's module did after its answer arrives with the next creation, attributed to
    // kCoreClass. This happens only in the three after-answer rows.
    ASSERT_EQ(next.afterPrevious.has_value(), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(next.afterPrevious->classId, kCoreClass);
      EXPECT_EQ(next.afterPrevious->kind, c.after->kind);
      EXPECT_EQ(next.afterPrevious->code, c.after->code);
    }
    // Leaving the apartment ends the child, so that the installer can replace the module.
    m_com.Uninitialize();
    // Initialized again for the next row and for TearDown.
    ASSERT_TRUE(m_com.Initialize());
  }
}

// A process that a module starts, handed every inheritable handle of the child, holds none of this
// program's (a fleet engine waits for the end of our output) and ends with the child.
TEST_F(UnrulyClientTest, AProcessAModuleStartsHoldsNothingOfOursAndEndsWithTheChild) {
  ASSERT_EQ(RunInstaller("--start-process-in-factory VeltoraWebCore.dll"), 0);
  // Both pipe ends are inheritable, so any process that inherited this program's handles would
  // hold the write end open.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE output = nullptr, input = nullptr;
  ASSERT_TRUE(CreatePipe(&output, &input, &inherited, 0));
  // The core's factory starts a process; RunningAgents must find it as a tray agent.
  EXPECT_EQ(m_com.CreateAndRelease(kCoreClass, kInproc, kIInternetProtocol).hresult, S_OK);
  const std::vector<HANDLE> agents = RunningAgents();
  EXPECT_FALSE(agents.empty());

  // Once the test's write end is closed, the read end reports ERROR_BROKEN_PIPE only if no other
  // process holds a copy.
  CloseHandle(input);
  DWORD available = 0;
  EXPECT_FALSE(PeekNamedPipe(output, nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(output);

  // The agent would wait a minute for a client; the job ends it with the child.
  m_com.Uninitialize();
  for (const HANDLE agent : agents) {
    // Every agent must end within five seconds of leaving the apartment.
    EXPECT_EQ(WaitForSingleObject(agent, 5000), WAIT_OBJECT_0);
    CloseHandle(agent);
  }
  // Initialized again for TearDown.
  ASSERT_TRUE(m_com.Initialize());
}

// ---------------------------------------------------------------------------------------------
// The installer itself

TEST(InstallClientTest, UninstallRemovesExactlyWhatTheInstallAdded) {
  // Others' things beside and above what the install adds.
  const std::string parent = TempFolder() + "adp-uninstall";
  const std::string install = parent + "\\CALYRA Web 7.0";
  const std::string othersFile = parent + "\\others.txt";
  ASSERT_TRUE(CreateDirectoryA(parent.c_str(), nullptr));
  // CREATE_NEW creates an empty file of someone else's beside the install folder. The handle is
  // closed at once.
  CloseHandle(CreateFileA(othersFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  HKEY others = nullptr;
  // Someone else's key under the same vendor key as the product key.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Veltora\\Others", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &others, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(others);

  ASSERT_EQ(RunInstaller("--install-dir " + Quoted(install) + " --kill-bit --addon-key"), 0);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kKillBitKey));
  // A new install first takes back the previous one.
  ASSERT_EQ(RunInstaller("--install-dir " + Quoted(install)), 0);
  // The second install has no kill-bit or add-on option, so both keys being gone shows that the
  // first install was taken back.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKillBitKey));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kAddonKey));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kProductKey));

  ASSERT_EQ(RunInstaller("--uninstall"), 0);
  // The compatibility branch and the add-on settings key that the first install created must be
  // gone too.
  for (const char* key : {kProductKey, "Software\\Microsoft\\Internet Explorer\\ActiveX Compatibility"}) {
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key)) << key;
  }
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Settings"));
  for (const char* classId : {kUpdaterClass, kIfaceClass, kHttpWrapClass, kCoreClass, kTrayClass, kPubCertClass}) {
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::string("CLSID\\") + classId)) << classId;
  }
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kHandlerKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kNameSpaceKey));
  platform::win32::Win32FileSystem files;
  EXPECT_FALSE(files.Exists(install));
  EXPECT_FALSE(files.Exists(SystemFolder() + "\\velupdctl.ocx"));
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  // The installer's log in the Windows folder does not survive the uninstall.
  EXPECT_FALSE(files.Exists(std::string(windows) + "\\install_client.log"));

  // Others' key, others' file and the CLSID root all remain.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Veltora\\Others"));
  EXPECT_TRUE(files.Exists(othersFile));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "CLSID"));

  // Removes the test's own key, file and folder. RemoveDirectoryA removes only an empty folder.
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Veltora");
  DeleteFileA(othersFile.c_str());
  RemoveDirectoryA(parent.c_str());
}

// Per user: the keys of an installation without administrator rights, among them the per-user
// updater and its launcher; the user's view of the classes still names the installed files.
TEST(InstallClientTest, PerUserRegistrationComesAndGoesWithTheInstall) {
  const std::string install = TempFolder() + "adp-per-user";
  ASSERT_EQ(RunInstaller("--per-user --install-dir " + Quoted(install)), 0);
  // The per-user updater's server key, under the user's own classes.
  const std::string userUpdater = R"(Software\Classes\CLSID\{FB703473-AC78-61F0-E548-0C3396BCDB87}\InprocServer32)";
  const char* const userKeys[] = {
      R"(Software\AppID\VelHttp.DLL)", R"(Software\Classes\AppID\VelUpdLauncher.EXE)",
      R"(Software\Classes\VELTORA.UpdaterPerUser.1\CLSID)", R"(Software\Classes\PROTOCOLS\Handler\s-http)",
      R"(Software\Classes\PROTOCOLS\Name-Space Handler\http\s-http)", userUpdater.c_str()};
  for (const char* key : userKeys) EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key)) << key;
  std::string text;
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, R"(Software\Veltora\CALYRAWebV7)", "Install_Dir", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, install);
  // HKEY_CLASSES_ROOT merges the user's classes with the machine's, so the user's registration is
  // what shows here.
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kCoreClass + "\\InprocServer32", "", &text),
            ERROR_SUCCESS);
  EXPECT_EQ(text, install + "\\VeltoraWebCore.dll");

  ASSERT_EQ(RunInstaller("--uninstall"), 0);
  // Every per-user key and the install-folder key are removed.
  for (const char* key : userKeys) EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key)) << key;
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, R"(Software\Veltora\CALYRAWebV7)"));
}

TEST(InstallClientTest, AFolderWithOthersFilesStaysUntilItIsEmpty) {
  const std::string install = TempFolder() + "adp-others\\CALYRA Web 7.0";
  ASSERT_EQ(RunInstaller("--install-dir " + Quoted(install)), 0);
  const std::string othersFile = install + "\\VeltoraWebIface2.dll";
  // A foreign file inside the install folder itself.
  CloseHandle(CreateFileA(othersFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));

  // The uninstall removes its own files but keeps the folder that still holds the foreign file.
  ASSERT_EQ(RunInstaller("--uninstall"), 0);
  platform::win32::Win32FileSystem files;
  EXPECT_FALSE(files.Exists(install + "\\VeltoraWebIface.dll"));
  EXPECT_TRUE(files.Exists(othersFile));

  DeleteFileA(othersFile.c_str());
  // Once the foreign file is deleted, another uninstall still succeeds and removes the now-empty
  // folder along with its parent.
  ASSERT_EQ(RunInstaller("--uninstall"), 0);
  EXPECT_FALSE(files.Exists(TempFolder() + "adp-others"));
}

TEST(InstallClientTest, RefusesABadCommandLine) {
  // Each command line must be refused with exit code 2. They cover an unknown option, a version
  // with three parts, a part one over 65535, an option without its value, and file names those
  // options do not accept.
  for (const char* arguments :
       {"--bogus", "--unregister {00000000-0000-0000-0000-000000000000}", "--version Uninst.exe=1.2.3",
        "--version Uninst.exe=1.2.3.65536", "--missing-file x.dll", "--install-dir",
        "--crash-on-load VeltoraWebLang.dll", "--hang-in-factory VeltoraWebTray.exe"}) {
    EXPECT_EQ(RunInstaller(arguments), 2) << arguments;
  }
}

}  // namespace
