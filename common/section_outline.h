// The sections of a text as the viewer's tree shows them: one node per
// heading line and one per empty level the viewer fills in, each with the
// span of text it owns. A section is its heading line through the line before
// the next heading of the same or a higher rank (a smaller number), so blank
// lines at its end and its sub-sections belong to it; an empty level owns its
// children's spans. Window-free; lines end at CR LF, a lone CR or a lone LF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/heading_classifier.h"

struct SectionNode {
  bool dummy = false;       // an empty level: no heading line of its own
  int depth = 0;            // its level in the tree; a heading's rank
  int parent = -1;          // node index; -1: the file itself
  int prevSibling = -1, nextSibling = -1, lastChild = -1;
  int heading = -1;         // index among the heading lines, -1 for an empty level
  size_t lineStart = 0;     // where its span starts (an empty level: its first heading's line)
  size_t spanEnd = 0;       // first byte after its span
  size_t lineEnd = 0;       // heading: end of its line before the break
  const char* headline = nullptr;  // heading: its headline (in the text, or the rule's own)
  size_t headlineLength = 0;
  bool rankRewritable = false;
};

struct SectionOutline {
  std::vector<SectionNode> nodes;     // tree order (a parent before its children)
  std::vector<int> headingNodes;      // node of each heading line, in text order
  int firstTopLevel = -1;             // first node below the file
};

void BuildSectionOutline(const char* text, size_t len, const HeadingClassifier& rule, SectionOutline* out);

// The heading path of a node as the viewer builds it: headlines cut where the
// viewer cuts them (LINK_TEXT_KEEP bytes on a character boundary), an empty
// level as one blank, joined by three backslashes.
std::string SectionPath(const char* text, const SectionOutline& outline, int node);

// True when ancestor is node or one of its ancestors.
bool IsSameOrAncestor(const SectionOutline& outline, int ancestor, int node);
