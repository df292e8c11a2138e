// The link protocol's requests, pokes and executes against the real viewer.
#include <algorithm>
#include <string>

#include "tests/wine/link/link_test_util.h"

namespace {

using linktest::EditorWindow;
using linktest::kSep;
using linktest::ViewerTest;

constexpr int kIdmRebuild = 400;

TEST_F(ViewerTest, RequestsRightAfterStart) {
  EXPECT_EQ(dde_.Request("__Request__"), "__NOTHING__");
  EXPECT_EQ(dde_.Request("__GetMidashiStr__"), "//");
  EXPECT_EQ(dde_.Request("__GetRankChar__"), ".");
  EXPECT_EQ(dde_.Request("__GetHWND__"), "-1");
  bool ok = false;
  EXPECT_EQ(dde_.Request("__MidashiJump__", CF_TEXT, &ok), "");
  EXPECT_TRUE(ok);
}

// A rebuild command for a file whose editor window exists leaves "__ReSet__"
// pending; each of these requests hands it out or clears it once.
TEST_F(ViewerTest, PendingRequestIsHandedOutOnceAndClearedByEachRequest) {
  EditorWindow editor;
  ASSERT_TRUE(Rebuild("待機.txt", editor.id(), {"//.一"}));

  PostCommand(kIdmRebuild);
  ASSERT_TRUE(sktest::WaitUntil([&] { return editor.keyDowns() == 1; }, 5000));
  EXPECT_EQ(editor.lastKey(), static_cast<WPARAM>(VK_F1));
  // The registration check leaves it alone.
  EXPECT_EQ(dde_.Request(editor.id().c_str()), "__RESISTEDFILE__");
  EXPECT_EQ(dde_.Request("__Request__"), "__ReSet__");
  EXPECT_EQ(dde_.Request("__Request__"), "__NOTHING__");

  for (const char* clearing : {"__GetMidashiStr__", "__GetRankChar__", "__GetHWND__", "__MidashiJump__"}) {
    PostCommand(kIdmRebuild);
    bool ok = false;
    dde_.Request(clearing, CF_TEXT, &ok);
    EXPECT_TRUE(ok) << clearing;
    EXPECT_EQ(dde_.Request("__Request__"), "__NOTHING__") << clearing;
  }
}

TEST_F(ViewerTest, RegistrationCheckReadsTheNumberOfTheItemName) {
  ASSERT_TRUE(Rebuild("a.txt", "1234", {}));
  struct Case {
    const char* item;
    const char* answer;
  };
  const Case before[] = {
      {"1234", "__RESISTEDFILE__"}, {"  1234abc", "__RESISTEDFILE__"}, {"+1234", "__RESISTEDFILE__"},
      {"1235", "__NOFILE__"},       {"-1234", "__NOFILE__"},           {"0", "__NOFILE__"},
      {"abc", "__NOFILE__"},        {"表", "__NOFILE__"},
  };
  for (const Case& c : before) EXPECT_EQ(dde_.Request(c.item), c.answer) << c.item;
  // A file with the ID 0 answers for every name without digits.
  ASSERT_TRUE(Rebuild("zero.txt", "0", {}));
  for (const char* item : {"0", "abc", "表", "-0"}) EXPECT_EQ(dde_.Request(item), "__RESISTEDFILE__") << item;
}

TEST_F(ViewerTest, GetHwndAndMidashiJumpFollowTheSelection) {
  ASSERT_TRUE(Rebuild("見出し.txt", "5150", {"//.第一章", "//..ソース表示", "//...細目"}));
  ASSERT_TRUE(Rebuild("他.txt", "6160", {"//..飛び"}));
  // The last rebuilt file is selected.
  EXPECT_EQ(dde_.Request("__GetHWND__"), "6160");
  EXPECT_EQ(dde_.Request("__MidashiJump__"), "");

  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "5150"));
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", std::string("//.第一章") + kSep + "//..ソース表示"));
  EXPECT_EQ(SelectedText(), "ソース表示");
  EXPECT_EQ(dde_.Request("__GetHWND__"), "5150");
  EXPECT_EQ(dde_.Request("__MidashiJump__"), std::string("//.第一章") + kSep + "//..ソース表示");

  // A level without a heading of its own is written as one blank.
  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "6160"));
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", "//..飛び"));
  EXPECT_EQ(SelectedText(), "飛び");
  EXPECT_EQ(dde_.Request("__MidashiJump__"), std::string(" ") + kSep + "//..飛び");
}

