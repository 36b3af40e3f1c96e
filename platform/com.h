#pragma once
// COM as the check run uses it: the apartment of the dialog's thread and a test creation of objects.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The argument that starts this program as the child in which the test creations run: the program's
// own business, not in the usage text.
inline constexpr std::string_view kCreateObjectsArgument = "/create-objects";

// How long a test creation may take, loading the class's module included, before it counts as hung.
inline constexpr unsigned kObjectCreationTimeLimitSeconds = 20;

// What a module did to the creating process after its creation had answered: the process ended by
// an exception that nothing handled or by the module's own exit, or it stopped answering (a thread
// of the module that holds the loader lock). Found only when the next creation is asked for.
struct AfterCreation {
  enum class Kind { exception, exited, stalled };
  std::string classId;  // of the creation that had answered last
  Kind kind = Kind::exception;
  unsigned long code = 0;  // exception: its code; exited: the exit code
};

// What became of a test creation. The client's modules load into the process that creates their
// objects; one that crashes or never returns there must not take the check run with it.
struct ObjectCreation {
  // crashed: an exception that nothing handled; exited: the module ended the process itself.
  enum class Outcome { returned, crashed, exited, hung };
  Outcome outcome = Outcome::returned;
  long hresult = 0;                 // returned: CoCreateInstance's HRESULT
  unsigned long exceptionCode = 0;  // crashed: the exception that ended the creating process
  unsigned long exitCode = 0;       // exited: the creating process's exit code
  // False when the creation ran where the client's modules could outlive it or reach this program:
  // the creating process could not be put into its job, or no such process could be started.
  bool isolated = true;
  // What the creation before it, of another class, left behind.
  std::optional<AfterCreation> afterPrevious = std::nullopt;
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
