#pragma once
#include <future>
#include <memory>

#include "platform/com.h"

namespace platform::win32 {

// The test creations run in a child process of this program (the same file, so of the same
// bitness), which loads the client's modules in our stead: one child for all the creations of an
// apartment, started with it and again only after a crash or a hang. The apartment entered here is
// the caller's own, for the objects it uses itself (the XML HTTP request).
class Win32ComRuntime final : public ComRuntime {
public:
  Win32ComRuntime();
  ~Win32ComRuntime() override;
  // Also starts the child, beside the caller: a process start is the dearest part of the creations,
  // and the child gets ready while the run's first sections work.
  bool Initialize() override;
  // Also ends the child, and with it the client's modules.
  void Uninitialize() override;
  ObjectCreation CreateAndRelease(const std::string& classId, unsigned context,
                                  const std::string& interfaceId) override;

private:
  class Child;
  std::future<std::unique_ptr<Child>> m_starting;  // the child's start under way, if any
  std::unique_ptr<Child> m_child;
};

// Enters a single-threaded apartment on the calling thread, as the check run has it: for calls that
// may use COM themselves (the shell's verbs), which need no child. Owes CoUninitialize on success.
long EnterApartment();

// The child's side, for this program started with kCreateObjectsArgument: one creation per line of
// its standard input, answered on its standard output, until the input closes. Returns its exit
// status; a module that crashes it ends it with the exception's code instead.
int ServeObjectCreations();

}  // namespace platform::win32
