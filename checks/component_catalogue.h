#pragma once
// The seven client components, in the order the checks examine and report them.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "checks/check_result.h"
#include "checks/client_identity.h"
#include "platform/com.h"
#include "report/texts.h"

inline constexpr std::string_view kIUnknown = "{00000000-0000-0000-C000-000000000046}";
inline constexpr std::string_view kIInternetProtocol = "{79EAC9E4-BAF9-11CE-8C82-00AA004BA90B}";

enum class ComponentFolder {
  System,   // the Windows system folder; the file has a fixed name and is not searched for
  Install,  // the install folder
  Plugin,   // the install folder's plugin subfolder
};

struct ObjectTest {
  std::string_view classId;
  unsigned context;  // platform::kClassContextInproc or kClassContextLocalServer
  std::string_view interfaceId;
};

struct ComponentEntry {
  std::string_view displayName;
  ComponentFolder folder;
  std::string_view searchName;                // fixed name (system folder) or wildcard pattern
  std::array<std::string_view, 2> classIds;   // examined in order; unused slots are empty
  std::string_view serverKey;
  std::string_view pathClass;                 // its server key names the registered file
  std::optional<ObjectTest> objectTest;
  CheckResult registrationCode;  // its repair file is in repair/repair_files; unused without registration
  bool presenceBySize;     // present only when the last file the search returned is not empty
  bool gatedOnCoreBuild;   // registration only when the core module's build number is 2 or more
  bool stripQuotes;        // the registered path may be quoted
  int detailLevel;         // level of the row's check lines; their failure lines go one deeper

  // Report texts of the row, of its file's name; the registration's are the same for all rows but
  // the updater's.
  Text missing;
  Text registryHeading = Text::componentRegistrationHeading;
  Text notRegistered = Text::componentNotRegistered;
  Text defaultValueMissing = Text::componentDefaultValueMissing;
  Text objectNotCreated = Text::componentObjectNotCreated;
  std::optional<Text> registeredMissing;  // of the registered path
  std::optional<Text> keptMissing;        // of foundPath in the existence check
  int keptVersionLevel;                   // version line of the existence check

  bool HasRegistration() const { return !classIds[0].empty(); }
};

inline constexpr std::size_t kUpdaterRow = 0;
inline constexpr std::size_t kInterfaceRow = 1;
inline constexpr std::size_t kCoreRow = 2;
inline constexpr std::size_t kTrayRow = 4;

// Keys that several rows share.
namespace catalogue {
inline constexpr std::string_view kInprocServer = "InprocServer32";
inline constexpr std::string_view kLocalServer = "LocalServer32";
}  // namespace catalogue

