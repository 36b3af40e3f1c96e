#pragma once
// The .reg repair files that the verdict writes into the run's folder for a broken registration,
// one table row per file. WriteRepairFile creates or empties its file and writes it whole, or tells
// why not. The paths and folders it inserts come from the registry and are escaped so that they
// stay inside their quoted value.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "checks/check_context.h"
#include "checks/client_identity.h"
#include "platform/files.h"
#include "platform/system.h"
#include "repair/registry_target.h"
#include "report/report_file.h"

inline constexpr std::size_t kMaxValueLines = 3;

// One value of a template's key: "@" names the default value, as a registry script writes it. The
// data may hold "##########" for the path of the repair's component and %FOLDER% for its folder.
struct RegValueTemplate {
  std::string_view name;  // empty: no value
  std::string_view data;
};

// One key of a registry script: its path below HKEY_CLASSES_ROOT and its values. Both may hold the
// marks %CLSID%, %PROGID%, %VERSIONINDEPENDENTPROGID%, %APPID% and %TYPELIB% for the identifiers of
// the template's class registration.
struct RegSection {
  std::string_view key;
  RegValueTemplate values[kMaxValueLines];
};

struct RegTemplate {
  ClassRegistration registration;
  std::span<const RegSection> sections;
};

// The folder that takes the place of %FOLDER% (a help folder).
enum class RepairFolder { none, system, install };

struct RepairFile {
  CheckResult code;                       // the verdict writes the file for this code, under its name
                                          // (RepairFileName, checks/verdict)
  RegTemplate script;                     // the template
  std::optional<std::size_t> component;   // catalogue row whose path replaces the placeholder
  RepairFolder folder;
  RegistryTarget target;                  // where the repair that applies itself writes the keys
};

extern const std::array<RepairFile, 5> RepairFiles;

// The row written for a code, or null when the code has no repair file.
const RepairFile* RepairFileFor(CheckResult code);

// Whether this process must be elevated before it applies a repair: some repair's target is one
// that only an elevated process may change.
bool RepairNeedsElevation(platform::System& system);

// A value that a repair sets, as importing its file stores it: the name ("" for the default value)
// and the text (a REG_SZ).
struct RepairValue {
  std::string name;
  std::string text;
  bool operator==(const RepairValue&) const = default;
};

// A key that a repair creates or opens, with the values it sets there. The path is below
// HKEY_CLASSES_ROOT as the 64-bit registry editor reaches it when it imports the file: for a 32-bit
// program on 64-bit Windows the class keys name the 32-bit view (Wow6432Node) themselves.
struct RepairKey {
  std::string path;
  std::vector<RepairValue> values;
  bool operator==(const RepairKey&) const = default;
};

inline constexpr std::string_view kClassesRootName = "HKEY_CLASSES_ROOT";

// What a repair writes, key by key in the file's order, for the machine and the check run's record:
// the one source of the file and of the repair that applies itself.
std::vector<RepairKey> RepairEntries(const RepairFile& repair, platform::System& system, const CheckRecord& record);

// The file by its bare name in folder (empty: the current folder).
FileWrite WriteRepairFile(const RepairFile& repair, const std::string& folder, platform::FileSystem& files,
                          platform::System& system, const CheckRecord& record);
// Why a repair file was not written, as the dialog's stop box says it: the framework's file-error text.
std::string RepairFileFailureText(const FileWrite& write);
