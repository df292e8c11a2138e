// Section moves through the whole system: the viewer's command or drag, the
// bridge the start key runs, the TeraPad double. Each move is checked byte
// for byte in the double, then one EM_UNDO must give the original bytes
// back; the doubles that ignore or spoil the replace, and a text that changes
// between the bridge's read and its write, must leave the text as it was.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/link_names.h"
#include "doubles/terapad/double_control.h"
#include "doubles/terapad/replace_faults.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/e2e/tree_drag.h"
#include "tests/wine/e2e/viewer_suite.h"
#include "tests/wine/support/test_support.h"

namespace {

using e2e::BridgeRun;
using e2e::RunBridgeProcess;
using e2e::WindowOption;

constexpr UINT kUp = 443, kDown = 444, kPromote = 445, kDemote = 446;
constexpr UINT kJump = 402;

std::string IdText(HWND wnd) { return std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(wnd))); }

std::string Crlf(const std::vector<std::string>& lines, bool endLast = true) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (endLast || i + 1 < lines.size()) text += "\r\n";
  }
  return text;
}

std::string DoubleText(const tpdouble::DoubleProcess& tp) {
  const LRESULT n = SendMessageA(tp.editor(), WM_GETTEXTLENGTH, 0, 0);
  if (n < 0) return "(no text)";
  std::string text(static_cast<size_t>(n) + 1, '\0');
  const LRESULT got = SendMessageA(tp.editor(), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

std::string Request(const std::string& item) {
  sktest::DdeTestClient dde;
  if (!dde.ConnectViewer()) return "(no conversation)";
  return dde.Request(item.c_str());
}

bool IsBridgeSuccess(const BridgeRun& run) { return run.started && run.exited && run.exitCode == 0 && !run.box.found; }

const std::vector<std::string> kDoc = {
    "前書き",       // 0
    "//.第一章",    // 1
    "一の本文",     // 2
    "//..一の一",   // 3
    "本文Ａ",       // 4
    "",             // 5
    "//..一の二",   // 6
    "本文Ｂ",       // 7
    "//.第二章",    // 8
    "二の本文",     // 9
    "//.第三章",    // 10
    "三の本文",     // 11
};

enum class How { kCommand, kDropBefore, kDropAfter, kDropChild };

struct MoveCase {
  const char* name;
  How how;
  UINT command;
  std::vector<std::string> chain;   // the moved heading, item texts below the file node
  std::vector<std::string> target;  // a drop's target
  std::vector<std::string> after;   // the document afterwards (CRLF, last line ended)
  int caretLine;                    // the moved heading's line
  std::string selected;             // its item text
};

std::vector<MoveCase> MoveCases() {
  return {
      {"up", How::kCommand, kUp, {"第二章"}, {},
       {"前書き", "//.第二章", "二の本文", "//.第一章", "一の本文", "//..一の一", "本文Ａ", "", "//..一の二", "本文Ｂ",
        "//.第三章", "三の本文"},
       1, "第二章"},
      {"down, with its blank line", How::kCommand, kDown, {"第一章", "一の一"}, {},
       {"前書き", "//.第一章", "一の本文", "//..一の二", "本文Ｂ", "//..一の一", "本文Ａ", "", "//.第二章", "二の本文",
        "//.第三章", "三の本文"},
       5, "一の一"},
      {"promote", How::kCommand, kPromote, {"第一章", "一の二"}, {},
       {"前書き", "//.第一章", "一の本文", "//..一の一", "本文Ａ", "", "//.一の二", "本文Ｂ", "//.第二章", "二の本文",
        "//.第三章", "三の本文"},
       6, "一の二"},
      {"demote", How::kCommand, kDemote, {"第二章"}, {},
       {"前書き", "//.第一章", "一の本文", "//..一の一", "本文Ａ", "", "//..一の二", "本文Ｂ", "//..第二章", "二の本文",
        "//.第三章", "三の本文"},
       8, "第二章"},
      {"drop before", How::kDropBefore, 0, {"第三章"}, {"第一章"},
       {"前書き", "//.第三章", "三の本文", "//.第一章", "一の本文", "//..一の一", "本文Ａ", "", "//..一の二", "本文Ｂ",
        "//.第二章", "二の本文"},
       1, "第三章"},
      {"drop after", How::kDropAfter, 0, {"第一章", "一の一"}, {"第二章"},
       {"前書き", "//.第一章", "一の本文", "//..一の二", "本文Ｂ", "//.第二章", "二の本文", "//.一の一", "本文Ａ", "",
        "//.第三章", "三の本文"},
       7, "一の一"},
      {"drop as child", How::kDropChild, 0, {"第一章"}, {"第三章"},
       {"前書き", "//.第二章", "二の本文", "//.第三章", "三の本文", "//..第一章", "一の本文", "//...一の一", "本文Ａ", "",
        "//...一の二", "本文Ｂ"},
       5, "第一章"},
  };
}

class SectionMoveTest : public e2e::ViewerSuite {
 protected:
  void TearDown() override {
    if (tp_.mainWindow()) {
      sktest::DdeTestClient dde;
      if (dde.ConnectViewer()) dde.PokeText(ITEM_DELETEFILE, IdText(tp_.mainWindow()));
      tp_.Stop();
    }
  }

  ::testing::AssertionResult Start(const std::string& text, const char* more = "",
                                   const char* program = tpdouble::kDouble073) {
    doc_ = folder_.File("move.txt");
    if (!e2e::WriteFileBytes(doc_, text)) return ::testing::AssertionFailure() << "cannot write " << doc_;
    if (!tp_.Start(program, "\"/doc:" + doc_ + "\" " + more)) return ::testing::AssertionFailure() << tp_.error();
    return Register();
  }

  // "/rj /nj": registered by the bridge, which takes extensions.
  ::testing::AssertionResult Register() {
    BridgeRun run = RunBridgeProcess("/rj /nj " + WindowOption(tp_.mainWindow()), false);
    if (!IsBridgeSuccess(run)) return ::testing::AssertionFailure() << run.Describe();
    tp_.Query(TPD_Q_TAKE_SNAPSHOT);
    return ::testing::AssertionSuccess();
  }

  std::string Node() const { return "move.txt(ID_" + IdText(tp_.mainWindow()) + ")"; }

  HTREEITEM Item(const std::vector<std::string>& chain) const { return e2e::FindTreeItem(tree(), Node(), chain); }

  void Select(const std::vector<std::string>& chain) {
    HTREEITEM item = Item(chain);
    ASSERT_NE(item, nullptr) << e2e::TreeText(tree());
    SendMessageA(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  }

  void Drag(const std::vector<std::string>& source, const std::vector<std::string>& target, double height) {
    ASSERT_TRUE(e2e::DragTreeItem(tree(), Item(source), Item(target), height)) << e2e::TreeText(tree());
  }

  BridgeRun RunStartKey(bool expectBox = false) { return RunBridgeProcess(WindowOption(tp_.mainWindow()), expectBox); }
  std::string Status() const { return sktest::ReadStatusText(viewer_->status()); }
  std::string PendingMove() const { return Request(std::string(ITEM_SECTIONMOVE) + IdText(tp_.mainWindow())); }

  e2e::TempFolder folder_;
  std::string doc_;
  tpdouble::DoubleProcess tp_;
};

TEST_F(SectionMoveTest, EachMoveEndToEndThenOneUndoGivesTheOriginalBytesBack) {
  const std::string original = Crlf(kDoc);
  ASSERT_TRUE(Start(original));
  for (const MoveCase& c : MoveCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(e2e::SetDocumentText(tp_, original));
    ASSERT_TRUE(Register());
    tp_.Query(TPD_Q_RESET);
    switch (c.how) {
      case How::kCommand:
        Select(c.chain);
        SendMessageA(viewerMain(), WM_COMMAND, c.command, 0);
        break;
      case How::kDropBefore:
        Drag(c.chain, c.target, 0.1);
        break;
      case How::kDropAfter:
        Drag(c.chain, c.target, 0.9);
        break;
      case How::kDropChild:
        Drag(c.chain, c.target, 0.5);
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Request(ITEM_REQUEST), REQ_NOTHING) << "a move is not one of the link protocol's requests";
    BridgeRun run = RunStartKey();
    ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
    EXPECT_EQ(DoubleText(tp_), Crlf(c.after));
    EXPECT_EQ(tp_.Query(TPD_Q_REPLACESEL), 1) << "one replacing edit";
    EXPECT_EQ(e2e::CaretLine(tp_), c.caretLine);
    EXPECT_EQ(e2e::SelectedText(tree()), c.selected) << e2e::TreeText(tree());
    EXPECT_EQ(PendingMove(), REQ_NOTHING) << "taken once";
    // One undo in TeraPad takes the whole move back.
    SendMessageA(tp_.editor(), EM_UNDO, 0, 0);
    EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 1) << DoubleText(tp_);
  }
}

// The whole way round: the viewer posts the start key, and the double, as
// TeraPad with its tool on that key, starts the bridge, which moves the
// section.
TEST_F(SectionMoveTest, TheStartKeyRunsTheBridgeThatMovesTheSection) {
  ASSERT_TRUE(Start(Crlf(kDoc), "/menu"));
  tp_.Query(TPD_Q_RESET);
  Select({"第二章"});
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
  const std::string want = Crlf(MoveCases()[0].after);
  EXPECT_TRUE(sktest::WaitUntil([&] { return DoubleText(tp_) == want; }, 30000)) << DoubleText(tp_);
  EXPECT_TRUE(sktest::WaitUntil([&] { return e2e::SelectedText(tree()) == "第二章"; }, 30000)) << e2e::TreeText(tree());
  EXPECT_EQ(tp_.Query(TPD_Q_TOOL_RUNS), 1);
  EXPECT_EQ(e2e::CaretLine(tp_), 1);
}

TEST_F(SectionMoveTest, TheTreeShowsTheNewOrderWithExpandedBranchesKept) {
  ASSERT_TRUE(Start(Crlf(kDoc)));
  HTREEITEM first = Item({"第一章"});
  ASSERT_NE(first, nullptr);
  SendMessageA(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(first));
  Select({"第二章"});
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
  BridgeRun run = RunStartKey();
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(e2e::TreeText(tree()), Node() + "\n  第二章\n  第一章\n    一の一\n    一の二\n  第三章\n");
  const auto items = sktest::ReadRemoteTree(tree());
  bool found = false;
  for (const auto& i : items) {
    if (i.text != "第一章") continue;
    found = true;
    EXPECT_TRUE(i.expanded) << "an expanded branch stays expanded";
  }
  EXPECT_TRUE(found);
  // The rebuild after the move leaves the file taking moves: the next one goes.
  Select({"第一章"});
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
  run = RunStartKey();
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 1) << "back in the first order: " << DoubleText(tp_);
}

// Esc ends a drag without a drop, and its release is no click; a press and
// release without a drag is the click that jumps, as ever.
TEST_F(SectionMoveTest, EscCancelsADragAndAClickStillJumps) {
  ASSERT_TRUE(Start(Crlf(kDoc)));
  HTREEITEM from = Item({"第三章"}), to = Item({"第一章"});
  ASSERT_TRUE(from && to) << e2e::TreeText(tree());
  RECT label = {};
  ASSERT_TRUE(e2e::TreeItemRect(tree(), from, true, &label));
  ASSERT_GT(label.top, 20) << "the third chapter's row lies below the others";
  RECT over = {};
  ASSERT_TRUE(e2e::TreeItemRect(tree(), to, true, &over));
  const int x = (label.left + label.right) / 2, y = (label.top + label.bottom) / 2;
  const int x1 = (over.left + over.right) / 2, y1 = (over.top + over.bottom) / 2;
  SendMessageA(tree(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(tree(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 10));
  SendMessageA(tree(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
  SendMessageA(tree(), WM_KEYDOWN, VK_ESCAPE, 0);
  // Released on another heading's text: without the drag it would jump there.
  SendMessageA(tree(), WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
  EXPECT_EQ(PendingMove(), REQ_NOTHING);
  EXPECT_EQ(Request(ITEM_REQUEST), REQ_NOTHING) << "the cancelled drag's release is no click";
  SendMessageA(tree(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(tree(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_EQ(PendingMove(), REQ_NOTHING);
  EXPECT_EQ(Request(ITEM_REQUEST), REQ_MIDASHIJUMP) << "a click jumps; status " << Status() << " selected " << e2e::SelectedText(tree());
}

TEST_F(SectionMoveTest, RefusedDropsAndLimitsAskNothingOfTheBridge) {
  ASSERT_TRUE(Start(Crlf(kDoc)));
  Drag({"第一章"}, {"第一章", "一の二"}, 0.5);  // into its own subtree
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(PendingMove(), REQ_NOTHING);
  Select({"第一章"});
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);       // the first sibling
  SendMessageA(viewerMain(), WM_COMMAND, kPromote, 0);  // rank 1
  EXPECT_EQ(PendingMove(), REQ_NOTHING);
  Select({"第一章", "一の一"});
  SendMessageA(viewerMain(), WM_COMMAND, kDemote, 0);  // no sibling above to go under
  EXPECT_EQ(PendingMove(), REQ_NOTHING);
  BridgeRun run = RunStartKey();
  EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
}

TEST_F(SectionMoveTest, ADoubleThatIgnoresOrSpoilsTheReplaceLeavesTheTextOrAsksForACheck) {
  struct Fault {
    const char* arg;
    const char* says;
    bool textBack;  // the text is as it was afterwards
  };
  const Fault faults[] = {
      {"/replace:ignore", "受け付けませんでした", true},
      {"/replace:wrong", "取り消しました", true},
      // A write that no undo takes back: the box asks the writer to check.
      {"/replace:stuck", "確かめてください", false},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.arg);
    ASSERT_TRUE(Start(Crlf(kDoc), f.arg));
    e2e::SetCaretLine(tp_, 4);
    const long caret = tp_.Query(TPD_Q_SEL_START);
    Select({"第三章"});
    SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
    BridgeRun run = RunStartKey(true);
    ASSERT_TRUE(run.box.found) << run.Describe();
    EXPECT_EQ(run.box.caption, "SorakaneforTeraPadエラー");
    EXPECT_NE(run.box.text.find(f.says), std::string::npos) << run.box.text;
    EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), f.textBack ? 1 : 0) << DoubleText(tp_);
    if (f.textBack) {
      EXPECT_EQ(tp_.Query(TPD_Q_SEL_START), caret) << "the writer's caret back where it was";
      EXPECT_EQ(tp_.Query(TPD_Q_SEL_END), caret);
    }
    TearDown();
  }
}

// TeraPad before 0.73 hands a short text whole through one window-text read,
// which leaves it alone: the move goes as with shared memory.
TEST_F(SectionMoveTest, OldTeraPadWithAShortTextMovesThroughTheWindowText) {
  ASSERT_TRUE(Start(Crlf(kDoc), "", tpdouble::kDouble072));
  Select({"第二章"});
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
  tp_.Query(TPD_Q_RESET);
  BridgeRun run = RunStartKey();
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(DoubleText(tp_), Crlf(MoveCases()[0].after));
  EXPECT_EQ(tp_.Query(TPD_Q_CLEAR), 0) << "no read that edits the text";
  EXPECT_EQ(tp_.Query(TPD_Q_TRANSFER), 0);
  SendMessageA(tp_.editor(), EM_UNDO, 0, 0);
  EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
}

// TeraPad before 0.73 gives a long text only through a read that edits it
// for a moment: a move is refused with a box, and that read never happens.
TEST_F(SectionMoveTest, OldTeraPadWithALongTextIsRefusedWithABox) {
  std::vector<std::string> lines = kDoc;
  for (int i = 0; i < 2000; ++i) lines.push_back("　長い本文の行です。");
  ASSERT_TRUE(Start(Crlf(lines), "", tpdouble::kDouble072));
  ASSERT_GT(DoubleText(tp_).size(), 32760u);
  Select({"第二章"});
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
  tp_.Query(TPD_Q_RESET);
  BridgeRun run = RunStartKey(true);
  ASSERT_TRUE(run.box.found) << run.Describe();
  EXPECT_NE(run.box.text.find("0.73"), std::string::npos) << run.box.text;
  EXPECT_EQ(tp_.Query(TPD_Q_CLEAR), 0) << "no read that edits the text";
  EXPECT_EQ(tp_.Query(TPD_Q_REPLACESEL), 0);
  EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
}

TEST_F(SectionMoveTest, ATextChangedBetweenReadAndWriteIsNotWritten) {
  ASSERT_TRUE(Start(Crlf(kDoc)));
  Select({"第二章"});
  SendMessageA(viewerMain(), WM_COMMAND, kDown, 0);
  SendMessageA(tp_.mainWindow(), TPD_EDIT_ON_READ, 0, 0);
  tp_.Query(TPD_Q_RESET);
  BridgeRun run = RunStartKey();
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(DoubleText(tp_), Crlf(kDoc) + "x") << "the writer's edit alone";
  EXPECT_EQ(tp_.Query(TPD_Q_REPLACESEL), 1) << "the writer's one";
  EXPECT_EQ(Status().rfind("注意：", 0), 0u) << Status();
}

TEST_F(SectionMoveTest, AClientPollingRequestGetsNothingAndOnlyTheWindowsBridgeTakesTheMove) {
  ASSERT_TRUE(Start(Crlf(kDoc)));
  Select({"第二章"});
  SendMessageA(viewerMain(), WM_COMMAND, kJump, 0);  // replaced by the move
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
  // A 秀丸-style client asks what every client asks.
  EXPECT_EQ(Request(ITEM_REQUEST), REQ_NOTHING);
  EXPECT_EQ(Request(ITEM_REQUEST), REQ_NOTHING);
  EXPECT_EQ(Request(std::string(ITEM_SECTIONMOVE) + "12345"), REQ_NOTHING) << "another window's bridge";
  EXPECT_EQ(Request(ITEM_SECTIONMOVE), REQ_NOTHING);
  BridgeRun run = RunStartKey();
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 0) << "still pending for its own bridge, which moved it";
  // A later command replaces a move nobody fetched.
  Select({"第一章"});
  SendMessageA(viewerMain(), WM_COMMAND, kDown, 0);
  SendMessageA(viewerMain(), WM_COMMAND, kJump, 0);
  EXPECT_EQ(PendingMove(), REQ_NOTHING);
}

TEST_F(SectionMoveTest, NoLinkItemOrExecuteStartsAMove) {
  ASSERT_TRUE(Start(Crlf(kDoc)));
  Select({"第二章"});
  {
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    const char* executes[] = {CMD_ARROWUP, CMD_ARROWDOWN, CMD_ARROWLEFT, CMD_ARROWRIGHT, CMD_FILEUP,
                              CMD_FILEDOWN, CMD_ALLEXPAND, CMD_ALLCOLLAPSE, CMD_ACTIVE, CMD_DELETEGHOSTFILE};
    for (const char* e : executes) dde.ExecuteText(e);
    // Texts that look like moves, sent every way a client can.
    const std::string move = "up\n0\n//.第一章";
    dde.PokeText(ITEM_SECTIONMOVE, move);
    dde.PokeText((std::string(ITEM_SECTIONMOVE) + IdText(tp_.mainWindow())).c_str(), move);
    dde.ExecuteText(move);
    dde.PokeText(ITEM_SELECTITEM, "//.第二章");
    dde.PokeText(ITEM_SECTIONMOVENOTE, "注意：外から");
  }
  EXPECT_EQ(PendingMove(), REQ_NOTHING);
  BridgeRun run = RunStartKey();
  EXPECT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 1) << DoubleText(tp_);
  EXPECT_EQ(tp_.Query(TPD_Q_REPLACESEL), 0);
}

TEST_F(SectionMoveTest, AFileRegisteredWithoutExtensionsOffersNoMove) {
  ASSERT_TRUE(Start(Crlf(kDoc)));
  // The 秀丸 macro's registration of the same window: the link protocol alone.
  {
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    ASSERT_TRUE(dde.PokeText(ITEM_FILENAME, "move.txt"));
    ASSERT_TRUE(dde.PokeText(ITEM_HIDEHANDLE, IdText(tp_.mainWindow())));
    ASSERT_TRUE(dde.PokeText(ITEM_RESETSTART, ""));
    ASSERT_TRUE(dde.PokeText(ITEM_HEADLINE, "//.第一章"));
    ASSERT_TRUE(dde.PokeText(ITEM_HEADLINE, "//.第二章"));
    ASSERT_TRUE(dde.PokeText(ITEM_RESETEND, ""));
  }
  Select({"第二章"});
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
  EXPECT_EQ(PendingMove(), REQ_NOTHING);
  // Registered again by the bridge, the file takes moves again.
  ASSERT_TRUE(Register());
  Select({"第二章"});
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
  EXPECT_NE(PendingMove(), REQ_NOTHING);
}

}  // namespace

namespace {

// A viewer built to the link protocol alone, in the test's own process: its
// window class and DDE service, answering as the protocol says (a name
// without digits is a file-ID check), and a record of every item it got.
class OldViewer {
 public:
  explicit OldViewer(HWND registered) : registeredId_(IdText(registered)) {
    self_ = this;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = sktest::kViewerClass;
    RegisterClassA(&wc);
    window_ = CreateWindowA(sktest::kViewerClass, "old", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                            wc.hInstance, nullptr);
    if (DdeInitializeA(&instance_, Callback, APPCLASS_STANDARD, 0) != DMLERR_NO_ERROR) instance_ = 0;
    if (instance_) {
      service_ = DdeCreateStringHandleA(instance_, sktest::kViewerService, CP_WINANSI);
      DdeNameService(instance_, service_, nullptr, DNS_REGISTER);
    }
  }
  ~OldViewer() {
    if (instance_) {
      DdeNameService(instance_, service_, nullptr, DNS_UNREGISTER);
      DdeFreeStringHandle(instance_, service_);
      DdeUninitialize(instance_);
    }
    if (window_) DestroyWindow(window_);
    UnregisterClassA(sktest::kViewerClass, GetModuleHandleA(nullptr));
    self_ = nullptr;
  }
  bool ok() const { return instance_ && window_; }
  const std::vector<std::string>& log() const { return log_; }

 private:
  static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV, HSZ, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                    ULONG_PTR) {
    return self_ ? self_->Serve(type, format, hsz2, data) : nullptr;
  }
  HDDEDATA Serve(UINT type, UINT format, HSZ item, HDDEDATA data) {
    char name[256] = "";
    if (item) DdeQueryStringA(instance_, item, name, sizeof name, CP_WINANSI);
    switch (type) {
      case XTYP_CONNECT:
        return reinterpret_cast<HDDEDATA>(TRUE);
      case XTYP_REQUEST: {
        log_.push_back(std::string("request ") + name);
        std::string answer;
        if (strcmp(name, ITEM_REQUEST) == 0) answer = REQ_NOTHING;
        else if (strcmp(name, ITEM_GETMIDASHISTR) == 0) answer = "//";
        else if (strcmp(name, ITEM_GETRANKCHAR) == 0) answer = ".";
        else answer = name == registeredId_ ? ANSWER_REGISTERED : ANSWER_NOFILE;
        return DdeCreateDataHandle(instance_, reinterpret_cast<LPBYTE>(&answer[0]),
                                   static_cast<DWORD>(answer.size() + 1), 0, item, format, 0);
      }
      case XTYP_POKE:
        log_.push_back(std::string("poke ") + name);
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
      case XTYP_EXECUTE: {
        char command[256] = "";
        DdeGetData(data, reinterpret_cast<LPBYTE>(command), sizeof command - 1, 0);
        log_.push_back(std::string("execute ") + command);
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
      }
    }
    return nullptr;
  }

  static OldViewer* self_;
  std::string registeredId_;
  HWND window_ = nullptr;
  DWORD instance_ = 0;
  HSZ service_ = nullptr;
  std::vector<std::string> log_;
};
OldViewer* OldViewer::self_ = nullptr;

// The bridge woken by the start key, with a viewer that knows only the link
// protocol: it asks what any bridge asks and is told nothing new, so it
// neither asks for a move nor sends anything but the protocol's own items.
TEST(SectionMoveOldViewer, IsNeverAskedOrSentAnythingNew) {
  ASSERT_EQ(FindWindowA(sktest::kViewerClass, nullptr), nullptr) << "a viewer runs already";
  e2e::TempFolder folder;
  const std::string doc = folder.File("old.txt");
  ASSERT_TRUE(e2e::WriteFileBytes(doc, Crlf(kDoc)));
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(tp.Start(tpdouble::kDouble073, "\"/doc:" + doc + "\""));
  OldViewer old(tp.mainWindow());
  ASSERT_TRUE(old.ok());
  e2e::BridgeProcess bridge;
  ASSERT_TRUE(bridge.Start(WindowOption(tp.mainWindow())));
  BridgeRun run = bridge.Finish(false);
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  std::string all;
  for (const std::string& line : old.log()) all += line + "\n";
  const std::vector<std::string> expected = {
      "request " + IdText(tp.mainWindow()),
      std::string("request ") + ITEM_EXTENSIONS,  // answered "__NOFILE__": no extension
      std::string("request ") + ITEM_REQUEST,
      std::string("execute ") + CMD_ACTIVE,
  };
  EXPECT_EQ(old.log(), expected) << all;
  EXPECT_EQ(all.find(ITEM_SECTIONMOVE), std::string::npos) << all;
  EXPECT_EQ(tp.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
  tp.Stop();
}

}  // namespace

namespace {

// With the heading rules on, a chapter line is a heading the viewer shows:
// it moves with its section, but its rank is the rule's, so it is neither
// promoted nor demoted; marker headings inside it still are.
class SectionMoveRulesTest : public SectionMoveTest {
 protected:
  void SetChapters(bool on) {
    const std::string ini = viewer_->iniPath();
    WritePrivateProfileStringA("見出しの形式", nullptr, nullptr, ini.c_str());
    if (on) WritePrivateProfileStringA("見出しの形式", "章立ての行", "1", ini.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    ASSERT_TRUE(dde.ExecuteText(CMD_REFRESHOPTION));
  }
  void TearDown() override {
    SectionMoveTest::TearDown();
    SetChapters(false);
  }
};

TEST_F(SectionMoveRulesTest, AChapterLineMovesWithItsSectionButKeepsItsRank) {
  SetChapters(true);
  const std::vector<std::string> doc = {"第一章　旅立ち", "一の本文", "//..港", "第二章　海へ", "二の本文"};
  ASSERT_TRUE(Start(Crlf(doc)));
  ASSERT_NE(Item({"第二章　海へ"}), nullptr) << e2e::TreeText(tree());
  Select({"第二章　海へ"});
  SendMessageA(viewerMain(), WM_COMMAND, kUp, 0);
  BridgeRun run = RunStartKey();
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(DoubleText(tp_), Crlf({"第二章　海へ", "二の本文", "第一章　旅立ち", "一の本文", "//..港"}));
  EXPECT_EQ(e2e::SelectedText(tree()), "第二章　海へ") << e2e::TreeText(tree());

  // Demoting a chapter line would need a rank the rule cannot write.
  ASSERT_TRUE(Register());
  Select({"第一章　旅立ち"});
  SendMessageA(viewerMain(), WM_COMMAND, kDemote, 0);
  run = RunStartKey();
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 1) << DoubleText(tp_);
  EXPECT_EQ(Status().rfind("注意：", 0), 0u) << Status();

  // The marker heading inside it still takes another rank.
  Select({"第一章　旅立ち", "港"});
  SendMessageA(viewerMain(), WM_COMMAND, kPromote, 0);
  run = RunStartKey();
  ASSERT_TRUE(IsBridgeSuccess(run)) << run.Describe();
  EXPECT_EQ(DoubleText(tp_), Crlf({"第二章　海へ", "二の本文", "第一章　旅立ち", "一の本文", "//.港"}));
}

}  // namespace
