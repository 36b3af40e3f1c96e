#include "checks/component_checks.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "checks/component_catalogue.h"
#include "checks/error_text.h"
#include "platform/ascii.h"
#include "report/texts.h"

namespace {

constexpr unsigned kSystemFolderBufferSize = 256;

std::string Concat(std::string_view a, std::string_view b) {
  std::string text(a);
  text += b;
  return text;
}

std::string VersionLine(const platform::FileVersion& version) {
  return Say(Text::componentVersion, {VersionText(version)});
}

std::string FolderOf(const ComponentEntry& entry, CheckContext& ctx) {
  switch (entry.folder) {
    case ComponentFolder::System:
      return ctx.system.SystemDirectory(kSystemFolderBufferSize);
    case ComponentFolder::Install:
      return ctx.record.InstallDir();
    case ComponentFolder::Plugin:
      return ctx.record.InstallDir() + R"(\plugin)";
  }
  return {};
}

// Why a test creation gave no object: the system's text for its HRESULT, or what became of the
// module that was to create it; the row records which.
void ReportCreationFailure(CheckContext& ctx, int level, const platform::ObjectCreation& creation,
                           ComponentRecord& component) {
  switch (creation.outcome) {
    case platform::ObjectCreation::Outcome::returned:
      component.status = ComponentStatus::objectFailed;
      component.objectTest = ObjectTestOutcome::failed;
      component.objectError = static_cast<unsigned long>(creation.hresult);
      ReportErrorText(ctx, level, creation.hresult);
      return;
    case platform::ObjectCreation::Outcome::crashed: {
      component.status = ComponentStatus::objectCrashed;
      component.objectTest = ObjectTestOutcome::crashed;
      component.objectError = creation.exceptionCode;
      char code[16];
      std::snprintf(code, sizeof code, "0x%08lX", creation.exceptionCode);
      ctx.report.AppendReportLine(level, Say(Text::componentCreationCrashed, {code}));
      return;
    }
    case platform::ObjectCreation::Outcome::exited:
      component.status = ComponentStatus::objectCrashed;
      component.objectTest = ObjectTestOutcome::crashed;
      component.objectExitCode = creation.exitCode;
      ctx.report.AppendReportLine(level, Say(Text::componentCreationEnded, {std::to_string(creation.exitCode)}));
      return;
    case platform::ObjectCreation::Outcome::hung:
      component.status = ComponentStatus::objectHung;
      component.objectTest = ObjectTestOutcome::hung;
      ctx.report.AppendReportLine(
          level, Say(Text::componentCreationHung, {std::to_string(platform::kObjectCreationTimeLimitSeconds)}));
      return;
  }
}

// What a creation tells of the one before it and of where it ran. An earlier module that ended or
// stopped the creating process between two creations is that row's finding, not this row's failure.
void RecordCreationSurroundings(CheckContext& ctx, const platform::ObjectCreation& creation) {
  if (!creation.isolated) ctx.record.objectTestsUnconfined = true;
  if (!creation.afterPrevious) return;
  for (std::size_t row = 0; row < ComponentCatalogue.size(); ++row) {
    const std::optional<ObjectTest>& test = ComponentCatalogue[row].objectTest;
    if (test && test->classId == creation.afterPrevious->classId) {
      ctx.record.components[row].faultAfterCreation = creation.afterPrevious;
    }
  }
}

// Finds the row's file and records its path and version; a code when it is missing.
std::optional<CheckResult> LocateFile(CheckContext& ctx, const ComponentEntry& entry, ComponentRecord& component) {
  const std::string folder = FolderOf(entry, ctx);
  std::string found;
  if (entry.folder == ComponentFolder::System) {
    // Not searched: the path is fixed, and the existence test tells why it is missing.
    if (int error = 0; !ctx.files.Exists(Concat(folder + "\\", entry.searchName), &error)) {
      component.status = ComponentStatus::fileMissing;
      ctx.report.AppendReportLine(2, Say(entry.missing, {entry.displayName}));
      ReportErrorText(ctx, 2, error);
      return CheckResult::notInstalled;
    }
    found = Concat(folder + "\\", entry.displayName);
  } else {
    const BestMatch match = FindBestMatch(ctx.files, ctx.system, folder, std::string(entry.searchName));
    const bool present = entry.presenceBySize ? match.lastSize > 0 : !match.name.empty();
    if (!present) {
      component.status = ComponentStatus::fileMissing;
      ctx.report.AppendReportLine(2, Say(entry.missing, {entry.displayName}));
      return CheckResult::notInstalled;
    }
    ctx.report.AppendReportLine(2, match.name);
    found = folder + "\\" + match.name;
  }
  // Read whatever the row's checks come to: an old file that is not registered is worth knowing.
  component.fileVersion = ctx.files.ReadVersion(found);
  component.foundPath = std::move(found);
  return std::nullopt;
}

// Opens one key of a class registration for reading, noting whose it is; reports the failure as the
// row's.
std::optional<CheckResult> OpenClassKey(CheckContext& ctx, const ComponentEntry& entry, const std::string& path,
                                        platform::RegKey* key, ComponentRecord& component) {
  const long status = platform::OpenKey(ctx.registry, platform::kClassesRoot, path, platform::kKeyRead, key);
  if (status == platform::kErrorSuccess) {
    component.perUserRegistration =
        component.perUserRegistration.value_or(false) || platform::LivesInUserHive(ctx.registry, key->get());
    return std::nullopt;
  }
  const int level = entry.detailLevel + 1;
  ctx.report.AppendReportLine(level, Say(Text::componentKeyNotRead, {path}));
  ctx.report.AppendReportLine(level, Say(entry.notRegistered, {entry.displayName}));
  ReportErrorText(ctx, level, status);
  return entry.registrationCode;
}

// Opens every class key and its server key, then reads the registered file from the path class.
std::optional<CheckResult> ReadRegisteredPath(CheckContext& ctx, const ComponentEntry& entry, std::string* path,
                                              ComponentRecord& component) {
  platform::RegKey pathServerKey;
  for (const std::string_view classId : entry.classIds) {
    if (classId.empty()) break;
    const std::string classKeyPath = Concat(R"(CLSID\)", classId);
    platform::RegKey classKey, serverKey;
    if (auto result = OpenClassKey(ctx, entry, classKeyPath, &classKey, component)) return result;
    if (auto result = OpenClassKey(ctx, entry, Concat(classKeyPath + "\\", entry.serverKey), &serverKey, component)) {
      return result;
    }
    if (classId == entry.pathClass) pathServerKey = std::move(serverKey);
  }

  const long status = platform::ReadStringValue(ctx.registry, pathServerKey.get(), "", kValueBufferSize, path);
  if (status != platform::kErrorSuccess) {
    ctx.report.AppendReportLine(entry.detailLevel + 1, Say(entry.defaultValueMissing, {entry.displayName}));
    ReportErrorText(ctx, entry.detailLevel + 1, status);
    return entry.registrationCode;
  }
  if (entry.stripQuotes) std::erase(*path, '"');
  return std::nullopt;
}

// A code ends the run at the row; the row's status says why.
std::optional<CheckResult> CheckRegistration(CheckContext& ctx, const ComponentEntry& entry,
                                             ComponentRecord& component) {
  const int level = entry.detailLevel;
  ctx.report.AppendReportLine(level, Say(entry.registryHeading));

  std::string registered;
  if (const auto result = ReadRegisteredPath(ctx, entry, &registered, component)) {
    component.status = ComponentStatus::notRegistered;
    return result;
  }
  ctx.report.AppendReportLine(level, Say(Text::componentFileFound, {registered}));
  component.registeredPath = registered;
  if (int error = 0; !ctx.files.Exists(registered, &error)) {
    component.status = ComponentStatus::fileMissing;
    ctx.report.AppendReportLine(level + 1, Say(*entry.registeredMissing, {registered}));
    if (entry.folder == ComponentFolder::System) {
      ctx.report.AppendReportLine(level + 1, Say(Text::componentReinstall));
    } else {
      // A searched file and the registered one may differ: show both.
      ctx.report.AppendReportLine(level + 2, Say(Text::componentFolderFile, {component.foundPath.value_or("")}));
      ctx.report.AppendReportLine(level + 2, Say(Text::componentRegisteredFile, {registered}));
    }
    ReportErrorText(ctx, level + 1, error);
    return CheckResult::notInstalled;
  }
  // Usually the registered file is the one found: its version is known already.
  component.registeredFileVersion = platform::EqualsIgnoringCase(registered, *component.foundPath)
                                        ? component.fileVersion
                                        : ctx.files.ReadVersion(registered);
  ctx.report.AppendReportLine(level, VersionLine(component.ShownVersion()));

  const ObjectTest& test = *entry.objectTest;
  ctx.report.AppendReportLine(level, Say(Text::componentObjectTest));
  const platform::ObjectCreation creation =
      ctx.com.CreateAndRelease(std::string(test.classId), test.context, std::string(test.interfaceId));
  RecordCreationSurroundings(ctx, creation);
  if (creation.outcome != platform::ObjectCreation::Outcome::returned || creation.hresult < 0) {
    ctx.report.AppendReportLine(level + 1, Say(entry.objectNotCreated, {entry.displayName}));
    ReportCreationFailure(ctx, level + 1, creation, component);
    return entry.registrationCode;
  }
  component.status = ComponentStatus::ok;
  component.objectTest = ObjectTestOutcome::created;
  ctx.report.AppendReportLine(level + 1, Say(Text::componentObjectCreated, {entry.displayName}));
  return std::nullopt;
}

std::optional<CheckResult> CheckExistence(CheckContext& ctx, const ComponentEntry& entry, ComponentRecord& component) {
  component.objectTest = ObjectTestOutcome::existenceOnly;
  ctx.report.AppendReportLine(3, Say(Text::componentExistenceTest));
  const std::string& path = *component.foundPath;
  if (int error = 0; !ctx.files.Exists(path, &error)) {
    component.status = ComponentStatus::fileMissing;
    ctx.report.AppendReportLine(4, Say(*entry.keptMissing, {path}));
    ReportErrorText(ctx, 4, error);
    return CheckResult::notInstalled;
  }
  component.status = ComponentStatus::ok;
  ctx.report.AppendReportLine(entry.keptVersionLevel, VersionLine(component.ShownVersion()));
  return std::nullopt;
}

// One catalogue row, from its header line to its last check line.
std::optional<CheckResult> CheckComponent(CheckContext& ctx, std::size_t row) {
  const ComponentEntry& entry = ComponentCatalogue[row];
  ComponentRecord& component = ctx.record.components[row];
  ctx.report.AppendReportLine(1, Say(Text::componentHeader, {entry.displayName}));
  if (const auto result = LocateFile(ctx, entry, component)) return result;

  const bool checkRegistration =
      entry.HasRegistration() && (!entry.gatedOnCoreBuild || ctx.record.components[kCoreRow].ShownVersion().build >= 2);
  const std::optional<CheckResult> result =
      checkRegistration ? CheckRegistration(ctx, entry, component) : CheckExistence(ctx, entry, component);
  if (result && component.perUserRegistration == true) ReportPerUserRegistration(ctx.report, entry.detailLevel + 1);
  return result;
}

}  // namespace

