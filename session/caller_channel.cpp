#include "session/caller_channel.h"

Channel ChannelForInformation(const Caller& caller) {
  if (caller.outputRedirected) return Channel::output;
  if (caller.console) return Channel::console;
  if (caller.visibleDesktop) return Channel::messageBox;
  return caller.errorRedirected ? Channel::error : Channel::none;
}

Channel ChannelForFailure(const Caller& caller) {
  if (caller.errorRedirected) return Channel::error;
  if (caller.console) return Channel::console;
  return caller.visibleDesktop ? Channel::messageBox : Channel::none;
}

bool TellsResultAtConsole(const Caller& caller) { return caller.console && !caller.outputRedirected; }
