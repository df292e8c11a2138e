/*
 * Turns the measured time of a look or a read into the pause before the next. LookCosts holds the
 * latest KEPT costs in a ring, the newest replacing the oldest.
 */
#include "common/live_budget.h"

void LookCosts::Note(double ms) {
  if (!(ms >= 0)) ms = 0;  // a clock that went back, or NaN
  m_costs[m_next] = ms;
  m_next = (m_next + 1) % KEPT;
  if (m_count < KEPT) ++m_count;
}

double LookCosts::Estimate() const {
  if (m_count == 0) return 0;
  double least = m_costs[0];
  // Only slots already filled are compared; an unused one holds 0 and would win.
  for (int i = 1; i < m_count; ++i) {
    if (m_costs[i] < least) least = m_costs[i];
  }
  return least;
}

unsigned NextLookDelayMs(double lookMs, bool writerWorking, size_t textBytes) {
  if (!(lookMs >= 0)) lookMs = 0;
  const double share = writerWorking ? LIVE_WORKING_SHARE : LIVE_IDLE_SHARE;
  const unsigned least = writerWorking ? LIVE_WORKING_MIN_MS : LIVE_IDLE_MIN_MS;
  // The look and the pause after it together: the editor answers for lookMs
  // of every lookMs / share.
  const double pause = lookMs / share - lookMs;
  const double megabytes = static_cast<double>(textBytes) / (1024.0 * 1024.0);
  double cap = megabytes * LIVE_IDLE_MS_PER_MB;
  if (cap < LIVE_IDLE_CAP_MIN_MS) cap = LIVE_IDLE_CAP_MIN_MS;
  if (cap > LIVE_IDLE_MAX_MS) cap = LIVE_IDLE_MAX_MS;
  // Idle, a 10 ms look asks for 10 / 0.004 - 10 = 2490 ms: 1 MB of text caps that at 1000, 5 MB
  // lets it stand.
  if (pause >= cap) return static_cast<unsigned>(cap);
  return pause > least ? static_cast<unsigned>(pause) : least;
}

unsigned NextReadGapMs(double readMs) {
  if (!(readMs >= 0)) readMs = 0;
  // At a share of one half the gap equals the read: 800 ms waits 800, 300 ms the minimum of 500.
  const double gap = readMs / LIVE_WORKING_SHARE - readMs;
  if (gap > LIVE_IDLE_MAX_MS) return LIVE_IDLE_MAX_MS;
  return gap > LIVE_READ_GAP_MIN_MS ? static_cast<unsigned>(gap) : LIVE_READ_GAP_MIN_MS;
}
