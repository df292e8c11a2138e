#include "common/heading_list.h"

#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

struct Collector {
  const char* text;
  const HeadingSyntaxRule* rule;
  HeadingList* list;
};

void AddHeading(void* ctx, const char* line, size_t len) {
  Collector* c = static_cast<Collector*>(ctx);
  size_t start = static_cast<size_t>(line - c->text);
  while (start > 0 && c->text[start - 1] != '\r' && c->text[start - 1] != '\n') --start;
  HeadingEntry entry;
  entry.lineStart = start;
  entry.line.assign(line, len);
  entry.rank = CountRank(line, len, c->rule->headingStringLen, c->rule->rankChars.c_str());
  c->list->push_back(std::move(entry));
}

}  // namespace

HeadingList BuildHeadingList(const char* text, size_t len, const HeadingSyntaxRule& rule) {
  HeadingList list;
  if (!text) return list;
  Collector c{text, &rule, &list};
  ScanHeadlines(text, len, rule.marker.data(), rule.marker.size(), rule.lineStart, AddHeading, &c);
  return list;
}

bool SameOutline(const HeadingList& a, const HeadingList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].line != b[i].line) return false;
  }
  return true;
}

long SectionAt(const HeadingList& list, size_t caretOffset) {
  // Headings stand in text order: the last one starting at or before the
  // caret is found by halving.
  size_t lo = 0, hi = list.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (list[mid].lineStart <= caretOffset)
      lo = mid + 1;
    else
      hi = mid;
  }
  return static_cast<long>(lo) - 1;
}

std::string SectionPath(const HeadingList& list, long section) {
  if (section < 0 || static_cast<size_t>(section) >= list.size()) return std::string();
  std::string path = list[static_cast<size_t>(section)].line;
  unsigned rank = list[static_cast<size_t>(section)].rank;
  for (long i = section - 1; i >= 0 && rank > 1; --i) {
    const HeadingEntry& e = list[static_cast<size_t>(i)];
    if (e.rank < rank) {
      path = e.line + PATH_SEPARATOR + path;
      rank = e.rank;
    }
  }
  return path;
}
