// Command 441: a small modeless box that finds headings by their text. Typing
// selects the first heading in tree order, across all files, after the item
// the search started from; Enter and F3 go on to the next one; Esc closes.
// Everything here runs from the box's own messages, never inside a link
// transaction, and nothing is searched while a rebuild transfer is open.
// The edit field is a Unicode window, so that Japanese arrives as typed
// whichever way it comes (character pairs, input-method characters); the
// text is turned into the ANSI code page for the match.
#include <cstring>
#include <string>

#include "common/heading_search.h"
#include "viewer/res/resource.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

namespace {

const char kNotFound[] = "見つかりません";

HWND g_box;
// The typed text is searched after this item (null: from the first item).
// It is the selection the typing started from, so that a longer text finds
// the same heading again while it still matches.
HTREEITEM g_anchor;
HTREEITEM g_lastFound;  // the item this box selected last

// The item after this one in tree order (pre-order), the first item after
// the last, the first item for null.
HTREEITEM NextInOrder(HWND tree, HTREEITEM item) {
  if (!item) return TreeView_GetRoot(tree);
  HTREEITEM child = TreeView_GetChild(tree, item);
  if (child) return child;
  for (HTREEITEM p = item; p; p = TreeView_GetParent(tree, p)) {
    HTREEITEM next = TreeView_GetNextSibling(tree, p);
    if (next) return next;
  }
  return TreeView_GetRoot(tree);
}

bool IsMatch(HWND tree, HTREEITEM item, const std::string& needle) {
  char text[ITEM_TEXT_SIZE];
  // File nodes are no headings; dummy headings have no text.
  if (!ReadItemText(tree, item, text)) return false;
  return HeadingTextContains(text, strlen(text), needle.data(), needle.size());
}

// Every item once, beginning after start and ending with start itself.
HTREEITEM FindAfter(HWND tree, HTREEITEM start, const std::string& needle) {
  HTREEITEM first = NextInOrder(tree, start);
  HTREEITEM item = first;
  while (item) {
    if (IsMatch(tree, item, needle)) return item;
    item = NextInOrder(tree, item);
    if (item == first) break;
  }
  return nullptr;
}

// At most this many UTF-16 units are typed: in the code page they take at
// most two bytes each, so the text always fits a heading's buffer.
constexpr int kTypedUnits = (ITEM_TEXT_SIZE - 1) / 2;

// The typed text in the ANSI code page; false when a character has no form
// there, so that no heading can hold it.
bool TypedText(std::string* text) {
  text->clear();
  if (!g_box) return true;
  wchar_t wide[kTypedUnits + 1] = L"";
  GetDlgItemTextW(g_box, IDC_SEARCH_TEXT, wide, kTypedUnits + 1);
  if (!wide[0]) return true;
  char bytes[ITEM_TEXT_SIZE] = "";
  BOOL lost = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, bytes, sizeof bytes, nullptr, &lost);
  if (n <= 0 || lost) return false;
  *text = bytes;
  return true;
}

void ShowNotFound(bool notFound) {
  if (g_box) SetDlgItemTextA(g_box, IDC_SEARCH_RESULT, notFound ? kNotFound : "");
  if (notFound) {
    SetStatusText(kNotFound);
  } else if (strcmp(g_statusText, kNotFound) == 0) {
    SetStatusText("");
  }
}

void ShowResult(HTREEITEM found) {
  if (found) {
    g_lastFound = found;
    TreeView_SelectItem(g_hTree, found);
  }
  ShowNotFound(!found);
}

