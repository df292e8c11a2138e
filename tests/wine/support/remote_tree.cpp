#include "tests/wine/support/test_support.h"

namespace sktest {

namespace {

constexpr SIZE_T kTextSize = 1024;

// A block of memory inside the process that owns a window, released with it.
class RemoteBlock {
 public:
  RemoteBlock(HWND wnd, SIZE_T size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (!pid) return;
    proc_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (proc_) mem_ = static_cast<char*>(VirtualAllocEx(proc_, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
  }
  ~RemoteBlock() {
    if (mem_) VirtualFreeEx(proc_, mem_, 0, MEM_RELEASE);
    if (proc_) CloseHandle(proc_);
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;
  bool ok() const { return mem_ != nullptr; }
  char* at(SIZE_T offset) const { return mem_ + offset; }
  bool Write(SIZE_T offset, const void* data, SIZE_T len) {
    SIZE_T done = 0;
    return offset + len <= size_ && WriteProcessMemory(proc_, mem_ + offset, data, len, &done) && done == len;
  }
  bool Read(SIZE_T offset, void* data, SIZE_T len) {
    SIZE_T done = 0;
    return offset + len <= size_ && ReadProcessMemory(proc_, mem_ + offset, data, len, &done) && done == len;
  }

 private:
  HANDLE proc_ = nullptr;
  char* mem_ = nullptr;
  SIZE_T size_;
};

HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

bool ReadItem(HWND tree, RemoteBlock& block, HTREEITEM item, TreeItemInfo* info) {
  TVITEMA tv = {};
  tv.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
  tv.hItem = item;
  tv.stateMask = TVIS_EXPANDED | TVIS_SELECTED | TVIS_BOLD;
  tv.pszText = block.at(sizeof tv);
  tv.cchTextMax = static_cast<int>(kTextSize);
  char zero = 0;
  if (!block.Write(0, &tv, sizeof tv) || !block.Write(sizeof tv, &zero, 1)) return false;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(block.at(0)))) return false;
  TVITEMA back = {};
  if (!block.Read(0, &back, sizeof back)) return false;
  char text[kTextSize + 1] = "";
  // The control may point pszText at its own storage instead of copying.
  if (back.pszText == block.at(sizeof tv)) {
    if (!block.Read(sizeof tv, text, kTextSize)) return false;
  }
  text[kTextSize] = '\0';
  info->text = text;
  info->image = back.iImage;
  info->lParam = back.lParam;
  info->expanded = (back.state & TVIS_EXPANDED) != 0;
  info->bold = (back.state & TVIS_BOLD) != 0;
  info->hasChildren = back.cChildren != 0;
  info->handle = item;
  return true;
}

// False when an item could not be read (it went while the tree was read).
bool ReadLevel(HWND tree, RemoteBlock& block, HTREEITEM first, int depth, HTREEITEM caret,
               std::vector<TreeItemInfo>* out) {
  for (HTREEITEM item = first; item; item = Next(tree, item, TVGN_NEXT)) {
    TreeItemInfo info;
    if (!ReadItem(tree, block, item, &info)) return false;
    info.depth = depth;
    info.selected = item == caret;
    out->push_back(info);
    HTREEITEM child = Next(tree, item, TVGN_CHILD);
    if (child) {
      out->back().hasChildren = true;
      if (!ReadLevel(tree, block, child, depth + 1, caret, out)) return false;
    }
  }
  return true;
}

LRESULT ItemCount(HWND tree) { return SendMessageA(tree, TVM_GETCOUNT, 0, 0); }

}  // namespace

std::vector<TreeItemInfo> ReadRemoteTree(HWND tree) {
  std::vector<TreeItemInfo> out;
  if (!tree || !IsWindow(tree)) return out;
  RemoteBlock block(tree, sizeof(TVITEMA) + kTextSize + 16);
  if (!block.ok()) return out;
  // Between two of our messages the owner goes on with its own work: a file
  // node can go (the removal of a closed editor's file arrives as a posted
  // message) while its items are being read, which leaves the read short or
  // empty. A read counts when every item was read and the control held as
  // many items before and after it; otherwise the tree is read again.
  const DWORD start = GetTickCount();
  for (;;) {
    out.clear();
    const LRESULT before = ItemCount(tree);
    HTREEITEM caret = Next(tree, nullptr, TVGN_CARET);
    bool whole = ReadLevel(tree, block, Next(tree, nullptr, TVGN_ROOT), 0, caret, &out);
    if (whole && ItemCount(tree) == before && out.size() == static_cast<size_t>(before)) return out;
    if (!IsWindow(tree) || GetTickCount() - start >= 5000) return out;
    Sleep(1);
  }
}

std::string FormatTree(const std::vector<TreeItemInfo>& items) {
  std::string s;
  for (const TreeItemInfo& it : items) {
    s.append(static_cast<size_t>(it.depth) * 2, ' ');
    s += it.text;
    s += '\n';
  }
  return s;
}

const TreeItemInfo* SelectedItem(const std::vector<TreeItemInfo>& items) {
  for (const TreeItemInfo& it : items)
    if (it.selected) return &it;
  return nullptr;
}

std::string ReadStatusText(HWND status) {
  if (!status || !IsWindow(status)) return std::string();
  RemoteBlock block(status, kTextSize);
  if (!block.ok()) return std::string();
  // Windows answers the simple text under 255; Wine keeps it under 0.
  for (WPARAM index : {static_cast<WPARAM>(SB_SIMPLEID), static_cast<WPARAM>(0)}) {
    LRESULT len = SendMessageA(status, SB_GETTEXTLENGTHA, index, 0);
    if (LOWORD(len) == 0 || LOWORD(len) >= kTextSize) continue;
    char zero = 0;
    block.Write(0, &zero, 1);
    SendMessageA(status, SB_GETTEXTA, index, reinterpret_cast<LPARAM>(block.at(0)));
    char text[kTextSize] = "";
    if (!block.Read(0, text, kTextSize)) return std::string();
    text[kTextSize - 1] = '\0';
    return text;
  }
  return std::string();
}

}  // namespace sktest
