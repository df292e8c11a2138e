// The outline transfer (rebuild transaction): one record of everything one
// transfer has said and built, changed only through its entry points. An
// editor sends the file's name ("__FileName__", begin) and ID
// ("__HideHandle__"), starts the file node ("__ReSetSTART__", start), sends
// its heading lines ("__Headline__", "__HeadlineBulk__", add) and ends the
// transfer ("__ReSetEND__", end). The viewer is busy (the wait cursor is the
// cursor in force) from the name to the end.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "viewer/tree/tree_expansion_memory.h"
#include "viewer/tree/tree_insert.h"

struct OutlineTransferRecord {
  char fileText[256] = "";  // the name sent, then the file node's text made of it at the start
  char fileId[256] = "";    // the ID sent, kept across transfers as the link's current file
  // "__LiveReSet__" came before this rebuild's name (liveNext until the name
  // comes), or after it and before its start, as older bridges send it.
  bool liveNext = false;
  bool live = false;
  bool named = false;       // between the name and the start
  // A live rebuild of a file the tree shows: drawing is held from its name
  // to its end, the status line keeps its text, and the headlines are kept
  // (pendingLines) and laid over the file's items as the changes they make
  // (viewer/tree/outline_in_place.h) before lengths or the end need them.
  bool liveOpen = false;
  bool inPlace = false;
  std::vector<std::string> pendingLines;
  HTREEITEM firstVisible = nullptr;  // the top row when the changes were laid over
  // Between start and end: the file node being filled and the item each
  // headline became, in arrival order (null where a line placed none).
  bool open = false;
  HTREEITEM fileNode = nullptr;
  std::vector<HTREEITEM> headlines;
  InsertionLevels levels;
  bool started = false;     // "__ReSetSTART__" came in this transfer (its file is filled afresh)
  ExpansionNote expansion;  // what the user had opened, for a rebuild that keeps it
  // Every item a fresh fill placed, and the list index of each level's item
  // (-1: the file node), so that the end of a rebuild that keeps the
  // expansion reads them without walking the tree.
  PlacedItems placed;
  int placedAt[INSERTION_LEVELS] = {};
  // The last such list, kept after its transfer's end for the next rebuild
  // that keeps the expansion (the first after plain ones too), valid while TreeStructureChanges() is still
  // keptAt (the items are then all there, as placed).
  PlacedItems kept;
  unsigned keptAt = 0;
};

// Read only: the record changes through the functions below.
const OutlineTransferRecord& OutlineTransfer();

void BeginOutlineTransfer(const char* fileName);  // "__FileName__"
void SetOutlineFileId(const char* fileId);        // "__HideHandle__"
void MarkLiveRebuild();                           // "__LiveReSet__"
void StartOutlineFile();                          // "__ReSetSTART__"
void AddOutlineHeadline(const char* line);        // "__Headline__"
void AddOutlineHeadlines(HDDEDATA data);          // "__HeadlineBulk__", read whole
void EndOutlineTransfer();                        // "__ReSetEND__"
// "__SectionLengths__": for the open transfer, or outside one the lengths of
// a file's last rebuild sent again.
bool TakeSectionLengths(const char* data, size_t length);
// "__SelectItem__" and its quiet form: the heading by its path in the current
// file; the last kept list's marks follow the branches the selection opens.
void SelectHeadingKeepingMarks(const char* path);

// The tree part of start and add on the record's levels: a file node of the
// given text, or one headline. Start and add use it; so do tests and
// benchmarks of the insertion alone.
void InsertOutlineItem(HWND tree, bool isFileNode, const char* text);

// From the tree's removal notification (TVN_DELETEITEM): the record, and the
// writer's tools after it, drop every hold on the item.
void OutlineItemRemoved(HTREEITEM item);

// Everything the link service and the tree keep between transactions back to
// the state of a viewer just started (settings aside): no files, no transfer,
// idle, no pending request or one-shot depth, an empty status line. One reset
// for every test fixture.
void ResetViewerState();
