// Live mode end to end: a resident bridge ("/lv") keeps the viewer in step
// with the TeraPad double while the test edits the document and moves the
// caret as a writer would. What reached the viewer is read from its tree and
// its transaction count; what the bridge did to TeraPad from the double's
// counts and its snapshot.
#include <gtest/gtest.h>
#include <windows.h>
#include <ddeml.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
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

constexpr char kErrorCaption[] = "SorakaneforTeraPadエラー";
constexpr char kNeeds073[] =
    "32,760バイトを超える文書のライブ表示にはTeraPad 0.73以降が必要です。\n"
    "(この版のTeraPadからは文書に手を加えずに全文を読めません)";
// How long an edit may take to reach the viewer before the test calls it
// lost: generous, so that a loaded machine cannot fail it. The mode's promise
// (1 s) is a speed goal, measured by bench/live beside its floor.
constexpr DWORD kChangeMs = 15000;
// Starting a bridge process and the first outline: no promise, just patience.
constexpr DWORD kStartMs = 20000;

std::string IdText(HWND wnd) { return std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(wnd))); }
std::string NodeText(const std::string& name, HWND wnd) { return name + "(ID_" + IdText(wnd) + ")"; }

std::string Describe(HWND wnd) {
  char cls[128] = "";
  if (wnd) GetClassNameA(wnd, cls, sizeof cls);
  DWORD pid = 0;
  if (wnd) GetWindowThreadProcessId(wnd, &pid);
  return std::string(wnd ? cls : "(none)") + " of process " + std::to_string(pid);
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// A resident bridge of the test's own, stopped by its own handle if a test
// leaves it running.
class LiveBridge {
 public:
  ~LiveBridge() {
    if (pi_.hProcess) {
      if (!Ended()) {
        TerminateProcess(pi_.hProcess, 99);
        WaitForSingleObject(pi_.hProcess, 5000);
      }
      CloseHandle(pi_.hThread);
      CloseHandle(pi_.hProcess);
    }
  }
  bool Start(const std::string& arguments) {
    const std::string program = sktest::ModuleDir() + "\\Tobikane.exe";
    std::string commandLine = "\"" + program + "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    return CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          &pi_) != 0;
  }
  bool Ended() const { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }
  bool WaitEnded(DWORD ms) const {
    return sktest::WaitUntil([this] { return Ended(); }, ms);
  }
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (pi_.hProcess) GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION pi_ = {};
};

class LiveMode : public e2e::ViewerSuite {
 protected:
  void SetUp() override {
    ShowWindow(viewer_ ? viewer_->mainWindow() : nullptr, SW_RESTORE);
    ViewerSuite::SetUp();
  }

  std::string TreeText() const { return e2e::TreeText(tree()); }
  std::string Selected() const { return e2e::SelectedText(tree()); }

  // The double on a document of its own, with the test's mirror of its text.
  ::testing::AssertionResult StartDouble(const char* program, const std::string& name, const std::string& text,
                                         const std::string& options = "") {
    const std::string file = docs_.File(name);
    if (!e2e::WriteFileBytes(file, text)) return ::testing::AssertionFailure() << "cannot write " << file;
    if (!tp_.Start(program, options + " \"/doc:" + file + "\"")) return ::testing::AssertionFailure() << tp_.error();
    text_ = text;
    tp_.Query(TPD_Q_RESET);
    return ::testing::AssertionSuccess();
  }

  // An edit as the writer makes it: the bytes from..to replaced by what.
  void Edit(size_t from, size_t to, const std::string& what) {
    SendMessageA(tp_.editor(), EM_SETSEL, from, to);
    SendMessageA(tp_.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(what.c_str()));
    text_.replace(from, to - from, what);
    tp_.Query(TPD_Q_TAKE_SNAPSHOT);
  }
  void Caret(size_t at) { SendMessageA(tp_.editor(), EM_SETSEL, at, at); }
  size_t Offset(const std::string& part) const { return text_.find(part); }

  std::string Node() const { return NodeText(name_, tp_.mainWindow()); }

  // The outline and the selection as the test expects them, waited for.
  ::testing::AssertionResult WaitFor(const std::string& outline, const std::string& selected, DWORD ms) {
    const bool ok = sktest::WaitUntil([&] { return TreeText() == Node() + "\n" + outline && Selected() == selected; }, ms);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after " << ms << " ms the tree is\n"
                                         << TreeText() << "with \"" << Selected() << "\" selected";
  }

  // The viewer's count part (the static child of its status bar).
  std::string CountPart() {
    HWND status = FindWindowExA(viewerMain(), nullptr, STATUSCLASSNAMEA, nullptr);
    HWND part = status ? FindWindowExA(status, nullptr, "Static", nullptr) : nullptr;
    if (!part) return "no part";
    if (!IsWindowVisible(part)) return "hidden";
    char text[512] = "";
    SendMessageA(part, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::vector<HTREEITEM> ItemHandles() {
    std::vector<HTREEITEM> handles;
    for (const sktest::TreeItemInfo& i : sktest::ReadRemoteTree(tree())) handles.push_back(i.handle);
    return handles;
  }

  long LinkCount() {
    sktest::DdeTestClient dde;
    if (!dde.ConnectViewer()) return -1;
    return std::stol("0" + dde.Request(ITEM_LINKCOUNT));
  }

  // The bridge has looked at the signs at least n more times than now (each
  // look asks where the last line starts).
  bool WaitForLooks(long n, DWORD ms) {
    const long now = tp_.Query(TPD_Q_LINEINDEX);
    return sktest::WaitUntil([&] { return tp_.Query(TPD_Q_LINEINDEX) >= now + n; }, ms);
  }

  // The bridge never touched the document: no deletion, no undo, the text as
  // the test's own edits left it.
  void ExpectDocumentUntouched() {
    EXPECT_EQ(tp_.Query(TPD_Q_CLEAR), 0);
    EXPECT_EQ(tp_.Query(TPD_Q_UNDO), 0);
    EXPECT_EQ(tp_.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
    EXPECT_EQ(static_cast<size_t>(tp_.Query(TPD_Q_TEXT_LENGTH)), text_.size());
  }

  void StopBySecondRun(LiveBridge& live) {
    BridgeRun second = RunBridgeProcess("/lv " + WindowOption(tp_.mainWindow()), false);
    EXPECT_TRUE(second.exited && second.exitCode == 0 && !second.box.found) << second.Describe();
    EXPECT_TRUE(live.WaitEnded(10000)) << "the running bridge did not end";
    EXPECT_EQ(live.ExitCode(), 0u);
  }

  e2e::TempFolder docs_{"sk_live"};
  tpdouble::DoubleProcess tp_;
  std::string text_;
  std::string name_ = "live.txt";
};

const std::vector<std::string> kDoc = {"前書き", "//.一", "本文一", "//..二", "本文二", "//.三", "本文三"};

TEST_F(LiveMode, FollowsHeadingEditsAndTheCaretThenEndsOnASecondRun) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  Caret(Offset("本文二"));
  // The writer works in TeraPad: it is the foreground window throughout.
  SetForegroundWindow(tp_.mainWindow());
  ASSERT_TRUE(sktest::WaitUntil([&] { return GetForegroundWindow() == tp_.mainWindow(); }, 5000))
      << Describe(GetForegroundWindow());
  const HWND foreground = GetForegroundWindow();

  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", "二", kStartMs));

  // A heading added: below 本文二, the caret after it, so it is selected too.
  const size_t added = Offset("本文二") + std::string("本文二").size();
  Edit(added, added, "\r\n//..追加");
  EXPECT_TRUE(WaitFor("  一\n    二\n    追加\n  三\n", "追加", kChangeMs));

  // A heading removed, its line and all.
  const size_t two = Offset("//..二");
  Edit(two, two + std::string("//..二\r\n").size(), "");
  EXPECT_TRUE(WaitFor("  一\n    追加\n  三\n", "一", kChangeMs));

  // A renamed heading and a changed rank.
  const size_t three = Offset("//.三");
  Edit(three, three + std::string("//.三").size(), "//..参");
  EXPECT_TRUE(WaitFor("  一\n    追加\n    参\n", "参", kChangeMs));

  // The caret moved into other sections: the preamble is the file itself.
  struct Move {
    const char* at;
    const char* selected;
  };
  const Move moves[] = {{"本文一", "一"}, {"//..追加", "追加"}, {"本文三", "参"}, {"前書き", ""}, {"本文一", "一"}};
  for (const Move& m : moves) {
    Caret(Offset(m.at));
    EXPECT_TRUE(WaitFor("  一\n    追加\n    参\n", m.selected == std::string() ? Node() : m.selected, kChangeMs))
        << m.at;
  }

  ExpectDocumentUntouched();
  EXPECT_EQ(GetForegroundWindow(), foreground) << "the foreground window is now " << Describe(GetForegroundWindow());
  EXPECT_FALSE(live.Ended());
  StopBySecondRun(live);
}

constexpr WORD kDeleteCommand = 401;  // 削除: the selected file

// The file node under live mode, as the tree shows it.
bool FileNodeMarked(HWND tree, const std::string& node) {
  for (const sktest::TreeItemInfo& item : sktest::ReadRemoteTree(tree)) {
    if (item.depth == 0 && item.text == node) return item.bold;
  }
  return false;
}

TEST_F(LiveMode, ViewerSaysWhenLiveModeBeginsAndEndsAndMarksTheFileMeanwhile) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  const std::string began = "注意：ライブ表示を開始しました（" + name_ + "）";
  const std::string ended = "注意：ライブ表示を終了しました（" + name_ + "）";
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", Node(), kStartMs));
  EXPECT_TRUE(sktest::WaitUntil([&] { return sktest::ReadStatusText(viewer_->status()) == began; }, 10000))
      << sktest::ReadStatusText(viewer_->status());
  EXPECT_TRUE(FileNodeMarked(tree(), Node()));
  // A live rebuild keeps the note and the mark.
  Edit(0, 0, "//.零\r\n");
  ASSERT_TRUE(WaitFor("  零\n  一\n    二\n  三\n", "零", 10000));
  EXPECT_EQ(sktest::ReadStatusText(viewer_->status()), began);
  EXPECT_TRUE(FileNodeMarked(tree(), Node()));
  // A file move copies the node: the copy carries the mark.
  {
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    dde.ExecuteText(CMD_FILEDOWN);
  }
  EXPECT_TRUE(sktest::WaitUntil([&] { return FileNodeMarked(tree(), Node()); }, 5000));
  StopBySecondRun(live);
  EXPECT_TRUE(sktest::WaitUntil([&] { return sktest::ReadStatusText(viewer_->status()) == ended; }, 10000))
      << sktest::ReadStatusText(viewer_->status());
  EXPECT_FALSE(FileNodeMarked(tree(), Node()));
}

TEST_F(LiveMode, DeletingTheFileInTheViewerEndsLiveMode) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  const std::string began = "注意：ライブ表示を開始しました（" + name_ + "）";
  const std::string ended = "注意：ライブ表示を終了しました（" + name_ + "）";
  // Each way a writer deletes a file: the delete command on the selected
  // file, and the window message outside senders use.
  struct Way {
    const char* what;
    std::function<void()> act;
  };
  const Way ways[] = {
      {"delete command", [&] {
         for (const sktest::TreeItemInfo& item : sktest::ReadRemoteTree(tree())) {
           if (item.depth == 0 && item.text == Node())
             SendMessageA(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item.handle));
         }
         SendMessageA(viewer_->mainWindow(), WM_COMMAND, MAKEWPARAM(kDeleteCommand, 0), 0);
       }},
      {"WM_USER+3", [&] { SendMessageA(viewer_->mainWindow(), WM_USER + 3, reinterpret_cast<WPARAM>(tp_.mainWindow()), 0); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    LiveBridge live;
    ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
    ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", Node(), kStartMs));
    ASSERT_TRUE(sktest::WaitUntil([&] { return sktest::ReadStatusText(viewer_->status()) == began; }, 10000));
    w.act();
    EXPECT_TRUE(live.WaitEnded(10000)) << "the bridge kept running for a deleted file";
    EXPECT_EQ(live.ExitCode(), 0u);
    EXPECT_EQ(sktest::ReadStatusText(viewer_->status()), ended);
    EXPECT_EQ(TreeText(), "") << "the outline came back";
  }
}

// What another process sees of the viewer at any moment: the tree's first
// visible row, the expanded state of every file node and the status text,
// sampled a few milliseconds apart on a thread of its own until stopped.
class ViewSampler {
 public:
  ViewSampler(HWND tree, HWND status) : tree_(tree), status_(status), thread_([this] { Run(); }) {}
  ~ViewSampler() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Faults seen, each once with its first sample, and the number of samples.
  std::vector<std::string> Faults() {
    std::lock_guard<std::mutex> lock(mutex_);
    return faults_;
  }
  long Samples() const { return samples_; }

 private:
  struct View {
    HTREEITEM top = nullptr;
    std::vector<std::pair<HTREEITEM, bool>> files;
  };
  View Read() const {
    View v;
    v.top = reinterpret_cast<HTREEITEM>(SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
    for (HTREEITEM f = reinterpret_cast<HTREEITEM>(SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0)); f;
         f = reinterpret_cast<HTREEITEM>(SendMessageA(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(f)))) {
      const LRESULT state = SendMessageA(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(f), TVIS_EXPANDED);
      v.files.emplace_back(f, (state & TVIS_EXPANDED) != 0);
    }
    return v;
  }
  void Fault(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& f : faults_)
      if (f.compare(0, what.size(), what) == 0) return;
    faults_.push_back(what + " (sample " + std::to_string(samples_) + ")");
  }
  void Run() {
    const View first = Read();
    while (!stop_) {
      const View v = Read();
      ++samples_;
      if (v.top != first.top) Fault("the first visible row changed");
      if (v.files != first.files) Fault("a file node changed or opened or closed");
      if (sktest::ReadStatusText(status_) == "再構成中") Fault("the status line read 再構成中");
      Sleep(3);
    }
  }
  HWND tree_;
  HWND status_;
  std::atomic<bool> stop_{false};
  std::atomic<long> samples_{0};
  std::mutex mutex_;
  std::vector<std::string> faults_;
  std::thread thread_;
};

// Live rebuilds seen from another process while they run: headings added
// (above the first visible row too), removed and renamed, with the tree
// scrolled to a late chapter, a branch opened by hand and a second file in
// the tree. The first visible row is the same item throughout (an edit above
// it shifts the rows by one, not the view), no file node opens or closes,
// and the status line never reads 再構成中. The bridge runs with "/nj": the
// selection that follows the caret to an edit out of view would scroll to
// it, which is that feature and not the rebuild's doing.
TEST_F(LiveMode, RebuildsChangeNothingTheWriterSeesButTheirResult) {
  std::vector<std::string> lines = {"前書き"};
  for (int c = 1; c <= 30; ++c) {
    lines.push_back("//.章" + std::to_string(c));
    lines.push_back("本文");
    lines.push_back("//..節" + std::to_string(c) + "の一");
    lines.push_back("本文");
  }
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(lines)));
  // Another file, opened.
  {
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    dde.PokeText(ITEM_FILENAME, "other.txt");
    dde.PokeText(ITEM_HIDEHANDLE, "4242");
    dde.PokeText(ITEM_RESETSTART, "");
    dde.PokeText(ITEM_HEADLINE, "//.他");
    dde.PokeText(ITEM_RESETEND, "");
  }
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv /nj " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(sktest::WaitUntil([&] { return TreeText().find("  章30\n    節30の一\n") != std::string::npos; }, kStartMs))
      << TreeText();
  // The writer opens both files and chapter 20 and scrolls to chapter 18.
  HTREEITEM top = nullptr;
  for (const sktest::TreeItemInfo& item : sktest::ReadRemoteTree(tree())) {
    if (item.depth == 0 || item.text == "章20")
      SendMessageA(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item.handle));
    if (item.text == "章18") top = item.handle;
  }
  ASSERT_NE(top, nullptr);
  SendMessageA(tree(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(top));
  ASSERT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)), top);
  ASSERT_TRUE(WaitForLooks(2, 5000));

  ViewSampler sampler(tree(), viewer_->status());
  struct Step {
    const char* what;
    std::string from, to;  // the text replaced and its replacement
    std::string expect;    // a piece of the outline that shows the step landed
  };
  const Step steps[] = {
      {"added above the top row", "//.章3\r\n", "//.章3\r\n//..追加\r\n", "  章3\n    追加\n"},
      {"added below", "//.章25\r\n", "//.章25\r\n//..下に追加\r\n", "  章25\n    下に追加\n"},
      {"renamed above", "//..節5の一", "//..節5の改", "  章5\n    節5の改\n"},
      {"removed above", "//..節2の一\r\n", "", "  章2\n  章3\n"},
      {"renamed in view", "//..節20の一", "//..節20の改", "  章20\n    節20の改\n"},
      {"chapter added above", "//.章4\r\n", "//.新章\r\n//.章4\r\n", "  新章\n  章4\n"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    const size_t at = Offset(st.from);
    ASSERT_NE(at, std::string::npos);
    Edit(at, at + st.from.size(), st.to);
    EXPECT_TRUE(sktest::WaitUntil([&] { return TreeText().find(st.expect) != std::string::npos; }, kChangeMs))
        << TreeText();
  }
  ASSERT_TRUE(WaitForLooks(2, 5000));
  sampler.Stop();
  EXPECT_GT(sampler.Samples(), 100);
  for (const std::string& f : sampler.Faults()) ADD_FAILURE() << f;
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)), top);
  bool twentyOpen = false;
  for (const sktest::TreeItemInfo& item : sktest::ReadRemoteTree(tree())) {
    if (item.text == "章20") twentyOpen = item.expanded;
  }
  EXPECT_TRUE(twentyOpen) << "the branch opened by hand was closed";
  StopBySecondRun(live);
}

