// The whole system at work: the viewer, the bridge and the TeraPad double,
// each a process of its own in one Wine prefix. What the bridge did is read
// back from the viewer (its DDE service and its tree) and from the double
// (its caret and its counts).
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/link_names.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/e2e/viewer_suite.h"
#include "tests/wine/support/test_support.h"

namespace {

using e2e::BridgeRun;
using e2e::FindItem;
using e2e::RunBridgeProcess;
using e2e::WindowOption;

constexpr char kErrorCaption[] = "SorakaneforTeraPadエラー";
constexpr UINT kCommandRebuild = 400;
constexpr UINT kCommandJump = 402;

std::string IdText(HWND wnd) { return std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(wnd))); }

std::string NodeText(const std::string& name, HWND wnd) { return name + "(ID_" + IdText(wnd) + ")"; }

// The document with its lines joined by the given line end.
std::string Lines(const std::vector<std::string>& lines, const std::string& end, bool endLast = true) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (endLast || i + 1 < lines.size()) text += end;
  }
  return text;
}

// Starts a double on a document written into folder (under the given file
// name); pathText, when given, is what the double shows as document path.
::testing::AssertionResult StartDouble(tpdouble::DoubleProcess& tp, const e2e::TempFolder& folder,
                                       const std::string& fileName, const std::string& text,
                                       const char* pathText = nullptr) {
  const std::string file = folder.File(fileName);
  if (!e2e::WriteFileBytes(file, text)) return ::testing::AssertionFailure() << "cannot write " << file;
  std::string args = "\"/doc:" + file + "\"";
  if (pathText) args += std::string(" \"/path:") + pathText + "\"";
  if (!tp.Start(tpdouble::kDouble073, args)) return ::testing::AssertionFailure() << tp.error();
  return ::testing::AssertionSuccess();
}

std::string ViewerRequest(const char* item) {
  sktest::DdeTestClient dde;
  if (!dde.ConnectViewer()) return "(no conversation)";
  return dde.Request(item);
}

bool IsBridgeSuccess(const BridgeRun& run) { return run.started && run.exited && run.exitCode == 0 && !run.box.found; }

// ---------------------------------------------------------------------------
// With no viewer running: the bridge starts it.

class BridgeStartsViewer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FindWindowA(sktest::kViewerClass, nullptr), nullptr) << "a viewer runs already"; }
  void TearDown() override { e2e::StopStartedViewer(); }

  static std::string ViewerProgramPath() {
    HWND main = FindWindowA(sktest::kViewerClass, nullptr);
    if (!main) return std::string();
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return std::string();
    char path[MAX_PATH] = "";
    const DWORD n = GetModuleFileNameExA(process, nullptr, path, sizeof path);
    CloseHandle(process);
    return std::string(path, n < sizeof path ? n : 0);
  }
};

TEST_F(BridgeStartsViewer, SelectionOptionStartsViewerFromOwnFolderThenRebuildsAndSelects) {
  // Bridge and viewer side by side, as a user installs them.
  e2e::TempFolder install("sk_e2e_install");
  ASSERT_TRUE(install.ok());
  ASSERT_TRUE(e2e::CopyProgram("Tobikane.exe", install.path()));
  ASSERT_TRUE(e2e::CopyProgram("Sorakane.exe", install.path()));
  ASSERT_TRUE(e2e::CopyProgram("Hikite.dll", install.path()));

  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "start.txt", Lines({"//.一", "本文", "//..二", "ここ"}, "\r\n")));
  e2e::SetCaretLine(tp, 3);

  BridgeRun run = RunBridgeProcess("/jm " + WindowOption(tp.mainWindow()), false, install.File("Tobikane.exe"));
  EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();

  HWND viewerMain = FindWindowA(sktest::kViewerClass, nullptr);
  ASSERT_NE(viewerMain, nullptr);
  EXPECT_EQ(ViewerProgramPath(), install.File("Sorakane.exe"));
  HWND tree = GetDlgItem(viewerMain, 152);
  EXPECT_EQ(e2e::TreeText(tree), NodeText("start.txt", tp.mainWindow()) + "\n  一\n    二\n");
  EXPECT_EQ(e2e::SelectedText(tree), "二");  // the follow-up selection of the rebuild
  EXPECT_EQ(ViewerRequest(IdText(tp.mainWindow()).c_str()), ANSWER_REGISTERED);
}

// True when the window answers a message within a short time.
bool Answers(HWND wnd) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 50, &result) != 0;
}