TEST_F(ViewerTest, SelectItemFollowsPathsInTheCurrentFile) {
  ASSERT_TRUE(Rebuild("a.txt", "1234", {"//.A", "//..B", "//.C"}));
  ASSERT_TRUE(Rebuild("b.txt", "777", {"//.A", "//..B"}));
  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "1234"));

  ASSERT_TRUE(dde_.PokeText("__SelectItem__", std::string("//.A") + kSep + "//..B"));
  auto items = Tree();
  const sktest::TreeItemInfo* sel = sktest::SelectedItem(items);
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->text, "B");
  EXPECT_EQ(items[1].text, "A");
  EXPECT_EQ(sel->handle, items[2].handle) << "B of a.txt, not of b.txt";

  // The empty text selects the file node itself.
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", ""));
  EXPECT_EQ(SelectedText(), "a.txt(ID_1234)");

  // A step that is not found warns and leaves the selection.
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", std::string("//.A") + kSep + "//..Z"));
  EXPECT_EQ(SelectedText(), "a.txt(ID_1234)");
  EXPECT_EQ(Status(), "警告：選択する見出しがありません。(//..Z)");

  // An unknown current file: nothing at all.
  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "999"));
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", "//.C"));
  EXPECT_EQ(SelectedText(), "a.txt(ID_1234)");
}

TEST_F(ViewerTest, SelectItemReadsItsWholePath) {
  // Two heading lines of 200 bytes each: the path is over 400 bytes long.
  std::string a = "//." + std::string(197, 'a');
  std::string b = "//.." + std::string(196, 'b');
  ASSERT_TRUE(Rebuild("long.txt", "31", {a, b}));
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", a + kSep + b));
  EXPECT_EQ(SelectedText(), std::string(196, 'b'));

  // 100,000 bytes: the long last step is not found and only warns.
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", ""));
  std::string huge = a + kSep + "//.." + std::string(100000, 'x');
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", huge));
  EXPECT_EQ(SelectedText(), "long.txt(ID_31)");
  EXPECT_EQ(Status().rfind("警告：選択する見出しがありません。(//..xxx", 0), 0u) << Status();
  // And one made of many separators.
  std::string seps;
  while (seps.size() < 100000) seps += kSep;
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", seps));
  EXPECT_TRUE(ViewerAnswers());
}

TEST_F(ViewerTest, ExpandRankActsOnTheCurrentFileOnly) {
  ASSERT_TRUE(Rebuild("a.txt", "1234", {"//.A", "//..B", "//...C"}));
  ASSERT_TRUE(Rebuild("b.txt", "777", {"//.X"}));
  std::string before = TreeText();

  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "4444"));
  EXPECT_FALSE(dde_.PokeText("__ExpandRank__", "2")) << "no file has the current ID";
  EXPECT_EQ(SelectedText(), "b.txt(ID_777)");
  EXPECT_EQ(TreeText(), before);

  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "1234"));
  EXPECT_TRUE(dde_.PokeText("__ExpandRank__", "2"));
  auto items = Tree();
  ASSERT_EQ(items.size(), 6u);
  EXPECT_TRUE(items[0].selected);
  EXPECT_TRUE(items[0].expanded) << "a.txt";
  EXPECT_TRUE(items[1].expanded) << "A shows B";
  EXPECT_FALSE(items[2].expanded) << "B keeps C hidden";
}

TEST_F(ViewerTest, DeletePokeRemovesOnlyThatFile) {
  ASSERT_TRUE(Rebuild("a.txt", "1", {"//.A"}));
  ASSERT_TRUE(Rebuild("b.txt", "2", {"//.B"}));
  EXPECT_TRUE(dde_.PokeText("__DeleteFile__", "3"));
  EXPECT_EQ(TreeText(), "a.txt(ID_1)\n  A\nb.txt(ID_2)\n  B\n");
  EXPECT_TRUE(dde_.PokeText("__DeleteFile__", " 1"));
  EXPECT_EQ(TreeText(), "b.txt(ID_2)\n  B\n");
}

