#include "common/heading_classifier.h"

#include "common/text_rules.h"

namespace {

bool ClassifyMarkerLine(const void* ctx, const char* line, size_t len, LineHeading* out) {
  const HeadingSyntax* rule = static_cast<const HeadingSyntax*>(ctx);
  *out = LineHeading();
  if (!line || rule->marker.empty()) return false;
  const size_t m = FindBytes(line, len, 0, rule->marker.data(), rule->marker.size());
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
  out->rankRewritable = runEnd >= headlineLen || headline[runEnd] != rule->rankChars.c_str()[0];
  return true;
}

bool RerankMarkerLine(const void* ctx, const char* line, size_t len, int rank, std::string* out) {
  const HeadingSyntax* rule = static_cast<const HeadingSyntax*>(ctx);
  LineHeading h;
  if (rank < 1 || rank > MAX_RANK || !ClassifyMarkerLine(ctx, line, len, &h) || !h.rankRewritable) return false;
  const size_t runStart = h.headlineStart + rule->headingString.size();
  const size_t runEnd = runStart + static_cast<size_t>(h.rank);
  out->assign(line, runStart);
  out->append(static_cast<size_t>(rank), rule->rankChars.c_str()[0]);
  out->append(line + runEnd, len - runEnd);
  return true;
}

}  // namespace

HeadingClassifier MarkerClassifier(const HeadingSyntax* rule) {
  return HeadingClassifier{ClassifyMarkerLine, RerankMarkerLine, rule};
}
