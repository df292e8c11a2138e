/*
 * Turns a menu command or a drop of one heading on another into a move request for the editor
 * window that holds the file. Both ways run alike: check against the tree, describe each heading
 * by index and path, store the text as the one pending move, wake the editor. The tree itself is
 * not changed here; the bridge collects the text through TakePendingSectionMove. The checks rest
 * on the set of file ids that take moves and on the tree as it stands at the call.
 */
#include <set>
#include <string>

#include "common/link_names.h"
#include "common/section_move.h"
#include "common/text_rules.h"
#include "viewer/res/resource.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/section_move.h"
#include "viewer/tree/tree.h"

namespace {

std::set<int32_t> g_filesTakingMoves;
// The file id and request below mean something only while this is true; forgetting a move leaves
// the old id in place.
bool g_movePending = false;
int32_t g_moveFileId = 0;
std::string g_moveRequest;

struct MoveCommand {
  int command;
  SectionMoveOp op;
};
// A new command needs a row here and a case in CanMoveSection: the row gives its operation and its
// menu state, the case lets it through.
const MoveCommand kCommands[] = {
    {IDM_MOVESECTIONUP, SectionMoveOp::kUp},
    {IDM_MOVESECTIONDOWN, SectionMoveOp::kDown},
    {IDM_PROMOTESECTION, SectionMoveOp::kPromote},
    {IDM_DEMOTESECTION, SectionMoveOp::kDemote},
};

// The file id is itself the editor's window handle, so it is widened back to a handle. 0 and -1
// are turned away first, and IsWindow refuses a window that has since closed.
HWND EditorWindowOf(HTREEITEM item) {
  const int32_t id = FileIdOfItem(item);
  if (id == 0 || id == -1) return nullptr;
  HWND w = reinterpret_cast<HWND>(static_cast<INT_PTR>(id));
  return IsWindow(w) ? w : nullptr;
}

}  // namespace

void MarkFileTakesMoves(int32_t fileId, bool takesMoves) {
  if (takesMoves)
    g_filesTakingMoves.insert(fileId);
  else
    g_filesTakingMoves.erase(fileId);
}

bool FileTakesMoves(int32_t fileId) { return g_filesTakingMoves.count(fileId) != 0; }

void SetPendingSectionMove(int32_t fileId, const std::string& request) {
  g_movePending = true;
  g_moveFileId = fileId;
  g_moveRequest = request;
}

void ForgetPendingSectionMove() {
  g_movePending = false;
  g_moveRequest.clear();
}

// The text is copied out before the forgetting, which clears it. A second call for the same file
// gets false.
bool TakePendingSectionMove(int32_t fileId, std::string* request) {
  if (!g_movePending || fileId != g_moveFileId) return false;
  *request = g_moveRequest;
  ForgetPendingSectionMove();
  return true;
}

void ForgetSectionMoves() {
  ForgetPendingSectionMove();
  g_filesTakingMoves.clear();
}

bool IsMovableSection(HTREEITEM item) {
  if (!g_hTree || !item) return false;
  HTREEITEM file = FileNodeOfItem(item);
  if (!file || file == item || IsDummyHeading(g_hTree, item)) return false;
  return FileTakesMoves(FileIdOfItem(item));
}

