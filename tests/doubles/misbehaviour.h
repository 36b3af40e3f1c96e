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
};