TEST_F(ViewerTest, DeleteExecutesRemoveSelectedGhostAndAllFiles) {
  EditorWindow alive;
  ASSERT_TRUE(Rebuild("gone1.txt", "1", {}));
  ASSERT_TRUE(Rebuild("alive.txt", alive.id(), {"//.A"}));
  ASSERT_TRUE(Rebuild("gone2.txt", "2", {}));

  // The selected file (the last rebuilt) goes.
  EXPECT_TRUE(dde_.ExecuteText("__DeleteFile__"));
  EXPECT_EQ(dde_.Request("2"), "__NOFILE__");
  // Files whose editor window is no more go.
  EXPECT_TRUE(dde_.ExecuteText("__DeleteGostFile__"));
  EXPECT_EQ(TreeText(), "alive.txt(ID_" + alive.id() + ")\n  A\n");
  EXPECT_TRUE(dde_.ExecuteText("__GlobalDeleteFile__"));
  EXPECT_EQ(TreeText(), "");

  // Nothing selected: the error box, shown after the execute was answered.
  sktest::MessageBoxWatcher watcher(viewer_.pid(), 10000);
  EXPECT_TRUE(dde_.ExecuteText("__DeleteFile__"));
  sktest::SeenBox box = watcher.Wait();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.caption, "Sorakaneエラー");
  EXPECT_EQ(box.text, "項目が選択されていないかファイルが登録されていません。");
  EXPECT_TRUE(ViewerAnswers());
}

TEST_F(ViewerTest, TreeExecutesMoveFilesAndTheSelection) {
  ASSERT_TRUE(Rebuild("a.txt", "1", {"//.A1", "//..A2"}));
  ASSERT_TRUE(Rebuild("b.txt", "2", {"//.B1", "//.B2"}));
  ASSERT_TRUE(Rebuild("c.txt", "3", {}));
  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "2"));
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", "//.B1"));

  // The moves keep the selection in the moved file.
  EXPECT_TRUE(dde_.ExecuteText("__FileUp__"));
  auto items = Tree();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].text, "b.txt(ID_2)");
  EXPECT_EQ(dde_.Request("__GetHWND__"), "2");
  EXPECT_TRUE(dde_.ExecuteText("__FileDown__"));
  EXPECT_EQ(Tree()[0].text, "a.txt(ID_1)");
  EXPECT_EQ(SelectedText(), "b.txt(ID_2)");

  ASSERT_TRUE(dde_.PokeText("__SelectItem__", "//.B1"));
  EXPECT_TRUE(dde_.ExecuteText("__ArrowDown__"));
  EXPECT_EQ(SelectedText(), "B2");
  EXPECT_TRUE(dde_.ExecuteText("__ArrowUp__"));
  EXPECT_EQ(SelectedText(), "B1");
  EXPECT_TRUE(dde_.ExecuteText("__ArrowLeft__"));
  EXPECT_EQ(SelectedText(), "b.txt(ID_2)");

  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "1"));
  ASSERT_TRUE(dde_.PokeText("__SelectItem__", ""));
  EXPECT_TRUE(dde_.ExecuteText("__AllExpand__"));
  items = Tree();
  ASSERT_GE(items.size(), 2u);
  EXPECT_TRUE(items[0].expanded && items[1].expanded) << sktest::FormatTree(items);
  EXPECT_TRUE(dde_.ExecuteText("__AllCollapse__"));
  items = Tree();
  EXPECT_FALSE(items[0].expanded || items[1].expanded);
  EXPECT_TRUE(dde_.ExecuteText("__ArrowRight__"));
  EXPECT_TRUE(Tree()[0].expanded);
  EXPECT_TRUE(dde_.ExecuteText("__SorakaneACTIVE__"));
}

class RefreshTest : public ViewerTest {
 protected:
  std::string Ini() const override { return "[見出し]\r\n見出し文字列=//\r\nランク文字=.\r\n"; }
};

