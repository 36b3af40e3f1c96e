#pragma once
#include <memory>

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
};

// The child's side, for this program started with kCreateObjectsArgument and its pipe's handle:
// one creation per request read from the pipe, answered there, until the pipe closes. Returns its
// exit status; a module that crashes it ends it with the exception's code instead.
int ServeObjectCreations();

}  // namespace platform::win32