// Body-only edits change no heading: no rebuild goes out (the tree keeps its
// very items), only the section lengths, and the count part of the status
// line follows; a caret move inside the section counts the same and sends
// nothing.
TEST_F(LiveMode, IdleSendsNothingAndBodyOnlyEditsSendTheirLengthsOnly) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  Caret(Offset("本文二"));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", "二", kStartMs));
  ASSERT_TRUE(sktest::WaitUntil([&] { return CountPart() == "二　3字　1枚"; }, kChangeMs)) << CountPart();
  const std::vector<HTREEITEM> items = ItemHandles();
  ASSERT_TRUE(WaitForLooks(2, 5000));
  const long before = LinkCount();
  ASSERT_GT(before, 0);

  // Nothing changes: the bridge keeps looking, and reads nothing.
  tp_.Query(TPD_Q_RESET);
  ASSERT_TRUE(WaitForLooks(6, 10000)) << "the bridge stopped looking";
  EXPECT_EQ(tp_.Query(TPD_Q_TRANSFER) + tp_.Query(TPD_Q_GETTEXT), 0) << "text read with nothing changed";
  EXPECT_EQ(LinkCount(), before + 1) << "only this count request reached the viewer";

  // Body text typed and deleted (本文二 becomes 本追記です文二, then loses
  // 本): the counts follow.
  const size_t body = Offset("本文二");
  Edit(body + 2, body + 2, "追記です");
  EXPECT_TRUE(sktest::WaitUntil([&] { return CountPart() == "二　7字　1枚"; }, kChangeMs)) << CountPart();
  Edit(body, body + 2, "");
  EXPECT_TRUE(sktest::WaitUntil([&] { return CountPart() == "二　6字　1枚"; }, kChangeMs)) << CountPart();
  // 16 more characters: the section's body now takes two rows, still one sheet.
  Edit(body, body, "あいうえおかきくけこさしすせそた");
  EXPECT_TRUE(sktest::WaitUntil([&] { return CountPart() == "二　22字　1枚"; }, kChangeMs)) << CountPart();

  // The caret moved inside the section: read, counted, nothing sent.
  ASSERT_TRUE(WaitForLooks(6, 10000));
  const long counted = LinkCount();
  const long reads = tp_.Query(TPD_Q_TRANSFER);
  Caret(body + 4);
  ASSERT_TRUE(sktest::WaitUntil([&] { return tp_.Query(TPD_Q_TRANSFER) > reads; }, 5000));
  ASSERT_TRUE(WaitForLooks(6, 10000));  // past the once-a-second bound
  EXPECT_EQ(LinkCount(), counted + 1) << "only this count request reached the viewer";

  EXPECT_EQ(TreeText(), Node() + "\n  一\n    二\n  三\n");
  EXPECT_EQ(ItemHandles(), items) << "no rebuild: the tree keeps its items";
  ExpectDocumentUntouched();
  StopBySecondRun(live);
}

