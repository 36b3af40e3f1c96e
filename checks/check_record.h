#pragma once
// What a check run found and did, filled once as it goes: the report's advice, the repair files and
// the document are all made from it. A value the run did not reach stays empty (no value).
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "checks/component_catalogue.h"
#include "nettest/server_tests.h"
#include "platform/com.h"
#include "platform/files.h"
#include "sysinfo/system_information.h"

// How far a component's row came; notChecked until its check reaches a verdict. The document names
// both enumerations in their order.
enum class ComponentStatus { notChecked, ok, fileMissing, notRegistered, objectFailed, objectCrashed, objectHung };

// What its object test came to; existenceOnly: the row is only checked for existence.
enum class ObjectTestOutcome { created, failed, crashed, hung, existenceOnly };

struct ComponentRecord {
  ComponentStatus status = ComponentStatus::notChecked;
  std::optional<std::string> foundPath;
  std::optional<platform::FileVersion> fileVersion;  // the found file's, when it has a version resource
  std::optional<std::string> registeredPath;
  std::optional<platform::FileVersion> registeredFileVersion;
  std::optional<ObjectTestOutcome> objectTest;
  std::optional<unsigned long> objectError;  // failed: the HRESULT; crashed: the exception code
  std::optional<unsigned long> objectExitCode;  // crashed: the exit code, when the module ended the process itself
  // What its module did to the creating process after its creation had answered, as the next
  // creation found it (classId is the row's own test class).
  std::optional<platform::AfterCreation> faultAfterCreation;
  // Whether a key of the registration that the check read was the user's own copy, in
  // HKEY_CURRENT_USER\Software\Classes, which hides the machine's for that user; none when none was read.
  std::optional<bool> perUserRegistration;

  // The version the row's report line shows and the core's build gate reads: the registered file's
  // when the registration was checked, else the found file's; 0.0.0.0 without one.
  platform::FileVersion ShownVersion() const {
    return registeredPath ? registeredFileVersion.value_or(platform::FileVersion{})
                          : fileVersion.value_or(platform::FileVersion{});
  }
};

struct InstallFolderRecord {
  std::optional<std::string> path;  // none: no product key or no Install_Dir value
  bool exists = false;
};

// Something the run changed or wrote. The document names the kinds in their order.
struct ActionRecord {
  // A repair that applies itself writes its undo file, then creates each key and sets its values; a
  // round taken back restores or removes the values it set and removes the keys it created.
  enum class Kind { writeRepairFile, removeKey, writeUndoFile, createKey, setValue, restoreValue, removeValue };
  Kind kind;
  std::string target;         // the file's full path, the key's full path
  bool done = false;
  std::optional<long> error;  // the system's code when not done
  std::optional<std::string> value = std::nullopt;  // a value's action: its name, "" for the default value

  // The action as its system call ended: done on 0, else not done with the code.
  static ActionRecord Ended(Kind kind, std::string target, long code, std::optional<std::string> value = std::nullopt) {
    return {kind, std::move(target), code == 0, code == 0 ? std::nullopt : std::optional<long>(code), std::move(value)};
  }
};

struct CheckRecord {
  std::string host;  // empty: none given
  std::optional<SystemFacts> system;
  std::optional<InstallFolderRecord> installFolder;
  std::optional<bool> protocolHandlerRegistered;
  std::optional<bool> protocolHandlerPerUser;  // as ComponentRecord::perUserRegistration, for the handler keys
  std::optional<bool> killBitSet;
  std::array<ComponentRecord, kComponentCount> components;  // one per catalogue row, in row order
  // Whether an object test ran where the client's modules could outlive it or reach this program
  // (ObjectCreation::isolated).
  bool objectTestsUnconfined = false;
  ServerTestRecords serverTests;
  // The verdict: the lines after the verdict separator, and what it did.
  std::vector<std::string> advice;
  std::vector<ActionRecord> actions;
  // A run that changes nothing (/check /verifyonly): what the verdict would have changed or written,
  // none of it done, while actions stays empty.
  bool verifyOnly = false;
  std::vector<ActionRecord> withheld;

  // The install folder the checks found, or the empty text.
  std::string InstallDir() const { return installFolder ? installFolder->path.value_or("") : std::string(); }
  // Whether a change stopped before it began because its undo file could not be written.
  bool UndoFileNotWritten() const { return Failed(ActionRecord::Kind::writeUndoFile); }
  // Whether the verdict's repair file could not be written, which ends the verdict there.
  bool RepairFileNotWritten() const { return Failed(ActionRecord::Kind::writeRepairFile); }

private:
  bool Failed(ActionRecord::Kind kind) const {
    return std::ranges::any_of(actions,
                               [kind](const ActionRecord& action) { return action.kind == kind && !action.done; });
  }
};
