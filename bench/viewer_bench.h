// What the benchmarks of the viewer's own code share: a pass over the
// thread's messages (timers, drawing) and the heading lines they fill the
// tree with.
#pragma once
#include <windows.h>

#include <string>

inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Heading line i of a benchmark outline: ranks 1 to 5, never a jump.
inline std::string BenchHeadingLine(int i) {
  static const int kRanks[10] = {1, 2, 3, 4, 5, 4, 5, 3, 4, 2};
  return "//" + std::string(static_cast<size_t>(kRanks[i % 10]), '.') + "見出し " + std::to_string(i);
}