// A viewer that shuts down keeps its window a while after its service is
// gone. A rebuild given in that time starts a new viewer, which waits for the
// old one to go, and the outline arrives there.
TEST_F(BridgeStartsViewer, RebuildWhileTheViewerClosesStartsANewOneAndTheOutlineArrives) {
  e2e::TempFolder install("sk_e2e_install");
  ASSERT_TRUE(install.ok());
  for (const char* program : {"Tobikane.exe", "Sorakane.exe", "Hikite.dll"})
    ASSERT_TRUE(e2e::CopyProgram(program, install.path()));
  // A long section of another program's keys makes the viewer's shutdown
  // (its settings written key by key) long enough to give the rebuild in it.
  std::string ini = "[ほかのプログラム]\r\n";
  for (int i = 0; i < 200000; ++i) ini += "key" + std::to_string(i) + "=" + std::string(24, 'v') + "\r\n";
  ASSERT_TRUE(e2e::WriteFileBytes(install.File("Sorakane.ini"), ini));
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "close.txt", Lines({"//.一", "本文", "//..二"}, "\r\n")));
  const std::string option = "/rj /nj " + WindowOption(tp.mainWindow());
  BridgeRun run = RunBridgeProcess(option, false, install.File("Tobikane.exe"));
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  HWND old = FindWindowA(sktest::kViewerClass, nullptr);
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(sktest::WaitUntil([&] { return Answers(old); }, 20000));
  PostMessageA(old, WM_SYSCOMMAND, SC_CLOSE, 0);
  // Busy saving: the window no longer answers at once.
  ASSERT_TRUE(sktest::WaitUntil([&] { return !Answers(old); }, 10000));
  ASSERT_TRUE(IsWindow(old)) << "closed before the rebuild could come";

  // The bridge waits for the closing viewer to go (60 s at most), then as
  // long as ever for its own.
  run = RunBridgeProcess(option, false, install.File("Tobikane.exe"), 120000);
  EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_FALSE(IsWindow(old));
  HWND viewerMain = FindWindowA(sktest::kViewerClass, nullptr);
  ASSERT_NE(viewerMain, nullptr) << "no viewer after the rebuild";
  EXPECT_EQ(sktest::CountTopLevelWindows(sktest::kViewerClass), 1);
  EXPECT_EQ(e2e::TreeText(GetDlgItem(viewerMain, 152)), NodeText("close.txt", tp.mainWindow()) + "\n  一\n    二\n");
}

// A window that a start takes for a viewer in the middle of its shutdown
// (the viewer's class, the closing mark), on a thread of its own that keeps
// answering, until Close.
class ClosingViewerStandIn {
 public:
  ~ClosingViewerStandIn() { Close(); }
  bool Open() {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!ready) return false;
    thread_ = std::thread([this, ready] { Run(ready); });
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
    return wnd_ != nullptr;
  }
  void Close() {
    if (wnd_) PostMessageA(wnd_, WM_CLOSE, 0, 0);
    if (thread_.joinable()) thread_.join();
    wnd_ = nullptr;
  }

 private:
  static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
      RemovePropA(wnd, VIEWER_CLOSING_PROP);
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
  }
  void Run(HANDLE ready) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = sktest::kViewerClass;
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(0, sktest::kViewerClass, "Sorakane", WS_OVERLAPPEDWINDOW, 0, 0, 200, 300, nullptr,
                               nullptr, wc.hInstance, nullptr);
    if (wnd) SetPropA(wnd, VIEWER_CLOSING_PROP, reinterpret_cast<HANDLE>(1));
    wnd_ = wnd;
    SetEvent(ready);
    if (!wnd) return;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  }

  std::thread thread_;
  HWND wnd_ = nullptr;
};

// A shutdown that outlasts both the new viewer's own wait for a closing one
// (9 s) and the bridge's limit for a started viewer to become ready (10 s):
// the bridge starts its viewer once the closing one has gone, not before,
// and the outline arrives there.
TEST_F(BridgeStartsViewer, RebuildWhileAViewerClosesLongerThanTheStartLimitStartsOnceItHasGone) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "long.txt", Lines({"//.一", "本文", "//..二"}, "\r\n")));
  ClosingViewerStandIn closing;
  ASSERT_TRUE(closing.Open());
  e2e::BridgeProcess bridge;
  ASSERT_TRUE(bridge.Start("/rj /nj " + WindowOption(tp.mainWindow())));
  const DWORD kShutdownMs = 12000;
  const bool early = sktest::WaitUntil(
      [&] { return sktest::CountTopLevelWindows(sktest::kViewerClass) > 1 || !bridge.Running(); }, kShutdownMs);
  EXPECT_FALSE(early) << "while the other viewer closed: "
                      << (bridge.Running() ? "a viewer came up" : "the bridge ended");
  closing.Close();
  const BridgeRun run = bridge.Finish(false, 60000);
  EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  HWND viewerMain = FindWindowA(sktest::kViewerClass, nullptr);
  ASSERT_NE(viewerMain, nullptr) << "no viewer after the rebuild";
  EXPECT_EQ(sktest::CountTopLevelWindows(sktest::kViewerClass), 1);
  EXPECT_EQ(e2e::TreeText(GetDlgItem(viewerMain, 152)), NodeText("long.txt", tp.mainWindow()) + "\n  一\n    二\n");
}

