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
  for (int i = 1; i < m_count; ++i) {
    if (m_costs[i] < least) least = m_costs[i];
  }
  return least;
}

unsigned NextLookDelayMs(double lookMs, bool writerWorking) {
  if (!(lookMs >= 0)) lookMs = 0;
  const double share = writerWorking ? LIVE_WORKING_SHARE : LIVE_IDLE_SHARE;
  const unsigned least = writerWorking ? LIVE_WORKING_MIN_MS : LIVE_IDLE_MIN_MS;
  // The look and the pause after it together: the editor answers for lookMs
  // of every lookMs / share.
  const double pause = lookMs / share - lookMs;
  if (pause >= LIVE_IDLE_MAX_MS) return LIVE_IDLE_MAX_MS;
  return pause > least ? static_cast<unsigned>(pause) : least;
}