inline constexpr auto ComponentCatalogue = std::to_array<ComponentEntry>({
    {
        .displayName = "VelUpdCtl.ocx",
        .folder = ComponentFolder::System,
        .searchName = "velupdctl.ocx",
        .classIds = {kUpdaterClassId},
        .serverKey = catalogue::kInprocServer,
        .pathClass = kUpdaterClassId,
        .objectTest = ObjectTest{kUpdaterClassId, platform::kClassContextInproc, kIUnknown},
        .registrationCode = CheckResult::updaterNotRegistered,
        .presenceBySize = false,
        .gatedOnCoreBuild = false,
        .stripQuotes = false,
        .detailLevel = 2,
        .missing = Text::updaterMissing,
        .registryHeading = Text::updaterRegistryHeading,
        .notRegistered = Text::updaterNotRegistered,
        .defaultValueMissing = Text::updaterDefaultValueMissing,
        .objectNotCreated = Text::updaterObjectNotCreated,
        .registeredMissing = Text::componentFileNotLoadable,
        .keptMissing = std::nullopt,
        .keptVersionLevel = 0,
    },
    {
        .displayName = "VeltoraWebIface.dll",
        .folder = ComponentFolder::Install,
        .searchName = "VeltoraWebIface*.dll",
        // The first class is only checked for its keys; the second names the registered file.
        .classIds = {kIfaceClassId, kHttpWrapClassId},
        .serverKey = catalogue::kInprocServer,
        .pathClass = kHttpWrapClassId,
        .objectTest = ObjectTest{kHttpWrapClassId, platform::kClassContextInproc, kIInternetProtocol},
        .registrationCode = CheckResult::interfaceNotRegistered,
        .presenceBySize = false,
        .gatedOnCoreBuild = false,
        .stripQuotes = false,
        .detailLevel = 3,
        .missing = Text::componentMissingNoStop,
        .registeredMissing = Text::componentFileNotLoadableReinstall,
        .keptMissing = std::nullopt,
        .keptVersionLevel = 0,
    },
    {
        .displayName = "VeltoraWebCore.dll",
        .folder = ComponentFolder::Install,
        .searchName = "VeltoraWebCore*.dll",
        .classIds = {kCoreClassId},
        .serverKey = catalogue::kInprocServer,
        .pathClass = kCoreClassId,
        .objectTest = ObjectTest{kCoreClassId, platform::kClassContextInproc, kIInternetProtocol},
        .registrationCode = CheckResult::protocolModuleNotRegistered,
        .presenceBySize = false,
        .gatedOnCoreBuild = false,
        .stripQuotes = false,
        .detailLevel = 3,
        .missing = Text::componentMissingNoStop,
        .registeredMissing = Text::componentFileNotLoadableReinstall,
        .keptMissing = std::nullopt,
        .keptVersionLevel = 0,
    },
    {
        .displayName = "VeltoraWebLang.dll",
        .folder = ComponentFolder::Install,
        .searchName = "VeltoraWebLang*.dll",
        .classIds = {},
        .serverKey = "",
        .pathClass = "",
        .objectTest = std::nullopt,
        .registrationCode = CheckResult::passed,
        .presenceBySize = false,
        .gatedOnCoreBuild = false,
        .stripQuotes = false,
        .detailLevel = 3,
        .missing = Text::componentMissing,
        .registeredMissing = std::nullopt,
        .keptMissing = Text::componentFileNotLoadableReinstall,
        .keptVersionLevel = 3,
    },
    {
        .displayName = "VeltoraWebTray.exe",
        .folder = ComponentFolder::Install,
        .searchName = "VeltoraWebTray*.exe",
        .classIds = {kTrayClassId},
        .serverKey = catalogue::kLocalServer,
        .pathClass = kTrayClassId,
        .objectTest = ObjectTest{kTrayClassId, platform::kClassContextLocalServer, kIUnknown},
        .registrationCode = CheckResult::trayAgentNotRegistered,
        .presenceBySize = false,
        .gatedOnCoreBuild = true,
        .stripQuotes = true,
        .detailLevel = 3,
        .missing = Text::componentMissing,
        .registeredMissing = Text::componentFileNotLoadableReinstall,
        .keptMissing = Text::componentFileNotLoadableReinstallNoStop,
        .keptVersionLevel = 4,
    },
    {
        .displayName = "VelPubCert.dll",
        .folder = ComponentFolder::Plugin,
        .searchName = "VelPubCert*.dll",
        .classIds = {kPubCertClassId},
        .serverKey = catalogue::kInprocServer,
        .pathClass = kPubCertClassId,
        .objectTest = ObjectTest{kPubCertClassId, platform::kClassContextInproc, kPubCertInterfaceId},
        .registrationCode = CheckResult::interfaceNotRegistered,
        .presenceBySize = true,
        .gatedOnCoreBuild = false,
        .stripQuotes = false,
        .detailLevel = 3,
        .missing = Text::componentMissingNoStop,
        .registeredMissing = Text::componentFileNotLoadableReinstall,
        .keptMissing = std::nullopt,
        .keptVersionLevel = 0,
    },
    {
        .displayName = "Uninst.exe",
        .folder = ComponentFolder::Install,
        .searchName = "Uninst*.exe",
        .classIds = {},
        .serverKey = "",
        .pathClass = "",
        .objectTest = std::nullopt,
        .registrationCode = CheckResult::passed,
        .presenceBySize = false,
        .gatedOnCoreBuild = false,
        .stripQuotes = false,
        .detailLevel = 3,
        .missing = Text::uninstallerMissing,
        .registeredMissing = std::nullopt,
        .keptMissing = Text::componentFileNotLoadableReinstall,
        .keptVersionLevel = 3,
    },
});

inline constexpr std::size_t kComponentCount = ComponentCatalogue.size();