TEST_F(BridgeStartsViewer, ViewerPathWithBlanksStartsExactlyThatProgram) {
  // Unquoted, "...\with blank\Sorakane.exe" would start "...\with.exe" with
  // the rest as its argument.
  e2e::TempFolder root("sk_e2e_blank");
  ASSERT_TRUE(root.ok());
  const std::string viewerDir = root.File("with blank");
  ASSERT_TRUE(CreateDirectoryA(viewerDir.c_str(), nullptr));
  ASSERT_TRUE(e2e::CopyProgram("Sorakane.exe", viewerDir));
  ASSERT_TRUE(e2e::CopyProgram("Hikite.dll", viewerDir));
  ASSERT_TRUE(CopyFileA((sktest::ModuleDir() + "\\e2e_decoy.exe").c_str(), root.File("with.exe").c_str(), FALSE));

  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "blank.txt", "//.見出し\r\n"));
  const std::string viewerPath = viewerDir + "\\Sorakane.exe";
  BridgeRun run = RunBridgeProcess("/rj /nj /mp\"" + viewerPath + "\" " + WindowOption(tp.mainWindow()), false);
  EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();

  EXPECT_EQ(ViewerProgramPath(), viewerPath);
  EXPECT_FALSE(e2e::FileExists(root.File("decoy_ran.txt"))) << "the decoy program was started";
  EXPECT_EQ(ViewerRequest(IdText(tp.mainWindow()).c_str()), ANSWER_REGISTERED);
}

TEST_F(BridgeStartsViewer, ViewerThatCannotStartGivesMessageAndExitCodeZero) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "x.txt", "//.x\r\n"));
  BridgeRun run = RunBridgeProcess("/rj /mp\"" + docs.File("no such folder\\Sorakane.exe") + "\" " +
                                       WindowOption(tp.mainWindow()),
                                   true);
  EXPECT_TRUE(run.box.found) << run.Describe();
  EXPECT_EQ(run.box.caption, "SorakaneforTeraPad");
  EXPECT_EQ(run.box.text, "Sorakaneの起動に失敗しました。");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(FindWindowA(sktest::kViewerClass, nullptr), nullptr);
  EXPECT_EQ(tp.Query(TPD_Q_GETTEXT) + tp.Query(TPD_Q_TRANSFER), 0) << "no action may run";
}

// Two editor commands in the same moment while no viewer runs: each bridge
// starts the viewer, but only one viewer may come up, and both bridges go on
// with that one, without a failure message.
TEST_F(BridgeStartsViewer, TwoRunsAtOnceStartOneViewerAndBothSucceed) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess first, second;
  ASSERT_TRUE(StartDouble(first, docs, "first.txt", "//.一\r\n"));
  ASSERT_TRUE(StartDouble(second, docs, "second.txt", "//.二\r\n"));
  BridgeRun runs[2];
  std::thread a([&] { runs[0] = RunBridgeProcess("/rj /nj " + WindowOption(first.mainWindow()), false); });
  std::thread b([&] { runs[1] = RunBridgeProcess("/rj /nj " + WindowOption(second.mainWindow()), false); });
  a.join();
  b.join();
  EXPECT_TRUE(IsBridgeSuccess(runs[0])) << runs[0].Describe();
  EXPECT_TRUE(IsBridgeSuccess(runs[1])) << runs[1].Describe();
  // A viewer that lost the race ends by itself, at once.
  sktest::WaitUntil([] { return sktest::CountTopLevelWindows(sktest::kViewerClass) <= 1; }, 5000);
  EXPECT_EQ(sktest::CountTopLevelWindows(sktest::kViewerClass), 1);
  // The one viewer serves both. Whether the two transfers keep apart when
  // they overlap is the business of the bridge's link lock, not of the start.
  const bool firstKnown = ViewerRequest(IdText(first.mainWindow()).c_str()) == ANSWER_REGISTERED;
  const bool secondKnown = ViewerRequest(IdText(second.mainWindow()).c_str()) == ANSWER_REGISTERED;
  EXPECT_TRUE(firstKnown || secondKnown) << e2e::TreeText(GetDlgItem(FindWindowA(sktest::kViewerClass, nullptr), 152));
  // Every viewer goes, so that a second one cannot outlive this test.
  for (int i = 0; i < 3 && FindWindowA(sktest::kViewerClass, nullptr); ++i) e2e::StopStartedViewer();
}

// ---------------------------------------------------------------------------
// With the viewer running (one per suite, emptied before every test).

class BridgeWithViewer : public e2e::ViewerSuite {
 protected:
  std::vector<sktest::TreeItemInfo> Items() const { return sktest::ReadRemoteTree(tree()); }

  // "/rj /nj": the outline alone, so that the test chooses the selection.
  void Rebuild(const tpdouble::DoubleProcess& tp, const char* more = "/nj ") {
    BridgeRun run = RunBridgeProcess(std::string("/rj ") + more + WindowOption(tp.mainWindow()), false);
    ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  }

