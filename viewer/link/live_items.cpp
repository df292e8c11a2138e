#include "viewer/link/live_items.h"

#include <cstring>

#include "common/link_names.h"
#include "viewer/link/link.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace {

bool g_liveRebuild = false;
unsigned long g_linkTransactions = 0;

}  // namespace

void ForgetLiveRebuild() { g_liveRebuild = false; }

bool TakeLiveRebuild() {
  const bool live = g_liveRebuild;
  g_liveRebuild = false;
  return live;
}

bool CarryOutLivePoke(const char* item, HDDEDATA wholeData) {
  if (strcmp(item, ITEM_LIVERESET) == 0) {
    g_liveRebuild = true;
    return true;
  }
  if (strcmp(item, ITEM_SELECTQUIET) == 0) {
    // As "__SelectItem__", but the window stays as the user left it: a live
    // bridge selects at every caret move, and a minimised viewer must stay so.
    const std::string path = ReadWholeText(wholeData);
    SelectHeadingByPath(g_hTree, currentFileId, path.c_str());
    return true;
  }
  return false;
}

void CountLinkTransaction() { ++g_linkTransactions; }

std::string LinkCountText() { return std::to_string(g_linkTransactions); }
