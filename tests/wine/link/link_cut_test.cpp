// Heading lines longer than the viewer keeps: cut where a character ends,
// found again by "__SelectItem__" with their whole lines, named in the path
// of "__MidashiJump__" by their kept part; and pokes of several megabytes,
// which the viewer survives and keeps serving after.
#include <string>
#include <vector>

#include "tests/wine/link/link_test_util.h"

namespace {

using linktest::kSep;
using linktest::ViewerTest;

const std::string kA = "\x82\xa0";  // あ
const std::string kI = "\x82\xa2";  // い

struct LongCase {
  const char* name;
  std::string line;  // sent whole
  size_t kept;       // bytes of the line the viewer keeps
};

std::vector<LongCase> LongCases() {
  std::string inside = "//." + std::string(251, 'a');  // 254 bytes: あ takes 254 and 255
  std::string between = "//." + std::string(250, 'b');  // 253 bytes: あ takes 253 and 254
  for (int i = 0; i < 20; ++i) {
    inside += kA + kI;
    between += kA + kI;
  }
  return {
      {"cut inside a character", inside, 254},
      {"cut between characters", between, 255},
  };
}

TEST_F(ViewerTest, LongHeadingsAreCutOnACharacterBoundaryAndFoundByTheirWholeLines) {
  for (const LongCase& c : LongCases()) {
    SCOPED_TRACE(c.name);
    const std::string title = c.line.substr(3, c.kept - 3);
    ASSERT_TRUE(Rebuild("long.txt", "5", {"//.before", c.line, "//..child", "//...grandchild", "//.after"}));
    EXPECT_EQ(TreeText(), "long.txt(ID_5)\n  before\n  " + title + "\n    child\n      grandchild\n  after\n");

    // The heading itself and the headings below it, by their whole lines.
    ASSERT_TRUE(dde_.PokeText("__SelectItem__", c.line));
    EXPECT_EQ(SelectedText(), title);
    ASSERT_TRUE(dde_.PokeText("__SelectItem__", c.line + kSep + "//..child" + kSep + "//...grandchild"));
    EXPECT_EQ(SelectedText(), "grandchild");
    // By its kept part, as the bridge sends it.
    ASSERT_TRUE(dde_.PokeText("__SelectItem__", c.line.substr(0, c.kept) + kSep + "//..child"));
    EXPECT_EQ(SelectedText(), "child");
    // The jump path names it by the kept part of its line.
    EXPECT_EQ(dde_.Request("__MidashiJump__"), c.line.substr(0, c.kept) + kSep + "//..child");
    // A line that only begins like it is another heading.
    ASSERT_TRUE(dde_.PokeText("__SelectItem__", c.line.substr(0, c.kept - 2) + kSep + "//..child"));
    EXPECT_NE(Status().find("警告：選択する見出しがありません。"), std::string::npos);
    ASSERT_FALSE(HasFatalFailure());
  }
}

TEST_F(ViewerTest, PokesOfSeveralMegabytesLeaveTheViewerAliveAndAnswering) {
  ASSERT_TRUE(Rebuild("keep.txt", "1", {"//.kept"}));
  for (size_t mb : {3u, 5u}) {
    SCOPED_TRACE(mb);
    {
      // Too large for Wine to hand to the viewer: the poke may go unanswered.
      sktest::DdeTestClient big;
      ASSERT_TRUE(big.ConnectViewer());
      std::string data = "//." + std::string(mb << 20, 'x');
      big.Poke("__Headline__", data.c_str(), static_cast<DWORD>(data.size() + 1), CF_TEXT, 5000);
    }
    ASSERT_TRUE(sktest::WaitUntil([&] { return ViewerAnswers(); }, 10000)) << "the viewer no longer answers";
    EXPECT_TRUE(viewer_.running());
  }
  // A fresh conversation does the whole protocol.
  dde_.Disconnect();
  ASSERT_TRUE(dde_.ConnectViewer());
  ASSERT_TRUE(Rebuild("after.txt", "2", {"//.one", "//..two"}));
  EXPECT_EQ(TreeText(), "keep.txt(ID_1)\n  kept\nafter.txt(ID_2)\n  one\n    two\n");
}

}  // namespace
