/*
 * Prepares the run's working folder and words its outcome. PrepareWorkFolder reads how far the
 * folder at path can be trusted, renames an untrusted one to a name with a time stamp, creates a
 * protected folder where none stands, then makes it the current folder. Its WorkFolder result is
 * what WorkFolderNotice turns into text.
 */
#include "session/work_folder.h"

#include "platform/error_codes.h"
#include "report/error_text.h"
#include "report/report_file.h"
#include "report/texts.h"

using platform::FolderTrust;

namespace {

bool IsMissing(long status) { return status == platform::kErrorFileNotFound || status == platform::kErrorPathNotFound; }

std::string WhyNotTrusted(FolderTrust trust) {
  switch (trust) {
    case FolderTrust::reparsePoint:
      return Say(Text::workFolderWasLink);
    case FolderTrust::notFolder:
      return Say(Text::workFolderWasFile);
    case FolderTrust::foreignOwner:
      return Say(Text::workFolderWasForeign);
    case FolderTrust::othersMayWrite:
      return Say(Text::workFolderWasWritable);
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
  // Any read failure other than a missing file or path ends here with that status, before anything
  // is moved.
  if (folder.status != 0 && !IsMissing(folder.status)) return folder;
  const bool missing = folder.status != 0;
  folder.status = 0;
  if (!missing && trust != FolderTrust::trusted) {
    folder.found = trust;
    const std::string aside = path + ".untrusted-" + FileTimeStamp(system.Now());
    if ((folder.status = files.MoveNew(path, aside)) != 0) return folder;
    folder.movedAside = aside;
  }
  // Only an absent folder or one just moved aside is created anew; a trusted existing folder is
  // used as it is.
  if (missing || !folder.movedAside.empty()) {
    if ((folder.status = files.CreateProtectedFolder(path)) != 0) return folder;
  }
  folder.status = files.SetCurrentFolder(path);
  return folder;
}

std::string WorkFolderNotice(const WorkFolder& folder, const std::string& path, platform::System& system) {
  std::string notice;
  if (!folder.movedAside.empty()) {
    notice = Say(Text::workFolderMovedAside, {path, WhyNotTrusted(folder.found), folder.movedAside});
  }
  if (folder.status != 0) {
    if (!notice.empty()) notice += "\r\n";
    const std::string reason = ReasonText(system, folder.status);
    // A found trust problem with no movedAside means the move failed, so the notice names both the
    // problem and the failure's reason.
    notice += folder.found != FolderTrust::trusted && folder.movedAside.empty()
                  ? Say(Text::workFolderNotReadyBecause, {path, WhyNotTrusted(folder.found), reason})
                  : Say(Text::workFolderNotReady, {path, reason});
  }
  return notice;
}
