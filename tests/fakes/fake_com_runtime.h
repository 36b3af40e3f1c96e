#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/com.h"

// COM as the checks see it: an answer per class, and the apartment's balance.
struct FakeComRuntime final : platform::ComRuntime {
  // REGDB_E_CLASSNOTREG, what an unknown class gives.
  static constexpr long kClassNotRegistered = static_cast<std::int32_t>(0x80040154u);

  struct Creation {
    std::string classId;
    unsigned context;
    std::string interfaceId;
    bool operator==(const Creation&) const = default;
  };

  std::map<std::string, long> answers;  // per class id; classes not listed are not registered
  // Per class id: its module ends the creating process with this exception code, or never answers.
  std::map<std::string, unsigned long> crashes;
  std::vector<std::string> hangs;
  std::map<std::string, unsigned long> exits;  // per class id: its module ends the process with this exit code
  // Per class id: what its creation found the creation before it had left behind.
  std::map<std::string, platform::AfterCreation> afterPrevious;
  bool isolated = true;  // whether the creations ran in their job
  std::vector<Creation> creations;      // every creation asked for, in order
  bool initializeSucceeds = true;
  int initializeCount = 0;
  int uninitializeCount = 0;

  bool Initialize() override {
    ++initializeCount;
    return initializeSucceeds;
  }
  void Uninitialize() override { ++uninitializeCount; }
  platform::ObjectCreation CreateAndRelease(const std::string& classId, unsigned context,
                                            const std::string& interfaceId) override {
    creations.push_back({classId, context, interfaceId});
    platform::ObjectCreation creation = OutcomeOf(classId);
    creation.isolated = isolated;
    if (const auto found = afterPrevious.find(classId); found != afterPrevious.end()) {
      creation.afterPrevious = found->second;
    }
    return creation;
  }

private:
  platform::ObjectCreation OutcomeOf(const std::string& classId) const {
    using Outcome = platform::ObjectCreation::Outcome;
    if (const auto crash = crashes.find(classId); crash != crashes.end()) {
      return {.outcome = Outcome::crashed, .exceptionCode = crash->second};
    }
    if (const auto exit = exits.find(classId); exit != exits.end()) {
      return {.outcome = Outcome::exited, .exitCode = exit->second};
    }
    if (std::find(hangs.begin(), hangs.end(), classId) != hangs.end()) return {.outcome = Outcome::hung};
    const auto answer = answers.find(classId);
    return {.hresult = answer == answers.end() ? kClassNotRegistered : answer->second};
  }
};