TEST_F(LiveMode, WithoutFollowUpSelectionTheOutlineAloneIsKept) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  Caret(Offset("本文二"));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv /nj " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", Node(), kStartMs));
  ASSERT_TRUE(WaitForLooks(2, 5000));
  const long before = LinkCount();
  const long reads = tp_.Query(TPD_Q_TRANSFER);
  Caret(Offset("本文三"));
  ASSERT_TRUE(sktest::WaitUntil([&] { return tp_.Query(TPD_Q_TRANSFER) > reads; }, 5000));
  ASSERT_TRUE(WaitForLooks(2, 5000));
  EXPECT_EQ(LinkCount(), before + 1) << "a caret move reached the viewer";
  EXPECT_EQ(Selected(), Node());
  const size_t end = Offset("本文三") + std::string("本文三").size();
  Edit(end, end, "\r\n//..四");
  EXPECT_TRUE(WaitFor("  一\n    二\n  三\n    四\n", Node(), kChangeMs));
  StopBySecondRun(live);
}

// The live outline and "/jm" choose the heading at the caret by one rule: on a
// document with every kind of line end, at each caret place, the heading
// that live mode selected stays selected after a "/jm" (above the first
// heading live mode selects the file and "/jm" finds nothing to select).
TEST_F(LiveMode, SelectsTheHeadingThatTheCurrentHeadingSelectionSelects) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_,
                          "前書き\r\n//.一\r\n本文一\n//..二\r本文二\r\n//.三\n本文三"));
  Caret(Offset("本文一"));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", "一", kStartMs));
  struct Place {
    const char* caret;
    std::string heading;  // what both select
  };
  const Place places[] = {{"本文二", "二"}, {"//..二", "二"}, {"本文三", "三"}, {"本文一", "一"}, {"前書き", Node()}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.caret);
    Caret(Offset(p.caret));
    ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", p.heading, kChangeMs));
    BridgeRun jm = RunBridgeProcess("/jm " + WindowOption(tp_.mainWindow()), false);
    ASSERT_TRUE(jm.exited && jm.exitCode == 0 && !jm.box.found) << jm.Describe();
    if (p.heading != Node()) {
      EXPECT_EQ(Selected(), p.heading) << "/jm chose another heading than live mode";
    }
  }
  StopBySecondRun(live);
}

