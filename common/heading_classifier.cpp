/*
 * Decides whether a line is a heading, and of what rank, under two interchangeable rules, and
 * rewrites that rank in the line. One rule looks for a marker in the line itself; the other looks
 * the line up by its position in a ready list of headings. Each is handed out as a pair of
 * functions with an untyped pointer to its rule, so that rule must outlive the classifier. The
 * list rule falls back on the marker rule wherever both see the same headline, and only those
 * lines can be reranked.
 */
#include "common/heading_classifier.h"

#include <algorithm>
#include <cstring>

#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

bool ClassifyMarkerLine(const void* ctx, const char* line, size_t len, LineHeading* out) {
  const HeadingSyntax* rule = static_cast<const HeadingSyntax*>(ctx);
  *out = LineHeading();
  if (!line || rule->marker.empty()) return false;
  const size_t m = FindBytes(line, len, 0, rule->marker.data(), rule->marker.size());
  // Only the first marker in the line counts; with lineStart set it must be the very first thing
  // there.
  if (m == TEXT_NPOS || (rule->lineStart && m != 0)) return false;
  const char* headline = line + m;
  const size_t headlineLen = len - m;
  const int rank = SplitHeadingLineN(headline, headlineLen, rule->headingString.size(), rule->rankChars.c_str()[0], nullptr);
  if (rank < 1) return false;
  out->rank = rank;
  out->headlineStart = m;
  // A run longer than the viewer counts would be rewritten as a shorter one
  // and change the title's text: such a line keeps its rank.
  const size_t runEnd = rule->headingString.size() + static_cast<size_t>(rank);
  // With a headingString of 2 bytes and rank 3, byte 5 of the headline is tested: another rank
  // character there means a longer run.
  out->rankRewritable = runEnd >= headlineLen || headline[runEnd] != rule->rankChars.c_str()[0];
  return true;
}

bool RerankMarkerLine(const void* ctx, const char* line, size_t len, int rank, std::string* out) {
  const HeadingSyntax* rule = static_cast<const HeadingSyntax*>(ctx);
  LineHeading h;
  // Returning here leaves *out untouched.
  if (rank < 1 || rank > MAX_RANK || !ClassifyMarkerLine(ctx, line, len, &h) || !h.rankRewritable) return false;
  const size_t runStart = h.headlineStart + rule->headingString.size();
  const size_t runEnd = runStart + static_cast<size_t>(h.rank);
  // line must not point into *out, which is overwritten before the tail is read. With the marker
  // at 4, a headingString of 2 bytes and rank 2 changed to 3, bytes 0 to 5 stay, three rank
  // characters follow, and the rest continues from byte 8.
  out->assign(line, runStart);
  out->append(static_cast<size_t>(rank), rule->rankChars.c_str()[0]);
  out->append(line + runEnd, len - runEnd);
  return true;
}

// line must point into rule->text itself, because its offset is the key; a copy of the line is not
// found.
const HeadingEntry* EntryAt(const ListHeadingRule* rule, const char* line) {
  if (!rule->text || !rule->list || line < rule->text) return nullptr;
  const size_t offset = static_cast<size_t>(line - rule->text);
  const HeadingList& list = *rule->list;
  // The list must be sorted by lineStart. With entries at 0, 40 and 90, offset 41 lands on 90 and
  // the equality test below turns that into null.
  auto it = std::lower_bound(list.begin(), list.end(), offset,
                             [](const HeadingEntry& e, size_t at) { return e.lineStart < at; });
  return it != list.end() && it->lineStart == offset ? &*it : nullptr;
}

// The entry is the line's own marker heading: the marker rule finds the
// same headline in the line.
bool IsMarkerEntry(const ListHeadingRule* rule, const HeadingEntry& e, const char* line, size_t len, LineHeading* marker) {
  if (!ClassifyMarkerLine(rule->syntax, line, len, marker)) return false;
  const size_t n = len - marker->headlineStart;
  // Everything from the marker to the line's end must match byte for byte; a headline stored in
  // another form is not the line's own.
  return n == e.line.size() && memcmp(line + marker->headlineStart, e.line.data(), n) == 0;
}

bool ClassifyListLine(const void* ctx, const char* line, size_t len, LineHeading* out) {
  const ListHeadingRule* rule = static_cast<const ListHeadingRule*>(ctx);
  *out = LineHeading();
  const HeadingEntry* e = line ? EntryAt(rule, line) : nullptr;
  if (!e || !rule->syntax) return false;
  const char rankChar = rule->syntax->rankChars.c_str()[0];
  // The rank the viewer counts in the headline it keeps.
  const size_t kept = CharacterPrefix(e->line.data(), e->line.size(), LINK_TEXT_KEEP);
  const int rank = SplitHeadingLineN(e->line.data(), kept, rule->syntax->headingString.size(), rankChar, nullptr);
  if (rank < 1) return false;
  LineHeading marker;
  if (IsMarkerEntry(rule, *e, line, len, &marker)) {
    *out = marker;
    return true;
  }
  out->rank = rank;
  // Points into the list's entry, not into the line, so the result holds only as long as the list
  // is unchanged.
  out->headline = e->line.data();
  out->headlineLength = e->line.size();
  return true;
}

bool RerankListLine(const void* ctx, const char* line, size_t len, int rank, std::string* out) {
  const ListHeadingRule* rule = static_cast<const ListHeadingRule*>(ctx);
  const HeadingEntry* e = line ? EntryAt(rule, line) : nullptr;
  LineHeading marker;
  // A rank can be rewritten only where it stands in the line, so a heading known from the list
  // alone is refused.
  if (!e || !rule->syntax || !IsMarkerEntry(rule, *e, line, len, &marker)) return false;
  return RerankMarkerLine(rule->syntax, line, len, rank, out);
}

}  // namespace

HeadingClassifier ListClassifier(const ListHeadingRule* rule) {
  return HeadingClassifier{ClassifyListLine, RerankListLine, rule};
}

HeadingClassifier MarkerClassifier(const HeadingSyntax* rule) {
  return HeadingClassifier{ClassifyMarkerLine, RerankMarkerLine, rule};
}