  // Selects an item in the viewer and gives the viewer's jump command, as the
  // user's Ctrl+J does.
  void ChooseAndJumpCommand(const std::string& fileNode, const std::vector<std::string>& chain) {
    const auto items = Items();
    const sktest::TreeItemInfo* item = FindItem(items, fileNode, chain);
    ASSERT_NE(item, nullptr) << sktest::FormatTree(items);
    SendMessageA(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item->handle));
    SendMessageA(viewerMain(), WM_COMMAND, kCommandJump, 0);
  }

  // The viewer drops the file of a closed editor by itself, some time after
  // the window went (the editor watch sweeps every half second under Wine,
  // and a window born and gone between two sweeps is never seen at all). A
  // test that goes on in the same viewer removes the file first, so that no
  // removal can land between two messages of a later tree read; a late
  // report of the closed window then finds nothing to remove.
  void CloseDouble(tpdouble::DoubleProcess& tp) {
    const std::string id = IdText(tp.mainWindow());
    {
      sktest::DdeTestClient dde;
      ASSERT_TRUE(dde.ConnectViewer());
      ASSERT_TRUE(dde.PokeText(ITEM_DELETEFILE, id));
    }
    ASSERT_EQ(ViewerRequest(id.c_str()), ANSWER_NOFILE) << e2e::TreeText(tree());
    ASSERT_TRUE(tp.Stop());
  }

  // The bridge as the start key runs it: no option, the window given.
  BridgeRun RunNoOption(HWND teraPad, bool expectBox = false) {
    return RunBridgeProcess(teraPad ? WindowOption(teraPad) : std::string(), expectBox);
  }
};

const std::vector<std::string> kNovel = {
    "//.第一章　旅立ち",  // 0
    "　夜明け前の町。",    // 1
    "//..港にて",          // 2
    "　荷を積む。",        // 3
    "//...夜明け",         // 4
    "　東の空。",          // 5
    "//...出航",           // 6
    "　汽笛が鳴った。",    // 7
    "　甲板に立つ。",      // 8
    "//.第二章　海へ",     // 9
    "//..嵐",              // 10
};

TEST_F(BridgeWithViewer, RebuildRegistersFileNameUnderWindowHandleAndSelectsHeadingAtCaret) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "novel.txt", Lines(kNovel, "\r\n"), "C:\\原稿\\第一部\\表題.txt"));
  e2e::SetCaretLine(tp, 8);  // below 出航, under 港にて, under 第一章

  BridgeRun run = RunBridgeProcess("/rj " + WindowOption(tp.mainWindow()), false);
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();

  const std::string node = NodeText("表題.txt", tp.mainWindow());
  EXPECT_EQ(e2e::TreeText(tree()), node +
                                       "\n"
                                       "  第一章　旅立ち\n"
                                       "    港にて\n"
                                       "      夜明け\n"
                                       "      出航\n"
                                       "  第二章　海へ\n"
                                       "    嵐\n");
  const auto items = Items();
  const sktest::TreeItemInfo* selected = sktest::SelectedItem(items);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->handle, FindItem(items, node, {"第一章　旅立ち", "港にて", "出航"})->handle);
  EXPECT_EQ(ViewerRequest(ITEM_GETHWND), IdText(tp.mainWindow()));
  EXPECT_EQ(e2e::CaretLine(tp), 8) << "the rebuild does not move TeraPad's caret";
  EXPECT_EQ(tp.Query(TPD_Q_SAME_AS_SNAPSHOT), 1) << "the text stays as it was";

  // "/jm" alone, after the caret moved: the viewer follows it.
  e2e::SetCaretLine(tp, 10);
  run = RunBridgeProcess("/jm " + WindowOption(tp.mainWindow()), false);
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(e2e::SelectedText(tree()), "嵐");
}

TEST_F(BridgeWithViewer, RebuildWinsOverSelectionNoFollowUpKeepsFileSelectedUntitledIsMudai) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "u.txt", Lines(kNovel, "\r\n"), ""));  // an untitled document
  e2e::SetCaretLine(tp, 5);
  Rebuild(tp, "/jm /nj ");  // with "/rj" and "/jm" together the rebuild is the action
  const std::string node = NodeText("無題", tp.mainWindow());
  const auto items = Items();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].text, node);
  const sktest::TreeItemInfo* selected = sktest::SelectedItem(items);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->text, node) << "with /nj the file node the rebuild selected stays selected";
}

TEST_F(BridgeWithViewer, FileNameOfAnOverlongDocumentPathIsSentWhole) {
  // Longer than the bridge's 260-byte name buffer before it is stripped.
  std::string path = "C:";
  while (path.size() < 400) path += "\\とても長いフォルダの名前";
  path += "\\最後の原稿.txt";
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "long.txt", "//.章\r\n", path.c_str()));
  Rebuild(tp);
  EXPECT_EQ(e2e::TreeText(tree()), NodeText("最後の原稿.txt", tp.mainWindow()) + "\n  章\n");
}

TEST_F(BridgeWithViewer, RebuildCommandInViewerIsCarriedOutByTheStartKeyRun) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "r.txt", "//.古い見出し\r\n"));
  Rebuild(tp);
  const std::string node = NodeText("r.txt", tp.mainWindow());

  e2e::SetDocumentText(tp, "//.新しい見出し\r\n本文\r\n//..追加\r\n");
  e2e::SetCaretLine(tp, 2);
  const auto items = Items();
  SendMessageA(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FindItem(items, node, {})->handle));
  SendMessageA(viewerMain(), WM_COMMAND, kCommandRebuild, 0);

  BridgeRun run = RunNoOption(tp.mainWindow());
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(e2e::TreeText(tree()), node + "\n  新しい見出し\n    追加\n");
  EXPECT_EQ(e2e::SelectedText(tree()), "追加") << "the rebuild is followed by the selection";
  EXPECT_EQ(ViewerRequest(ITEM_REQUEST), REQ_NOTHING);
}