TEST_F(LiveMode, DocumentSavedUnderANewNameIsShownByItAtTheNextRebuild) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", Node(), kStartMs));
  HWND path = FindWindowExA(tp_.mainWindow(), nullptr, "TEdit", nullptr);
  ASSERT_NE(path, nullptr);
  SendMessageA(path, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\原稿\\改題.txt"));
  Edit(0, 0, "//.序\r\n");
  name_ = "改題.txt";
  EXPECT_TRUE(WaitFor("  序\n  一\n    二\n  三\n", "序", kChangeMs));
  StopBySecondRun(live);
}

TEST_F(LiveMode, MinimisedViewerStaysMinimisedAndOpenedBranchesStayOpen) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  Caret(Offset("本文三"));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", "三", kStartMs));

  // The user opens 一 (the configured depth 0 leaves it closed) and
  // minimises the viewer.
  for (const sktest::TreeItemInfo& item : sktest::ReadRemoteTree(tree())) {
    if (item.text == "一") SendMessageA(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item.handle));
  }
  ShowWindow(viewer_->mainWindow(), SW_MINIMIZE);
  ASSERT_TRUE(sktest::WaitUntil([&] { return IsIconic(viewer_->mainWindow()) != 0; }, 5000));

  const size_t end = Offset("本文三") + std::string("本文三").size();
  Edit(end, end, "\r\n//..四");
  EXPECT_TRUE(WaitFor("  一\n    二\n  三\n    四\n", "四", kChangeMs));
  Caret(Offset("本文一"));
  EXPECT_TRUE(WaitFor("  一\n    二\n  三\n    四\n", "一", kChangeMs));
  EXPECT_TRUE(IsIconic(viewer_->mainWindow())) << "the viewer was restored";
  bool oneOpen = false;
  for (const sktest::TreeItemInfo& item : sktest::ReadRemoteTree(tree())) {
    if (item.text == "一") oneOpen = item.expanded;
  }
  EXPECT_TRUE(oneOpen) << "the live rebuild closed what the user opened";
  ShowWindow(viewer_->mainWindow(), SW_RESTORE);
  StopBySecondRun(live);
}

