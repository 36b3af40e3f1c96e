#pragma once
// A run without the dialog under a time limit. A request to a server that accepts the connection and
// never answers does not return, and cannot be called off: the run works on a worker thread, and
// whoever started it waits for its end at most the limit, then writes what the run found so far.
//
// The run's state (the report log and what the checks found) has one owner at a time, so that it is
// never read while it changes. The worker owns it from its start to its end, except while it waits
// inside a port call that may never return (the watched ports below). When the limit passes, the
// watcher takes the state over as soon as the worker waits in such a call or ends, and keeps it: the
// worker never touches the state again. Between two port calls the state is whole (a line is appended
// or not), so the watcher writes the run so far as it stood. A run that makes no such call (a
// clean-up: registry calls wait for nothing outside the PC) is watched without a hand-over time, and
// so always runs to its end.
//
// COM: the XML HTTP request object is apartment-threaded. The worker enters an apartment of its own
// for the run (RunChecks does, on its calling thread) and creates, calls and releases every object
// there; the watcher never touches one.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/ports.h"

class RunWatch {
public:
  RunWatch() = default;
  ~RunWatch() { Join(); }
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  enum class End {
    ended,    // within the limit; what the work threw is thrown by Run
    stopped,  // the limit passed: the caller owns the run's state from then on, and the work never goes on
    stuck,    // the limit passed and the worker waits in a call that does not hand the state over (a device
              // that never answers): the state stays the worker's, and nobody may read it
  };
  // How long after the limit a worker may take to reach a watched wait before it counts as stuck.
  static constexpr std::chrono::seconds kHandOverTime{10};

  // Runs work on a worker thread and waits for its end at most limit, then for the state at most
  // handOver; without one, until the work ends or hands its state over.
  End Run(std::chrono::seconds limit, std::function<void()> work,
          std::optional<std::chrono::milliseconds> handOver = kHandOverTime);

  // Waits for the worker. After a time-out it leaves at its next step, without touching the run's
  // state: this returns only once the port call it waits in has returned. The program does not wait:
  // it ends without the worker.
  void Join();

  // For the worker's port calls that may wait for good: the state is left to the watcher during call.
  template <typename Call>
  auto Outside(Call call) -> decltype(call()) {
    Leave();
    try {
      auto result = call();
      Return();
      return result;
    } catch (...) {
      Return();
      throw;
    }
  }

private:
  enum class Owner { worker, nobody, watcher, abandoned };
  void Leave();
  // Takes the state back once the watcher has not taken it; after a time-out it leaves the work by an
  // exception of the watch's own, which no handler of the run catches.
  void Return();

  std::mutex m_lock;
  std::condition_variable m_changed;
  Owner m_owner = Owner::worker;
  bool m_ended = false;
  bool m_stuck = false;  // the watcher gave up on the worker: it leaves at its next watched wait
  std::exception_ptr m_failure;
  std::thread m_worker;
};

// The ports of a watched run: requests and test creations leave the run's state to the watcher while
// they wait; every other call passes through.
class WatchedPorts {
public:
  WatchedPorts(const platform::Ports& ports, RunWatch& watch);
  const platform::Ports& All() const { return m_ports; }

private:
  class XmlHttp final : public platform::XmlHttp {
  public:
    XmlHttp(platform::XmlHttp& inner, RunWatch& watch) : m_inner(inner), m_watch(watch) {}
    long Create(std::unique_ptr<platform::XmlHttpRequest>* request) override;

  private:
    platform::XmlHttp& m_inner;
    RunWatch& m_watch;
  };
  class ComRuntime final : public platform::ComRuntime {
  public:
    ComRuntime(platform::ComRuntime& inner, RunWatch& watch) : m_inner(inner), m_watch(watch) {}
    bool Initialize() override { return m_inner.Initialize(); }
    void Uninitialize() override { m_inner.Uninitialize(); }
    platform::ObjectCreation CreateAndRelease(const std::string& classId, unsigned context,
                                              const std::string& interfaceId) override {
      return m_watch.Outside([&] { return m_inner.CreateAndRelease(classId, context, interfaceId); });
    }

  private:
    platform::ComRuntime& m_inner;
    RunWatch& m_watch;
  };

  XmlHttp m_xmlHttp;
  ComRuntime m_com;
  platform::Ports m_ports;
};
