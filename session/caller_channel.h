#pragma once
// Where a run without the dialog tells its caller what it has to say, by what the caller handed it:
// the shell finds out what is there, this decides.

// What the program found of its caller.
struct Caller {
  bool outputRedirected = false;  // standard output handed over as a pipe or a file
  bool errorRedirected = false;   // standard error handed over as a pipe or a file
  bool console = false;           // a console of the caller's (MendrelDiag.com's, or a prompt's)
  // A desktop that a user sees: not a service's, SYSTEM's or another non-interactive window station,
  // where a message box would wait for an answer that never comes.
  bool visibleDesktop = false;
};

enum class Channel { output, error, console, messageBox, none };

// The usage and the version, asked for: a redirected standard output, else the caller's console,
// else a message box; where no user would see a box, standard error.
Channel ChannelForInformation(const Caller& caller);

// A failure that ends the program (arguments not taken, a repair without the rights, a report not
// written): a redirected standard error, else the caller's console, else a message box where a user
// sees it.
Channel ChannelForFailure(const Caller& caller);

// Whether a run ends with its result, report and document for a person at a console: not when its
// standard output is handed over, which keeps the fleet engine's line alone.
bool TellsResultAtConsole(const Caller& caller);