TEST_F(LiveMode, EditInTheLastLineThatLeavesTheCaretIsSeenByTheLengthLook) {
  // Delete pressed inside the last line moves neither the caret nor the last
  // line's start: only the text length, which is looked at less often, shows it.
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, "本文\r\n//.終章です"));
  const size_t heading = Offset("//.終章です");
  Caret(heading + 5);
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  終章です\n", "終章です", kStartMs));
  SendMessageA(tp_.editor(), EM_SETSEL, heading + 5, heading + 7);  // "章" selected, as Delete's reach
  SendMessageA(tp_.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
  SendMessageA(tp_.editor(), EM_SETSEL, heading + 5, heading + 5);
  text_.erase(heading + 5, 2);
  tp_.Query(TPD_Q_TAKE_SNAPSHOT);
  // Twenty looks at most, a quarter of a second apart, and the usual bound.
  EXPECT_TRUE(WaitFor("  終です\n", "終です", 20 * 250 + kChangeMs));
  ExpectDocumentUntouched();
  StopBySecondRun(live);
}

// A TeraPad that announces its edits as win events (as a standard edit with
// the system caret does on Windows) is looked at as soon as it announces one,
// not when the budget's pause ends. The document is long and every pane
// query walks it, so that with the writer elsewhere (the viewer in front, no
// input) the looks are seconds apart; a change made just after one look is
// in the viewer within half that spacing.
TEST_F(LiveMode, AnnouncedChangeIsLookedAtBeforeThePauseEnds) {
  std::string text = Lines({"//.一", "本文"});
  while (text.size() < (6u << 20)) text += "　長い原稿の本文が続きます。まだ続きます。\r\n";
  text += "//.終\r\n";
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, text, "/editcost /announce"));
  Caret(text.size());
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n  終\n", "終", kStartMs));
  SetForegroundWindow(viewer_->mainWindow());
  ASSERT_TRUE(sktest::WaitUntil([&] { return GetForegroundWindow() == viewer_->mainWindow(); }, 5000))
      << Describe(GetForegroundWindow());

  // The moment of the next look (each asks where the last line starts).
  auto nextLook = [&](DWORD limitMs) {
    const long looks = tp_.Query(TPD_Q_LINEINDEX);
    return sktest::WaitUntil([&] { return tp_.Query(TPD_Q_LINEINDEX) > looks; }, limitMs) ? GetTickCount() : 0;
  };
  // The pace without announcements: two looks apart, after one has passed
  // (the first outline's looks come at the working pace).
  ASSERT_NE(nextLook(30000), 0u);
  const DWORD first = nextLook(30000);
  ASSERT_NE(first, 0u);
  const DWORD second = nextLook(30000);
  ASSERT_NE(second, 0u);
  const DWORD spacing = second - first;
  ASSERT_GE(spacing, 2000u) << "the looks are not far enough apart to tell an early one";

  // Just after a look: unannounced, the change would wait a whole spacing.
  ASSERT_NE(nextLook(30000), 0u);
  Edit(0, 0, "//.早\r\n");  // the caret after it, in 一
  EXPECT_TRUE(WaitFor("  早\n  一\n  終\n", "一", spacing / 2)) << "looks " << spacing << " ms apart";
  ExpectDocumentUntouched();
  StopBySecondRun(live);
}

