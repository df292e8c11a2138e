// Heading rules end to end: a novel without a single marker, with the
// viewer's rules section on, rebuilt, jumped through, selected from every line
// and followed live; with the rules off the same run shows what it shows
// without rules.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/link_names.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/e2e/viewer_suite.h"
#include "tests/wine/support/test_support.h"

namespace {

using e2e::BridgeRun;
using e2e::RunBridgeProcess;
using e2e::WindowOption;

constexpr UINT kCommandJump = 402;
constexpr char kSection[] = "見出しの形式";

std::string IdText(HWND wnd) { return std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(wnd))); }
std::string NodeText(const std::string& name, HWND wnd) { return name + "(ID_" + IdText(wnd) + ")"; }

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

bool IsBridgeSuccess(const BridgeRun& run) { return run.started && run.exited && run.exitCode == 0 && !run.box.found; }

// Parts, chapters, sections and scene breaks; one chapter line in running
// text, one ornament inside a line; no marker anywhere.
const std::vector<std::string> kNovel = {
    "空の鐘",                          // 0
    "",                                // 1
    "第一部　春",                      // 2  part
    "",                                // 3
    "第一章　出会い",                  // 4  chapter
    "　朝が来た。",                    // 5
    "第一節",                          // 6  section
    "　彼は◆の印を見た。",            // 7
    "◆",                              // 8  scene break
    "",                                // 9
    "　夜になった。",                  // 10
    "第二節「別れ」",                  // 11 section
    "　第一章で述べたように、雨だ。",  // 12 running text
    "第二章",                          // 13 chapter
    "　本文。",                        // 14
    "第二部　夏",                      // 15 part
    "第三章　旅",                      // 16 chapter
    "◆",                              // 17 scene break
    "　海が見えた。",                  // 18
};

// The tree the novel gives under chapters and "◆": each heading with the
// line it stands on.
struct Heading {
  int depth;
  const char* text;
  int line;
};
const Heading kHeadings[] = {
    {1, "第一部　春", 2},       {2, "第一章　出会い", 4},  {3, "第一節", 6},
    {4, "◆　夜になった。", 8}, {3, "第二節「別れ」", 11}, {2, "第二章", 13},
    {1, "第二部　夏", 15},      {2, "第三章　旅", 16},     {3, "", -1},
    {4, "◆　海が見えた。", 17},
};

class HeadingRulesE2E : public e2e::ViewerSuite {
 protected:
  void TearDown() override { SetRules(nullptr); }

  // The viewer's rules section written as the dialog writes it, then read
  // again as "__RefreshOptionDate__" reads every setting. Null: no section.
  void SetRules(const char* symbols, bool chapters = true) {
    const std::string ini = viewer_->iniPath();
    WritePrivateProfileStringA(kSection, nullptr, nullptr, ini.c_str());
    if (symbols) {
      WritePrivateProfileStringA(kSection, "章立ての行", chapters ? "1" : "0", ini.c_str());
      WritePrivateProfileStringA(kSection, "行頭の記号を使う", symbols[0] ? "1" : "0", ini.c_str());
      WritePrivateProfileStringA(kSection, "行頭の記号", symbols, ini.c_str());
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    ASSERT_TRUE(dde.ExecuteText(CMD_REFRESHOPTION));
  }

  ::testing::AssertionResult StartDouble(const std::string& text) {
    const std::string file = docs_.File(name_);
    if (!e2e::WriteFileBytes(file, text)) return ::testing::AssertionFailure() << "cannot write " << file;
    if (!tp_.Start(tpdouble::kDouble073, "\"/doc:" + file + "\"")) return ::testing::AssertionFailure() << tp_.error();
    return ::testing::AssertionSuccess();
  }

  void Rebuild() {
    BridgeRun run = RunBridgeProcess("/rj /nj " + WindowOption(tp_.mainWindow()), false);
    ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  }

  std::string Node() const { return NodeText(name_, tp_.mainWindow()); }

  static std::string ExpectedTree() {
    std::string s;
    for (const Heading& h : kHeadings) s += std::string(static_cast<size_t>(h.depth) * 2, ' ') + h.text + "\n";
    return s;
  }

  // The heading that "/jm" selects on a line: the nearest one at or above it.
  static std::string HeadingAbove(int line) {
    std::string text;
    for (const Heading& h : kHeadings) {
      if (h.line >= 0 && h.line <= line) text = h.text;
    }
    return text;
  }

  void CloseDouble() {
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    ASSERT_TRUE(dde.PokeText(ITEM_DELETEFILE, IdText(tp_.mainWindow())));
    ASSERT_TRUE(tp_.Stop());
  }

  e2e::TempFolder docs_{"sk_rules"};
  tpdouble::DoubleProcess tp_;
  std::string name_ = "novel.txt";
};

TEST_F(HeadingRulesE2E, MarkerFreeNovelGetsItsTreeEveryJumpLandsAndJmSelectsTheHeadingAbove) {
  SetRules("◆");
  ASSERT_TRUE(StartDouble(Lines(kNovel)));
  Rebuild();
  ASSERT_EQ(e2e::TreeText(tree()), Node() + "\n" + ExpectedTree());

  // A jump to every heading puts TeraPad's caret on its line.
  const auto items = sktest::ReadRemoteTree(tree());
  ASSERT_EQ(items.size(), 1 + sizeof kHeadings / sizeof kHeadings[0]);
  for (size_t i = 0; i < sizeof kHeadings / sizeof kHeadings[0]; ++i) {
    if (kHeadings[i].line < 0) continue;  // the level the tree fills in
    SCOPED_TRACE(kHeadings[i].text);
    e2e::SetCaretLine(tp_, 0);
    SendMessageA(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[i + 1].handle));
    SendMessageA(viewerMain(), WM_COMMAND, kCommandJump, 0);
    BridgeRun run = RunBridgeProcess(WindowOption(tp_.mainWindow()), false);
    EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
    EXPECT_EQ(e2e::CaretLine(tp_), kHeadings[i].line);
  }

