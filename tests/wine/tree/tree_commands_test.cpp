// Tree commands and the tree window's keys, clicks, drag and context menu,
// driven through the main window's commands and the tree's own messages,
// with stand-in editor windows.
#include <process.h>

#include <atomic>
#include <cstring>

#include "common/link_names.h"
#include "common/text_rules.h"
#include "tests/wine/tree/tree_fixture.h"
#include "viewer/link/link.h"
#include "viewer/res/resource.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

using namespace treetest;

namespace {

// ExpectOneBox() compares this with the whole caption of a box, so a box with a changed title
// fails even if its text is right.
const char kCaption[] = "Sorakaneエラー";

class CommandsTest : public TreeTest {
 protected:
  // The main window's commands, as menus, accelerators and toolbar send them.
  void Command(int id) {
    SendMessageA(g_hMainWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
  }
  void Key(WPARAM key) {
    // Sent to the window procedure, the key bypasses the message queue, so no WM_CHAR and no
    // key-up follow it. What the tests see comes from WM_KEYDOWN alone.
    SendMessageA(g_hTree, WM_KEYDOWN, key, 0);
    Pump();
  }
  POINT LabelPoint(HTREEITEM item) {
    RECT r = {};
    // TRUE asks for the rectangle of the text only, so the centre lies on the label and not on the
    // image or the button. The control gives it only for an item whose ancestors are all expanded,
    // so callers open the branch first.
    EXPECT_TRUE(TreeView_GetItemRect(g_hTree, item, &r, TRUE));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A point of the item's row where the control's hit test gives flag.
  POINT PointWith(HTREEITEM item, UINT flag) {
    RECT r = {};
    EXPECT_TRUE(TreeView_GetItemRect(g_hTree, item, &r, TRUE));
    int y = (r.top + r.bottom) / 2;
    // The scan starts at the left edge of the window, not of the text, because the button and the
    // image lie left of the label. It ends at the right edge of the text, so the first matching x
    // wins and the space behind the label is not searched.
    for (int x = 0; x < r.right; ++x) {
      TVHITTESTINFO hit = {};
      hit.pt = POINT{x, y};
      if (TreeView_HitTest(g_hTree, &hit) == item && (hit.flags & flag)) return hit.pt;
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so a point still has to be
    // returned.
    ADD_FAILURE() << "no point with hit flag " << flag;
    return POINT{0, 0};
  }
  void Click(POINT p) {
    SendMessageA(g_hTree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(g_hTree, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    Pump();
  }
  // A file with a heading A (rank 1) > B (rank 2), a dummy, and C below it.
  Editor FileWithHeadings(const char* name, bool withFrame = false) {
    Editor e = NewEditor(withFrame);
    StartFile(name, e.id);
    // The number of dots is the rank. C has rank 3 right after D with rank 1, so a dummy fills
    // rank 2 and the branch becomes D > dummy > C.
    AddLines({"//.A", "//..B", "//.D", "//...C"});
    return e;
  }
  void ExpectOneBox(const char* text) {
    std::vector<SeenBox> boxes = TakeBoxes();
    // ASSERT_EQ leaves only this helper, not the calling test. It is still needed here: without
    // it, boxes[0] would be read from an empty vector when no box came up.
    ASSERT_EQ(boxes.size(), 1u) << "expected the box " << text;
    EXPECT_EQ(boxes[0].caption, kCaption);
    EXPECT_EQ(boxes[0].text, text);
  }
  void ExpectNoRequest(const Editor& e) {
    // A jump or a rebuild leaves two traces, the pending request and a key posted to the editor.
    // Both are checked, since one alone would already be half a request.
    EXPECT_STREQ(PendingRequest(), REQ_NOTHING);
    EXPECT_TRUE(KeysOf(e.wnd).empty());
  }
};

// The foreground window is a top-level one. For a framed editor the root is the frame, for a plain
// one it is the editor itself, so one comparison serves both.
HWND RootOf(HWND w) { return GetAncestor(w, GA_ROOT); }

TEST_F(CommandsTest, RebuildPostsTheStartKeyToTheSelectedFilesEditor) {
  // The setting counts function keys from 1, so 1 gives VK_F1, 3 gives VK_F1 + 2 = VK_F3 and 12
  // gives VK_F12. The two ends of the range catch a shift by one.
  for (int startKey : {1, 3, 12}) {
    SCOPED_TRACE(startKey);
    DeleteAllFiles();
    g_settings.startKey = startKey;
    // A second file is registered first, so that a command going to the first file instead of the
    // selected one would show up as a key in this editor.
    Editor other = NewEditor();
    StartFile("other.txt", other.id);
    Editor e = FileWithHeadings("a.txt");
    // Cleared after the files are filled, so that the request read below can only come from the
    // command.
    SetPendingRequest(REQ_NOTHING);
    TreeView_SelectItem(g_hTree, FindByText("B"));
    Command(IDM_REBUILD);
    EXPECT_STREQ(PendingRequest(), REQ_RESET);
    EXPECT_EQ(KeysOf(e.wnd), std::vector<WPARAM>{static_cast<WPARAM>(VK_F1 + startKey - 1)});
    EXPECT_TRUE(KeysOf(other.wnd).empty());
  }
}

TEST_F(CommandsTest, RebuildWithoutEditorOrSelectionShowsABox) {
  Command(IDM_REBUILD);
  ExpectOneBox("ファイルが登録されていません。\n秀丸エディタからSorakaneマクロを実行してファイルを登録してください。");

  Editor e = FileWithHeadings("a.txt");
  // The file node outlives its editor. The command then has a selected file but no window to post
  // to, which is a different box from the one for an empty tree.
  DestroyEditor(&e);
  TreeView_SelectItem(g_hTree, FindByText("A"));
  Command(IDM_REBUILD);
  ExpectOneBox("再構成対象の秀丸エディタがありません。");
  EXPECT_STREQ(PendingRequest(), REQ_NOTHING);
  EXPECT_TRUE(FindByText("A")) << "the file stays in the tree";
}

// One row of the jump test. The editor is expected in front exactly when the option is on and the
// jump was not made with Space: Space jumps as well but leaves the main window in front.
struct JumpCase {
  const char* name;
  enum { Enter, Space, ClickText, CtrlJ } how;
  bool option;     // activateEditorAfterJump
  bool withFrame;  // editor below a frame window
  bool editorInFront;
};

TEST_F(CommandsTest, JumpSetsTheRequestAndLeavesTheRightWindowInFront) {
  const JumpCase cases[] = {
      {"Enter, option on", JumpCase::Enter, true, false, true},
      {"Enter, option on, framed editor", JumpCase::Enter, true, true, true},
      {"Enter, option off", JumpCase::Enter, false, false, false},
      {"Ctrl+J, option on", JumpCase::CtrlJ, true, false, true},
      {"click on the text, option on", JumpCase::ClickText, true, true, true},
      {"click on the text, option off", JumpCase::ClickText, false, false, false},
      {"Space, option on", JumpCase::Space, true, false, false},
      {"Space, option on, framed editor", JumpCase::Space, true, true, false},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteAllFiles();
    g_settings.activateEditorAfterJump = c.option;
    Editor e = FileWithHeadings("a.txt", c.withFrame);
    HTREEITEM b = FindByText("B");
    TreeView_SelectItem(g_hTree, b);
    SetForegroundWindow(g_hMainWnd);
    SetPendingRequest(REQ_NOTHING);
    SetStatusText("old");
    switch (c.how) {
      case JumpCase::Enter: Key(VK_RETURN); break;
      case JumpCase::Space: Key(VK_SPACE); break;
      case JumpCase::CtrlJ: Command(IDM_JUMP); break;
      case JumpCase::ClickText:
        // The selection is moved off B so that the click itself has to select it. B was selected
        // just before, which opened A, so B still has a rectangle to click on.
        TreeView_SelectItem(g_hTree, FindByText("A"));
        Click(LabelPoint(b));
        break;
    }
    EXPECT_STREQ(PendingRequest(), REQ_MIDASHIJUMP);
    EXPECT_EQ(TreeView_GetSelection(g_hTree), b);
    // Exactly one key is expected. The selections the test makes itself must not post anything, or
    // a second key would appear here.
    EXPECT_EQ(KeysOf(e.wnd), std::vector<WPARAM>{VK_F1});
    EXPECT_EQ(StatusText(), "");
    HWND front = GetForegroundWindow();
    if (c.editorInFront)
      EXPECT_EQ(front, RootOf(e.wnd));
    else
      EXPECT_EQ(front, g_hMainWnd);
    // The editor asks for the path of the heading selected now.
    EXPECT_EQ(BuildHeadingPath(g_hTree, TreeView_GetSelection(g_hTree)), "//.A\\\\\\//..B");
  }
}

TEST_F(CommandsTest, JumpRestoresMinimisedEditorsAndFrames) {
  for (bool withFrame : {false, true}) {
    SCOPED_TRACE(withFrame);
    DeleteAllFiles();
    Editor e = FileWithHeadings("a.txt", withFrame);
    HWND top = RootOf(e.wnd);
    ShowWindow(top, SW_MINIMIZE);
    Pump();
    // Without this check the test would pass for a window that was never minimised.
    ASSERT_TRUE(IsIconic(top));
    TreeView_SelectItem(g_hTree, FindByText("B"));
    Key(VK_RETURN);
    EXPECT_FALSE(IsIconic(top));
    EXPECT_EQ(GetForegroundWindow(), top);
  }
}

TEST_F(CommandsTest, EnterOnFileNodeOrDummyOrNothing) {
  Editor e = FileWithHeadings("a.txt");
  SetForegroundWindow(g_hMainWnd);

  // A file node: its editor comes to the front, without a request.
  TreeView_SelectItem(g_hTree, FindFileNode(ReadDecimal(e.id.c_str())));
  // A known old text makes the clearing visible; an empty status line would prove nothing if it
  // had been empty before.
  SetStatusText("old");
  Key(VK_RETURN);
  EXPECT_EQ(GetForegroundWindow(), e.wnd);
  EXPECT_EQ(StatusText(), "");
  ExpectNoRequest(e);

  // A dummy heading: a note, nothing posted.
  SetForegroundWindow(g_hMainWnd);
  // D's only child is the dummy that stands for the skipped rank 2, with C below it.
  TreeView_SelectItem(g_hTree, TreeView_GetChild(g_hTree, FindByText("D")));
  ASSERT_TRUE(IsDummyHeading(g_hTree, TreeView_GetSelection(g_hTree)));
  Key(VK_RETURN);
  EXPECT_EQ(StatusText(), "注意：ダミーの空見出しです。");
  ExpectNoRequest(e);
  EXPECT_EQ(GetForegroundWindow(), g_hMainWnd);

  // An empty tree: no editor for Enter, no file for the start key.
  DeleteAllFiles();
  // With no file registered, Enter and the start key take separate paths and show different boxes,
  // so both are tried on the same empty tree.
  Key(VK_RETURN);
  ExpectOneBox("見出しジャンプ対象の秀丸エディタがありません。");
  g_settings.startKey = 3;
  Key(VK_F3);
  ExpectOneBox("対象のファイルがありません。");
}

TEST_F(CommandsTest, StartKeyInTheTreeActivatesTheEditor) {
  g_settings.startKey = 3;
  Editor e = FileWithHeadings("a.txt", true);
  TreeView_SelectItem(g_hTree, FindByText("C"));
  SetForegroundWindow(g_hMainWnd);
  Key(VK_F2);  // not the start key
  EXPECT_EQ(GetForegroundWindow(), g_hMainWnd);
  Key(VK_F3);
  EXPECT_EQ(GetForegroundWindow(), RootOf(e.wnd));
  ExpectNoRequest(e);

  // The file is still in the tree and C still belongs to it, yet the box is the same as for an
  // empty tree.
  DestroyEditor(&e);
  Key(VK_F3);
  ExpectOneBox("対象のファイルがありません。");
}

TEST_F(CommandsTest, ClicksOnImageAndButtonStartNoJump) {
  Editor e = FileWithHeadings("a.txt");
  HTREEITEM file = FindFileNode(ReadDecimal(e.id.c_str()));
  TreeView_Expand(g_hTree, file, TVE_EXPAND);
  HTREEITEM a = FindByText("A"), d = FindByText("D");
  // The selection is put on D, away from the item clicked next, so that a click on A's image that
  // selected A would be noticed.
  TreeView_SelectItem(g_hTree, d);
  SetForegroundWindow(g_hMainWnd);

  // The image: the editor comes to the front, the selection stays.
  Click(PointWith(a, TVHT_ONITEMICON));
  EXPECT_EQ(TreeView_GetSelection(g_hTree), d);
  EXPECT_EQ(GetForegroundWindow(), e.wnd);
  ExpectNoRequest(e);

  // The expand button: the control's own toggling, no jump.
  SetForegroundWindow(g_hMainWnd);
  Click(PointWith(a, TVHT_ONITEMBUTTON));
  EXPECT_TRUE(TreeView_GetItemState(g_hTree, a, TVIS_EXPANDED) & TVIS_EXPANDED);
  Click(PointWith(a, TVHT_ONITEMBUTTON));
  EXPECT_FALSE(TreeView_GetItemState(g_hTree, a, TVIS_EXPANDED) & TVIS_EXPANDED);
  ExpectNoRequest(e);
  EXPECT_EQ(GetForegroundWindow(), g_hMainWnd);

  // An image click on a file whose editor is gone.
  DestroyEditor(&e);
  Click(PointWith(a, TVHT_ONITEMICON));
  ExpectOneBox("対象のファイルがありません。");
}

// Outline with state of the three files, for the file moves.
TEST_F(CommandsTest, FileUpAndDownKeepEverythingAndMoveTheSelection) {
  Editor a = NewEditor(), b = NewEditor(), c = NewEditor();
  StartFile("A", a.id);
  AddLines({"//.a1"});
  StartFile("B", b.id);
  // b3 skips rank 2, so a dummy is placed between b1 and b3. The tree becomes b1 > (dummy > b3,
  // b2) and b1x > b2x, which gives the move a dummy and nested open branches to preserve.
  AddLines({"//.b1", "//...b3", "//..b2", "//.b1x", "//..b2x"});
  StartFile("C", c.id);
  AddLines({"//.c1"});
  HTREEITEM bNode = FindFileNode(ReadDecimal(b.id.c_str()));
  TreeView_Expand(g_hTree, bNode, TVE_EXPAND);
  TreeView_Expand(g_hTree, FindByText("b1"), TVE_EXPAND);
  TreeView_Expand(g_hTree, TreeView_GetChild(g_hTree, FindByText("b1")), TVE_EXPAND);
  TreeView_Expand(g_hTree, FindFileNode(ReadDecimal(a.id.c_str())), TVE_EXPAND);
  TreeView_SelectItem(g_hTree, FindByText("b2x"));

  // In the outline, # is followed by the rank (0 for a file), + marks an expanded item, * the
  // selected one and ~ a dummy. Node A has no + here although it was expanded above, because the
  // move collapses it.
  const std::string nodeA = "A(ID_" + a.id + ") #0\n  a1 #1\n";
  const std::string nodeC = "C(ID_" + c.id + ") #0\n  c1 #1\n";
  // Both nodes of a move end collapsed; the headings keep their states (b1x
  // was expanded to show the selected b2x).
  const std::string bHeadings = "  b1 #1 +\n    ~ #2 +\n      b3 #3\n    b2 #2\n  b1x #1 +\n    b2x #2";

  // Collapsing the node that holds the selection selects the node itself.
  SendMessageA(g_hTree, WM_TREE_FILEUP, 0, 0);
  EXPECT_EQ(Outline(true), "B(ID_" + b.id + ") #0 *\n" + bHeadings + "\n" + nodeA + nodeC);
  // Handles are compared, not texts: moving the other file around B keeps B's handle valid, while
  // deleting and inserting B again would not.
  EXPECT_EQ(FindFileNode(ReadDecimal(b.id.c_str())), bNode) << "file-up keeps the moved node";

  // B is still selected, so the command moves the same file back and the order goes from B, A, C
  // to A, B, C.
  Command(IDM_FILEDOWN);
  EXPECT_EQ(Outline(true), nodeA + "B(ID_" + b.id + ") #0 *\n" + bHeadings + "\n" + nodeC);

  // Nothing above the first, nothing below the last.
  TreeView_SelectItem(g_hTree, FindByText("a1"));
  // Taken after the selection, because selecting a1 opens its file and so changes the outline by
  // itself.
  std::string before = Outline(true);
  Command(IDM_FILEUP);
  EXPECT_EQ(Outline(true), before);
  TreeView_SelectItem(g_hTree, FindByText("c1"));
  before = Outline(true);
  ASSERT_TRUE(CarryOutExecute(CMD_FILEDOWN));
  EXPECT_EQ(Outline(true), before);
}

// Lists the names of the expanded items in tree order, each followed by a space. The cut at the
// bracket turns "F(ID_7)" into "F", so that expectations need no IDs. An expanded item below a
// closed one is listed too.
std::string ExpandedSet() {
  std::string s;
  for (const Node& n : ReadTree()) {
    if (n.expanded) s += n.text.substr(0, n.text.find('(')) + " ";
  }
  return s;
}

// The items the control itself shows (it gives rectangles only for those),
// and the items that the expanded marks say should be shown.
std::string ShownByControl() {
  std::string s;
  for (const Node& n : ReadTree()) {
    RECT r;
    if (TreeView_GetItemRect(g_hTree, n.handle, &r, TRUE)) s += n.text.substr(0, n.text.find('(')) + " ";
  }
  return s;
}
std::string ShownByMarks() {
  std::string s;
  // One flag per depth is enough because parents come before their children. If F is expanded,
  // open[1] is true; if h1 below it is closed, open[2] becomes false and h2 is left out, and so is
  // everything deeper until the next item of a lower depth sets the flags anew. With 32 entries
  // the depth may reach 30.
  std::vector<bool> open(32, true);  // open[d]: every ancestor down to depth d - 1 expanded
  for (const Node& n : ReadTree()) {
    if (open[n.depth]) s += n.text.substr(0, n.text.find('(')) + " ";
    open[n.depth + 1] = open[n.depth] && n.expanded;
  }
  return s;
}

TEST_F(CommandsTest, CollapseAndExpandActOnTheSelectedFileOnly) {
  Editor other = NewEditor(), e = NewEditor();
  StartFile("O", other.id);
  AddLines({"//.o1", "//..o2"});
  // The other file is opened by hand, so each expectation starts with "O o1 ". A command that
  // touched it would break that prefix.
  TreeView_Expand(g_hTree, FindFileNode(ReadDecimal(other.id.c_str())), TVE_EXPAND);
  TreeView_Expand(g_hTree, FindByText("o1"), TVE_EXPAND);
  StartFile("F", e.id);
  std::vector<std::string> lines;
  // Builds one chain h1 to h12, each a child of the one before: r = 3 gives "//...h3". The x
  // branch is a second, shorter one, so the depth has to apply to siblings and not just to the
  // selected path.
  for (int r = 1; r <= 12; ++r) lines.push_back("//" + std::string(r, '.') + "h" + std::to_string(r));
  lines.insert(lines.end(), {"//.x1", "//..x2", "//...x3"});
  AddLines(lines);
  HTREEITEM h5 = FindByText("h5");
  TreeView_SelectItem(g_hTree, h5);
  const std::string o = "O o1 ";

  // Expanding to n opens the items with a rank below n that have children. For 3 these are F (rank
  // 0), h1, h2, x1 and x2. 0 closes even the file, and h12 and x3 are never listed because they
  // have no children.
  const struct {
    const char* name;
    int command;
    std::string expanded;
  } cases[] = {
      {"Ctrl+E", IDM_EXPANDALL, "F h1 h2 h3 h4 h5 h6 h7 h8 h9 h10 h11 x1 x2 "},
      {"Ctrl+2", IDM_EXPAND2, "F h1 x1 "},
      {"Ctrl+0", IDM_EXPAND0, ""},
      {"Ctrl+3", IDM_EXPAND3, "F h1 h2 x1 x2 "},
      {"Ctrl+C", IDM_COLLAPSEALL, ""},
      {"Ctrl+1", IDM_EXPAND1, "F "},
      {"Ctrl+9", IDM_EXPAND9, "F h1 h2 h3 h4 h5 h6 h7 h8 x1 x2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Selecting h5 again opens F and h1 to h4, so every case starts with something open, and a
    // collapse has something to close.
    TreeView_SelectItem(g_hTree, h5);
    Command(c.command);
    EXPECT_EQ(ExpandedSet(), o + c.expanded);
    // The expanded marks can be right while the control still shows the old rows. Comparing both
    // catches a change of state that did not reach the layout.
    EXPECT_EQ(ShownByControl(), ShownByMarks());
  }
  TreeView_SelectItem(g_hTree, h5);
  Command(IDM_EXPANDALL);
  EXPECT_EQ(TreeView_GetSelection(g_hTree), h5) << "expand-all selects the heading again";
  ASSERT_TRUE(CarryOutExecute(CMD_ALLCOLLAPSE));
  EXPECT_EQ(ExpandedSet(), o);
  // The collapse before it moved the selection from h5 to its file node, and the expansion takes
  // its file from there.
  ASSERT_TRUE(CarryOutExecute(CMD_ALLEXPAND));
  EXPECT_EQ(ExpandedSet(), o + "F h1 h2 h3 h4 h5 h6 h7 h8 h9 h10 h11 x1 x2 ");
}

// A rebuild as the link service runs it for the editor e.
void Rebuild(const Editor& e, const std::vector<std::string>& lines) {
  SetOutlineFileId(e.id.c_str());
  BeginOutlineTransfer("F");
  StartOutlineFile();
  for (const std::string& l : lines) AddOutlineHeadline(l.c_str());
  EndOutlineTransfer();
}

TEST_F(CommandsTest, RebuildExpandUsesTheChosenDepthOnce) {
  const std::vector<std::string> lines = {"//.a", "//..b", "//...c", "//....d"};
  // The column once holds the expansion after the first rebuild that follows the command, after
  // the one after the next. With Shift+3 and auto depth 1 that is "F a b " and then "F ". At auto
  // depth 0 the chosen depth has no effect either.
  const struct {
    const char* name;
    int autoDepth;
    int command;
    std::string once;
    std::string after;
  } cases[] = {
      {"Shift+3, auto depth 1", 1, IDM_REBUILDEXPAND3, "F a b ", "F "},
      {"Shift+1, auto depth 2", 2, IDM_REBUILDEXPAND1, "F a ", "F a "},
      {"Shift+3, auto depth 0", 0, IDM_REBUILDEXPAND3, "", ""},
      {"Shift+0, auto depth 2", 2, IDM_REBUILDEXPAND0, "", "F a "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteAllFiles();
    g_settings.autoExpandDepth = c.autoDepth;
    Editor e = NewEditor();
    // The file has to be in the tree before the command can ask for its rebuild.
    Rebuild(e, lines);
    Command(c.command);
    EXPECT_STREQ(PendingRequest(), REQ_RESET);
    EXPECT_EQ(KeysOf(e.wnd), std::vector<WPARAM>{VK_F1});
    // The command only leaves a request and a key; the test then plays the editor's part and sends
    // the lines.
    Rebuild(e, lines);
    EXPECT_EQ(ExpandedSet(), c.once);
    // -1 means that no one-time depth is waiting. The rebuild has used it up, so the next one
    // falls back to the setting.
    EXPECT_EQ(OneShotExpandRank(), -1);
    Rebuild(e, lines);
    EXPECT_EQ(ExpandedSet(), c.after);
  }
}

TEST_F(CommandsTest, DeletingFiles) {
  Editor a = NewEditor(), b = NewEditor(), c = NewEditor(), d = NewEditor();
  // All four files have the same name and headings, so only the IDs in the outline can tell which
  // ones were deleted.
  for (Editor* e : {&a, &b, &c, &d}) {
    StartFile("f", e->id);
    AddLines({"//.h", "//..i"});
  }
  DestroyEditor(&a);
  DestroyEditor(&c);
  ASSERT_TRUE(CarryOutExecute(CMD_DELETEGHOSTFILE));
  EXPECT_EQ(Outline(), "f(ID_" + b.id + ") #0\n  h #1\n    i #2\nf(ID_" + d.id + ") #0\n  h #1\n    i #2\n");

  // The selected heading's file.
  TreeView_SelectItem(g_hTree, FindByText("i", 1));
  Command(IDM_DELETE);
  EXPECT_EQ(Outline(), "f(ID_" + b.id + ") #0\n  h #1\n    i #2\n");

  // By ID, as outside senders ask.
  SendMessageA(g_hMainWnd, WM_USER_DELETEFILE, static_cast<WPARAM>(ReadDecimal(d.id.c_str())), 0);
  EXPECT_EQ(Outline(), "f(ID_" + b.id + ") #0\n  h #1\n    i #2\n");
  SendMessageA(g_hMainWnd, WM_USER_DELETEFILE, static_cast<WPARAM>(ReadDecimal(b.id.c_str())), 0);
  EXPECT_EQ(Outline(), "");

  Command(IDM_DELETE);
  ExpectOneBox("項目が選択されていないかファイルが登録されていません。");

  // These files have IDs but no editor windows, and deleting everything must not depend on one.
  StartFile("x", "1");
  StartFile("y", "2");
  ASSERT_TRUE(CarryOutExecute(CMD_GLOBALDELETEFILE));
  EXPECT_EQ(Outline(), "");
}

// Watches for the context menu of this process and closes it with Escape.
struct MenuWatch {
  std::atomic<bool> seen{false};
  std::atomic<bool> stop{false};
  HANDLE thread = nullptr;
  static BOOL CALLBACK Find(HWND wnd, LPARAM lp) {
    char cls[16] = "";
    GetClassNameA(wnd, cls, sizeof cls);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    // "#32768" is the window class of menus. The process check leaves out menus of other programs
    // on the same desktop. Returning FALSE ends the enumeration at the first match, and a null
    // handle in the caller means none was found.
    if (pid == GetCurrentProcessId() && lstrcmpA(cls, "#32768") == 0 && IsWindowVisible(wnd)) {
      *reinterpret_cast<HWND*>(lp) = wnd;
      return FALSE;
    }
    return TRUE;
  }
  static unsigned __stdcall Run(void* p) {
    MenuWatch* w = static_cast<MenuWatch*>(p);
    // 250 rounds of 20 ms give a limit of about five seconds, cut short as soon as stop is set.
    for (int i = 0; i < 250 && !w->stop; ++i) {
      HWND menu = nullptr;
      EnumWindows(Find, reinterpret_cast<LPARAM>(&menu));
      if (menu) {
        w->seen = true;
        // Posted, so that the menu's own loop on the other thread picks it up and ends there.
        PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        return 0;
      }
      Sleep(20);
    }
    return 0;
  }
  MenuWatch() { thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Run, this, 0, nullptr)); }
  // The thread works on this object through a raw pointer, so it has to be over before the members
  // go away. Waiting on it again after a test has already waited is harmless.
  ~MenuWatch() {
    stop = true;
    if (thread) {
      WaitForSingleObject(thread, 10000);
      CloseHandle(thread);
    }
  }
};

TEST_F(CommandsTest, RightDoubleClickOpensTheContextMenu) {
  Editor e = FileWithHeadings("a.txt");
  TreeView_Expand(g_hTree, FindFileNode(ReadDecimal(e.id.c_str())), TVE_EXPAND);
  HTREEITEM a = FindByText("A"), d = FindByText("D");
  const struct {
    const char* name;
    bool onItem;
    HTREEITEM expect;
  } cases[] = {{"on a heading", true, d}, {"on empty space", false, a}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A is selected in both cases: a click on D must move the selection there, one on empty space
    // must leave it.
    TreeView_SelectItem(g_hTree, a);
    RECT client;
    GetClientRect(g_hTree, &client);
    POINT p = c.onItem ? LabelPoint(d) : POINT{client.right - 5, client.bottom - 5};
    bool seen;
    {
      MenuWatch watch;
      // The four messages follow the order of a real double click: down, up, double click, up.
      SendMessageA(g_hTree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
      SendMessageA(g_hTree, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
      SendMessageA(g_hTree, WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(p.x, p.y));
      SendMessageA(g_hTree, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
      Pump();
      // The result is read only after the thread has ended, so it cannot change any more. Setting
      // stop keeps a missing menu from costing the full five seconds.
      watch.stop = true;
      WaitForSingleObject(watch.thread, 10000);
      seen = watch.seen;
    }
    EXPECT_TRUE(seen) << "no context menu";
    EXPECT_EQ(TreeView_GetSelection(g_hTree), c.expect);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// Row of the first item in view, counted in display order.
int FirstVisibleRow() {
  HTREEITEM first = TreeView_GetFirstVisible(g_hTree);
  int row = 0;
  for (const Node& n : ReadTree()) {
    if (n.handle == first) return row;
    ++row;
  }
  return -1;
}

TEST_F(CommandsTest, PanDragScrollsByItemHeights) {
  // Panning is the one action that goes on while the viewer is busy, so both states have to give
  // the same numbers.
  for (bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "busy" : "idle");
    DeleteAllFiles();
    MoveWindow(g_hMainWnd, 0, 0, 200, 260, TRUE);
    StartFile("f", "1");
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) lines.push_back("//.heading " + std::to_string(i));
    AddLines(lines);
    TreeView_Expand(g_hTree, FindFileNode(1), TVE_EXPAND);
    TreeView_SelectItem(g_hTree, FindFileNode(1));
    // Starting at row 10 of the 61 leaves room to scroll both ways without hitting an end, which
    // would hide a wrong distance.
    SendMessageA(g_hTree, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
    Pump();
    SetBusy(busy);
    int h = TreeView_GetItemHeight(g_hTree);
    ASSERT_GT(h, 0);
    const LONG style = GetWindowLongA(g_hTree, GWL_STYLE);
    const int startPos = GetScrollPos(g_hTree, SB_VERT);
    ASSERT_EQ(startPos, 10);
    ASSERT_EQ(FirstVisibleRow(), 10);

    SendMessageA(g_hTree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 150));
    EXPECT_EQ(GetCapture(), g_hTree);
    EXPECT_TRUE(GetWindowLongA(g_hTree, GWL_STYLE) & TVS_NOTOOLTIPS) << "item tooltips stay off while dragging";
    EXPECT_EQ(GetCursor(), LoadCursorA(GetModuleHandleA(nullptr), "TV_CROSS_CUR"));
    // Up by three item heights (and a bit): three items further down.
    SendMessageA(g_hTree, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(60, 150 - 3 * h - h / 2));
    EXPECT_EQ(GetScrollPos(g_hTree, SB_VERT), startPos + 3);
    EXPECT_EQ(FirstVisibleRow(), startPos + 3) << "the view follows";
    // Down by two: two items up from the start.
    SendMessageA(g_hTree, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(60, 150 + 2 * h));
    EXPECT_EQ(GetScrollPos(g_hTree, SB_VERT), startPos - 2);
    EXPECT_EQ(FirstVisibleRow(), startPos - 2);
    // Another button held as well: the view does not follow.
    SendMessageA(g_hTree, WM_MOUSEMOVE, MK_RBUTTON | MK_SHIFT, MAKELPARAM(60, 150 - 5 * h));
    EXPECT_EQ(GetScrollPos(g_hTree, SB_VERT), startPos - 2);
    // Above the window: a huge unsigned coordinate, out of range.
    SendMessageA(g_hTree, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(60, -20));
    EXPECT_EQ(GetScrollPos(g_hTree, SB_VERT), startPos - 2);
    EXPECT_EQ(FirstVisibleRow(), startPos - 2);
    SendMessageA(g_hTree, WM_RBUTTONUP, 0, MAKELPARAM(60, 150));
    EXPECT_EQ(GetCapture(), nullptr);
    // The tooltip style set for the drag has to be taken off again, or the tree would stay without
    // item tooltips.
    EXPECT_EQ(GetWindowLongA(g_hTree, GWL_STYLE), style);
    EXPECT_TRUE(TakeBoxes().empty());
    SetBusy(false);
  }
}

TEST_F(CommandsTest, WhileBusyKeysClicksAndCommandsDoNothing) {
  Editor e = FileWithHeadings("a.txt");
  HTREEITEM file = FindFileNode(ReadDecimal(e.id.c_str()));
  TreeView_Expand(g_hTree, file, TVE_EXPAND);
  HTREEITEM a = FindByText("A"), d = FindByText("D");
  TreeView_SelectItem(g_hTree, a);
  // Both points are worked out before the viewer is busy, so the clicks below hit real targets and
  // their lack of effect means something.
  POINT label = LabelPoint(d), image = PointWith(d, TVHT_ONITEMICON);
  SetForegroundWindow(g_hMainWnd);
  const std::string before = Outline(true);
  SetBusy(true);
  Key(VK_RETURN);
  Key(VK_SPACE);
  Key(VK_F1);
  Key(VK_DOWN);
  // The link's command still reports success while busy; only the outline shows that the arrow key
  // was dropped.
  ASSERT_TRUE(CarryOutExecute(CMD_ARROWDOWN));
  Click(label);
  Click(image);
  {
    // If a menu did open, the watcher would close it, so the test fails with a message instead of
    // hanging.
    MenuWatch watch;
    SendMessageA(g_hTree, WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(label.x, label.y));
    SendMessageA(g_hTree, WM_RBUTTONUP, 0, MAKELPARAM(label.x, label.y));
    Pump();
    watch.stop = true;
    WaitForSingleObject(watch.thread, 10000);
    EXPECT_FALSE(watch.seen) << "a context menu while busy";
  }
  for (int cmd : {IDM_REBUILD, IDM_DELETE, IDM_JUMP, IDM_EXPANDALL, IDM_FILEDOWN, IDM_EXPAND2}) Command(cmd);
  EXPECT_EQ(Outline(true), before);
  ExpectNoRequest(e);
  EXPECT_EQ(GetForegroundWindow(), g_hMainWnd);
  EXPECT_TRUE(TakeBoxes().empty());

  // Idle again: the link's arrow key moves the selection (A is collapsed).
  SetBusy(false);
  // The same command that was dropped above now works, which shows that the busy state was the
  // reason. With A closed, the next row is D and not B.
  ASSERT_TRUE(CarryOutExecute(CMD_ARROWDOWN));
  EXPECT_EQ(TreeView_GetSelection(g_hTree), d);
}

}  // namespace