namespace {

// A heading directly under the file node has depth 1, its child 2.
int DepthOf(HTREEITEM item, HTREEITEM file) {
  int depth = 0;
  for (HTREEITEM p = item; p && p != file; p = TreeView_GetParent(g_hTree, p)) ++depth;
  return depth;
}

// Takes the item's own depth and returns the greatest in its subtree: a heading at 2 with a child
// and a grandchild gives 4, a leaf gives its own.
int DeepestBelow(HTREEITEM item, int depth) {
  int deepest = depth;
  for (HTREEITEM c = TreeView_GetChild(g_hTree, item); c; c = TreeView_GetNextSibling(g_hTree, c)) {
    const int d = DeepestBelow(c, depth + 1);
    if (d > deepest) deepest = d;
  }
  return deepest;
}

// The item's place among the file's heading lines, in text order: the tree
// in order, empty levels left out, as the bridge counts the lines.
bool HeadingIndexOf(HTREEITEM file, HTREEITEM item, uint32_t* index) {
  uint32_t n = 0;
  HTREEITEM it = TreeView_GetChild(g_hTree, file);
  while (it) {
    // Compared before counting, so the index starts at 0. With A, then an empty level holding B,
    // then C, the results are 0, 1 and 2.
    if (it == item) {
      *index = n;
      return true;
    }
    if (!IsDummyHeading(g_hTree, it)) ++n;
    HTREEITEM next = TreeView_GetChild(g_hTree, it);
    if (!next) {
      // After a leaf, climb to the nearest ancestor with a next sibling. Stopping at the file node
      // keeps the walk out of the next file; with no sibling found, the loop ends.
      for (HTREEITEM up = it; up && up != file; up = TreeView_GetParent(g_hTree, up)) {
        next = TreeView_GetNextSibling(g_hTree, up);
        if (next) break;
      }
    }
    it = next;
  }
  return false;
}

bool Describe(HTREEITEM item, uint32_t* index, std::string* path) {
  HTREEITEM file = FileNodeOfItem(item);
  if (!file || !HeadingIndexOf(file, item, index)) return false;
  *path = BuildHeadingPath(g_hTree, item);
  return true;
}

void Hand(HTREEITEM item, const SectionMoveRequest& request) {
  HWND editor = EditorWindowOf(item);
  if (!editor) {
    ShowViewerError(g_hTree, "節を移動するTeraPadがありません。");
    return;
  }
  SetStatusText("");
  // A jump or rebuild not yet fetched is replaced, as one command replaces
  // another; "__Request__" answers nothing while only the move waits.
  SetPendingRequest(REQ_NOTHING);
  // Stored before the editor is woken, so the move is there when the bridge asks.
  SetPendingSectionMove(FileIdOfItem(item), ComposeSectionMoveRequest(request));
  PostStartKey(editor);
}

}  // namespace

bool CanMoveSection(int command, HTREEITEM item) {
  if (!IsMovableSection(item)) return false;
  HTREEITEM file = FileNodeOfItem(item);
  HTREEITEM prev = TreeView_GetPrevSibling(g_hTree, item);
  switch (command) {
    case IDM_MOVESECTIONUP:
      return prev && !IsDummyHeading(g_hTree, prev);
    case IDM_MOVESECTIONDOWN:
      return TreeView_GetNextSibling(g_hTree, item) != nullptr;
    case IDM_PROMOTESECTION:
      return DepthOf(item, file) > 1;
    case IDM_DEMOTESECTION:
      // The whole subtree sinks one level with the heading, so its deepest member must still be
      // above MAX_RANK: a deepest depth of 4 needs a MAX_RANK of at least 5.
      return prev && !IsDummyHeading(g_hTree, prev) && DeepestBelow(item, DepthOf(item, file)) < MAX_RANK;
  }
  return false;
}

void RequestSectionMove(int command) {
  HTREEITEM item = g_hTree ? TreeView_GetSelection(g_hTree) : nullptr;
  if (!CanMoveSection(command, item)) {
    // The message is for a movable heading blocked in this direction; a file node or an empty
    // level is passed over silently.
    if (item && IsMovableSection(item)) SetStatusText("注意：この見出しはその向きには移動できません。");
    return;
  }
  SectionMoveRequest request;
  for (const MoveCommand& c : kCommands)
    if (c.command == command) request.op = c.op;
  if (!Describe(item, &request.heading, &request.path)) return;
  Hand(item, request);
}

bool CanDropSection(HTREEITEM source, HTREEITEM target) {
  if (!IsMovableSection(source) || !IsMovableSection(target)) return false;
  if (FileNodeOfItem(source) != FileNodeOfItem(target)) return false;
  // Not on itself, nor anywhere inside its own subtree.
  for (HTREEITEM p = target; p; p = TreeView_GetParent(g_hTree, p))
    if (p == source) return false;
  return true;
}

void RequestSectionDrop(HTREEITEM source, HTREEITEM target, SectionDropPlace place) {
  if (!CanDropSection(source, target)) return;
  SectionMoveRequest request;
  request.op = place == SectionDropPlace::kBefore  ? SectionMoveOp::kBefore
               : place == SectionDropPlace::kAfter ? SectionMoveOp::kAfter
                                                   : SectionMoveOp::kChild;
  // Both indexes are counted in the tree before the move, so the target's does not allow for the
  // source being taken out.
  if (!Describe(source, &request.heading, &request.path)) return;
  if (!Describe(target, &request.target, &request.targetPath)) return;
  Hand(source, request);
}

// With nothing selected the item is null, CanMoveSection refuses it, and all the move commands are
// greyed.
void UpdateSectionMoveMenu(HMENU menu) {
  HTREEITEM item = g_hTree ? TreeView_GetSelection(g_hTree) : nullptr;
  for (const MoveCommand& c : kCommands)
    EnableMenuItem(menu, static_cast<UINT>(c.command),
                   MF_BYCOMMAND | (CanMoveSection(c.command, item) ? MF_ENABLED : MF_GRAYED));
}
