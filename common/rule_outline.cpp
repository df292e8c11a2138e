/*
 * Merges marker headings and rule headings into one list ordered by line start, with rule headings
 * written in the headline form of markers, and reduces such a list to offsets and ranks for the
 * section counts.
 */
#include "common/rule_outline.h"

#include <vector>

#include "common/link_names.h"
#include "common/text_rules.h"

std::string RuleHeadline(const std::string& headingString, char rankChar, unsigned level, const std::string& title) {
  std::string line = headingString;
  line.append(level, rankChar);
  line += title;
  return line;
}

HeadingList BuildRuleOutline(const char* text, size_t len, const HeadingSyntax& syntax) {
  HeadingList markers = BuildHeadingList(text, len, syntax);
  if (!text || !AnyHeadingRule(syntax.rules) || syntax.rankChars.empty()) return markers;
  const std::vector<RuleHeading> found = FindRuleHeadings(text, len, syntax.rules);
  if (found.empty()) return markers;
  const std::string& headingString = syntax.headingString;

  HeadingList merged;
  merged.reserve(markers.size() + found.size());
  size_t m = 0;
  // One pass is enough because both lists are taken to rise by line start.
  for (const RuleHeading& h : found) {
    while (m < markers.size() && markers[m].lineStart < h.lineBegin) merged.push_back(std::move(markers[m++]));
    if (m < markers.size() && markers[m].lineStart == h.lineBegin) continue;  // the marker has the line
    HeadingEntry entry;
    entry.lineStart = h.lineBegin;
    entry.line = RuleHeadline(headingString, syntax.rankChars[0], h.level, h.title);
    // The rank is read back from the finished headline, not copied from h.level.
    entry.rank = CountRank(entry.line.data(), entry.line.size(), headingString.size(), syntax.rankChars.c_str());
    merged.push_back(std::move(entry));
  }
  while (m < markers.size()) merged.push_back(std::move(markers[m++]));
  return merged;
}

std::vector<HeadlineAt> OutlineHeadlines(const HeadingList& list, size_t headingStringLen, char rankChar) {
  std::vector<HeadlineAt> out;
  out.reserve(list.size());
  for (const HeadingEntry& e : list) {
    // Ranked from the cut headline, the same cut NoteHeadline makes, so both ways of finding
    // headings count alike.
    const size_t kept = CharacterPrefix(e.line.data(), e.line.size(), LINK_TEXT_KEEP);
    out.push_back(HeadlineAt{e.lineStart, SplitHeadingLineN(e.line.data(), kept, headingStringLen, rankChar, nullptr)});
  }
  return out;
}