std::string VersionText(const platform::FileVersion& version) {
  char numbers[32];
  // 16-bit numbers held in int: never negative, so %d prints them as unsigned decimals.
  std::snprintf(numbers, sizeof numbers, "%d.%d.%d.%d", static_cast<int>(version.major),
                static_cast<int>(version.minor), static_cast<int>(version.build), static_cast<int>(version.revision));
  return numbers;
}

BestMatch FindBestMatch(platform::FileSystem& files, platform::System& system, const std::string& folder,
                        const std::string& pattern) {
  BestMatch match;
  std::string matchBytes;
  for (const platform::FoundFile& file : files.FindFiles(folder + "\\" + pattern)) {
    // The order is that of the names' bytes in the ANSI code page, converted for this comparison
    // alone; std::string compares its characters as unsigned char: plain byte order, no locale.
    std::string bytes;
    system.Utf8ToAnsi(file.name, &bytes);
    if (matchBytes < bytes) {
      matchBytes = std::move(bytes);
      match.name = file.name;
    }
    match.lastSize = file.size;
  }
  return match;
}

platform::FileVersion ReadFileVersion(platform::FileSystem& files, const std::string& path) {
  return files.ReadVersion(path).value_or(platform::FileVersion{});
}

std::optional<CheckResult> CheckUpdaterComponent(CheckContext& ctx) {
  ctx.report.BeginReportSection(Say(Text::updaterSection));
  if (const auto result = CheckComponent(ctx, kUpdaterRow)) return result;
  ctx.report.EndReportSection();
  return std::nullopt;
}

std::optional<CheckResult> CheckClientComponents(CheckContext& ctx) {
  ctx.report.BeginReportSection(Say(Text::componentsSection));
  for (std::size_t row = kUpdaterRow + 1; row < ComponentCatalogue.size(); ++row) {
    if (const auto result = CheckComponent(ctx, row)) return result;
    if (row + 1 < ComponentCatalogue.size()) ctx.report.AppendReportLine(0, "");
  }
  ctx.report.EndReportSection();
  return std::nullopt;
}
