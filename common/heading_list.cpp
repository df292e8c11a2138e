/*
 * Collects a text's heading lines through a scan callback that appends to a caller's list, and
 * compares two such lists by line text alone.
 */
#include "common/heading_list.h"

#include "common/text_rules.h"

namespace {

struct Collector {
  const char* text;
  const HeadingSyntax* syntax;
  HeadingList* list;
};

void AddHeading(void* ctx, const char* line, size_t len) {
  Collector* c = static_cast<Collector*>(ctx);
  // line must point into text; for a heading at offset 5 of "ab\n  #x" the walk back stops at 3,
  // just after the break.
  size_t start = static_cast<size_t>(line - c->text);
  while (start > 0 && c->text[start - 1] != '\r' && c->text[start - 1] != '\n') --start;
  HeadingEntry entry;
  entry.lineStart = start;
  entry.line.assign(line, len);
  entry.rank = CountRank(line, len, c->syntax->headingString.size(), c->syntax->rankChars.c_str());
  c->list->push_back(std::move(entry));
}

}  // namespace

HeadingList BuildHeadingList(const char* text, size_t len, const HeadingSyntax& syntax) {
  HeadingList list;
  if (!text) return list;
  Collector c{text, &syntax, &list};
  ScanHeadlines(text, len, syntax.marker.data(), syntax.marker.size(), syntax.lineStart, AddHeading, &c);
  return list;
}

bool SameOutline(const HeadingList& a, const HeadingList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Under one syntax rank needs no check, being computed from these bytes and the syntax.
    if (a[i].line != b[i].line) return false;
  }
  return true;
}
