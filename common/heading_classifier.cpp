#include "common/heading_classifier.h"

#include "common/text_rules.h"

namespace {

bool ClassifyMarkerLine(const void* ctx, const char* line, size_t len, LineHeading* out) {
  const MarkerHeadingRule* rule = static_cast<const MarkerHeadingRule*>(ctx);
  *out = LineHeading();
  if (!line || rule->marker.empty()) return false;
  const size_t m = FindBytes(line, len, 0, rule->marker.data(), rule->marker.size());
  if (m == TEXT_NPOS || (rule->lineStart && m != 0)) return false;
  const char* headline = line + m;
  const size_t headlineLen = len - m;
  const int rank = SplitHeadingLineN(headline, headlineLen, rule->headingStringLength, rule->rankChar, nullptr);
  if (rank < 1) return false;
  out->rank = rank;
  out->headlineStart = m;
  // A run longer than the viewer counts would be rewritten as a shorter one
  // and change the title's text: such a line keeps its rank.
  const size_t runEnd = rule->headingStringLength + static_cast<size_t>(rank);
  out->rankRewritable = runEnd >= headlineLen || headline[runEnd] != rule->rankChar;
  return true;
}

bool RerankMarkerLine(const void* ctx, const char* line, size_t len, int rank, std::string* out) {
  const MarkerHeadingRule* rule = static_cast<const MarkerHeadingRule*>(ctx);
  LineHeading h;
  if (rank < 1 || rank > MAX_RANK || !ClassifyMarkerLine(ctx, line, len, &h) || !h.rankRewritable) return false;
  const size_t runStart = h.headlineStart + rule->headingStringLength;
  const size_t runEnd = runStart + static_cast<size_t>(h.rank);
  out->assign(line, runStart);
  out->append(static_cast<size_t>(rank), rule->rankChar);
  out->append(line + runEnd, len - runEnd);
  return true;
}

}  // namespace

HeadingClassifier MarkerClassifier(const MarkerHeadingRule* rule) {
  return HeadingClassifier{ClassifyMarkerLine, RerankMarkerLine, rule};
}
