// The figure a benchmark reports of its rounds: the median, robust to the
// odd slow round a shared machine gives (0 when there were none).
#pragma once
#include <algorithm>
#include <vector>

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
