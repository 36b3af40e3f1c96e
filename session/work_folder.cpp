#include "session/work_folder.h"

#include "platform/error_codes.h"
#include "report/error_text.h"
#include "report/report_file.h"

using platform::FolderTrust;

namespace {

bool IsMissing(long status) { return status == platform::kErrorFileNotFound || status == platform::kErrorPathNotFound; }

std::string_view WhyNotTrusted(FolderTrust trust) {
  switch (trust) {
    case FolderTrust::reparsePoint:
      return "다른 곳을 가리키는 링크(junction)였습니다";
    case FolderTrust::notFolder:
      return "폴더가 아닌 파일이었습니다";
    case FolderTrust::foreignOwner:
      return "SYSTEM이나 Administrators가 아닌 계정의 것이었습니다";
    case FolderTrust::othersMayWrite:
      return "다른 계정도 그 안에 쓸 수 있었습니다";
    case FolderTrust::trusted:
      break;
  }
  return {};
}

}  // namespace

WorkFolder PrepareWorkFolder(platform::FileSystem& files, platform::System& system, const std::string& path) {
  WorkFolder folder;
  FolderTrust trust = FolderTrust::trusted;
  folder.status = files.ReadFolderTrust(path, &trust);
  if (folder.status != 0 && !IsMissing(folder.status)) return folder;
  const bool missing = folder.status != 0;
  folder.status = 0;
  if (!missing && trust != FolderTrust::trusted) {
    folder.found = trust;
    const std::string aside = path + ".untrusted-" + FileTimeStamp(system.Now());
    if ((folder.status = files.MoveNew(path, aside)) != 0) return folder;
    folder.movedAside = aside;
  }
  if (missing || !folder.movedAside.empty()) {
    if ((folder.status = files.CreateProtectedFolder(path)) != 0) return folder;
  }
  folder.status = files.SetCurrentFolder(path);
  return folder;
}

std::string WorkFolderNotice(const WorkFolder& folder, const std::string& path, platform::System& system) {
  std::string notice;
  if (!folder.movedAside.empty()) {
    notice = "작업 폴더 " + path + "는 " + std::string(WhyNotTrusted(folder.found)) + ". 그 안의 파일을 믿을 수 없어 " +
             folder.movedAside + "로 옮기고 SYSTEM과 Administrators만 쓸 수 있는 폴더를 새로 만들었습니다.";
  }
  if (folder.status != 0) {
    if (!notice.empty()) notice += "\r\n";
    notice += "***** 작업 폴더 " + path + "를 준비하지 못하여 아무것도 하지 않았습니다";
    if (folder.found != FolderTrust::trusted && folder.movedAside.empty()) {
      notice += " (" + std::string(WhyNotTrusted(folder.found)) + ")";
    }
    notice += ". 사유 : " + ReasonText(system, folder.status);
  }
  return notice;
}