// A heading chosen in the viewer, reached in TeraPad through the jump.
struct JumpCase {
  const char* name;
  std::string text;
  std::vector<std::string> chain;  // item texts below the file node; "" for a dummy level
  int line;                        // the caret's line afterwards
};

std::vector<JumpCase> JumpCases() {
  const std::vector<std::string> dummy = {"//.上", "本文", "//...下", "本文", "//.別", "本文", "//...下", "終"};
  const std::vector<std::string> twins = {"//.第一章", "//..節", "一の節", "//.第二章", "本文", "//..節", "二の節"};
  const std::vector<std::string> lastLine = {"//.はじめ", "本文", "//..最後の見出し"};
  const std::vector<std::string> breaks = {"//.章", "本文", "//..甲", "本文", "//..乙", "本文"};
  return {
      {"through a dummy level", Lines(dummy, "\r\n"), {"別", "", "下"}, 6},
      {"equal heading under the second parent", Lines(twins, "\r\n"), {"第二章", "節"}, 5},
      {"equal heading under the first parent", Lines(twins, "\r\n"), {"第一章", "節"}, 1},
      {"last line without line end", Lines(lastLine, "\r\n", false), {"はじめ", "最後の見出し"}, 2},
      {"carriage returns alone", Lines(breaks, "\r"), {"章", "乙"}, 4},
      {"line feeds alone", Lines(breaks, "\n"), {"章", "乙"}, 4},
      {"heading after program text", "int a;\r\nint b; //.変数\r\n  b = 1;\r\n", {"変数"}, 1},
  };
}

TEST_F(BridgeWithViewer, JumpCommandMovesTeraPadCaretToChosenHeading) {
  for (const JumpCase& c : JumpCases()) {
    SCOPED_TRACE(c.name);
    e2e::TempFolder docs;
    tpdouble::DoubleProcess tp;
    ASSERT_TRUE(StartDouble(tp, docs, "jump.txt", c.text));
    Rebuild(tp);
    const std::string node = NodeText("jump.txt", tp.mainWindow());
    e2e::SetCaretLine(tp, 0);
    tp.Query(TPD_Q_RESET);

    ChooseAndJumpCommand(node, c.chain);
    BridgeRun run = RunNoOption(tp.mainWindow());
    EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
    EXPECT_EQ(e2e::CaretLine(tp), c.line) << e2e::TreeText(tree());
    EXPECT_EQ(tp.Query(TPD_Q_GOTO_LAST), c.line + 1) << "TeraPad counts lines from 1";
    EXPECT_EQ(tp.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
    EXPECT_EQ(ViewerRequest(ITEM_REQUEST), REQ_NOTHING) << "the request was consumed";
    ASSERT_FALSE(HasFatalFailure());
    CloseDouble(tp);
  }
}

// Heading lines longer than the viewer keeps (255 bytes): one whose cut falls
// inside a character, one whose cut falls between characters, each with a
// child below it. Rebuilt, selected from TeraPad's caret and jumped to.
TEST_F(BridgeWithViewer, LongHeadingsAreRebuiltSelectedAndJumpedTo) {
  const std::string a = "\x82\xa0", i = "\x82\xa2";  // あ, い
  std::string inside = "//." + std::string(251, 'a');  // あ takes bytes 254 and 255
  std::string between = "//." + std::string(250, 'b');  // あ takes bytes 253 and 254
  for (int n = 0; n < 30; ++n) {
    inside += a + i;
    between += a + i;
  }
  const std::string insideTitle = inside.substr(3, 251);
  const std::string betweenTitle = between.substr(3, 252);
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "long.txt",
                          Lines({"//.序", inside, "本文", "//..子", "本文", between, "//..子二", "本文"}, "\r\n")));
  Rebuild(tp);
  const std::string node = NodeText("long.txt", tp.mainWindow());
  EXPECT_EQ(e2e::TreeText(tree()), node + "\n  序\n  " + insideTitle + "\n    子\n  " + betweenTitle + "\n    子二\n");

  struct SelectCase {
    int caretLine;
    std::vector<std::string> chain;
  };
  const SelectCase selects[] = {{4, {insideTitle, "子"}}, {1, {insideTitle}}, {7, {betweenTitle, "子二"}}};
  for (const SelectCase& c : selects) {
    SCOPED_TRACE(c.caretLine);
    e2e::SetCaretLine(tp, c.caretLine);
    BridgeRun run = RunBridgeProcess("/jm " + WindowOption(tp.mainWindow()), false);
    ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
    const auto items = Items();
    const sktest::TreeItemInfo* want = FindItem(items, node, c.chain);
    ASSERT_NE(want, nullptr) << sktest::FormatTree(items);
    EXPECT_TRUE(want->selected) << sktest::FormatTree(items);
  }

  struct JumpTo {
    std::vector<std::string> chain;
    int line;
  };
  const JumpTo jumps[] = {{{insideTitle, "子"}, 3}, {{insideTitle}, 1}, {{betweenTitle}, 5}, {{betweenTitle, "子二"}, 6}};
  for (const JumpTo& j : jumps) {
    SCOPED_TRACE(j.line);
    e2e::SetCaretLine(tp, 0);
    ChooseAndJumpCommand(node, j.chain);
    BridgeRun run = RunNoOption(tp.mainWindow());
    EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
    EXPECT_EQ(e2e::CaretLine(tp), j.line);
  }
}