// Typing over text keeps the length and every line where it was: only the
// caret moves, which live mode follows from its last copy of the text. Once
// the caret rests, one read finds what was typed over.
TEST_F(LiveMode, HeadingTypedOverInPlaceIsSeenOnceTheCaretRests) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  Caret(Offset("本文一"));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", "一", kStartMs));
  const size_t two = Offset("//..二") + std::string("//..").size();
  Edit(two, two + std::string("二").size(), "弐");  // the same two bytes; the caret after them
  EXPECT_TRUE(WaitFor("  一\n    弐\n  三\n", "弐", kChangeMs));
  ExpectDocumentUntouched();
  StopBySecondRun(live);
}

TEST_F(LiveMode, HungTeraPadDoesNotHangTheBridge) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", Node(), kStartMs));
  PostMessageA(tp_.mainWindow(), TPD_HANG, 20000, 0);
  ASSERT_TRUE(sktest::WaitUntil([&] {
    DWORD_PTR r = 0;
    return !SendMessageTimeoutA(tp_.mainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 100, &r);
  }, 5000)) << "the double did not hang";
  // The toggle is heard while TeraPad still answers nothing.
  BridgeRun second = RunBridgeProcess("/lv " + WindowOption(tp_.mainWindow()), false);
  EXPECT_TRUE(second.exited && second.exitCode == 0) << second.Describe();
  EXPECT_TRUE(live.WaitEnded(15000));
  EXPECT_EQ(live.ExitCode(), 0u);
  DWORD_PTR r = 0;
  EXPECT_FALSE(SendMessageTimeoutA(tp_.mainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 100, &r))
      << "the double answered again before the bridge ended";
}

TEST_F(LiveMode, EndsWhenItsTeraPadCloses) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", Node(), kStartMs));
  EXPECT_TRUE(tp_.Stop());
  EXPECT_TRUE(live.WaitEnded(10000)) << "the bridge outlived its TeraPad";
  EXPECT_EQ(live.ExitCode(), 0u);
}

