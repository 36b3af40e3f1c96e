#include "repair/repair_files.h"

#include <algorithm>
#include <memory>
#include <string>

#include "checks/component_catalogue.h"
#include "checks/verdict.h"
#include "platform/unicode.h"
#include "repair/reg_script.h"
#include "report/error_text.h"

namespace {

constexpr RegSection kProtocolSections[] = {
    {kProtocolHandlerKey, {{"@", "VELTORA(c) S-HTTP Client Pluggable Protocol"}, {"CLSID", "%CLSID%"}}},
    {kNameSpaceHandlerKey,
     {{"@", "VELTORA(c) S-HTTP Client Pluggable Protocol"}, {"CLSID", "%CLSID%"}, {"Pattern1", ""}}},
};
constexpr RegTemplate kProtocolTemplate = {kHttpWrapRegistration, kProtocolSections};

// The last line is left open: the system folder, a quote and the line end close it.
constexpr RegSection kUpdaterSections[] = {
    {R"(CLSID\%CLSID%)", {{"@", "CALYRA Updater Control"}}},
    {R"(CLSID\%CLSID%\Control)", {{"@", ""}}},
    {R"(CLSID\%CLSID%\InprocServer32)", {{"@", "##########"}, {"ThreadingModel", "Apartment"}}},
    {R"(CLSID\%CLSID%\MiscStatus)", {{"@", "0"}}},
    {R"(CLSID\%CLSID%\MiscStatus\1)", {{"@", "131473"}}},
    {R"(CLSID\%CLSID%\ProgID)", {{"@", "%PROGID%"}}},
    {R"(CLSID\%CLSID%\ToolboxBitmap32)", {{"@", "##########, 1"}}},
    {R"(CLSID\%CLSID%\TypeLib)", {{"@", "%TYPELIB%"}}},
    {R"(CLSID\%CLSID%\Version)", {{"@", "1.0"}}},
    {R"(TypeLib\%TYPELIB%)", {}},
    {R"(TypeLib\%TYPELIB%\1.0)", {{"@", "VelUpdCtl ActiveX Control module"}}},
    {R"(TypeLib\%TYPELIB%\1.0\0)", {}},
    {R"(TypeLib\%TYPELIB%\1.0\0\win32)", {{"@", "##########"}}},
    {R"(TypeLib\%TYPELIB%\1.0\FLAGS)", {{"@", "2"}}},
    {R"(TypeLib\%TYPELIB%\1.0\HELPDIR)", {{"@", "%FOLDER%"}}},
};
constexpr RegTemplate kUpdaterTemplate = {kUpdaterRegistration, kUpdaterSections};

// The last line is left open: the install folder, a quote and the line end close it.
constexpr RegSection kInterfaceSections[] = {
    {R"(CLSID\%CLSID%)", {{"@", "HttpWrap Class"}, {"AppID", "%APPID%"}}},
    {R"(CLSID\%CLSID%\InprocServer32)", {{"@", "##########"}, {"ThreadingModel", "Apartment"}}},
    {R"(CLSID\%CLSID%\ProgID)", {{"@", "%PROGID%"}}},
    {R"(CLSID\%CLSID%\Programmable)", {}},
    {R"(CLSID\%CLSID%\TypeLib)", {{"@", "%TYPELIB%"}}},
    {R"(CLSID\%CLSID%\VersionIndependentProgID)", {{"@", "%VERSIONINDEPENDENTPROGID%"}}},
    {R"(TypeLib\%TYPELIB%)", {}},
    {R"(TypeLib\%TYPELIB%\1.0)", {{"@", "VelHttp 1.0 형식 라이브러리"}}},
    {R"(TypeLib\%TYPELIB%\1.0\0)", {}},
    {R"(TypeLib\%TYPELIB%\1.0\0\win32)", {{"@", "##########"}}},
    {R"(TypeLib\%TYPELIB%\1.0\FLAGS)", {{"@", "0"}}},
    {R"(TypeLib\%TYPELIB%\1.0\HELPDIR)", {{"@", "%FOLDER%"}}},
};
constexpr RegTemplate kInterfaceTemplate = {kHttpWrapRegistration, kInterfaceSections};

constexpr RegSection kCoreSections[] = {
    {R"(CLSID\%CLSID%)", {{"@", "ProtoModule Class"}, {"AppID", "%APPID%"}}},
    {R"(CLSID\%CLSID%\InprocServer32)", {{"@", "##########"}, {"ThreadingModel", "Apartment"}}},
    {R"(CLSID\%CLSID%\ProgID)", {{"@", "%PROGID%"}}},
    {R"(CLSID\%CLSID%\Programmable)", {}},
    {R"(CLSID\%CLSID%\TypeLib)", {{"@", "%TYPELIB%"}}},
    {R"(CLSID\%CLSID%\VersionIndependentProgID)", {{"@", "%VERSIONINDEPENDENTPROGID%"}}},
};
constexpr RegTemplate kCoreTemplate = {kCoreRegistration, kCoreSections};

// The last line is left open: the install folder, a quote and the line end close it.
constexpr RegSection kTraySections[] = {
    {R"(CLSID\%CLSID%)", {{"@", "AgentMain Class"}, {"AppID", "%APPID%"}}},
    {R"(CLSID\%CLSID%\LocalServer32)", {{"@", "##########"}}},
    {R"(CLSID\%CLSID%\ProgID)", {{"@", "%PROGID%"}}},
    {R"(CLSID\%CLSID%\Programmable)", {}},
    {R"(CLSID\%CLSID%\TypeLib)", {{"@", "%TYPELIB%"}}},
    {R"(CLSID\%CLSID%\VersionIndependentProgID)", {{"@", "%VERSIONINDEPENDENTPROGID%"}}},
    {R"(TypeLib\%TYPELIB%)", {}},
    {R"(TypeLib\%TYPELIB%\1.0)", {{"@", "VelAgent2 1.0 형식 라이브러리"}}},
    {R"(TypeLib\%TYPELIB%\1.0\0)", {}},
    {R"(TypeLib\%TYPELIB%\1.0\0\win32)", {{"@", "##########"}}},
    {R"(TypeLib\%TYPELIB%\1.0\FLAGS)", {{"@", "0"}}},
    {R"(TypeLib\%TYPELIB%\1.0\HELPDIR)", {{"@", "%FOLDER%"}}},
};
constexpr RegTemplate kTrayTemplate = {kTrayRegistration, kTraySections};

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPlaceholder = "##########";
constexpr unsigned kSystemFolderBuffer = 1024;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A 64-bit registry editor imports what the user double-clicks. For a 32-bit process on 64-bit
// Windows the classes that it and the 32-bit client see live in the 32-bit view, so the class keys
// are named there; the type libraries are shared between the views and stay.
constexpr std::string_view kClassKeys = "CLSID\\";
constexpr std::string_view kView32 = "Wow6432Node\\";

// A template's text with the identifiers of its class registration in place of the marks.
std::string WithIdentifiers(std::string_view templateText, const ClassRegistration& ids) {
  std::string text(templateText);
  ReplaceAll(text, "%CLSID%", ids.classId);
  ReplaceAll(text, "%PROGID%", ids.progId);
  ReplaceAll(text, "%VERSIONINDEPENDENTPROGID%", ids.versionIndependentProgId);
  ReplaceAll(text, "%APPID%", ids.appId);
  ReplaceAll(text, "%TYPELIB%", ids.typeLib);
  return text;
}

// A text of the machine's as a repair stores it: every byte below 0x20 (CR and LF among them) becomes
// one blank, so that in the file it cannot start a line of its own, and the registry gets what the
// file says.
std::string AsImported(std::string_view text) {
  std::string imported(text);
  for (char& c : imported) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return imported;
}

// The body of a registry script: a section per key, its value lines below it, an empty line between
// sections and a line end after the last line.
std::string ScriptBody(std::span<const RepairKey> entries) {
  std::string text;
  for (const RepairKey& key : entries) {
    if (!text.empty()) text.append(kLineEnd).append(kLineEnd);
    text.append("[").append(kClassesRootName).append("\\").append(key.path).append("]");
    for (const RepairValue& value : key.values) {
      text.append(kLineEnd).append(RegValueName(value.name)).append("=").append(RegQuoted(value.text));
    }
  }
  return text.append(kLineEnd);
}

// 0, or the platform's code of the failure.
long Write(platform::OutputFile& file, const std::string& bytes) {
  std::size_t written = 0;
  if (const long code = file.Write(bytes, &written); code != 0) return code;
  // A short write is the disk's being full.
  return written < bytes.size() ? platform::kErrorDiskFull : 0;
}

}  // namespace

