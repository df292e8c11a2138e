// Command 440: the outline as the writer sees it, as text on the clipboard in
// the ANSI code page and as UTF-16: a first line with the file's name and
// totals, then the selected item and what is shown below it. A collapsed
// heading gives its own line but not the lines under it, so that chapters can
// be copied without their sections; a selected item that is itself collapsed
// gives everything below it.
#include <cstring>
#include <string>
#include <vector>

#include "common/outline_text.h"
#include "viewer/shell/shell.h"
#include "viewer/settings/counting_settings.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

namespace {

// Text, dummy mark and expansion in one message: under Wine every message
// that names an item looks for it among all items, which a long outline feels.
struct OutlineCopyContext {
  HWND tree;
  CountRules rules;     // the file's
  bool known = false;    // the file has lengths at all
  std::vector<OutlineLine>* out;
};

void AddLength(const OutlineCopyContext& c, HTREEITEM item, OutlineLine* line) {
  SectionLength length;
  if (!FindSectionLength(item, &length)) return;
  line->hasLength = true;
  line->characters = length.characters;
  line->hasSheets = c.known;
  line->rows = length.rows;
  line->rules = c.rules;
}

// The item's line and, when it is expanded (or every line is asked for),
// its children's.
void CollectLine(const OutlineCopyContext& c, HTREEITEM item, int depth, bool all) {
  OutlineLine line;
  line.depth = depth;
  TreeItem read;
  if (ReadTreeItem(c.tree, item, ITEM_TEXT | ITEM_DATA | ITEM_EXPANDED, &read)) {
    line.dummy = read.IsDummy();
    if (!line.dummy) line.text = read.text;
  }
  AddLength(c, item, &line);
  c.out->push_back(line);
  if (!all && !read.expanded) return;
  for (HTREEITEM child = TreeView_GetChild(c.tree, item); child; child = TreeView_GetNextSibling(c.tree, child))
    CollectLine(c, child, depth + 1, all);
}

HGLOBAL GlobalCopy(const void* data, size_t size) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!mem) return nullptr;
  void* p = GlobalLock(mem);
  if (!p) {
    GlobalFree(mem);
    return nullptr;
  }
  memcpy(p, data, size);
  GlobalUnlock(mem);
  return mem;
}

// Another program may hold the clipboard for a moment (a clipboard viewer
// reading what was just put there): tries for a second and a half before
// giving up, which the caller then says.
const DWORD CLIPBOARD_WAIT_MS = 1500;

bool OpenClipboardSoon(HWND owner) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (OpenClipboard(owner)) return true;
    if (GetTickCount() - start >= CLIPBOARD_WAIT_MS) return false;
    Sleep(20);
  }
}

enum class CopyResult { kCopied, kClipboardBusy, kFailed };

// Both forms, or (when memory or the clipboard fails) nothing at all; the
// clipboard owns what it took, the rest is freed here.
CopyResult PutOnClipboard(HWND owner, const std::string& ansi) {
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size() + 1), nullptr, 0);
  if (wideLength <= 0) return CopyResult::kFailed;
  std::vector<wchar_t> wide(static_cast<size_t>(wideLength));
  MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size() + 1), wide.data(), wideLength);

  HGLOBAL ansiMem = GlobalCopy(ansi.c_str(), ansi.size() + 1);
  HGLOBAL wideMem = GlobalCopy(wide.data(), wide.size() * sizeof(wchar_t));
  const bool opened = ansiMem && wideMem && OpenClipboardSoon(owner);
  if (!opened) {
    if (ansiMem) GlobalFree(ansiMem);
    if (wideMem) GlobalFree(wideMem);
    return ansiMem && wideMem ? CopyResult::kClipboardBusy : CopyResult::kFailed;
  }
  EmptyClipboard();
  const bool ansiTaken = SetClipboardData(CF_TEXT, ansiMem) != nullptr;
  const bool wideTaken = ansiTaken && SetClipboardData(CF_UNICODETEXT, wideMem) != nullptr;
  if (!ansiTaken) GlobalFree(ansiMem);
  if (!wideTaken) {
    GlobalFree(wideMem);
    // One form alone would be read by some programs and missed by others:
    // the clipboard gives back (and frees) what it had taken.
    if (ansiTaken) EmptyClipboard();
  }
  CloseClipboard();
  return wideTaken ? CopyResult::kCopied : CopyResult::kFailed;
}

}  // namespace

void CopyOutline(HWND owner) {
  HTREEITEM sel = g_hTree ? TreeView_GetSelection(g_hTree) : nullptr;
  HTREEITEM file = sel ? FileNodeOfItem(sel) : nullptr;
  if (!file) {
    ShowViewerError(g_hTree, "項目が選択されていないかファイルが登録されていません。");
    return;
  }
  std::vector<OutlineLine> lines;
  OutlineCopyContext c{g_hTree, CountRules(), false, &lines};
  c.known = FindFileCounting(file, &c.rules, nullptr);
  OutlineLine first;
  first.text = FileNameOfNode(g_hTree, file);
  AddLength(c, file, &first);
  lines.push_back(first);
  TreeItem selected;
  ReadTreeItem(g_hTree, sel, ITEM_EXPANDED, &selected);
  const bool all = !selected.expanded;
  if (sel == file) {
    for (HTREEITEM child = TreeView_GetChild(g_hTree, file); child; child = TreeView_GetNextSibling(g_hTree, child))
      CollectLine(c, child, 1, all);
  } else {
    CollectLine(c, sel, 1, all);
  }
  // The clipboard keeps what it held before: the writer must not paste that
  // believing it is the outline.
  switch (PutOnClipboard(owner, ComposeOutlineText(lines))) {
    case CopyResult::kCopied:
      break;
    case CopyResult::kClipboardBusy:
      SetStatusText("注意：ほかのプログラムがクリップボードを使っているため、アウトラインをコピーできませんでした。");
      break;
    case CopyResult::kFailed:
      SetStatusText("注意：アウトラインをコピーできませんでした。");
      break;
  }
}