TEST_F(LiveMode, OneBridgePerTeraPadWindow) {
  // A second window has a bridge of its own: ending one leaves the other.
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  tpdouble::DoubleProcess other;
  const std::string otherFile = docs_.File("other.txt");
  ASSERT_TRUE(e2e::WriteFileBytes(otherFile, Lines({"//.他", "本文"})));
  ASSERT_TRUE(other.Start(tpdouble::kDouble073, "\"/doc:" + otherFile + "\""));
  LiveBridge first, second;
  ASSERT_TRUE(first.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(second.Start("/lv " + WindowOption(other.mainWindow())));
  const std::string both = Node() + "\n  一\n    二\n  三\n" + NodeText("other.txt", other.mainWindow()) + "\n  他\n";
  const std::string bothOther = NodeText("other.txt", other.mainWindow()) + "\n  他\n" + Node() + "\n  一\n    二\n  三\n";
  ASSERT_TRUE(sktest::WaitUntil([&] { return TreeText() == both || TreeText() == bothOther; }, kStartMs)) << TreeText();
  StopBySecondRun(first);
  EXPECT_FALSE(second.Ended());
  SendMessageA(other.editor(), EM_SETSEL, 0, 0);
  SendMessageA(other.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("//.新\r\n"));
  EXPECT_TRUE(sktest::WaitUntil([&] { return TreeText().find("  新\n  他\n") != std::string::npos; }, kChangeMs))
      << TreeText();
  EXPECT_TRUE(other.Stop());
  EXPECT_TRUE(second.WaitEnded(10000));
  EXPECT_EQ(second.ExitCode(), 0u);
}

TEST_F(LiveMode, OldTeraPadIsFollowedThroughOneWindowTextRead) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble072, name_, Lines(kDoc)));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", Node(), kStartMs));
  Edit(0, 0, "//.零\r\n");
  EXPECT_TRUE(WaitFor("  零\n  一\n    二\n  三\n", "零", kChangeMs));
  EXPECT_EQ(tp_.Query(TPD_Q_TRANSFER), 0) << "shared memory asked of an old TeraPad";
  ExpectDocumentUntouched();
  StopBySecondRun(live);
}

TEST_F(LiveMode, OldTeraPadWithALongDocumentSaysSoAndLeavesItAlone) {
  std::string text = Lines({"//.長い", "本文"});
  while (text.size() <= 40000) text += "　これは長い文書の本文です。\r\n";
  text += "//.終わり\r\n";
  ASSERT_TRUE(StartDouble(tpdouble::kDouble072, name_, text));
  BridgeRun run = RunBridgeProcess("/lv " + WindowOption(tp_.mainWindow()), true);
  EXPECT_TRUE(run.box.found) << run.Describe();
  EXPECT_EQ(run.box.caption, kErrorCaption);
  EXPECT_EQ(run.box.text, kNeeds073);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);
  ExpectDocumentUntouched();
  sktest::DdeTestClient dde;
  ASSERT_TRUE(dde.ConnectViewer());
  EXPECT_EQ(dde.Request(IdText(tp_.mainWindow()).c_str()), ANSWER_NOFILE) << "a partial outline was sent";
}

TEST_F(LiveMode, WithoutATeraPadWindowSaysSo) {
  ASSERT_EQ(FindWindowA("TTeraPadMainForm", nullptr), nullptr) << "a TeraPad window is open";
  BridgeRun run = RunBridgeProcess("/lv", true);
  EXPECT_TRUE(run.box.found) << run.Describe();
  EXPECT_EQ(run.box.caption, kErrorCaption);
  EXPECT_EQ(run.box.text, "ライブ表示するTeraPadがありません");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0u);
}

// The viewer of this suite is its own, since the test ends it.
class LiveModeViewerEnd : public LiveMode {};

TEST_F(LiveModeViewerEnd, EndsWhenTheViewerEnds) {
  ASSERT_TRUE(StartDouble(tpdouble::kDouble073, name_, Lines(kDoc)));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  ASSERT_TRUE(WaitFor("  一\n    二\n  三\n", Node(), kStartMs));
  EXPECT_TRUE(viewer_->Stop());
  EXPECT_TRUE(live.WaitEnded(10000)) << "the bridge outlived the viewer";
  EXPECT_EQ(live.ExitCode(), 0u);
}

TEST(LiveModeNoViewer, StartsTheViewerThenEndsWithIt) {
  ASSERT_EQ(FindWindowA(sktest::kViewerClass, nullptr), nullptr) << "a viewer runs already";
  e2e::TempFolder install("sk_live_install");
  ASSERT_TRUE(install.ok());
  ASSERT_TRUE(e2e::CopyProgram("Sorakane.exe", install.path()));
  ASSERT_TRUE(e2e::CopyProgram("Hikite.dll", install.path()));
  e2e::TempFolder docs("sk_live_start");
  const std::string file = docs.File("start.txt");
  ASSERT_TRUE(e2e::WriteFileBytes(file, Lines({"//.一", "本文"})));
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(tp.Start(tpdouble::kDouble073, "\"/doc:" + file + "\""));

  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv /mp\"" + install.File("Sorakane.exe") + "\" " + WindowOption(tp.mainWindow())));
  HWND main = nullptr;
  ASSERT_TRUE(sktest::WaitUntil([&] { return (main = FindWindowA(sktest::kViewerClass, nullptr)) != nullptr; }, kStartMs));
  // The tree is made while the main window is being created.
  auto tree = [&] { return GetDlgItem(main, 152); };
  EXPECT_TRUE(sktest::WaitUntil(
      [&] { return e2e::TreeText(tree()) == NodeText("start.txt", tp.mainWindow()) + "\n  一\n"; }, kStartMs))
      << e2e::TreeText(tree());
  EXPECT_FALSE(live.Ended());

  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  {
    sktest::DdeTestClient dde;
    ASSERT_TRUE(dde.ConnectViewer());
    dde.ExecuteText(CMD_END);
  }
  EXPECT_TRUE(live.WaitEnded(15000)) << "the bridge outlived the viewer it started";
  EXPECT_EQ(live.ExitCode(), 0u);
  if (process) {
    sktest::WaitUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 15000);
    CloseHandle(process);
  }
  tp.Stop();
}