const std::array<RepairFile, 5> RepairFiles = {{
    {CheckResult::protocolHandlerBroken, kProtocolTemplate, std::nullopt, RepairFolder::none, kMachineClasses64},
    {CheckResult::updaterNotRegistered, kUpdaterTemplate, kUpdaterRow, RepairFolder::system, kMachineClasses64},
    {CheckResult::interfaceNotRegistered, kInterfaceTemplate, kInterfaceRow, RepairFolder::install, kMachineClasses64},
    {CheckResult::protocolModuleNotRegistered, kCoreTemplate, kCoreRow, RepairFolder::none, kMachineClasses64},
    {CheckResult::trayAgentNotRegistered, kTrayTemplate, kTrayRow, RepairFolder::install, kMachineClasses64},
}};

std::vector<RepairKey> RepairEntries(const RepairFile& repair, platform::System& system, const CheckRecord& record) {
  const ClassRegistration& ids = repair.script.registration;
  const bool wow64 = system.IsWow64();
  std::string path, folder;
  if (repair.component) path = AsImported(record.components[*repair.component].foundPath.value_or(""));
  if (repair.folder != RepairFolder::none) {
    folder = AsImported(repair.folder == RepairFolder::system ? system.SystemDirectory(kSystemFolderBuffer)
                                                                : record.InstallDir());
  }
  std::vector<RepairKey> entries;
  for (const RegSection& section : repair.script.sections) {
    RepairKey& key = entries.emplace_back();
    if (wow64 && section.key.starts_with(kClassKeys)) key.path = kView32;
    key.path += WithIdentifiers(section.key, ids);
    for (const RegValueTemplate& value : section.values) {
      if (value.name.empty()) continue;
      // The machine's texts go in after the marks, so that none of theirs is taken for a mark.
      std::string text = WithIdentifiers(value.data, ids);
      ReplaceAll(text, kPlaceholder, path);
      ReplaceAll(text, "%FOLDER%", folder);
      key.values.push_back({value.name == "@" ? std::string() : std::string(value.name), std::move(text)});
    }
  }
  return entries;
}

