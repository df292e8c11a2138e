/*
 * Computes how to move a heading's section, or change its level, as one replacement of a span of
 * the text. A request travels as LF-separated fields: the operation, a heading index and its path,
 * and for a drop the same two for the target. The move builds the outline from the text it is
 * given, finds the named nodes, cuts the affected span into pieces, rewrites heading ranks where
 * the level changes and joins the pieces in their new order. The result is an edit that is applied
 * to a copy; the text passed in is not changed.
 */
#include "common/section_move.h"

#include <cstring>

#include "common/text_rules.h"

namespace {

// Composing and parsing share this table, so the words agree on both sides. drop marks the
// operations whose request carries a target index and path.
const struct {
  SectionMoveOp op;
  const char* word;
  bool drop;
} kOps[] = {
    {SectionMoveOp::kUp, "up", false},         {SectionMoveOp::kDown, "down", false},
    {SectionMoveOp::kPromote, "promote", false}, {SectionMoveOp::kDemote, "demote", false},
    {SectionMoveOp::kBefore, "before", true},  {SectionMoveOp::kAfter, "after", true},
    {SectionMoveOp::kChild, "child", true},
};

bool IsDrop(SectionMoveOp op) { return op == SectionMoveOp::kBefore || op == SectionMoveOp::kAfter || op == SectionMoveOp::kChild; }

// Decimal without sign, leading zeros refused, within 32 bits.
bool ReadIndex(const char* s, size_t len, uint32_t* out) {
  // Ten digits at most keep v below 10,000,000,000, so one test against the 32-bit limit at the
  // end is enough. A plain "0" passes, "07" does not.
  if (len == 0 || len > 10 || (len > 1 && s[0] == '0')) return false;
  uint64_t v = 0;
  for (size_t i = 0; i < len; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + static_cast<uint64_t>(s[i] - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// The next LF-ended field; the last one runs to the end.
bool NextField(const char* text, size_t len, size_t* pos, size_t* start, size_t* flen, bool last) {
  if (*pos > len) return false;
  const size_t lf = FindBytes(text, len, *pos, "\n", 1);
  if (last) {
    // A line feed here means one field too many, so the request is refused instead of the rest
    // being taken as a path.
    if (lf != TEXT_NPOS) return false;
    *start = *pos;
    *flen = len - *pos;
    *pos = len + 1;
    return true;
  }
  if (lf == TEXT_NPOS) return false;
  *start = *pos;
  *flen = lf - *pos;
  *pos = lf + 1;
  return true;
}

bool HasLineBreak(const char* s, size_t len) {
  for (size_t i = 0; i < len; ++i)
    if (s[i] == '\r' || s[i] == '\n') return true;
  return false;
}

const SectionNode& Node(const SectionOutline& o, int n) { return o.nodes[static_cast<size_t>(n)]; }

// The node the index and path name in this text, or -1.
int FindNamed(const char* text, const SectionOutline& o, uint32_t heading, const std::string& path) {
  if (heading >= o.headingNodes.size()) return -1;
  const int n = o.headingNodes[heading];
  // The index alone is not enough: if the text changed since the request was made, it may stand
  // for another heading, and a differing path then gives -1.
  return SectionPath(text, o, n) == path ? n : -1;
}

// The line break the text itself uses last, to end a last line that had none.
std::string TextLineBreak(const char* text, size_t len) {
  // Searches backwards, so in a text with mixed breaks the last one decides; a text without a
  // break gives CR LF.
  for (size_t i = len; i > 0; --i) {
    if (text[i - 1] == '\n') return i >= 2 && text[i - 2] == '\r' ? "\r\n" : "\n";
    if (text[i - 1] == '\r') return "\r";
  }
  return "\r\n";
}

// Only a span that reaches the end of the text can lack its break.
bool EndsWithoutBreak(const char* text, size_t len, size_t end) {
  return end == len && len > 0 && text[len - 1] != '\r' && text[len - 1] != '\n';
}

// The span [begin, end) with every heading line of the section node written
// delta ranks further down (0: copied as it is). False when a heading cannot
// take its new rank.
SectionMoveResult RewriteSection(const char* text, const HeadingClassifier& rule, const SectionOutline& o, int node,
                                 int delta, std::string* out) {
  const SectionNode& s = Node(o, node);
  out->clear();
  if (delta == 0) {
    out->assign(text + s.lineStart, s.spanEnd - s.lineStart);
    return SectionMoveResult::kMoved;
  }
  // Every limit is checked before anything is written.
  for (size_t i = static_cast<size_t>(node); i < o.nodes.size() && o.nodes[i].lineStart < s.spanEnd; ++i) {
    const SectionNode& h = o.nodes[i];
    const int rank = h.depth + delta;
    // Empty levels are held to the limit as well, and a single sub-heading that would pass
    // MAX_RANK refuses the whole section.
    if (rank < 1 || rank > MAX_RANK) return SectionMoveResult::kRankLimit;
    if (!h.dummy && !h.rankRewritable) return SectionMoveResult::kRuleCannotRank;
  }
  // The section's bytes before copied are already in out, so body text between headings is carried
  // over byte for byte.
  size_t copied = s.lineStart;
  std::string line;
  for (size_t i = static_cast<size_t>(node); i < o.nodes.size() && o.nodes[i].lineStart < s.spanEnd; ++i) {
    const SectionNode& h = o.nodes[i];
    if (h.dummy) continue;
    out->append(text + copied, h.lineStart - copied);
    if (!rule.rerank(rule.ctx, text + h.lineStart, h.lineEnd - h.lineStart, h.depth + delta, &line))
      return SectionMoveResult::kRuleCannotRank;
    // A rule that wrote a break would join or split lines.
    if (HasLineBreak(line.data(), line.size())) return SectionMoveResult::kRuleCannotRank;
    out->append(line);
    // Going on from lineEnd lets the next append carry over whatever follows the heading text, its
    // line break included.
    copied = h.lineEnd;
  }
  out->append(text + copied, s.spanEnd - copied);
  return SectionMoveResult::kMoved;
}

// Pieces put side by side in a new order: a piece that ended the text
// without a line break gets one when something now follows it.
struct Piece {
  std::string bytes;
  bool endedText;
  bool moved;
};

// The caller sets spanStart first, since movedLineStart is counted from it and holds in the text
// after the edit. Swapping "A" CR LF with a final "B" gives "B" CR LF "A" CR LF: the break is
// added after B, and A keeps its own.
void Join(const char* text, size_t len, Piece* pieces, size_t count, SectionMoveEdit* edit) {
  edit->replacement.clear();
  const std::string br = TextLineBreak(text, len);
  for (size_t i = 0; i < count; ++i) {
    if (pieces[i].moved) edit->movedLineStart = edit->spanStart + edit->replacement.size();
    edit->replacement += pieces[i].bytes;
    if (pieces[i].endedText && i + 1 < count) edit->replacement += br;
  }
}

}  // namespace

std::string ComposeSectionMoveRequest(const SectionMoveRequest& request) {
  std::string out;
  for (const auto& o : kOps)
    if (o.op == request.op) out = o.word;
  out += '\n';
  out += std::to_string(request.heading);
  out += '\n';
  out += request.path;
  if (IsDrop(request.op)) {
    out += '\n';
    out += std::to_string(request.target);
    out += '\n';
    out += request.targetPath;
  }
  return out;
}

// out is filled field by field, so after false it may hold part of a request.
bool ParseSectionMoveRequest(const char* text, size_t len, SectionMoveRequest* out) {
  if (!text || !out) return false;
  len = strnlen(text, len);
  size_t pos = 0, start = 0, flen = 0;
  if (!NextField(text, len, &pos, &start, &flen, false)) return false;
  bool known = false, drop = false;
  for (const auto& o : kOps) {
    if (strlen(o.word) == flen && memcmp(o.word, text + start, flen) == 0) {
      out->op = o.op;
      drop = o.drop;
      known = true;
    }
  }
  if (!known) return false;
  if (!NextField(text, len, &pos, &start, &flen, false) || !ReadIndex(text + start, flen, &out->heading)) return false;
  // Without a target the path is the last field, and nothing may follow it.
  if (!NextField(text, len, &pos, &start, &flen, !drop)) return false;
  out->path.assign(text + start, flen);
  out->target = 0;
  out->targetPath.clear();
  // NextField has already ruled out LF inside a path, so what this still catches is a CR.
  if (!drop) return !HasLineBreak(out->path.data(), out->path.size());
  if (!NextField(text, len, &pos, &start, &flen, false) || !ReadIndex(text + start, flen, &out->target)) return false;
  if (!NextField(text, len, &pos, &start, &flen, true)) return false;
  out->targetPath.assign(text + start, flen);
  return !HasLineBreak(out->targetPath.data(), out->targetPath.size()) &&
         !HasLineBreak(out->path.data(), out->path.size());
}

SectionMoveResult ComputeSectionMove(const char* text, size_t len, const HeadingClassifier& rule,
                                     const SectionMoveRequest& request, SectionMoveEdit* edit) {
  *edit = SectionMoveEdit();
  if (!text) return SectionMoveResult::kNotFound;
  SectionOutline o;
  BuildSectionOutline(text, len, rule, &o);
  const int node = FindNamed(text, o, request.heading, request.path);
  if (node < 0) return SectionMoveResult::kNotFound;
  const SectionNode& s = Node(o, node);

  switch (request.op) {
    case SectionMoveOp::kUp:
    case SectionMoveOp::kDown: {
      const int other = request.op == SectionMoveOp::kUp ? s.prevSibling : s.nextSibling;
      if (other < 0) return SectionMoveResult::kNoNeighbour;
      // An empty level has no heading line of its own: swapping past it would
      // put its sub-sections under the moved heading.
      if (Node(o, other).dummy) return SectionMoveResult::kEmptyLevel;
      // Both directions become one swap of an upper and a lower section. The two pieces cover the
      // span completely only because a sibling starts where the one before it ends.
      const int first = request.op == SectionMoveOp::kUp ? other : node;
      const int second = request.op == SectionMoveOp::kUp ? node : other;
      const SectionNode& a = Node(o, first);
      const SectionNode& b = Node(o, second);
      edit->spanStart = a.lineStart;
      edit->spanLength = b.spanEnd - a.lineStart;
      // The lower section goes first. Only it can have ended the text, as the upper one is
      // followed by it.
      Piece pieces[2] = {
          {std::string(text + b.lineStart, b.spanEnd - b.lineStart), EndsWithoutBreak(text, len, b.spanEnd),
           second == node},
          {std::string(text + a.lineStart, a.spanEnd - a.lineStart), false, first == node},
      };
      Join(text, len, pieces, 2, edit);
      return SectionMoveResult::kMoved;
    }
    case SectionMoveOp::kPromote:
    case SectionMoveOp::kDemote: {
      const int delta = request.op == SectionMoveOp::kPromote ? -1 : 1;
      if (request.op == SectionMoveOp::kPromote && s.depth <= 1) return SectionMoveResult::kRankLimit;
      if (request.op == SectionMoveOp::kDemote) {
        // With no sibling above to go under, the section would stand below
        // an empty level.
        if (s.prevSibling < 0) return SectionMoveResult::kNoNeighbour;
        if (Node(o, s.prevSibling).dummy) return SectionMoveResult::kEmptyLevel;
      }
      // A single piece has nothing after it, so Join adds no break and a last line without one
      // stays that way.
      Piece piece{std::string(), false, true};
      const SectionMoveResult r = RewriteSection(text, rule, o, node, delta, &piece.bytes);
      if (r != SectionMoveResult::kMoved) return r;
      edit->spanStart = s.lineStart;
      edit->spanLength = s.spanEnd - s.lineStart;
      Join(text, len, &piece, 1, edit);
      return SectionMoveResult::kMoved;
    }
    case SectionMoveOp::kBefore:
    case SectionMoveOp::kAfter:
    case SectionMoveOp::kChild:
      break;
  }

  // Only the three drops get here; the other cases have returned.
  const int target = FindNamed(text, o, request.target, request.targetPath);
  if (target < 0) return SectionMoveResult::kNotFound;
  const SectionNode& t = Node(o, target);
  // This refuses a drop on the section itself too: the place to insert at would be part of what is
  // being moved.
  if (IsSameOrAncestor(o, node, target)) return SectionMoveResult::kIntoOwnSection;
  if (t.dummy) return SectionMoveResult::kEmptyLevel;
  // After and child both insert behind the target's whole span, sub-sections included; only the
  // depth differs, so a child becomes the last one.
  const size_t at = request.op == SectionMoveOp::kBefore ? t.lineStart : t.spanEnd;
  const int depth = request.op == SectionMoveOp::kChild ? t.depth + 1 : t.depth;
  if (depth > MAX_RANK) return SectionMoveResult::kRankLimit;
  // A section of depth 3 dropped as a child of one at depth 1 goes to depth 2: delta is -1 and
  // applies to its sub-headings too.
  const int delta = depth - s.depth;
  // Inserting at its own start or end leaves the section in place, so without a level change there
  // is nothing to do.
  if (delta == 0 && (at == s.lineStart || at == s.spanEnd)) return SectionMoveResult::kNoChange;
  Piece moved{std::string(), EndsWithoutBreak(text, len, s.spanEnd), true};
  const SectionMoveResult r = RewriteSection(text, rule, o, node, delta, &moved.bytes);
  if (r != SectionMoveResult::kMoved) return r;
  if (at == s.lineStart || at == s.spanEnd) {
    moved.endedText = false;  // it stays where it was
    edit->spanStart = s.lineStart;
    edit->spanLength = s.spanEnd - s.lineStart;
    Join(text, len, &moved, 1, edit);
  } else if (at < s.lineStart) {
    // Moving up: the section comes first and the text it jumps over follows, so a section that
    // ended the text without a break gets one from Join.
    Piece pieces[2] = {moved, {std::string(text + at, s.lineStart - at), false, false}};
    edit->spanStart = at;
    edit->spanLength = s.spanEnd - at;
    Join(text, len, pieces, 2, edit);
  } else {
    Piece pieces[2] = {{std::string(text + s.spanEnd, at - s.spanEnd), EndsWithoutBreak(text, len, at), false},
                       moved};
    pieces[1].endedText = false;
    // With the section at bytes 10 to 20 and at = 50, the span is 40 bytes from 10. It becomes
    // bytes 20 to 50 and then the section, whose heading line starts at 40 if no break was added.
    edit->spanStart = s.lineStart;
    edit->spanLength = at - s.lineStart;
    Join(text, len, pieces, 2, edit);
  }
  return SectionMoveResult::kMoved;
}

std::string ApplySectionMoveEdit(const char* text, size_t len, const SectionMoveEdit& edit) {
  std::string out;
  // The length is compared by subtraction once spanStart is known to fit, so a huge spanLength
  // cannot wrap the test. An edit that does not fit gives the text back unchanged, and a null text
  // gives an empty string.
  if (!text || edit.spanStart > len || edit.spanLength > len - edit.spanStart) return std::string(text ? text : "", text ? len : 0);
  out.reserve(len - edit.spanLength + edit.replacement.size());
  out.append(text, edit.spanStart);
  out.append(edit.replacement);
  out.append(text + edit.spanStart + edit.spanLength, len - edit.spanStart - edit.spanLength);
  return out;
}