// The dialog template's edit is an ANSI window; it is replaced by a Unicode
// one in the same place, with the same style, font, identifier and place in
// the tab order.
void MakeEditUnicode(HWND box) {
  HWND old = GetDlgItem(box, IDC_SEARCH_TEXT);
  if (!old || IsWindowUnicode(old)) return;
  RECT r;
  GetWindowRect(old, &r);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
  HWND edit = CreateWindowExW(static_cast<DWORD>(GetWindowLongW(old, GWL_EXSTYLE)), L"EDIT", L"",
                              static_cast<DWORD>(GetWindowLongW(old, GWL_STYLE)), r.left, r.top,
                              r.right - r.left, r.bottom - r.top, box,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SEARCH_TEXT)), g_hInst, nullptr);
  if (!edit) return;  // the ANSI edit stays: ASCII still works
  SetWindowPos(edit, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(edit, WM_SETFONT, SendMessageW(old, WM_GETFONT, 0, 0), FALSE);
  DestroyWindow(old);
}

void SearchAsTyped() {
  if (!g_hTree || IsBusy()) return;
  // A selection the user made in between starts the search afresh there.
  HTREEITEM sel = TreeView_GetSelection(g_hTree);
  if (sel != g_lastFound) g_anchor = sel;
  std::string needle;
  if (!TypedText(&needle)) {
    ShowNotFound(true);
    return;
  }
  if (needle.empty()) {
    ShowNotFound(false);
    return;
  }
  ShowResult(FindAfter(g_hTree, g_anchor, needle));
}

void SearchNext() {
  if (!g_hTree || IsBusy()) return;
  std::string needle;
  if (!TypedText(&needle)) {
    ShowNotFound(true);
    return;
  }
  if (needle.empty()) return;
  HTREEITEM sel = TreeView_GetSelection(g_hTree);
  g_anchor = sel;
  ShowResult(FindAfter(g_hTree, sel, needle));
}

// Beside the main window where there is room, else over it.
void PlaceBox(HWND box, HWND owner) {
  RECT o, b;
  GetWindowRect(owner, &o);
  GetWindowRect(box, &b);
  const int w = b.right - b.left;
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  int x = o.right + w <= screen ? o.right : o.left - w;
  if (x < 0) x = 0;
  SetWindowPos(box, nullptr, x, o.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK SearchBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      MakeEditUnicode(box);
      SendDlgItemMessageW(box, IDC_SEARCH_TEXT, EM_LIMITTEXT, kTypedUnits, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_SEARCH_TEXT:
          if (HIWORD(wParam) == EN_CHANGE) SearchAsTyped();
          return TRUE;
        case IDOK:
          SearchNext();
          return TRUE;
        case IDCANCEL:
          DestroyWindow(box);
          return TRUE;
      }
      break;
    case WM_DESTROY:
      if (g_box == box) g_box = nullptr;
      g_anchor = g_lastFound = nullptr;
      // The box's message does not outlive the box.
      if (strcmp(g_statusText, kNotFound) == 0) SetStatusText("");
      return FALSE;
  }
  return FALSE;
}

}  // namespace

void OpenHeadingSearch(HWND owner) {
  if (!g_box) {
    g_box = CreateDialogParamA(g_hInst, "HEADINGSEARCH", owner, SearchBoxProc, 0);
    if (!g_box) return;
    PlaceBox(g_box, owner);
    ShowWindow(g_box, SW_SHOW);
  }
  g_anchor = g_hTree ? TreeView_GetSelection(g_hTree) : nullptr;
  g_lastFound = g_anchor;
  HWND edit = GetDlgItem(g_box, IDC_SEARCH_TEXT);
  SetActiveWindow(g_box);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

HWND HeadingSearchBox() { return g_box; }

bool IsHeadingSearchWindow(HWND wnd) { return g_box && wnd && (wnd == g_box || IsChild(g_box, wnd)); }

bool HeadingSearchTakesMessage(MSG* msg, bool wide) {
  if (!msg || !IsHeadingSearchWindow(msg->hwnd)) return false;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F3) {
    SearchNext();
    return true;
  }
  return (wide ? IsDialogMessageW(g_box, msg) : IsDialogMessageA(g_box, msg)) != FALSE;
}

void ForgetSearchItem(HTREEITEM item) {
  if (!item) return;
  if (item == g_anchor) g_anchor = nullptr;
  if (item == g_lastFound) g_lastFound = nullptr;
}
