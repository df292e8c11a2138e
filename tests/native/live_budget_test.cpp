#include "common/live_budget.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveBudget, PauseKeepsTheEditorsShareWithinItsBudget) {
  struct Case {
    double lookMs;
    bool working;
    unsigned pause;
  };
  const Case cases[] = {
      // An editor that answers from an index: the floor of each mode.
      {0.0, false, LIVE_IDLE_MIN_MS},
      {1.2, false, LIVE_IDLE_MIN_MS},
      {0.0, true, LIVE_WORKING_MIN_MS},
      {20.0, true, LIVE_WORKING_MIN_MS},
      // A standard edit control at 4 MB (three walks of about 8 ms).
      {24.0, false, 4776},
      {24.0, true, LIVE_WORKING_MIN_MS},
      // At 20 MB; a dearer look is capped, so that a reload is still seen
      // in time.
      {100.0, false, 19900},
      {150.0, false, LIVE_IDLE_MAX_MS},
      {150.0, true, 150},
      {600.0, true, 600},
      // Beyond the cap while working too.
      {30000.0, true, LIVE_IDLE_MAX_MS},
      // No usable measure reads as free.
      {-5.0, false, LIVE_IDLE_MIN_MS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lookMs << " ms, working " << c.working);
    const unsigned pause = NextLookDelayMs(c.lookMs, c.working);
    EXPECT_EQ(pause, c.pause);
    // Wherever the pause is not capped, the editor's share stays within budget.
    if (c.lookMs > 0 && pause < LIVE_IDLE_MAX_MS) {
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

}  // namespace
