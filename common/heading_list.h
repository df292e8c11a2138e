// The heading lines of one text as a list, for a sender that keeps a copy of
// the text and wants to know what changed: the list itself, and whether two
// lists give the same outline. Window-free; offsets are bytes into the text
// given.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "common/heading_syntax.h"


struct HeadingEntry {
  size_t lineStart;   // offset of the first byte of the heading's line
  std::string line;   // from the marker to the line end, as it is sent
  unsigned rank;
};

typedef std::vector<HeadingEntry> HeadingList;

// Every heading line of the text, in text order, found exactly as the
// outline transfer finds them (ScanHeadlines).
HeadingList BuildHeadingList(const char* text, size_t len, const HeadingSyntax& syntax);

// True when both lists give the viewer the same outline: the same heading
// lines in the same order. Where they stand in the text does not matter.
bool SameOutline(const HeadingList& a, const HeadingList& b);
