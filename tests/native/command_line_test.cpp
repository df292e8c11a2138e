/*
 * Checks how a command line becomes bridge options and how the viewer's own command line is
 * composed. Tables of option strings go through Parse, which runs ParseBridgeCommandLine on a
 * pre-filled structure, and the resulting fields are compared with expected values. The last tests
 * hold the longest path that is accepted and the quotes that ComposeViewerCommandLine puts around
 * it.
 */
#include "bridge/modes/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A field the parser skipped would come back as 0x5A bytes, so teraPadWindow would read 0x5A5A5A5A
// instead of 0. The memset also means BridgeOptions has to stay plain data, without members such
// as std::string.
BridgeOptions Parse(const char* commandLine) {
  BridgeOptions o;
  memset(&o, 0x5A, sizeof o);  // every field must be written by the parse
  ParseBridgeCommandLine(commandLine, &o);
  return o;
}

TEST(BridgeCommandLine, OptionTable) {
  struct Case {
    const char* line;
    int32_t window;
    const char* path;
    bool followUp, rebuild, select;
  };
  // The /wh number counts only when a blank follows it: "/wh1234 /rj" gives 1234, while "/rj
  // /wh1234" leaves 0. Reading stops at the first non-digit, so "/wh42abc " gives 42. A path needs
  // both quotes, or the default name stays.
  const Case cases[] = {
      {"", 0, "Sorakane.exe", true, false, false},
      {"/rj", 0, "Sorakane.exe", true, true, false},
      {"/jm", 0, "Sorakane.exe", true, false, true},
      {"/rj /jm", 0, "Sorakane.exe", true, true, true},   // the entry picks the rebuild
      {"/jm/rj/nj", 0, "Sorakane.exe", false, true, true},  // substrings, any order
      {"/RJ /JM /NJ /WH123 ", 0, "Sorakane.exe", true, false, false},  // capitals ignored
      {"/wh1234 /rj", 1234, "Sorakane.exe", true, true, false},
      {"/wh-5 ", -5, "Sorakane.exe", true, false, false},
      {"/wh+77 ", 77, "Sorakane.exe", true, false, false},
      {"/wh\t42 ", 42, "Sorakane.exe", true, false, false},  // leading white space
      {"/wh42abc /nj", 42, "Sorakane.exe", false, false, false},
      {"/rj /wh1234", 0, "Sorakane.exe", true, true, false},   // at the very end: no blank
      {"/whabc /rj", 0, "Sorakane.exe", true, true, false},    // not digits
      {"/wh /rj", 0, "Sorakane.exe", true, true, false},       // nothing before the blank
      {"/wh0000000000000004242 ", 4242, "Sorakane.exe", true, false, false},  // 19 characters: read
      {"/wh00000000000000004242 ", 0, "Sorakane.exe", true, false, false},  // 20: refused
      {"/mp\"C:\\Tools\\Sorakane.exe\"", 0, "C:\\Tools\\Sorakane.exe", true, false, false},
      {"/mp\"C:\\Program Files\\S\\Sorakane.exe\" /rj", 0, "C:\\Program Files\\S\\Sorakane.exe",
       true, true, false},
      {"/mp\"C:\\Tools\\Sorakane.exe", 0, "Sorakane.exe", true, false, false},  // no closing quote
      {"/mp\"\" /rj", 0, "Sorakane.exe", true, true, false},                    // empty quotes
      {"/mp C:\\x.exe", 0, "Sorakane.exe", true, false, false},                 // no opening quote
      {"/mp\"C:\\a/nj\\Sorakane.exe\"", 0, "C:\\a/nj\\Sorakane.exe", false, false, false},
      {"/mp\"D:\\ソフト\\表示.exe\" /wh99 /jm", 99, "D:\\ソフト\\表示.exe", true, false, true},
      {"/MP\"C:\\x.exe\"", 0, "Sorakane.exe", true, false, false},
  };
  for (const Case& c : cases) {
    BridgeOptions o = Parse(c.line);
    EXPECT_EQ(o.teraPadWindow, c.window) << c.line;
    EXPECT_STREQ(o.viewerPath, c.path) << c.line;
    EXPECT_EQ(o.followUpSelection, c.followUp) << c.line;
    EXPECT_EQ(o.rebuild, c.rebuild) << c.line;
    EXPECT_EQ(o.selectCurrent, c.select) << c.line;
  }
  // A null line must give the same defaults as an empty one.
  BridgeOptions o = Parse(nullptr);
  EXPECT_STREQ(o.viewerPath, "Sorakane.exe");
  EXPECT_EQ(o.teraPadWindow, 0);
}

