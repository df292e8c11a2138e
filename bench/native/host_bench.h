// What the host benchmarks of the text rules share: a line counter for the
// heading scan's callback and the seconds since a moment of the steady clock.
#pragma once
#include <chrono>
#include <cstddef>

inline void CountLine(void* ctx, const char*, size_t) { ++*static_cast<size_t*>(ctx); }

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
