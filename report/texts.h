#pragma once
// The report's sentences by id. Each is a whole sentence in which {1}, {2}... stand for the line's
// arguments in that order, so that no sentence is glued from pieces in code; the Korean table in
// report/texts.cpp is the one place where they are written, and a second language would be a second
// table beside it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

enum class Text : std::uint16_t {
  // The report's own lines (report/).
  sectionEnd,
  errorMessage,
  errorCode,

  // The check run's sections and the verdict (checks/, sysinfo/, nettest/).

  // The run's start and end.
  checkStart,
  checkAllPassed,

  // The check's results as people read them (checks/check_result.h).
  resultServerTestFailed,
  resultPassed,
  resultNotInstalled,
  resultProtocolHandlerBroken,
  resultUpdaterNotRegistered,
  resultInterfaceNotRegistered,
  resultProtocolModuleNotRegistered,
  resultTrayAgentNotRegistered,
  resultNetworkFiltered,
  resultKillBitSet,

  // The PC's identification (sysinfo/).
  sysinfoSection,
  sysinfoNetwork,
  sysinfoIpAddresses,
  sysinfoMacAddresses,
  sysinfoGateways,
  sysinfoProxy,
  sysinfoHardware,
  sysinfoNoDiskSerial,
  sysinfoDiskSerialError,
  sysinfoDiskSerial,
  sysinfoVolumeSerial,

  // The install folder.
  installSection,
  installKeyMissing,
  installNotInstalled,
  installFolderNotSet,
  installFolder,
  installFolderMissing,
  installFolderExists,

  // The protocol handlers.
  handlerSection,
  handlerProtocolHeading,
  handlerProtocolNotRegistered,
  handlerNameSpaceHeading,
  handlerNameSpaceNotRegistered,
  handlerClassIdMissing,
  handlerClassId,
  handlerClassIdDiffers,
  perUserRegistration,

  // The internet options.
  internetOptionsSection,
  internetOptionsAddOns,
  internetOptionsKillBit,
  internetOptionsKillBitSet,

  // The components.
  updaterSection,
  componentsSection,
  componentKeyNotRead,
  componentFileFound,
  componentReinstall,
  componentFolderFile,
  componentRegisteredFile,
  componentVersion,
  componentObjectTest,
  componentCreationCrashed,
  componentCreationEnded,
  componentCreationHung,
  componentExistenceTest,
  componentFileNotLoadable,
  componentFileNotLoadableReinstall,
  componentFileNotLoadableReinstallNoStop,
  // The catalogue's rows (checks/component_catalogue.h): {1} is the row's file; the updater's own
  // sentences differ from the others' in their wording.
  componentHeader,
  componentMissing,
  componentMissingNoStop,
  updaterMissing,
  uninstallerMissing,
  componentRegistrationHeading,
  updaterRegistryHeading,
  componentNotRegistered,
  updaterNotRegistered,
  componentDefaultValueMissing,
  updaterDefaultValueMissing,
  componentObjectCreated,
  componentObjectNotCreated,
  updaterObjectNotCreated,

  // The server tests (nettest/).
  serverSection,
  serverSkipped,
  serverShttpTest,
  serverHost,
  serverSendingUrl,
  serverTestFailed,
  serverStatusCode,
  serverNotShttp,
  serverHeaderTest,
  serverHeadersFiltered,
  serverHeadersFilteredAsk,
  serverHeadersFilteredAskEnd,
  serverHeadersPassed,
  serverPassed,
  serverPingTest,
  serverReceived,
  serverPingPassed,
  serverXmlHttpFailed,
  serverPostSizeTest,
  serverSending,
  serverSizeFailed,
  serverSizeLimited,
  serverSizeLimitedAsk,
  serverSizeLimitedAskEnd,

  // The verdict.
  verdictServerTestFailed,
  verdictNotInstalled,
  verdictNetworkFiltered,
  verdictKillBitSet,
  verdictRegisterRepairFile,
  verdictRegisterRepairFileBlankInQuotes,
  verdictRepairFileNotWritten,
  verdictKillBitKeysKept,

