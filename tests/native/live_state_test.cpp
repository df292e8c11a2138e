/*
 * Checks the text form of a live state, an on/off word, a blank and a file ID, by parsing samples
 * and by composing and reading back, and then that a stop event's name carries the ID's unsigned
 * decimal form.
 */
#include "common/live_state.h"

#include <gtest/gtest.h>

#include "common/link_names.h"

namespace {

TEST(LiveState, TextsReadBackAndOthersAreRefused) {
  struct Case {
    const char* text;
    bool parsed;
    bool on;
    int fileId;
  };
  const Case cases[] = {
      {"on 1234", true, true, 1234},
      {"off 1234", true, false, 1234},
      {"on -5", true, true, -5},       // a handle above 2^31 as the viewer prints it
      {"on   77x", true, true, 77},    // read as every file ID is
      {"off ", true, false, 0},
      {"on", false, false, 0},         // no blank: not the form
      {"ON 1", false, false, 0},       // names are case-sensitive
      {"onx 1", false, false, 0},
      {"", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both outputs start at values the case does not expect, so a parser that returned true
    // without writing them would fail.
    bool on = !c.on;
    int id = -99;
    ASSERT_EQ(ParseLiveState(c.text, &on, &id), c.parsed);
    if (!c.parsed) continue;
    EXPECT_EQ(on, c.on);
    EXPECT_EQ(id, c.fileId);
  }
  EXPECT_FALSE(ParseLiveState(nullptr, nullptr, nullptr));
  bool on = false;
  int id = 0;
  ASSERT_TRUE(ParseLiveState(LiveStateText(true, "-2147483000").c_str(), &on, &id));
  EXPECT_TRUE(on);
  EXPECT_EQ(id, -2147483000);
  EXPECT_EQ(LiveStateText(false, "12"), "off 12");
}

TEST(LiveState, StopEventIsNamedByTheHandlesUnsignedBits) {
  EXPECT_EQ(LiveStopEventName(1234), std::string(LIVE_STOP_EVENT_PREFIX) + "1234");
  // -1 has all 32 bits set, so the suffix is 4294967295.
  EXPECT_EQ(LiveStopEventName(-1), std::string(LIVE_STOP_EVENT_PREFIX) + "4294967295");
}

}  // namespace
