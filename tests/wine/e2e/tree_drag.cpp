/*
 * Measures tree items in another process and drags them with window messages sent straight to the
 * tree, so the real cursor stays where it is. Rectangles travel through a buffer allocated in the
 * tree's process, since the tree can't write to this one's memory; the drag's coordinates are
 * computed from them.
 */
#include "tests/wine/e2e/tree_drag.h"

#include <cstring>

#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/support/test_support.h"

namespace e2e {

namespace {

// TVM_GETITEMRECT in the tree's process: the item's handle goes in the
// rectangle's first bytes.
bool RemoteItemRect(HWND tree, HTREEITEM item, bool labelOnly, RECT* rect) {
  DWORD pid = 0;
  GetWindowThreadProcessId(tree, &pid);
  HANDLE proc = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!proc) return false;
  bool ok = false;
  void* mem = VirtualAllocEx(proc, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  if (mem) {
    RECT r = {};
    memcpy(&r, &item, sizeof item);
    SIZE_T done = 0;
    // The message returns zero for an item with no visible row, such as one under a collapsed
    // parent; rect is then left untouched.
    ok = WriteProcessMemory(proc, mem, &r, sizeof r, &done) &&
         SendMessageA(tree, TVM_GETITEMRECT, labelOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(mem)) &&
         ReadProcessMemory(proc, mem, rect, sizeof *rect, &done);
    VirtualFreeEx(proc, mem, 0, MEM_RELEASE);
  }
  CloseHandle(proc);
  return ok;
}

}  // namespace

bool TreeItemRect(HWND tree, HTREEITEM item, bool labelOnly, RECT* rect) {
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  return RemoteItemRect(tree, item, labelOnly, rect);
}

HTREEITEM FindTreeItem(HWND tree, const std::string& fileNode, const std::vector<std::string>& chain) {
  const auto items = sktest::ReadRemoteTree(tree);
  const sktest::TreeItemInfo* found = FindItem(items, fileNode, chain);
  return found ? found->handle : nullptr;
}

bool DragTreeItem(HWND tree, HTREEITEM from, HTREEITEM to, double height) {
  if (!from || !to) return false;
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(from));
  RECT label = {};
  if (!RemoteItemRect(tree, from, true, &label)) return false;
  const int x0 = (label.left + label.right) / 2, y0 = (label.top + label.bottom) / 2;
  SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
  SendMessageA(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0, y0 + 8));
  // The target may lie out of view: brought in, then its row read.
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(to));
  RECT row = {};
  if (!RemoteItemRect(tree, to, false, &row)) {
    // No button release follows on this path, so Escape is sent to call off the drag already
    // begun.
    SendMessageA(tree, WM_KEYDOWN, VK_ESCAPE, 0);
    return false;
  }
  // A row from 40 to 56 with height 0.25 gives 44; height 1 gives 56, just past the row's last
  // pixel.
  const int y1 = row.top + static_cast<int>((row.bottom - row.top) * height);
  // Multiplying before dividing makes the last step land exactly on y1: from 100 to 40 the moves
  // are 85, 70, 55, 40.
  for (int step = 1; step <= 4; ++step)
    SendMessageA(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0, y0 + (y1 - y0) * step / 4));
  SendMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(x0, y1));
  return true;
}

}  // namespace e2e
