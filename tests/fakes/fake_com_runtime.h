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
    using Outcome = platform::ObjectCreation::Outcome;
    creations.push_back({classId, context, interfaceId});
    if (const auto crash = crashes.find(classId); crash != crashes.end()) return {Outcome::crashed, 0, crash->second};
    if (std::find(hangs.begin(), hangs.end(), classId) != hangs.end()) return {Outcome::hung};
    const auto answer = answers.find(classId);
    return {Outcome::returned, answer == answers.end() ? kClassNotRegistered : answer->second};
  }
};
