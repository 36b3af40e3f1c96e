#include "checks/installation_checks.h"

#include "checks/error_text.h"
#include "platform/ascii.h"
#include "report/texts.h"

namespace {

struct HandlerKey {
  Text heading;
  const char* path;
  Text notRegistered;
};

constexpr HandlerKey kHandlerKeys[] = {
    {Text::handlerProtocolHeading, kProtocolHandlerKey, Text::handlerProtocolNotRegistered},
    {Text::handlerNameSpaceHeading, kNameSpaceHandlerKey, Text::handlerNameSpaceNotRegistered},
};

}  // namespace

InstallFolderRead ReadInstallFolder(platform::Registry& registry) {
  InstallFolderRead read;
  platform::RegKey key;
  read.keyStatus = platform::OpenKey(registry, platform::kLocalMachine, kProductKey, platform::kKeyRead, &key);
  if (read.keyStatus == platform::kErrorSuccess) {
    read.valueStatus = platform::ReadStringValue(registry, key.get(), "Install_Dir", kValueBufferSize, &read.folder);
  }
  return read;
}

std::optional<CheckResult> CheckInstallation(CheckContext& ctx) {
  ReportLog& report = ctx.report;
  report.BeginReportSection(Say(Text::installSection));

  const InstallFolderRead read = ReadInstallFolder(ctx.registry);
  InstallFolderRecord& folder = ctx.record.installFolder.emplace();
  if (read.keyStatus != platform::kErrorSuccess) {
    report.AppendReportLine(1, Say(Text::installKeyMissing, {kProductKey}));
    report.AppendReportLine(1, Say(Text::installNotInstalled));
    ReportErrorText(ctx, 1, read.keyStatus);
    return CheckResult::notInstalled;
  }
  if (read.valueStatus != platform::kErrorSuccess) {
    report.AppendReportLine(1, Say(Text::installFolderNotSet));
    ReportErrorText(ctx, 1, read.valueStatus);
    return CheckResult::notInstalled;
  }

  const std::string& installDir = read.folder;
  report.AppendReportLine(1, Say(Text::installFolder, {installDir}));
  folder.path = installDir;
  int error = 0;
  folder.exists = ctx.files.Exists(installDir, &error);
  if (!folder.exists) {
    report.AppendReportLine(1, Say(Text::installFolderMissing, {installDir}));
    ReportErrorText(ctx, 1, error);
    return CheckResult::notInstalled;
  }
  report.AppendReportLine(1, Say(Text::installFolderExists, {installDir}));
  report.EndReportSection();
  return std::nullopt;
}

std::optional<CheckResult> CheckProtocolHandlers(CheckContext& ctx) {
  ReportLog& report = ctx.report;
  report.BeginReportSection(Say(Text::handlerSection));
  // Broken until both keys name the handler class.
  ctx.record.protocolHandlerRegistered = false;

  for (const HandlerKey& handler : kHandlerKeys) {
    report.AppendReportLine(1, Say(handler.heading));
    platform::RegKey key;
    long status = platform::OpenKey(ctx.registry, platform::kClassesRoot, handler.path, platform::kKeyRead, &key);
    if (status != platform::kErrorSuccess) {
      report.AppendReportLine(1, Say(handler.notRegistered));
      ReportErrorText(ctx, 1, status);
      return CheckResult::protocolHandlerBroken;
    }
    const bool perUser = platform::LivesInUserHive(ctx.registry, key.get());
    ctx.record.protocolHandlerPerUser = ctx.record.protocolHandlerPerUser.value_or(false) || perUser;
    std::string classId;
    status = platform::ReadStringValue(ctx.registry, key.get(), "CLSID", kValueBufferSize, &classId);
    if (status != platform::kErrorSuccess) {
      report.AppendReportLine(1, Say(Text::handlerClassIdMissing));
      ReportErrorText(ctx, 1, status);
      if (perUser) ReportPerUserRegistration(report, 1);
      return CheckResult::protocolHandlerBroken;
    }
    report.AppendReportLine(1, Say(Text::handlerClassId, {classId}));
    if (!platform::EqualsIgnoringCase(classId, kHttpWrapClassId)) {
      report.AppendReportLine(2, Say(Text::handlerClassIdDiffers, {classId}));
      if (perUser) ReportPerUserRegistration(report, 2);
      return CheckResult::protocolHandlerBroken;
    }
  }

  ctx.record.protocolHandlerRegistered = true;
  report.EndReportSection();
  return std::nullopt;
}

std::optional<CheckResult> CheckInternetOptions(CheckContext& ctx) {
  ReportLog& report = ctx.report;
  report.BeginReportSection(Say(Text::internetOptionsSection));
  report.AppendReportLine(1, Say(Text::internetOptionsAddOns));
  report.AppendReportLine(1, Say(Text::internetOptionsKillBit));

  // The key's presence alone decides; a key that cannot be opened counts as absent.
  platform::RegKey key;
  const bool killBitSet = platform::OpenKey(ctx.registry, platform::kLocalMachine, kKillBitKey, platform::kKeyRead,
                                            &key) == platform::kErrorSuccess;
  ctx.record.killBitSet = killBitSet;
  if (killBitSet) {
    key.Close();
    report.AppendReportLine(2, Say(Text::internetOptionsKillBitSet));
    return CheckResult::killBitSet;
  }

  report.EndReportSection();
  return std::nullopt;
}