// One heading line of 3 MB: the bridge sends what the viewer keeps of it, and
// the viewer, alive, rebuilds the file and selects the heading at the caret.
TEST_F(BridgeWithViewer, ThreeMegabyteHeadingLineIsRebuiltWithTheViewerAlive) {
  const std::string a = "\x82\xa0";
  std::string huge = "//." + std::string(251, 'x');
  while (huge.size() < (3u << 20)) huge += a + "yz";
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "huge.txt", Lines({"//.前", huge, "本文", "//..後", "本文"}, "\r\n")));
  e2e::SetCaretLine(tp, 4);
  BridgeRun run = RunBridgeProcess("/rj " + WindowOption(tp.mainWindow()), false, std::string(), 180000);
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  ASSERT_TRUE(viewer_->running()) << "the viewer ended";
  const std::string node = NodeText("huge.txt", tp.mainWindow());
  const std::string kept = huge.substr(3, 251);
  EXPECT_EQ(e2e::TreeText(tree()), node + "\n  前\n  " + kept + "\n    後\n");
  EXPECT_EQ(e2e::SelectedText(tree()), "後");
  EXPECT_EQ(ViewerRequest(ITEM_REQUEST), REQ_NOTHING);
}

TEST_F(BridgeWithViewer, EditedDocumentGivesFailureMessageWithPathAndCaretStays) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "edit.txt", Lines({"//.序", "//..旧題", "本文"}, "\r\n")));
  Rebuild(tp);
  e2e::SetDocumentText(tp, Lines({"//.序", "//..新題", "本文"}, "\r\n"));
  e2e::SetCaretLine(tp, 2);
  tp.Query(TPD_Q_RESET);

  ChooseAndJumpCommand(NodeText("edit.txt", tp.mainWindow()), {"序", "旧題"});
  BridgeRun run = RunNoOption(tp.mainWindow(), true);
  EXPECT_TRUE(run.box.found) << run.Describe();
  EXPECT_EQ(run.box.caption, kErrorCaption);
  EXPECT_EQ(run.box.text, "ジャンプすべき見出しがありません！！\n(//.序\\\\\\//..旧題)");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(e2e::CaretLine(tp), 2);
  EXPECT_EQ(tp.Query(TPD_Q_GOTO), 0);
}

TEST_F(BridgeWithViewer, UnknownWindowIsRegisteredWhilePendingRequestForAnotherStays) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess known, unknown;
  ASSERT_TRUE(StartDouble(known, docs, "known.txt", "//.既知\r\n本文\r\n"));
  ASSERT_TRUE(StartDouble(unknown, docs, "new.txt", "//.新顔\r\n"));
  Rebuild(known);
  e2e::SetCaretLine(known, 1);
  known.Query(TPD_Q_RESET);
  ChooseAndJumpCommand(NodeText("known.txt", known.mainWindow()), {"既知"});

  BridgeRun run = RunNoOption(unknown.mainWindow());
  EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_NE(FindItem(Items(), NodeText("new.txt", unknown.mainWindow()), {"新顔"}), nullptr)
      << e2e::TreeText(tree());
  EXPECT_EQ(known.Query(TPD_Q_GOTO) + known.Query(TPD_Q_GETTEXT) + known.Query(TPD_Q_TRANSFER), 0)
      << "the jump pending for the known window is not carried out in it";
  EXPECT_EQ(e2e::CaretLine(known), 1);
  // The registration's own requests for the heading syntax clear the
  // viewer's pending request, so it is not asserted to stay.
}

TEST_F(BridgeWithViewer, NothingPendingBringsViewerToFrontAndChangesNothing) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "front.txt", Lines({"//.甲", "本文", "//.乙"}, "\r\n")));
  Rebuild(tp);
  const std::string before = e2e::TreeText(tree());
  e2e::SetCaretLine(tp, 1);
  tp.Query(TPD_Q_RESET);

  for (int round = 0; round < 2; ++round) {  // the second run finds nothing pending as well
    SetForegroundWindow(tp.mainWindow());
    ASSERT_TRUE(sktest::WaitUntil([&] { return GetForegroundWindow() == tp.mainWindow(); }, 3000));
    BridgeRun run = RunNoOption(tp.mainWindow());
    EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
    EXPECT_TRUE(sktest::WaitUntil([&] { return GetForegroundWindow() == viewerMain(); }, 3000)) << round;
  }
  EXPECT_EQ(e2e::TreeText(tree()), before);
  EXPECT_EQ(e2e::CaretLine(tp), 1);
  EXPECT_EQ(tp.Query(TPD_Q_GOTO) + tp.Query(TPD_Q_GETTEXT) + tp.Query(TPD_Q_TRANSFER), 0);
}