  // "/jm" from every line selects the heading above it; above the first
  // there is none, and the file stays selected as it was.
  for (int line = 0; line < static_cast<int>(kNovel.size()); ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    SendMessageA(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[0].handle));
    e2e::SetCaretLine(tp_, line);
    BridgeRun run = RunBridgeProcess("/jm " + WindowOption(tp_.mainWindow()), false);
    EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
    const std::string want = HeadingAbove(line);
    EXPECT_EQ(e2e::SelectedText(tree()), want.empty() ? Node() : want);
  }
  EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 1) << "the text is untouched";
  CloseDouble();
}

TEST_F(HeadingRulesE2E, WithoutTheSectionOrWithEveryRuleOffOnlyMarkersCount) {
  std::vector<std::string> marked = kNovel;
  marked[4] = "//.第一章　出会い";
  marked[13] = "//..第二章";
  const std::string expected = "  第一章　出会い\n    第二章\n";
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant == 0 ? "no section" : "every rule off");
    if (variant == 0) {
      SetRules(nullptr);
    } else {
      SetRules("", false);
    }
    ASSERT_TRUE(StartDouble(Lines(marked)));
    Rebuild();
    EXPECT_EQ(e2e::TreeText(tree()), Node() + "\n" + expected);
    CloseDouble();
  }
}

TEST_F(HeadingRulesE2E, LiveModeFollowsAnAddedChapterAndANewChoiceOfRules) {
  SetRules("◆");
  ASSERT_TRUE(StartDouble(Lines(kNovel)));
  e2e::BridgeProcess live;
  ASSERT_TRUE(live.Start("/lv /nj " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(sktest::WaitUntil([&] { return e2e::TreeText(tree()) == Node() + "\n" + ExpectedTree(); }, 20000))
      << e2e::TreeText(tree());

  // 第四章 typed at the end.
  SendMessageA(tp_.editor(), EM_SETSEL, static_cast<WPARAM>(Lines(kNovel).size()),
               static_cast<LPARAM>(Lines(kNovel).size()));
  SendMessageA(tp_.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("第四章　帰路\r\n"));
  EXPECT_TRUE(sktest::WaitUntil(
      [&] { return e2e::TreeText(tree()) == Node() + "\n" + ExpectedTree() + "    第四章　帰路\n"; }, 2000))
      << e2e::TreeText(tree());

  // The symbol rule alone: the live outline is rebuilt by it without any edit.
  const DWORD begin = GetTickCount();
  SetRules("◆", false);
  const std::string scenes = "  ◆　夜になった。\n  ◆　海が見えた。\n";
  EXPECT_TRUE(sktest::WaitUntil([&] { return e2e::TreeText(tree()) == Node() + "\n" + scenes; }, 3000))
      << e2e::TreeText(tree());
  printf("live outline rebuilt by the new rules %lu ms after the refresh\n",
         static_cast<unsigned long>(GetTickCount() - begin));

  BridgeRun second = RunBridgeProcess("/lv " + WindowOption(tp_.mainWindow()), false);
  EXPECT_TRUE(IsBridgeSuccess(second)) << second.Describe();
  const BridgeRun ended = live.Finish(false, 10000);
  EXPECT_TRUE(ended.exited && ended.exitCode == 0) << ended.Describe();
  CloseDouble();
}

}  // namespace
