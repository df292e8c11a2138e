// The test support against the real viewer: start in a folder of its own,
// DDE conversation, status bar and tree reading, message-box watching, stop.
#include <gtest/gtest.h>
#include <process.h>

#include <string>

#include "tests/wine/support/test_support.h"

namespace {

TEST(TestSupport, StartsTalksReadsAndStopsTheViewer) {
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  EXPECT_NE(viewer.tree(), nullptr);
  EXPECT_EQ(sktest::ReadStatusText(viewer.status()), "DDE初期化成功");
  EXPECT_TRUE(sktest::ReadRemoteTree(viewer.tree()).empty());

  sktest::DdeTestClient dde;
  ASSERT_TRUE(dde.ConnectViewer());
  bool ok = false;
  EXPECT_EQ(dde.Request("__Request__", CF_TEXT, &ok), "__NOTHING__");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(dde.PokeText("__NoSuchItem__", "x"));
  dde.Disconnect();

  EXPECT_TRUE(viewer.Stop());
  EXPECT_EQ(viewer.exitCode(), 0u);
  EXPECT_FALSE(sktest::CanConnect(sktest::kViewerService, sktest::kViewerTopic));
}

TEST(TestSupport, WatcherReadsAndClosesAMessageBoxOfThisProcess) {
  sktest::MessageBoxWatcher watcher(GetCurrentProcessId(), 5000);
  int pressed = MessageBoxA(nullptr, "本文のテキスト", "表題ソ", MB_OK);
  sktest::SeenBox seen = watcher.Wait();
  EXPECT_EQ(pressed, IDOK);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.caption, "表題ソ");
  EXPECT_EQ(seen.text, "本文のテキスト");
}

// A tree view owned by a thread of its own, so that reading it crosses
// threads as reading the viewer's tree crosses processes: between two of the
// reader's messages the owner handles the ones posted to it. Two nodes of
// kChildren items each; once, while the reader is inside the second node's
// items, a posted message replaces that node by a new one just like it (the
// new one goes in first, so that no item handle of the old one comes back).
class ChurningTree {
 public:
  static constexpr int kChildren = 50;
  static constexpr int kReplaceAtRead = 60;  // the 60th item read: inside the second node

  ChurningTree() {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Run, this, 0, &threadId_));
    WaitForSingleObject(ready_, 10000);
  }
  ~ChurningTree() {
    if (thread_) {
      PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
      WaitForSingleObject(thread_, 10000);
      CloseHandle(thread_);
    }
    CloseHandle(ready_);
  }
  HWND tree() const { return tree_; }
  LONG replaced() const { return replaced_; }

 private:
  static HTREEITEM Insert(HWND tree, HTREEITEM parent, const std::string& text) {
    TVINSERTSTRUCTA ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  static HTREEITEM AddNode(HWND tree, const std::string& name) {
    HTREEITEM node = Insert(tree, TVI_ROOT, name);
    for (int i = 0; i < kChildren; ++i) Insert(tree, node, name + std::to_string(i));
    return node;
  }
  static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    ChurningTree* self = reinterpret_cast<ChurningTree*>(GetPropA(wnd, "churn"));
    if (msg == TVM_GETITEMA && ++self->reads_ == kReplaceAtRead) PostMessageA(wnd, WM_APP, 0, 0);
    if (msg == WM_APP) {
      HTREEITEM fresh = AddNode(wnd, "B");
      CallWindowProcA(self->base_, wnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(self->second_));
      self->second_ = fresh;
      InterlockedIncrement(&self->replaced_);
      return 0;
    }
    return CallWindowProcA(self->base_, wnd, msg, wp, lp);
  }
  static unsigned __stdcall Run(void* arg) {
    ChurningTree* self = static_cast<ChurningTree*>(arg);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
    if (tree) {
      AddNode(tree, "A");
      self->second_ = AddNode(tree, "B");
      SetPropA(tree, "churn", self);
      self->base_ = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    }
    self->tree_ = tree;
    SetEvent(self->ready_);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    if (tree) {
      SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->base_));
      RemovePropA(tree, "churn");
      DestroyWindow(tree);
    }
    return 0;
  }

  HANDLE ready_ = nullptr;
  HANDLE thread_ = nullptr;
  unsigned threadId_ = 0;
  HWND tree_ = nullptr;
  WNDPROC base_ = nullptr;
  HTREEITEM second_ = nullptr;
  int reads_ = 0;
  LONG replaced_ = 0;
};

TEST(TestSupport, TreeReadWhileANodeIsReplacedIsWhole) {
  ChurningTree churn;
  ASSERT_NE(churn.tree(), nullptr);
  std::vector<sktest::TreeItemInfo> items = sktest::ReadRemoteTree(churn.tree());
  EXPECT_EQ(churn.replaced(), 1) << "the node was not replaced during the read";
  std::string expected = "A\n";
  for (int i = 0; i < ChurningTree::kChildren; ++i) expected += "  A" + std::to_string(i) + "\n";
  expected += "B\n";
  for (int i = 0; i < ChurningTree::kChildren; ++i) expected += "  B" + std::to_string(i) + "\n";
  EXPECT_EQ(sktest::FormatTree(items), expected);
}

}  // namespace