TEST_F(RefreshTest, RefreshOptionReadsTheSettingsFileAgain) {
  EXPECT_EQ(dde_.Request("__GetMidashiStr__"), "//");
  HANDLE f = CreateFileA(viewer_.iniPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  const std::string ini = "[見出し]\r\n見出し文字列=■\r\nランク文字=*\r\n";
  DWORD written = 0;
  WriteFile(f, ini.data(), static_cast<DWORD>(ini.size()), &written, nullptr);
  CloseHandle(f);
  EXPECT_TRUE(dde_.ExecuteText("__RefreshOptionDate__"));
  EXPECT_EQ(dde_.Request("__GetMidashiStr__"), "■");
  EXPECT_EQ(dde_.Request("__GetRankChar__"), "*");
  ASSERT_TRUE(Rebuild("r.txt", "9", {"■*見出し", "■**下"}));
  EXPECT_EQ(TreeText(), "r.txt(ID_9)\n  見出し\n    下\n");
}

// The help command reaches the main window, which ignores it while a
// transfer is open. The editor path points at a probe that records its start.
class HelpTest : public ViewerTest {
 protected:
  std::string Probe() const { return sktest::ModuleDir() + "\\link_help_probe.exe"; }
  std::string Marker() const { return sktest::ModuleDir() + "\\link_help_probe.out"; }
  std::string Ini() const override {
    DeleteFileA(Marker().c_str());
    return "[秀丸]\r\nフルパス=" + Probe() + "\r\n";
  }
  bool ProbeRan(DWORD waitMs) const {
    return sktest::WaitUntil([&] { return GetFileAttributesA(Marker().c_str()) != INVALID_FILE_ATTRIBUTES; },
                             waitMs);
  }
  std::string MarkerText() const {
    HANDLE f = CreateFileA(Marker().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::string();
    char buf[8192] = "";
    DWORD got = 0;
    ReadFile(f, buf, sizeof buf - 1, &got, nullptr);
    CloseHandle(f);
    return std::string(buf, got);
  }
  // One line per start of the probe.
  size_t ProbeStarts() const {
    const std::string text = MarkerText();
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  void TearDown() override {
    ViewerTest::TearDown();
    DeleteFileA(Marker().c_str());
  }
};

TEST_F(HelpTest, HelpCommandIsIgnoredWhileBusy) {
  ASSERT_TRUE(dde_.PokeText("__FileName__", "h.txt"));
  EXPECT_TRUE(dde_.ExecuteText("__SorakaneHelp__"));
  EXPECT_FALSE(ProbeRan(1500)) << "started while busy";
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_TRUE(dde_.ExecuteText("__SorakaneHelp__"));
  // A program start: up to a minute on two loaded cores shared by eight
  // slots.
  ASSERT_TRUE(sktest::WaitUntil([&] { return ProbeStarts() == 1; }, 60000));
  const std::string text = MarkerText();
  EXPECT_NE(text.find(viewer_.dir() + "\\readmeSorakane.txt"), std::string::npos) << text;
}

// A client that repeats the command, in one conversation or in many, gets one
// help window for the burst; a later request, after a pause, gets its own.
TEST_F(HelpTest, BurstOfHelpCommandsStartsTheHelpOnce) {
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(dde_.ExecuteText("__SorakaneHelp__")) << i;
  for (int i = 0; i < 5; ++i) {
    sktest::DdeTestClient other;
    ASSERT_TRUE(other.ConnectViewer());
    EXPECT_TRUE(other.ExecuteText("__SorakaneHelp__"));
  }
  ASSERT_TRUE(sktest::WaitUntil([&] { return ProbeStarts() >= 1; }, 60000));
  // Every start that the burst caused would have come by now.
  EXPECT_FALSE(sktest::WaitUntil([&] { return ProbeStarts() > 1; }, 3000)) << ProbeStarts() << " starts";
  EXPECT_TRUE(dde_.ExecuteText("__SorakaneHelp__"));
  EXPECT_TRUE(sktest::WaitUntil([&] { return ProbeStarts() == 2; }, 60000)) << "a request after the burst";
}

}  // namespace
