#pragma once
#include <memory>
#include <vector>

#include "platform/com.h"

namespace platform::win32 {

// The test creations run in a child process of this program (the same file, so of the same
// bitness), which loads the client's modules in our stead: one child for all the creations of an
// apartment, started at the first of them and again only after a crash, a hang, or an end that an
// earlier module caused between two creations. The apartment
// entered here is the caller's own, for the objects it uses itself (the XML HTTP request).
class Win32ComRuntime final : public ComRuntime {
public:
  Win32ComRuntime();
  ~Win32ComRuntime() override;
  bool Initialize() override;
  // Also ends the child, and with it the client's modules.
  void Uninitialize() override;
  ObjectCreation CreateAndRelease(const std::string& classId, unsigned context,
                                  const std::string& interfaceId) override;

private:
  class Child;
  std::unique_ptr<Child> m_child;
  // Children that gave way to a fresh one without fault of the class they were asked for. Their jobs
  // stay until the apartment ends: a local server that such a child was starting for that class
  // registers it all the same, and ending it then would leave its registration behind for the fresh
  // child to fail on.
  std::vector<std::unique_ptr<Child>> m_replaced;
};

// The child's side, for this program started with kCreateObjectsArgument and its pipe's handle:
// one creation per request read from the pipe, answered there, until the pipe closes. Returns its
// exit status; a module that crashes it ends it with the exception's code instead.
int ServeObjectCreations();

}  // namespace platform::win32
