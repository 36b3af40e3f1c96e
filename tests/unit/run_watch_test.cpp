#include "session/run_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_ports.h"

namespace {

using namespace std::chrono_literals;

// A run's state as the watched work writes it: lines before and after a request to the server.
struct WatchedRequestRun : testing::Test, FakePorts {
  RunWatch watch;
  WatchedPorts watched{ports, watch};
  std::vector<std::string> lines;

  void Request() {
    lines.push_back("before");
    std::unique_ptr<platform::XmlHttpRequest> request;
    watched.All().xmlHttp.Create(&request);
    request->Open("GET", "http://127.0.0.1:8080/shttp/ping");
    request->Send(nullptr);
    lines.push_back("after");
  }
};

// The request never answers within the limit: the watcher gets the state as the request left it and
// keeps it; once the answer comes the work leaves without a further step, releasing its object.
TEST_F(WatchedRequestRun, WhenTheLimitPassesTheWatcherKeepsTheStateAsTheRequestLeftIt) {
  xmlHttp.HoldSends();
  EXPECT_EQ(watch.Run(1s, [&] { Request(); }), RunWatch::End::stopped);
  EXPECT_EQ(lines, std::vector<std::string>{"before"});
  lines.push_back("stopped");
  xmlHttp.ReleaseSends();
  watch.Join();
  EXPECT_EQ(lines, (std::vector<std::string>{"before", "stopped"}));
  EXPECT_EQ(xmlHttp.created, 1);
  EXPECT_EQ(xmlHttp.released, 1);
}

TEST_F(WatchedRequestRun, AWorkThatEndsInTimeIsWholeAndItsFailureIsTheCallers) {
  EXPECT_EQ(watch.Run(600s, [&] { Request(); }), RunWatch::End::ended);
  EXPECT_EQ(lines, (std::vector<std::string>{"before", "after"}));

  RunWatch failing;
  EXPECT_THROW(failing.Run(600s, [] { throw std::runtime_error("out of memory"); }), std::runtime_error);
}

// A worker held in a call that is not watched never hands its state over: the watcher gives up on it
// without reading it, and the work leaves at its next watched wait without a further step.
TEST_F(WatchedRequestRun, AWorkerStuckOutsideAWatchedCallKeepsItsState) {
  std::mutex gate;
  std::unique_lock closed(gate);
  const RunWatch::End end = watch.Run(
      1s,
      [&] {
        lines.push_back("stuck");
        const std::lock_guard passing(gate);
        Request();
      },
      0ms);
  EXPECT_EQ(end, RunWatch::End::stuck);
  closed.unlock();
  watch.Join();
  EXPECT_EQ(lines, (std::vector<std::string>{"stuck", "before"}));
}

// Work that makes no watched call, watched without a hand-over time, ends as if in time however long
// after the limit it ends: nothing could have stopped it, and its state is whole.
TEST_F(WatchedRequestRun, WorkWithoutAHandOverTimeRunsToItsEnd) {
  const RunWatch::End end = watch.Run(
      0s,
      [&] {
        std::this_thread::sleep_for(50ms);
        lines.push_back("removed");
      },
      std::nullopt);
  EXPECT_EQ(end, RunWatch::End::ended);
  EXPECT_EQ(lines, std::vector<std::string>{"removed"});
}

// A test creation is watched as a request is; the apartment calls pass through.
TEST_F(WatchedRequestRun, ObjectCreationsAndTheApartmentReachTheRealPort) {
  com.answers["{C}"] = 0;
  long hresult = -1;
  const RunWatch::End end = watch.Run(600s, [&] {
    const platform::ComApartment apartment(watched.All().com);
    hresult = watched.All().com.CreateAndRelease("{C}", platform::kClassContextInproc, "{I}").hresult;
  });
  EXPECT_EQ(end, RunWatch::End::ended);
  EXPECT_EQ(hresult, 0);
  EXPECT_EQ(com.creations.size(), 1u);
  EXPECT_EQ(com.initializeCount, 1);
  EXPECT_EQ(com.uninitializeCount, 1);
}

}  // namespace