TEST_F(BridgeWithViewer, NoTeraPadWindowGivesRebuildAndJumpMessages) {
  ASSERT_EQ(FindWindowA("TTeraPadMainForm", nullptr), nullptr);
  BridgeRun run = RunBridgeProcess("/rj", true);
  EXPECT_EQ(run.box.caption, kErrorCaption) << run.Describe();
  EXPECT_EQ(run.box.text, "再構成対象のTeraPadがありません");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);

  // The start-key run without a window asks about file ID "0": unknown, so
  // it is the rebuild that reports.
  run = RunNoOption(nullptr, true);
  EXPECT_EQ(run.box.text, "再構成対象のTeraPadがありません") << run.Describe();
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(Items().empty()) << "nothing reached the viewer";

  // With a jump pending and a file "0" known to the viewer, the jump is the
  // action, and it finds no TeraPad to jump in.
  {
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    dde.PokeText(ITEM_FILENAME, "ゼロ.txt");
    dde.PokeText(ITEM_HIDEHANDLE, "0");
    dde.PokeText(ITEM_RESETSTART, "");
    dde.PokeText(ITEM_RESETEND, "");
  }
  e2e::TempFolder docs;
  {
    tpdouble::DoubleProcess tp;
    ASSERT_TRUE(StartDouble(tp, docs, "gone.txt", "//.消える\r\n"));
    Rebuild(tp);
    ChooseAndJumpCommand(NodeText("gone.txt", tp.mainWindow()), {"消える"});
    tp.Stop();
  }
  run = RunNoOption(nullptr, true);
  EXPECT_EQ(run.box.caption, kErrorCaption) << run.Describe();
  EXPECT_EQ(run.box.text, "ジャンプ対象のTeraPadがありません");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);
}

TEST_F(BridgeWithViewer, WindowWithoutEditorPaneIsNoTeraPadToRebuild) {
  // "/wh" names a window that is not TeraPad's: the viewer's own.
  BridgeRun run = RunBridgeProcess("/rj " + WindowOption(viewerMain()), true);
  EXPECT_EQ(run.box.caption, kErrorCaption) << run.Describe();
  EXPECT_EQ(run.box.text, "再構成対象のTeraPadがありません");
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(Items().empty()) << "nothing was sent to the viewer";
}

TEST_F(BridgeWithViewer, WithoutWindowOptionTheForegroundTeraPadIsChosen) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess first, second;
  ASSERT_TRUE(StartDouble(first, docs, "first.txt", "//.一\r\n"));
  ASSERT_TRUE(StartDouble(second, docs, "second.txt", "//.二\r\n"));
  for (tpdouble::DoubleProcess* front : {&first, &second}) {
    SetForegroundWindow(front->mainWindow());
    ASSERT_TRUE(sktest::WaitUntil([&] { return GetForegroundWindow() == front->mainWindow(); }, 3000));
    BridgeRun run = RunBridgeProcess("/rj /nj", false);
    EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
    EXPECT_EQ(ViewerRequest(ITEM_GETHWND), IdText(front->mainWindow())) << e2e::TreeText(tree());
  }
  // Another program in front: the first TeraPad window by class.
  SetForegroundWindow(viewerMain());
  ASSERT_TRUE(sktest::WaitUntil([&] { return GetForegroundWindow() == viewerMain(); }, 3000));
  {
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    dde.ExecuteText(CMD_GLOBALDELETEFILE);
  }
  BridgeRun run = RunBridgeProcess("/rj /nj", false);
  EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(ViewerRequest(ITEM_GETHWND), IdText(FindWindowA("TTeraPadMainForm", nullptr)));
}

// Section lengths counted by hand over kNovel: 第一章 8 of its own and
// 港にて's 26 (6, 夜明け 5, 出航 8 + 7); 第二章 and 嵐 have no body, so no
// sheet either. The copy's first line is the file with its totals.
TEST_F(BridgeWithViewer, RebuildCarriesSectionLengthsIntoTheViewersOutlineCopy) {
  e2e::TempFolder docs;
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(StartDouble(tp, docs, "novel.txt", Lines(kNovel, "\r\n")));
  Rebuild(tp);
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  PostMessageA(viewerMain(), WM_COMMAND, 440, 0);  // the outline copy of the selected file
  std::string copied;
  ASSERT_TRUE(sktest::WaitUntil(
      [&] {
        if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(nullptr)) return false;
        HANDLE h = GetClipboardData(CF_TEXT);
        const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
        if (p) {
          copied.assign(p, strnlen(p, GlobalSize(h)));
          GlobalUnlock(h);
        }
        CloseClipboard();
        return p != nullptr;
      },
      5000));
  EXPECT_EQ(copied,
            "novel.txt\t34字\t1枚\r\n第一章　旅立ち\t34字\t1枚\r\n　港にて\t26字\t1枚\r\n　　夜明け\t5字\t1枚\r\n"
            "　　出航\t15字\t1枚\r\n第二章　海へ\t0字\t0枚\r\n　嵐\t0字\t0枚");
}

}  // namespace

