/*
 * Checks that a viewer's answer, a list of words parted by spaces, becomes a set of flag bits
 * whatever the order of the words, with unknown words passed over, and that a set written as text
 * reads back the same.
 */
#include "common/link_extensions.h"

#include <gtest/gtest.h>

#include "common/link_names.h"

TEST(LinkExtensions, AnswersOfOldAndNewViewersRead) {
  struct Case {
    const char* answer;
    unsigned flags;
  } cases[] = {
      {ANSWER_NOFILE, 0u},
      {ANSWER_REGISTERED, 0u},
      {"", 0u},
      {"bulk", EXT_BULK},
      {"bulk lengths live", EXT_BULK | EXT_LENGTHS | EXT_LIVE},
      {"  live   bulk ", EXT_BULK | EXT_LIVE},
      {"bulk future-word moves", EXT_BULK | EXT_MOVES},
      {"bulkx lengthsy", 0u},  // a word only counts whole
      {"livestate", EXT_LIVESTATE},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLinkExtensions(c.answer), c.flags) << c.answer;
  EXPECT_EQ(ParseLinkExtensions(nullptr), 0u);
}

TEST(LinkExtensions, TextReadsBackAsItsFlags) {
  // 0 to 63 is every combination of the six lowest bits.
  for (unsigned flags = 0; flags < 64; ++flags) {
    EXPECT_EQ(ParseLinkExtensions(LinkExtensionsText(flags).c_str()), flags);
  }
  EXPECT_EQ(LinkExtensionsText(EXT_LIVE | EXT_BULK), "bulk live");
}
