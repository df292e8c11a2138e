// Command 440: the selected file's outline as text on the clipboard, in the
// ANSI code page and as UTF-16.
#include <cstring>
#include <string>
#include <vector>

#include "common/outline_text.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

namespace {

// Text and dummy mark in one message: under Wine every message that names an
// item looks for it among all items, which a long outline feels.
void ReadLine(HWND tree, HTREEITEM item, OutlineLine* line) {
  TreeItem read;
  if (!ReadTreeItem(tree, item, ITEM_TEXT | ITEM_DATA, &read)) return;
  line->dummy = read.IsDummy();
  if (!line->dummy) line->text = read.text;
}

void CollectLines(HWND tree, HTREEITEM first, int depth, std::vector<OutlineLine>* out) {
  for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
    OutlineLine line;
    line.depth = depth;
    ReadLine(tree, item, &line);
    SectionLength length;
    if (FindSectionLength(item, &length)) {
      line.hasLength = true;
      line.characters = length.characters;
    }
    out->push_back(line);
    CollectLines(tree, TreeView_GetChild(tree, item), depth + 1, out);
  }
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
// reading what was just put there): a few short tries before giving up.
bool OpenClipboardSoon(HWND owner) {
  for (int i = 0; i < 10; ++i) {
    if (OpenClipboard(owner)) return true;
    Sleep(20);
  }
  return false;
}

// Both forms, or (when memory or the clipboard fails) nothing at all; the
// clipboard owns what it took, the rest is freed here.
void PutOnClipboard(HWND owner, const std::string& ansi) {
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size() + 1), nullptr, 0);
  if (wideLength <= 0) return;
  std::vector<wchar_t> wide(static_cast<size_t>(wideLength));
  MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size() + 1), wide.data(), wideLength);

  HGLOBAL ansiMem = GlobalCopy(ansi.c_str(), ansi.size() + 1);
  HGLOBAL wideMem = GlobalCopy(wide.data(), wide.size() * sizeof(wchar_t));
  if (!ansiMem || !wideMem || !OpenClipboardSoon(owner)) {
    if (ansiMem) GlobalFree(ansiMem);
    if (wideMem) GlobalFree(wideMem);
    return;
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
  CollectLines(g_hTree, TreeView_GetChild(g_hTree, file), 1, &lines);
  PutOnClipboard(owner, ComposeOutlineText(lines));
}