TEST(BridgeCommandLine, LiveOption) {
  struct Case {
    const char* line;
    bool live, rebuild, select;
    int32_t window;
  };
  // The parser sets each flag on its own and settles no conflict, so "/lv /rj /jm" must report all
  // three as true.
  const Case cases[] = {
      {"/lv", true, false, false, 0},
      {"/wh4660 /lv", true, false, false, 4660},
      {"/lv /rj /jm", true, true, true, 0},  // the entry gives /lv the lead
      {"/mp\"C:\\lv/lv\\S.exe\"", true, false, false, 0},  // inside the path, like every option
      {"/LV", false, false, false, 0},
      {"/l v", false, false, false, 0},
      {"", false, false, false, 0},
  };
  for (const Case& c : cases) {
    BridgeOptions o = Parse(c.line);
    EXPECT_EQ(o.live, c.live) << c.line;
    EXPECT_EQ(o.rebuild, c.rebuild) << c.line;
    EXPECT_EQ(o.selectCurrent, c.select) << c.line;
    EXPECT_EQ(o.teraPadWindow, c.window) << c.line;
  }
}

TEST(BridgeCommandLine, ViewerPathLengthLimit) {
  // 259 characters and the closing NUL take 260 bytes.
  const std::string longest(259, 'a');
  BridgeOptions o = Parse(("/mp\"" + longest + "\"").c_str());
  EXPECT_EQ(std::string(o.viewerPath), longest);
  // One more character does not fit: the default stays, nothing is cut.
  o = Parse(("/mp\"" + longest + "b\" /rj").c_str());
  EXPECT_STREQ(o.viewerPath, "Sorakane.exe");
  // A path that is too long is skipped by itself; the /rj behind it must still be read.
  EXPECT_TRUE(o.rebuild);
  o = Parse(("/mp\"" + std::string(5000, 'x') + "\"").c_str());
  EXPECT_STREQ(o.viewerPath, "Sorakane.exe");
}

TEST(ViewerCommandLine, QuotesThePath) {
  // The two extra bytes are for the quotes: 259 characters, two quotes and the NUL need 262 bytes.
  char out[VIEWER_PATH_SIZE + 2];
  ASSERT_TRUE(ComposeViewerCommandLine("Sorakane.exe", out, sizeof out));
  EXPECT_STREQ(out, "\"Sorakane.exe\"");
  ASSERT_TRUE(ComposeViewerCommandLine("C:\\Program Files\\evil.exe x\\Sorakane.exe", out, sizeof out));
  EXPECT_STREQ(out, "\"C:\\Program Files\\evil.exe x\\Sorakane.exe\"");
  const std::string longest(259, 'p');
  ASSERT_TRUE(ComposeViewerCommandLine(longest.c_str(), out, sizeof out));
  EXPECT_EQ(std::string(out), "\"" + longest + "\"");
  char small[5];
  EXPECT_FALSE(ComposeViewerCommandLine("abc", small, sizeof small));  // needs 6
  // A refusal must leave an empty string, never a cut command line that a caller could still run.
  EXPECT_STREQ(small, "");
  // A quote inside the path would end the quoted part early, so such a path is refused. The buffer
  // still holds the long result from above, so the empty string shows it was cleared.
  EXPECT_FALSE(ComposeViewerCommandLine("a\"b", out, sizeof out));
  EXPECT_STREQ(out, "");
}

}  // namespace
