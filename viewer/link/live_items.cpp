#include "viewer/link/live_items.h"

#include <cstring>

#include "common/link_names.h"
#include "common/live_state.h"
#include "viewer/link/link.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/live_files.h"
#include "viewer/tree/tree.h"

namespace {

unsigned long g_linkTransactions = 0;

}  // namespace

bool CarryOutLivePoke(const char* item, HDDEDATA wholeData) {
  if (strcmp(item, ITEM_LIVERESET) == 0) {
    // The rebuild now being sent is a live one: dropped by "__FileName__",
    // used up by "__ReSetSTART__".
    MarkLiveRebuild();
    return true;
  }
  if (strcmp(item, ITEM_LIVESTATE) == 0) {
    // Live mode began or ended for a file: a note and the node's mark.
    bool on = false;
    int32_t fileId = 0;
    if (!ParseLiveState(ReadWholeText(wholeData).c_str(), &on, &fileId)) return false;
    NoteLiveState(on, fileId);
    return true;
  }
  if (strcmp(item, ITEM_SELECTQUIET) == 0) {
    // As "__SelectItem__", but the window stays as the user left it: a live
    // bridge selects at every caret move, and a minimised viewer must stay so.
    const std::string path = ReadWholeText(wholeData);
    SelectHeadingKeepingMarks(path.c_str());
    return true;
  }
  return false;
}

void CountLinkTransaction() { ++g_linkTransactions; }

std::string LinkCountText() { return std::to_string(g_linkTransactions); }
