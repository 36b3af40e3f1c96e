#pragma once
// How a copy of an in-process double misbehaves, as a faulty client module would: the installer
// writes the choice into the copy's image (--crash-on-load and its kin), in the byte that follows
// the marker's text and its terminating zero. A switch in the file itself holds for every process
// that loads it, whatever its environment or registry view.
#define MISBEHAVIOUR_MARKER "MendrelDiag double misbehaviour:"

enum class Misbehaviour : char {
  none = '-',
  crashOnLoad = 'C',     // an access violation in DllMain
  hangOnLoad = 'H',      // DllMain never returns
  crashInFactory = 'c',  // an access violation in the class factory's CreateInstance
  hangInFactory = 'h',   // CreateInstance never returns
  printInFactory = 'p',  // CreateInstance prints a line to the standard output
  printInFactoryWithoutNewline = 'q',
  exitInFactory = 'e',          // CreateInstance ends the process (exit code 4)
  modalBoxInFactory = 'm',      // CreateInstance waits for a click on a message box
  startProcessInFactory = 's',  // CreateInstance starts the tray agent, which outlives the process
  // After CreateInstance has returned, a thread of the module:
  exitAfterAnswer = 'x',            // ends the process (exit code 3)
  faultAfterAnswer = 'f',           // faults with an access violation
  holdLoaderLockAfterAnswer = 'l',  // takes the loader lock for good
};
