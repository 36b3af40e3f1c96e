#pragma once
// The benches' clock and the figures they print of their runs.
#include <windows.h>

#include <algorithm>
#include <vector>

// Milliseconds on the performance counter. <chrono> does not compile with the Korean execution
// character set.
inline double NowMs() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
