#include "common/live_budget.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(LiveBudget, PauseKeepsTheEditorsShareWithinItsBudget) {
  const size_t MB = 1024 * 1024;
  struct Case {
    double lookMs;
    bool working;
    size_t text;
    unsigned pause;
  };
  const Case cases[] = {
      // An editor that answers from an index: the floor of each mode.
      {0.0, false, 4 * MB, LIVE_IDLE_MIN_MS},
      {0.9, false, 4 * MB, LIVE_IDLE_MIN_MS},
      {0.0, true, 4 * MB, LIVE_WORKING_MIN_MS},
      {20.0, true, 4 * MB, LIVE_WORKING_MIN_MS},
      // A standard edit control at 4 MB (three walks of about 4 ms), and a
      // look slowed by other work, held at 1 s per megabyte.
      {12.0, false, 4 * MB, 2988},
      {60.0, false, 4 * MB, 4000},
      {24.0, true, 4 * MB, LIVE_WORKING_MIN_MS},
      // At 20 MB; a dearer look is capped, so that a reload is still seen.
      {70.0, false, 20 * MB, 17430},
      {150.0, false, 20 * MB, LIVE_IDLE_MAX_MS},
      {150.0, true, 20 * MB, 150},
      {600.0, true, 20 * MB, 600},
      {30000.0, true, 20 * MB, LIVE_IDLE_MAX_MS},
      // A short text: the cap is a second.
      {30.0, false, 100 * 1024, LIVE_IDLE_CAP_MIN_MS},
      // No usable measure reads as free.
      {-5.0, false, 4 * MB, LIVE_IDLE_MIN_MS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lookMs << " ms, working " << c.working << ", " << c.text << " bytes");
    const unsigned pause = NextLookDelayMs(c.lookMs, c.working, c.text);
    EXPECT_EQ(pause, c.pause);
    // Wherever the pause is not capped, the editor's share stays within budget.
    const double cap = std::clamp(static_cast<double>(c.text) / MB * LIVE_IDLE_MS_PER_MB,
                                  static_cast<double>(LIVE_IDLE_CAP_MIN_MS), static_cast<double>(LIVE_IDLE_MAX_MS));
    const bool capped = pause + 0.5 >= static_cast<unsigned>(cap);
    if (c.lookMs > 0 && !capped) {
      EXPECT_LE(c.lookMs / (c.lookMs + pause), (c.working ? LIVE_WORKING_SHARE : LIVE_IDLE_SHARE) + 1e-9);
    }
  }
}

TEST(LiveBudget, CostEstimateIsTheLeastOfTheLastLooks) {
  LookCosts costs;
  EXPECT_EQ(costs.Estimate(), 0.0);
  costs.Note(30);
  EXPECT_EQ(costs.Estimate(), 30.0);
  // One look slowed by other work does not space the next looks out.
  costs.Note(900);
  EXPECT_EQ(costs.Estimate(), 30.0);
  costs.Note(25);
  costs.Note(40);
  EXPECT_EQ(costs.Estimate(), 25.0);
  // A text that grew: after four dearer looks the estimate follows.
  for (int i = 0; i < 4; ++i) costs.Note(150 + i);
  EXPECT_EQ(costs.Estimate(), 150.0);
  costs.Note(-1);  // a clock that went back counts as nothing
  EXPECT_EQ(costs.Estimate(), 0.0);
}

TEST(LiveBudget, ReadsWhileTypingTakeAtMostTheWorkingShare) {
  struct Case {
    double readMs;
    unsigned gap;
  };
  const Case cases[] = {
      {0.0, LIVE_READ_GAP_MIN_MS},    // a short text: the floor
      {120.0, LIVE_READ_GAP_MIN_MS},
      {700.0, 700},                   // 20 MB with a transfer: half the time
      {1500.0, 1500},
      {100000.0, LIVE_IDLE_MAX_MS},   // a read slowed by a hung editor does not stop reading
      {-3.0, LIVE_READ_GAP_MIN_MS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readMs);
    const unsigned gap = NextReadGapMs(c.readMs);
    EXPECT_EQ(gap, c.gap);
    if (c.readMs > 0 && gap < LIVE_IDLE_MAX_MS) EXPECT_LE(c.readMs / (c.readMs + gap), LIVE_WORKING_SHARE + 1e-9);
  }
}

}  // namespace
