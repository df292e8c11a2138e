// What the user and the link service do to editors and files: ask an editor
// for its outline or for a jump, bring it to the front, remove files.
#include <cstring>

#include "common/link_names.h"
#include "common/text_rules.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/section_move.h"
#include "viewer/tree/tree.h"

namespace {

// Shown at once, or after the DDE transaction that asked for it.
void ShowError(HWND owner, const char* text) { ShowViewerError(owner, text); }

// The editor window whose handle is the file ID of the item's file; null when
// there is no such window (or no file above the item).
HWND EditorOfItem(HTREEITEM item) {
  int32_t id = FileIdOfItem(item);
  if (id == -1 || id == 0) return nullptr;
  HWND w = reinterpret_cast<HWND>(static_cast<INT_PTR>(id));
  return IsWindow(w) ? w : nullptr;
}

// Editors whose file windows are children of a frame get the frame restored
// and in front first.
void ActivateEditor(HWND w) {
  HWND parent = GetParent(w);
  HWND frame = parent ? GetParent(parent) : nullptr;
  if (frame && IsIconic(frame)) RestoreAndActivate(frame);
  RestoreAndActivate(w);
  // A child window cannot be the foreground window itself (Wine ignores the
  // request): its top-level window is brought to the front instead.
  if (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) {
    HWND top = GetAncestor(w, GA_ROOT);
    if (top && top != w) SetForegroundWindow(top);
  }
}

char g_pendingRequest[256] = "__NOTHING__";

HTREEITEM SelectedItem() { return g_hTree ? TreeView_GetSelection(g_hTree) : nullptr; }

// One space for a level without a heading line, the full heading line otherwise.
void AppendSegment(HWND tree, HTREEITEM item, std::string* out) {
  if (IsDummyHeading(tree, item)) {
    *out += PATH_DUMMY_SEGMENT;
    return;
  }
  char line[ITEM_TEXT_SIZE];
  GetHeadingLine(tree, item, line);
  *out += line;
}

}  // namespace

const char* PendingRequest() { return g_pendingRequest; }

void SetPendingRequest(const char* request) { CopyBounded(g_pendingRequest, sizeof g_pendingRequest, request); }

void ClearPendingRequest() { SetPendingRequest(REQ_NOTHING); }

void RequestRebuild() {
  HTREEITEM sel = SelectedItem();
  if (!sel) {
    ShowError(g_hTree,
              "ファイルが登録されていません。\n秀丸エディタからSorakaneマクロを実行してファイルを登録してください。");
    return;
  }
  HWND w = EditorOfItem(sel);
  if (!w) {
    ShowError(g_hTree, "再構成対象の秀丸エディタがありません。");
    return;
  }
  ForgetPendingSectionMove();  // one command replaces another
  SetPendingRequest(REQ_RESET);
  PostStartKey(w);
}

void ActivateEditorOfItem(HWND owner, HTREEITEM item) {
  HWND w = EditorOfItem(item);
  if (!w) {
    ShowError(owner, "対象のファイルがありません。");
    return;
  }
  ActivateEditor(w);
  SetStatusText("");
}

void RequestHeadingJump(HWND owner, HTREEITEM item, bool confirm) {
  SetStatusText("");
  HWND w = EditorOfItem(item);
  if (!w) {
    ShowError(owner, "見出しジャンプ対象の秀丸エディタがありません。");
    return;
  }
  char line[ITEM_TEXT_SIZE];
  if (!GetHeadingLine(g_hTree, item, line)) {
    ActivateEditorOfItem(owner, item);
    return;
  }
  if (IsDummyHeading(g_hTree, item)) {
    SetStatusText("注意：ダミーの空見出しです。");
    return;
  }
  ActivateEditor(w);
  if (!g_settings.activateEditorAfterJump || !confirm) SetForegroundWindow(g_hMainWnd);
  ForgetPendingSectionMove();
  SetPendingRequest(REQ_MIDASHIJUMP);
  PostStartKey(w);
}

std::string BuildHeadingPath(HWND tree, HTREEITEM item) {
  HTREEITEM file = FileNodeOfItem(item);
  if (item == file) return std::string();
  std::string path;
  AppendSegment(tree, item, &path);
  for (HTREEITEM p = TreeView_GetParent(tree, item); p && p != file; p = TreeView_GetParent(tree, p)) {
    std::string outer;
    AppendSegment(tree, p, &outer);
    path = outer + PATH_SEPARATOR + path;
  }
  return path;
}

void DeleteSelectedFile() {
  HTREEITEM sel = SelectedItem();
  if (!sel) {
    ShowError(g_hTree, "項目が選択されていないかファイルが登録されていません。");
    return;
  }
  HTREEITEM file = FileNodeOfItem(sel);
  if (file) TreeView_DeleteItem(g_hTree, file);
}

void DeleteFileById(int32_t fileId) {
  HTREEITEM file = FindFileNode(fileId);
  if (file) TreeView_DeleteItem(g_hTree, file);
}

void DeleteAllFiles() {
  if (!g_hTree) return;
  for (HTREEITEM item = TreeView_GetRoot(g_hTree); item; item = TreeView_GetRoot(g_hTree)) {
    if (!TreeView_DeleteItem(g_hTree, item)) break;
  }
}

void DeleteGhostFiles() {
  if (!g_hTree) return;
  HTREEITEM item = TreeView_GetRoot(g_hTree);
  while (item) {
    HTREEITEM next = TreeView_GetNextSibling(g_hTree, item);
    if (!EditorOfItem(item)) TreeView_DeleteItem(g_hTree, item);
    item = next;
  }
}
