// What the user had opened in a file's outline, kept across one rebuild of
// that file: the branches that were expanded or collapsed and the selected
// heading, found again afterwards by their heading paths. The note is the
// caller's (the outline transfer's record).
#pragma once
#include <cstdint>
#include <windows.h>
#include <commctrl.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

// An item is named by the chain of its ancestors' texts and its own, each
// with its place among the siblings of the same text (so equal titles under
// one parent stay apart) and with a mark for a level without a heading line.
// A line break cannot occur in an item's text: it parts the levels.
struct ExpansionNote {
  bool active = false;
  int32_t fileId = 0;
  bool fileHadChildren = false;
  bool fileExpanded = false;
  std::unordered_map<std::string, bool> branches;  // items with children: expanded or not
  bool selectionNoted = false;
  int32_t selectedFileId = 0;
  std::string selectedKey;  // empty: the file node itself
};

struct PlacedItems;
// Takes note of the file's branches and of the selection, before the file is
// emptied. Nothing is noted when the file is not in the tree. placed
// (optional): the file's items as an earlier transfer placed them, when the
// caller knows the tree's structure has not changed since; they are then read
// in one message each instead of walked.
void RememberExpansion(int32_t fileId, ExpansionNote* note, const PlacedItems* placed = nullptr);
// The items a transfer placed below its file node, in the order it placed
// them (which is the tree's order: each goes after the last item of the
// level above), with each item's text and kind as placed and its expanded
// mark as the last restore left it: the note and the restore then need not
// ask the control for them (under Wine each such message pays a scan over
// every item). Every fresh fill keeps it, so it is kept small: a handle, one
// byte and the text an item, in blocks that never move (a growing vector
// would leave its earlier copies behind in the heap). An item's parent is the
// last item before it one rank up (the file node for rank 1).
struct PlacedItems {
  HTREEITEM file = nullptr;
  std::deque<HTREEITEM> items;
  std::deque<uint8_t> marks;  // per item: rank (1 up), and the bits below
  std::deque<char> texts;     // each item's text as placed, ended by '\0' (a dummy's empty)
  // The items' expanded marks are the tree's while TreeExpansionChanges() is
  // still this (set by the restore; unset: read them).
  bool marksKnown = false;
  unsigned marksAt = 0;

  static constexpr uint8_t RANK_BITS = 0x1f;
  static constexpr uint8_t DUMMY = 0x20;
  static constexpr uint8_t HAS_CHILDREN = 0x40;
  static constexpr uint8_t EXPANDED = 0x80;

  size_t size() const { return items.size(); }
  int Rank(size_t i) const { return marks[i] & RANK_BITS; }
  bool Dummy(size_t i) const { return (marks[i] & DUMMY) != 0; }
  bool HasChildren(size_t i) const { return (marks[i] & HAS_CHILDREN) != 0; }
  bool Expanded(size_t i) const { return (marks[i] & EXPANDED) != 0; }
  void SetExpanded(size_t i, bool expanded) {
    marks[i] = static_cast<uint8_t>(expanded ? marks[i] | EXPANDED : marks[i] & ~EXPANDED);
  }
  // The next item, below the item at index parent (-1: the file node).
  void Add(HTREEITEM item, int parent, int rank, bool dummy, const char* text);
  // Each item's parent index (-1: the file node).
  std::vector<int> Parents() const;
};

// After the rebuild has expanded the file to the configured depth: every
// branch noted that exists again (the same heading path) gets its state
// back, new branches keep the depth's; the selection returns to the heading
// noted when it still exists. Then drops the note. placed (optional): the
// file's items exactly as the tree holds them, when the caller knows that
// nothing but its own placing changed the file since it was emptied; they are
// then read in one message each instead of walked.
// depthOpened (with placed): the depth to which the expansion by depth has
// just opened the freshly filled file (0: nothing), so that every item's
// state is known without asking; -1: unknown, read. The restore leaves each
// placed item's expanded mark in the list.
void RestoreExpansion(ExpansionNote* note, PlacedItems* placed = nullptr, int depthOpened = -1);

// After a selection made by the caller (the one tree change since
// changesBefore, which is TreeExpansionChanges() just before it): selecting
// an item opens the branches above it, so those few are read again and the
// list's marks stay known. With any other change they become unknown.
void FollowSelection(PlacedItems* placed, unsigned changesBefore);
