// cls_TeraPad against the TeraPad double: construction, both text paths and
// the caret moves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bridge/terapad/terapad.h"
#include "tests/wine/bridge_terapad/access_test_util.h"

namespace {

using tpaccess::AsciiDocument;
using tpaccess::DoubleWithDocument;
using tpdouble::kDouble072;
using tpdouble::kDouble073;

// This is 0x00490001, 73 in the high word and 1 in the low word; kVersion072 holds 72 and 0 in the
// same places.
constexpr uint32_t kVersion073 = 4784129u;
constexpr uint32_t kVersion072 = 0x00480000u;
// 3,145,728 bytes, which the window text path reads in 97 pieces: 96 full ones of 32,760 bytes and
// a last one of 768.
constexpr size_t kMegabytes = 3u << 20;

// Gives the full path that /exename needs to point the double at another program file.
std::string InBin(const char* program) { return tpdouble::ProgramDir() + "\\" + program; }

// SendMessageA returns only after the editor has handled the message, so the selection stands
// before the caller goes on.
void SelectInDouble(DoubleWithDocument& d, long start, long end) {
  SendMessageA(d.tp().editor(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

// The sizes 32,760 and 32,761 lie on either side of the piece limit of the window text path. Here
// they must make no difference: one transfer carries the whole text, whatever its size.
TEST(TeraPadText, SharedMemoryPathLeavesTheDocumentAlone) {
  for (size_t size : {size_t(0), size_t(32760), size_t(32761), kMegabytes}) {
    SCOPED_TRACE(size);
    const std::string doc = AsciiDocument(size);
    DoubleWithDocument d;
    ASSERT_TRUE(d.Start(kDouble073, doc)) << d.error();
    cls_TeraPad accessor(d.tp().mainWindow());
    // The version chooses the path, so with another one the counts below would mean nothing.
    ASSERT_EQ(accessor.Version(), kVersion073);
    // Construction reads only window texts, never the document.
    EXPECT_EQ(d.Query(TPD_Q_TRANSFER), 0);

    const char* text = accessor.GetText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(strlen(text), size);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of 3 MB.
    EXPECT_TRUE(doc == text);
    EXPECT_EQ(d.Query(TPD_Q_TRANSFER), 1);
    EXPECT_EQ(d.Query(TPD_Q_GETTEXT), 0);
    EXPECT_EQ(d.Query(TPD_Q_CLEAR), 0);
    EXPECT_EQ(d.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
  }
}

// A long text needs the document changed between reads. The counters show one clear fewer than
// reads and one undo for each clear, after which text, selection and undo history must be as
// before.
TEST(TeraPadText, WindowTextPathReadsInPiecesAndPutsEverythingBack) {
  const std::string straddling = std::string(32759, 'a') + "表";  // 32,761 bytes, a character across 32,760
  const struct {
    std::string doc;
    // The size divided by 32,760 and rounded up, but one read even for an empty document.
    long reads;
    // The selection from 70,000 to 2,000,000 reaches far beyond one piece, so it can only stand
    // again once the whole text is back.
    long selStart, selEnd;
  } cases[] = {
      {AsciiDocument(0), 1, 0, 0},
      {AsciiDocument(32760), 1, 10, 20},
      {AsciiDocument(32761), 2, 100, 32700},
      {straddling, 2, 5, 5},
      {AsciiDocument(kMegabytes), static_cast<long>((kMegabytes + 32759) / 32760), 70000, 2000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc.size());
    DoubleWithDocument d;
    ASSERT_TRUE(d.Start(kDouble072, c.doc)) << d.error();
    SelectInDouble(d, c.selStart, c.selEnd);
    cls_TeraPad accessor(d.tp().mainWindow());
    ASSERT_EQ(accessor.Version(), kVersion072);
    // Counting starts after construction, so the figures below belong to GetText alone.
    ASSERT_EQ(d.Query(TPD_Q_RESET), 1);

    const char* text = accessor.GetText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(strlen(text), c.doc.size());
    EXPECT_TRUE(c.doc == text);
    EXPECT_EQ(d.Query(TPD_Q_TRANSFER), 0);
    EXPECT_EQ(d.Query(TPD_Q_GETTEXT), c.reads);
    // Nothing has to make room after the last piece. A text that fits in one read is therefore
    // never changed at all.
    EXPECT_EQ(d.Query(TPD_Q_CLEAR), c.reads - 1);
    EXPECT_EQ(d.Query(TPD_Q_UNDO), c.reads - 1);
    // The user's document and selection are as they were.
    EXPECT_EQ(d.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
    // No step of the reading may remain in the editor's undo history, where the user could run
    // into it.
    EXPECT_EQ(d.Query(TPD_Q_UNDO_DEPTH), 0);
    EXPECT_EQ(d.Query(TPD_Q_SEL_START), c.selStart);
    EXPECT_EQ(d.Query(TPD_Q_SEL_END), c.selEnd);
  }
}

// The version is that of the file named by /exename, not of the double that runs: the 0.72 double
// pointed at the 0.73 file gets a transfer. Version 0 means window text.
TEST(TeraPadText, VersionDecidesWhetherSharedMemoryIsTried) {
  const std::string doc = "一行目\r\n//.見出し\r\n三行目";
  const std::string noVersion = InBin("bridge_terapad_dde_server.exe");
  const struct {
    const char* program;
    std::string extra;
    uint32_t version;
    long transfers;
  } cases[] = {
      {kDouble073, "", kVersion073, 1},
      {kDouble072, "", kVersion072, 0},
      {kDouble073, "\"/exename:" + noVersion + "\"", 0, 0},      // a program without a version
      {kDouble073, "\"/exename:C:\\nowhere\\TeraPad.exe\"", 0, 0},  // a program that is not there
      {kDouble072, "\"/exename:" + InBin(kDouble073) + "\"", kVersion073, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.extra);
    DoubleWithDocument d;
    ASSERT_TRUE(d.Start(c.program, doc, c.extra)) << d.error();
    cls_TeraPad accessor(d.tp().mainWindow());
    EXPECT_EQ(accessor.Version(), c.version);
    const char* text = accessor.GetText();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(doc == text);
    EXPECT_EQ(d.Query(TPD_Q_TRANSFER), c.transfers);
    // The document fits in one piece, so exactly one of the two counters is 1: a transfer, or a
    // single read.
    EXPECT_EQ(d.Query(TPD_Q_GETTEXT), 1 - c.transfers);
  }
}

// With /map0 the double is asked for the transfer but does not deliver it. The accessor must try
// once, then read the window text and still return the whole document.
TEST(TeraPadText, RefusedTransferFallsBackToWindowText) {
  for (size_t size : {size_t(200), size_t(70000)}) {
    SCOPED_TRACE(size);
    const std::string doc = AsciiDocument(size);
    DoubleWithDocument d;
    ASSERT_TRUE(d.Start(kDouble073, doc, "/map0")) << d.error();
    cls_TeraPad accessor(d.tp().mainWindow());
    const char* text = accessor.GetText();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(doc == text);
    EXPECT_EQ(d.Query(TPD_Q_TRANSFER), 1);
    // Rounded up, 200 bytes take one read and 70,000 take three.
    EXPECT_EQ(d.Query(TPD_Q_GETTEXT), static_cast<long>((size + 32759) / 32760));
    EXPECT_EQ(d.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
  }
}

// A second GetText must not hand back the first text, nor free or overwrite the buffer that the
// caller still holds.
TEST(TeraPadText, EveryCallReadsAfresh) {
  DoubleWithDocument d;
  ASSERT_TRUE(d.Start(kDouble073, "before")) << d.error();
  cls_TeraPad accessor(d.tp().mainWindow());
  const char* first = accessor.GetText();
  ASSERT_NE(first, nullptr);
  SendMessageA(d.tp().editor(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("after, and longer"));
  const char* second = accessor.GetText();
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second, "after, and longer");
  EXPECT_STREQ(first, "before");  // earlier buffers live as long as the accessor
  // The length is that of the latest text, 17 bytes, not of the first one.
  EXPECT_EQ(accessor.GetTextLength(), 17);
}

// The accessor takes both paths as the double reports them: /path wins over the document really
// loaded, and /exename is reported even if no such program exists.
TEST(TeraPadWindow, DocumentAndProgramPaths) {
  const struct {
    std::string extra;
    bool withDocument;
    std::string documentPath;  // "*": the document file's own path
    std::string programPath;   // empty: the double's own program file
  } cases[] = {
      {"\"/path:C:\\文書\\メモ.txt\"", true, "C:\\文書\\メモ.txt", ""},
      {"", false, "", ""},  // untitled
      {"\"/exename:D:\\tools\\TeraPad.exe\"", true, "*", "D:\\tools\\TeraPad.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    tpdouble::DoubleProcess tp;
    std::string file;
    std::string arguments = c.extra;
    if (c.withDocument) {
      file = tpdouble::WriteTempFile("text");
      arguments += " \"/doc:" + file + "\"";
    }
    ASSERT_TRUE(tp.Start(kDouble073, arguments)) << tp.error();
    cls_TeraPad accessor(tp.mainWindow());
    EXPECT_EQ(accessor.MainWindow(), tp.mainWindow());
    EXPECT_EQ(accessor.EditorPane(), tp.editor());
    if (c.documentPath == "*") {
      // Windows file names ignore case, so the two spellings may differ in it.
      EXPECT_EQ(_stricmp(accessor.DocumentPath(), file.c_str()), 0) << accessor.DocumentPath();
    } else {
      EXPECT_EQ(std::string(accessor.DocumentPath()), c.documentPath);
    }
    const std::string program = c.programPath.empty() ? tp.programPath() : c.programPath;
    EXPECT_EQ(_stricmp(accessor.ProgramPath(), program.c_str()), 0) << accessor.ProgramPath();
    // Stopped before the deletion, because Windows can refuse to delete a file that another
    // process has open.
    tp.Stop();
    if (!file.empty()) DeleteFileA(file.c_str());
  }
}

TEST(TeraPadWindow, WaitsForTheEditorPane) {
  DoubleWithDocument late;
  ASSERT_TRUE(late.Start(kDouble073, "late pane", "/editordelay:800", false)) << late.error();
  // Proves that the pane is missing when the accessor is made; otherwise the test could pass
  // without any waiting.
  ASSERT_EQ(late.tp().editor(), nullptr);
  cls_TeraPad accessor(late.tp().mainWindow());
  ASSERT_NE(accessor.EditorPane(), nullptr);
  const char* text = accessor.GetText();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "late pane");
}

// The constructor gives up after a while and leaves an accessor that answers each call with null,
// zero or an empty string.
TEST(TeraPadWindow, WithoutAnEditorPaneEverythingIsEmpty) {
  DoubleWithDocument none;
  ASSERT_TRUE(none.Start(kDouble073, "unseen", "/noeditor", false)) << none.error();
  const DWORD begin = GetTickCount();
  cls_TeraPad accessor(none.tp().mainWindow());
  // Unsigned subtraction stays right even if the tick count wraps to zero during the wait.
  const DWORD waited = GetTickCount() - begin;
  // The wait lasts at least two seconds; the upper bound leaves room for a slow machine.
  EXPECT_GE(waited, 2000u);
  EXPECT_LT(waited, 10000u);
  EXPECT_EQ(accessor.EditorPane(), nullptr);
  // Null although a real window was passed in: without a pane the accessor keeps neither handle.
  EXPECT_EQ(accessor.MainWindow(), nullptr);
  EXPECT_EQ(accessor.Version(), 0u);
  EXPECT_EQ(accessor.GetText(), nullptr);
  EXPECT_EQ(accessor.GetTextLength(), 0);
  EXPECT_EQ(accessor.GetCaretLine(), 0);
  EXPECT_EQ(accessor.GoToLine(3), 0);
  EXPECT_EQ(accessor.GoToLine(-1), 0);
  // The calls that returned 0 must also have sent nothing to the window.
  EXPECT_EQ(none.Query(TPD_Q_GOTO), 0);
  EXPECT_EQ(none.Query(TPD_Q_RESTORE), 0);
  EXPECT_EQ(none.Query(TPD_Q_TRANSFER), 0);

  cls_TeraPad nothing(nullptr);
  EXPECT_EQ(nothing.GetText(), nullptr);
  EXPECT_STREQ(nothing.DocumentPath(), "");
}

TEST(TeraPadCaret, GoToLineCountsFromOne) {
  DoubleWithDocument d;
  ASSERT_TRUE(d.Start(kDouble072, tpaccess::LinesDocument(100))) << d.error();
  cls_TeraPad accessor(d.tp().mainWindow());
  EXPECT_EQ(accessor.GetCaretLine(), 0);
  const struct {
    int line;
    long sent;
  } cases[] = {{0, 1}, {41, 42}, {99, 100}};
  for (const auto& c : cases) {
    ASSERT_EQ(accessor.GoToLine(c.line), 1);
    EXPECT_EQ(d.Query(TPD_Q_GOTO_LAST), c.sent);
    EXPECT_EQ(accessor.GetCaretLine(), c.line);
  }
  EXPECT_EQ(d.Query(TPD_Q_GOTO), 3);
  EXPECT_EQ(d.Query(TPD_Q_RESTORE), 0);
}

// The constructor remembers the view, so the double is scrolled before the accessor is made, and
// GoToLine(-1) must bring back both the caret and the first visible line.
TEST(TeraPadCaret, MinusOnePutsBackTheViewOfConstruction) {
  DoubleWithDocument d;
  ASSERT_TRUE(d.Start(kDouble072, tpaccess::LinesDocument(500))) << d.error();
  const long page = d.Query(TPD_Q_PAGE_LINES);
  // The caret starts on the bottom row and moves up five rows, so a smaller page could push it out
  // of view.
  ASSERT_GT(page, 8);
  // A view that scrolling to the caret alone would not give: caret at 300,
  // the window scrolled on by five lines (the caret stays in view).
  SendMessageA(d.tp().mainWindow(), TPD_GOTO_LINE, 301, 0);
  SendMessageA(d.tp().editor(), EM_LINESCROLL, 0, 5);
  const long top = d.Query(TPD_Q_FIRST_VISIBLE);
  ASSERT_EQ(d.Query(TPD_Q_CARET_LINE), 300);
  ASSERT_EQ(top, 300 - page + 1 + 5);

  cls_TeraPad accessor(d.tp().mainWindow());
  ASSERT_EQ(accessor.GoToLine(10), 1);
  ASSERT_EQ(d.Query(TPD_Q_FIRST_VISIBLE), 10);
  ASSERT_EQ(d.Query(TPD_Q_RESET), 1);

  ASSERT_EQ(accessor.GoToLine(-1), 1);
  EXPECT_EQ(d.Query(TPD_Q_FIRST_VISIBLE), top);
  EXPECT_EQ(d.Query(TPD_Q_CARET_LINE), 300);
  EXPECT_EQ(d.Query(TPD_Q_RESTORE), 1);
  EXPECT_EQ(d.Query(TPD_Q_RESTORE_LAST), 1);
  // One restore message and one page-down key do the whole return.
  EXPECT_EQ(d.Query(TPD_Q_PAGE_DOWN), 1);
  EXPECT_EQ(d.Query(TPD_Q_GOTO), 0);
}

TEST(TeraPadCaret, PressKeySendsPairs) {
  DoubleWithDocument d;
  ASSERT_TRUE(d.Start(kDouble072, tpaccess::LinesDocument(500))) << d.error();
  const long page = d.Query(TPD_Q_PAGE_LINES);
  PressKey(d.tp().editor(), VK_NEXT, 3);
  EXPECT_EQ(d.Query(TPD_Q_PAGE_DOWN), 3);
  EXPECT_EQ(d.Query(TPD_Q_FIRST_VISIBLE), 3 * page);
  PressKey(d.tp().editor(), VK_NEXT, 0);
  // The counter runs on from before, so 3 means that a count of zero sent no key.
  EXPECT_EQ(d.Query(TPD_Q_PAGE_DOWN), 3);
}

}  // namespace