// ---------------------------------------------------------------------------
// A viewer built only to the link protocol, played by this test process: its
// window class, its service, the protocol's own items acknowledged and every other
// one refused, each poke's item logged.

std::vector<std::string>* g_oldViewerLog = nullptr;
DWORD g_oldViewerInstance = 0;

std::string StringOf(HSZ hsz) {
  char text[256] = "";
  DdeQueryStringA(g_oldViewerInstance, hsz, text, sizeof text, CP_WINANSI);
  return text;
}

HDDEDATA CALLBACK OldViewerCallback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                    ULONG_PTR) {
  static const char* const kProtocolPokes[] = {ITEM_FILENAME, ITEM_HIDEHANDLE,     ITEM_RESETSTART,
                                                ITEM_HEADLINE, ITEM_RESETEND,       ITEM_SELECTITEM,
                                                ITEM_SETEXPANDRANK, ITEM_EXPANDRANK, ITEM_DELETEFILE};
  switch (type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(StringOf(hsz2) == LINK_SERVICE && StringOf(hsz1) == LINK_TOPIC);
    case XTYP_REQUEST: {
      const std::string item = StringOf(hsz2);
      const std::string answer = item == ITEM_GETMIDASHISTR ? "//" : item == ITEM_GETRANKCHAR ? "." : ANSWER_NOFILE;
      return DdeCreateDataHandle(g_oldViewerInstance, reinterpret_cast<LPBYTE>(const_cast<char*>(answer.c_str())),
                                 static_cast<DWORD>(answer.size() + 1), 0, hsz2, CF_TEXT, 0);
    }
    case XTYP_POKE: {
      const std::string item = StringOf(hsz2);
      bool known = false;
      for (const char* k : kProtocolPokes) known = known || item == k;
      if (g_oldViewerLog) g_oldViewerLog->push_back(item);
      (void)data;
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(known ? DDE_FACK : 0));
    }
    default:
      return nullptr;
  }
}

size_t CountOf(const std::vector<std::string>& log, const char* item) {
  size_t n = 0;
  for (const std::string& l : log) n += l == item;
  return n;
}

TEST(LiveModeOldViewer, GetsTheProtocolsOwnItemsOnly) {
  ASSERT_EQ(FindWindowA(sktest::kViewerClass, nullptr), nullptr) << "a viewer runs already";
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = sktest::kViewerClass;
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND window = CreateWindowA(sktest::kViewerClass, "old viewer", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<std::string> log;
  g_oldViewerLog = &log;
  ASSERT_EQ(DdeInitializeA(&g_oldViewerInstance, OldViewerCallback, APPCLASS_STANDARD, 0),
            static_cast<UINT>(DMLERR_NO_ERROR));
  HSZ service = DdeCreateStringHandleA(g_oldViewerInstance, LINK_SERVICE, CP_WINANSI);
  DdeNameService(g_oldViewerInstance, service, nullptr, DNS_REGISTER);

  e2e::TempFolder docs("sk_live_old");
  const std::string file = docs.File("old.txt");
  ASSERT_TRUE(e2e::WriteFileBytes(file, Lines({"//.一", "本文"})));
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(tp.Start(tpdouble::kDouble073, "\"/doc:" + file + "\""));
  LiveBridge live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp.mainWindow())));
  EXPECT_TRUE(sktest::WaitUntil([&] { return CountOf(log, ITEM_SELECTITEM) == 1; }, kStartMs));
  // A heading added and the caret moved into another section afterwards.
  SendMessageA(tp.editor(), EM_SETSEL, 0, 0);
  SendMessageA(tp.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("//.零\r\n"));
  EXPECT_TRUE(sktest::WaitUntil([&] { return CountOf(log, ITEM_SELECTITEM) == 2; }, 5000));
  SendMessageA(tp.editor(), EM_SETSEL, 0, 0);  // from 一 (after the new line) up into 零
  EXPECT_TRUE(sktest::WaitUntil([&] { return CountOf(log, ITEM_SELECTITEM) == 3; }, 5000));

  BridgeRun second = RunBridgeProcess("/lv " + WindowOption(tp.mainWindow()), false);
  EXPECT_TRUE(second.exited && second.exitCode == 0) << second.Describe();
  EXPECT_TRUE(sktest::WaitUntil([&] { return live.Ended(); }, 10000));
  EXPECT_EQ(live.ExitCode(), 0u);

  std::string all;
  for (const std::string& l : log) all += l + "\n";
  EXPECT_EQ(CountOf(log, ITEM_LIVERESET), 0u) << all;
  EXPECT_EQ(CountOf(log, ITEM_SELECTQUIET), 0u) << all;
  EXPECT_EQ(CountOf(log, ITEM_RESETEND), 2u) << all;
  EXPECT_EQ(CountOf(log, ITEM_HEADLINE), 3u) << all;  // one, then zero and one, each on its own
  g_oldViewerLog = nullptr;
  DdeNameService(g_oldViewerInstance, service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(g_oldViewerInstance, service);
  DdeUninitialize(g_oldViewerInstance);
  DestroyWindow(window);
  tp.Stop();
}

}  // namespace
