#pragma once
// COM as the check run uses it: the apartment of the dialog's thread and a test creation of objects.
#include <string>
#include <string_view>

namespace platform {

// The argument that starts this program as the child in which the test creations run: the program's
// own business, not in the usage text.
inline constexpr std::string_view kCreateObjectsArgument = "/create-objects";

// How long a test creation may take, loading the class's module included, before it counts as hung.
inline constexpr unsigned kObjectCreationTimeLimitSeconds = 20;

// What became of a test creation. The client's modules load into the process that creates their
// objects; one that crashes or never returns there must not take the check run with it.
struct ObjectCreation {
  enum class Outcome { returned, crashed, hung };
  Outcome outcome = Outcome::returned;
  long hresult = 0;                // returned: CoCreateInstance's HRESULT
  unsigned long exceptionCode = 0;  // crashed: the exception that ended the creating process
};

inline constexpr unsigned kClassContextInproc = 3;       // CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER
inline constexpr unsigned kClassContextLocalServer = 4;  // CLSCTX_LOCAL_SERVER

class ComRuntime {
public:
  virtual ~ComRuntime() = default;
  // Enters a single-threaded apartment on the calling thread: true when the call succeeded (also
  // when the thread already had one), and only then is Uninitialize owed.
  virtual bool Initialize() = 0;
  virtual void Uninitialize() = 0;
  // CoCreateInstance with no outer object; the interface, when obtained, is released at once.
  // Class and interface are registry strings in braces.
  virtual ObjectCreation CreateAndRelease(const std::string& classId, unsigned context,
                                          const std::string& interfaceId) = 0;
};

// The calling thread's apartment for as long as the owner lives, left only if it was entered: a
// thread already in a multithreaded one keeps it.
class ComApartment {
public:
  explicit ComApartment(ComRuntime& com) : m_com(com), m_entered(com.Initialize()) {}
  ~ComApartment() {
    if (m_entered) m_com.Uninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

private:
  ComRuntime& m_com;
  bool m_entered;
};

}  // namespace platform