  // The run's undo file, where it could not be written.
  undoFailedKey,
  undoFailedValue,
  undoFailedFile,
  undoFailedReason,

  // The repair that applies itself.
  repairTitle,
  repairEndTitle,
  repairWrites,
  repairNothingToWrite,
  repairUndoNotWritten,
  repairUndoFile,
  repairTakeBackUnchanged,
  repairTakeBackWriteFailed,
  repairKillBitRemovedByCheck,
  repairCheckAgain,
  repairEndPassed,
  repairEndNothingToRepair,
  repairEndNoRepair,
  repairEndUnchanged,
  repairEndAlreadyRight,
  repairEndPerUserRegistration,
  repairEndUndoNotWritten,
  repairEndWriteFailed,
  repairEndTakenBack,
  repairEndNotAllTakenBack,
  repairRestore,

  // The clean-ups.
  cleanupRegularConfirmation,
  cleanupRegularStart,
  cleanupRegularEnd,
  cleanupStandardConfirmation,
  cleanupStandardStart,
  cleanupStandardEnd,
  cleanupUndoNotWritten,
  cleanupNoKeys,
  cleanupUndoFile,
  cleanupRestore,

  // The kill bit's removal.
  killBitUndoNotWritten,
  killBitRemoving,
  killBitUndoFile,
  killBitRestore,
  killBitKeyStays,

  // The session: the dialog's messages and the runs without the dialog (session/).
  noHostQuestion,
  registryBusy,
  allProcessesDone,
  noInstallFolder,
  replaceFileQuestion,
  copyFailed,
  saveFailed,
  elevatedRepairFolderNotMade,
  elevationDeclined,
  elevationDeniedByPolicy,
  elevationNotStarted,
  elevatedResultUnread,
  userCheckAfterRepair,
  userCheckPassed,
  userCheckFailed,
  repairNeedsElevation,
  workFolderNeedsElevation,
  workFolderWasLink,
  workFolderWasFile,
  workFolderWasForeign,
  workFolderWasWritable,
  workFolderMovedAside,
  workFolderNotReady,
  workFolderNotReadyBecause,
  runBrokenOff,
  checkTimedOut,
  repairTimedOut,
  runStuck,
  registryBusyTooLong,
  // The fleet page: why a file was left out, and a source that could not be read.
  fleetNotJson,
  fleetOtherTool,
  fleetUnknownSchema,
  fleetFieldsMissing,
  fleetFileUnreadable,
  fleetSourceUnreadable,
  filesInDocuments,

  // What a run without the dialog tells its caller: why the arguments are not taken, and how a run
  // at a console ended (session/).
  argUnknownCommand,
  argUnknownOption,
  argUnexpected,
  argMissingValue,
  argEmptyValue,
  argGivenTwice,
  argTimeoutRange,
  argVerifyOnlyOutsideCheck,
  argUnknownCleanupKind,
  argPageNeedsOut,
  argSeeUsage,
  runEndedWith,
  runReportFile,
  runDocumentFile,
  runPageFile,

  // The program's name and version, the usage text and the exit statuses' meanings in it, after the
  // results' (session/).
  programVersion,
  usage,
  exitRepairFileNotWritten,
  exitReportNotWritten,
  exitRowsNotRemoved,
  exitUndoFileNotWritten,
  exitRepairWriteFailed,
  exitRegistryBusy,
  exitRegistryAlreadyRight,
  exitPerUserRegistration,
  exitWorkFolderNotReady,
  exitSummarySourceUnreadable,
  exitElevationRequired,
  exitRunBrokenOff,
  exitTimedOut,
  exitBadArguments,

  // The dialog (shell/).
  unexpectedFailure,
  saveTextFiles,
  saveJsonDocuments,
  saveAllFiles,

  count,  // not a text
};

// The sentence of id with args in place of {1}, {2}...
std::string Say(Text id, std::initializer_list<std::string_view> args = {});
