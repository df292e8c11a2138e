// Headline insertion by rank: a file node, then one heading per line, each
// placed below the last item of the rank above it. The levels are the
// caller's (the outline transfer's record); the tree keeps nothing of a
// transfer itself.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "common/text_rules.h"

// The file node's level and one for every rank up to MAX_RANK.
inline constexpr int INSERTION_LEVELS = MAX_RANK + 1;

struct InsertionLevels {
  // The last item placed at each level; slot 0 is the file node.
  HTREEITEM slots[INSERTION_LEVELS] = {};
  // The parent each slot's item was placed below. A slot whose item is still
  // a child of the slot above is that parent's last child, so the next
  // sibling goes right after it: no insertion walks a child list.
  HTREEITEM parents[INSERTION_LEVELS] = {};
  int lastRank = 0;
  // Every slot's item was inserted collapsed (the file node too) as of this
  // count of TreeExpansionChanges(): while it stays, no parent need be asked.
  bool collapsed = false;
  unsigned collapsedAt = 0;
};
// True while every slot's item is known to be still collapsed.
bool LevelsStillCollapsed(const InsertionLevels& levels);

// Finds the file node of the text's file ID and empties it, or adds it at the
// end; selects it. The levels start from it (null when it could not be made).
HTREEITEM PlaceFileNode(HWND tree, InsertionLevels* levels, const char* nodeText);
// The item the heading line became; null when it placed none (no file
// started, rank 0, or a level that could not be made).
HTREEITEM PlaceHeadline(HWND tree, InsertionLevels* levels, const char* line);
void FillMissingLevels(HWND tree, InsertionLevels* levels, int fromRank, int toRank);
// For a removed item: no level may keep it, nor anything below it.
void ForgetLevelItem(InsertionLevels* levels, HTREEITEM removed);
