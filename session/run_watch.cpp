/*
 * Runs work on a worker thread and passes the run's state between worker and watcher through one
 * owner field guarded by m_lock. Outside frees the state around a port call that may hang, and
 * Return takes it back unless the watcher has claimed it. Past the limit, Run claims a freed
 * state, or marks the worker stuck once the hand-over time passes. Either way the worker leaves by
 * Abandoned at its next Return.
 */
#include "session/run_watch.h"

namespace {

// Leaves the work of a run whose watcher gave up on it.
struct Abandoned {};

// A request whose send waits for the server's answer outside the run's state.
class WatchedRequest final : public platform::XmlHttpRequest {
public:
  WatchedRequest(std::unique_ptr<platform::XmlHttpRequest> inner, RunWatch& watch)
      : m_inner(std::move(inner)), m_watch(watch) {}
  long Open(const std::string& method, const std::string& url) override { return m_inner->Open(method, url); }
  // Only the send waits on the server; the other calls read an answered request and pass through.
  long Send(const std::string* body) override {
    return m_watch.Outside([&] { return m_inner->Send(body); });
  }
  long Status(std::int32_t* status) override { return m_inner->Status(status); }
  long GetAllResponseHeaders(std::string* headers) override { return m_inner->GetAllResponseHeaders(headers); }
  long ResponseText(std::string* text) override { return m_inner->ResponseText(text); }

private:
  std::unique_ptr<platform::XmlHttpRequest> m_inner;
  RunWatch& m_watch;
};

}  // namespace

RunWatch::End RunWatch::Run(std::chrono::seconds limit, std::function<void()> work,
                            std::optional<std::chrono::milliseconds> handOver) {
  // The worker owns the state before it starts: whatever the limit, it has begun the run.
  m_owner = Owner::worker;
  m_worker = std::thread([this, work = std::move(work)] {
    try {
      work();
    } catch (const Abandoned&) {
      // The state belongs to the watcher, or to nobody who may read it, so the worker ends without
      // marking its end.
      return;
    } catch (...) {
      m_failure = std::current_exception();
    }
    const std::lock_guard lock(m_lock);
    m_owner = Owner::nobody;
    m_ended = true;
    m_changed.notify_all();
  });
  std::unique_lock lock(m_lock);
  if (!m_changed.wait_for(lock, limit, [&] { return m_ended; })) {
    const auto handedOver = [&] { return m_owner == Owner::nobody; };
    if (!handOver) {
      m_changed.wait(lock, handedOver);
    } else if (!m_changed.wait_for(lock, *handOver, handedOver)) {
      m_stuck = true;
      return End::stuck;
    }
    // The worker may have ended during the hand-over wait; then the run counts as ended, and its
    // failure is rethrown below.
    if (!m_ended) {
      m_owner = Owner::watcher;
      return End::stopped;
    }
  }
  lock.unlock();
  m_worker.join();
  if (m_failure) std::rethrow_exception(m_failure);
  return End::ended;
}

void RunWatch::Join() {
  if (!m_worker.joinable()) return;
  {
    const std::lock_guard lock(m_lock);
    // A worker waiting in Return for the watcher is woken to throw Abandoned, so the join can
    // finish.
    if (m_owner == Owner::watcher) m_owner = Owner::abandoned;
    m_changed.notify_all();
  }
  m_worker.join();
}

void RunWatch::Leave() {
  const std::lock_guard lock(m_lock);
  m_owner = Owner::nobody;
  m_changed.notify_all();
}

void RunWatch::Return() {
  std::unique_lock lock(m_lock);
  m_changed.wait(lock, [&] { return m_owner != Owner::watcher; });
  if (m_owner == Owner::abandoned || m_stuck) throw Abandoned{};
  m_owner = Owner::worker;
}

long WatchedPorts::XmlHttp::Create(std::unique_ptr<platform::XmlHttpRequest>* request) {
  std::unique_ptr<platform::XmlHttpRequest> created;
  const long result = m_watch.Outside([&] { return m_inner.Create(&created); });
  // Only a created request is wrapped; the creation's result is returned either way.
  if (created) *request = std::make_unique<WatchedRequest>(std::move(created), m_watch);
  return result;
}

WatchedPorts::WatchedPorts(const platform::Ports& ports, RunWatch& watch)
    : m_xmlHttp(ports.xmlHttp, watch),
      m_com(ports.com, watch),
      m_ports{ports.registry, m_com,          ports.files,   ports.system, m_xmlHttp,
              ports.ipHelper, ports.volumes, ports.devices, ports.shell} {}
