#include "common/section_outline.h"

#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

// Appends a node as the last child of parent (-1: the file, whose last
// child is *lastTop) and links it to its previous sibling.
int AddNode(SectionOutline* out, int parent, int depth, size_t lineStart, int* lastTop) {
  SectionNode n;
  n.parent = parent;
  n.depth = depth;
  n.lineStart = lineStart;
  const int index = static_cast<int>(out->nodes.size());
  int* last = parent >= 0 ? &out->nodes[static_cast<size_t>(parent)].lastChild : lastTop;
  n.prevSibling = *last;
  if (*last >= 0) out->nodes[static_cast<size_t>(*last)].nextSibling = index;
  *last = index;
  if (out->firstTopLevel < 0) out->firstTopLevel = index;
  out->nodes.push_back(n);
  return index;
}

}  // namespace

void BuildSectionOutline(const char* text, size_t len, const HeadingClassifier& rule, SectionOutline* out) {
  out->nodes.clear();
  out->headingNodes.clear();
  out->firstTopLevel = -1;
  if (!text) return;
  // open[d]: the node at depth d that is still open, as the viewer's level
  // slots; a heading of rank r closes every open node of depth r and deeper.
  int open[MAX_RANK + 2];
  for (int& o : open) o = -1;
  int lastRank = 0;
  int lastTop = -1;
  size_t pos = 0;
  while (pos < len) {
    const size_t e = FindLineEnd(text, len, pos);
    size_t next = e;
    if (next < len) next += (text[next] == '\r' && next + 1 < len && text[next + 1] == '\n') ? 2 : 1;
    LineHeading h;
    if (rule.classify(rule.ctx, text + pos, e - pos, &h) && h.rank >= 1) {
      const int rank = h.rank > MAX_RANK ? MAX_RANK : h.rank;
      for (int d = rank; d <= MAX_RANK; ++d) {
        if (open[d] >= 0) out->nodes[static_cast<size_t>(open[d])].spanEnd = pos;
        open[d] = -1;
      }
      // Levels the text skips stand as empty nodes, as the viewer fills them.
      for (int d = lastRank + 1; d < rank; ++d) {
        const int n = AddNode(out, d > 1 ? open[d - 1] : -1, d, pos, &lastTop);
        out->nodes[static_cast<size_t>(n)].dummy = true;
        open[d] = n;
      }
      const int n = AddNode(out, rank > 1 ? open[rank - 1] : -1, rank, pos, &lastTop);
      SectionNode& node = out->nodes[static_cast<size_t>(n)];
      node.heading = static_cast<int>(out->headingNodes.size());
      node.lineEnd = e;
      if (h.headline) {
        node.headline = h.headline;
        node.headlineLength = h.headlineLength;
      } else {
        node.headline = text + pos + h.headlineStart;
        node.headlineLength = e - pos - h.headlineStart;
      }
      node.rankRewritable = h.rankRewritable;
      out->headingNodes.push_back(n);
      open[rank] = n;
      lastRank = rank;
    }
    pos = next;
  }
  for (int d = 1; d <= MAX_RANK; ++d)
    if (open[d] >= 0) out->nodes[static_cast<size_t>(open[d])].spanEnd = len;
}

std::string SectionPath(const char* text, const SectionOutline& outline, int node) {
  std::string path;
  for (int n = node; n >= 0; n = outline.nodes[static_cast<size_t>(n)].parent) {
    const SectionNode& s = outline.nodes[static_cast<size_t>(n)];
    std::string segment;
    if (s.dummy) {
      segment = PATH_DUMMY_SEGMENT;
    } else {
      segment.assign(s.headline, CharacterPrefix(s.headline, s.headlineLength, LINK_TEXT_KEEP));
    }
    path = n == node ? segment : segment + PATH_SEPARATOR + path;
  }
  return path;
}

bool IsSameOrAncestor(const SectionOutline& outline, int ancestor, int node) {
  for (int n = node; n >= 0; n = outline.nodes[static_cast<size_t>(n)].parent)
    if (n == ancestor) return true;
  return false;
}