const RepairFile* RepairFileFor(CheckResult code) {
  for (const RepairFile& repair : RepairFiles) {
    if (repair.code == code) return &repair;
  }
  return nullptr;
}

bool RepairNeedsElevation(platform::System& system) {
  return std::ranges::any_of(RepairFiles,
                             [&](const RepairFile& repair) { return NeedsElevation(repair.target, system); });
}

FileWrite WriteRepairFile(const RepairFile& repair, const std::string& folder, platform::FileSystem& files,
                          platform::System& system, const CheckRecord& record) {
  FileWrite write{PathIn(folder, RepairFileName(repair.code))};
  std::unique_ptr<platform::OutputFile> file;
  if (write.code = files.CreateOutputFile(write.path, &file); write.code != 0) return write;

  const std::string body = ScriptBody(RepairEntries(repair, system, record));

  // The registry editor reads a script without byte-order mark in the ANSI code page. A path that
  // the code page cannot hold (Vietnamese letters on a Korean PC) goes into its Unicode script
  // instead, so that no letter of it turns into a question mark.
  std::string header;
  std::string bytes;
  if (system.Utf8ToAnsi(body, &bytes)) {
    header = system.OsMajorVersion() > 4 ? kRegScriptVersion5 : kRegScriptVersion4;
  } else {
    using namespace platform;
    header = Utf16LeBytes(std::u16string(1, kByteOrderMark) + Utf8ToUtf16(kRegScriptVersion5));
    bytes = Utf16LeBytes(Utf8ToUtf16(body));
  }
  // The header goes out on its own, so a failing body write leaves it in the file.
  write.code = Write(*file, header);
  if (write.code == 0) write.code = Write(*file, bytes);
  return write;
}

std::string RepairFileFailureText(const FileWrite& write) {
  return FileErrorText(FileErrorCauseOf(write.code), write.path);
}