namespace {

// TeraPad before 0.73 gives its text through window messages alone, in
// pieces cut out and put back: "/jm" reads only as far as the caret line, so
// near the top the document is not touched at all, and further down it ends
// as it was.
TEST_F(BridgeWithViewer, SelectionOnWindowMessageTeraPadReadsOnlyThroughTheCaretLine) {
  std::vector<std::string> lines = {"//.第一部"};
  for (int i = 0; i < 2000; ++i) lines.push_back("　本文の行が続きます。" + std::to_string(i));
  lines.push_back("//..第一章");
  for (int i = 0; i < 2000; ++i) lines.push_back("　本文の行が続きます。" + std::to_string(i));
  lines.push_back("//...最後の節");
  lines.push_back("　終わり");
  e2e::TempFolder docs;
  const std::string file = docs.File("old.txt");
  const std::string text = Lines(lines, "\r\n", false);
  ASSERT_GT(text.size(), 3u * 32760) << "longer than a few pieces";
  ASSERT_TRUE(e2e::WriteFileBytes(file, text));
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(tp.Start(tpdouble::kDouble072, "\"/doc:" + file + "\"")) << tp.error();
  Rebuild(tp);

  const struct {
    int caretLine;
    const char* selected;
    bool cut;
  } cases[] = {{10, "第一部", false}, {3000, "第一章", true}, {static_cast<int>(lines.size()) - 1, "最後の節", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caretLine);
    e2e::SetCaretLine(tp, c.caretLine);
    ASSERT_EQ(tp.Query(TPD_Q_RESET), 1);
    BridgeRun run = RunBridgeProcess("/jm " + WindowOption(tp.mainWindow()), false);
    ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
    EXPECT_EQ(e2e::SelectedText(tree()), c.selected);
    EXPECT_EQ(tp.Query(TPD_Q_CLEAR) > 0, c.cut);
    EXPECT_EQ(tp.Query(TPD_Q_UNDO), tp.Query(TPD_Q_CLEAR)) << "every piece put back";
    EXPECT_EQ(tp.Query(TPD_Q_SAME_AS_SNAPSHOT), 1) << "the document byte for byte as it was";
    EXPECT_EQ(e2e::CaretLine(tp), c.caretLine);
  }
  // The rebuild reads the whole text once, for the outline and the selection.
  ASSERT_EQ(tp.Query(TPD_Q_RESET), 1);
  BridgeRun run = RunBridgeProcess("/rj " + WindowOption(tp.mainWindow()), false);
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(e2e::SelectedText(tree()), "最後の節");
  const long pieces = static_cast<long>((text.size() + 32759) / 32760);
  EXPECT_LE(tp.Query(TPD_Q_GETTEXT), pieces + 1) << "one read of the text";
  EXPECT_EQ(tp.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
}

// TeraPad before 0.73 gives a long text slowly; the viewer shows that it is
// busy from the start of the read, not only once the read is over.
TEST_F(BridgeWithViewer, RebuildOnWindowMessageTeraPadReadsWhileTheViewerIsBusy) {
  std::vector<std::string> lines;
  for (int h = 0; h < 40; ++h) {
    lines.push_back("//.章" + std::to_string(h));
    for (int i = 0; i < 600; ++i) lines.push_back("　本文の行が長く続きます。" + std::to_string(i));
  }
  e2e::TempFolder docs;
  const std::string file = docs.File("long.txt");
  const std::string text = Lines(lines, "\r\n");
  ASSERT_GT(text.size(), 20u * 32760) << "many pieces";
  ASSERT_TRUE(e2e::WriteFileBytes(file, text));
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(tp.Start(tpdouble::kDouble072, "\"/doc:" + file + "\"")) << tp.error();
  const HWND statusLine = viewer_->status();
  ASSERT_NE(sktest::ReadStatusText(statusLine), "再構成中");

  e2e::BridgeProcess bridge;
  ASSERT_TRUE(bridge.Start("/rj /nj " + WindowOption(tp.mainWindow())));
  // Each look: how many pieces the double had given, then the status line.
  std::vector<std::pair<long, std::string>> looks;
  while (bridge.Running() && looks.size() < 100000) {
    const long pieces = tp.Query(TPD_Q_GETTEXT);
    looks.emplace_back(pieces, sktest::ReadStatusText(statusLine));
  }
  const BridgeRun run = bridge.Finish(false);
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  const long all = tp.Query(TPD_Q_GETTEXT);
  size_t during = 0;
  for (const auto& look : looks) {
    if (look.first <= 0 || look.first >= all) continue;
    ++during;
    EXPECT_EQ(look.second, "再構成中") << "after " << look.first << " of " << all << " pieces";
  }
  EXPECT_GT(during, 0u) << "no look fell inside the read";
  EXPECT_EQ(Items().size(), 41u) << e2e::TreeText(tree());
  EXPECT_EQ(sktest::ReadStatusText(statusLine), "");
  EXPECT_EQ(tp.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
}

}  // namespace
