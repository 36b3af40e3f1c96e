// What the child process of the test creations costs a check run, against the installed client. Each
// round, a fresh adapter in a fresh apartment, from entering it to leaving it:
//   creations   the check's test creations (the catalogue's object tests): one child start, its
//               creations and its end, as in a run;
//   start       one creation of a class that is not registered: the child's start and end and
//               hardly anything else.
// Prints the median milliseconds of each: "creations MS" and "start MS". Asserts nothing. This
// program is also the child, as the adapter starts its own program.
//   child_bench RUNS
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_clock.h"
#include "checks/component_catalogue.h"
#include "platform/win32/win32_com.h"

namespace {

double Milliseconds(const std::function<void()>& work) {
  const double start = NowMs();
  work();
  return NowMs() - start;
}

// One apartment of a fresh adapter, as a check run has it, with the given creations.
void InApartment(const std::function<void(platform::ComRuntime&)>& creations) {
  platform::win32::Win32ComRuntime com;
  const platform::ComApartment apartment(com);
  creations(com);
}

void CheckCreations(platform::ComRuntime& com) {
  for (const ComponentEntry& entry : ComponentCatalogue) {
    if (!entry.objectTest) continue;
    const platform::ObjectCreation creation = com.CreateAndRelease(
        std::string(entry.objectTest->classId), entry.objectTest->context, std::string(entry.objectTest->interfaceId));
    if (creation.outcome != platform::ObjectCreation::Outcome::returned || creation.hresult < 0) {
      std::fprintf(stderr, "child_bench: %s not created\n", std::string(entry.displayName).c_str());
    }
  }
}

void UnregisteredCreation(platform::ComRuntime& com) {
  com.CreateAndRelease("{00000000-0000-0000-0000-00000000BE7C}", platform::kClassContextInproc,
                       "{00000000-0000-0000-C000-000000000046}");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && argv[1] == platform::kCreateObjectsArgument) return platform::win32::ServeObjectCreations();
  if (argc != 2) {
    std::fputs("usage: child_bench RUNS\n", stderr);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<double> creations, start;
  InApartment(CheckCreations);  // a first round fills the caches
  for (int i = 0; i < runs; ++i) {
    creations.push_back(Milliseconds([] { InApartment(CheckCreations); }));
    start.push_back(Milliseconds([] { InApartment(UnregisteredCreation); }));
  }
  std::printf("creations %.0f\nstart %.0f\n", Median(creations), Median(start));
  return 0;
}
