/*
 * Cuts a text into lines under a pane's break rule and walks them both ways. The walks share
 * IsLineStart as their one test of a break: forward ones reach it through NextStartAfter, the
 * backward one tries each offset in turn. SearchTextUp combines both directions and keeps its
 * place in the caller's TextLine, so repeated calls climb on from there.
 */
#include "common/line_search.h"

#include <cstring>

#include "common/text_rules.h"

size_t FindLoneBreak(const char* text, size_t len, size_t from, char which) {
  if (!text || (which != '\n' && which != '\r')) return TEXT_NPOS;
  for (size_t i = from; i < len; ++i) {
    const void* hit = memchr(text + i, which, len - i);
    if (!hit) return TEXT_NPOS;
    // A hit that is half of a CR LF falls through both tests, and ++i resumes one byte past it.
    i = static_cast<size_t>(static_cast<const char*>(hit) - text);
    if (which == '\n' && (i == 0 || text[i - 1] != '\r')) return i;
    if (which == '\r' && (i + 1 == len || text[i + 1] != '\n')) return i;
  }
  return TEXT_NPOS;
}

bool IsLineStart(const char* text, size_t len, LineBreaks rule, size_t pos) {
  if (pos == 0) return true;
  if (!text || pos > len) return false;
  const char before = text[pos - 1];
  // In "a\r\nb" offset 3 starts a line even without loneLf, since a CR stands before the LF.
  if (before == '\n') return (pos >= 2 && text[pos - 2] == '\r') || rule.loneLf;
  // A CR followed by an LF is the first half of a CR LF, not a break.
  if (before == '\r') return rule.loneCr && (pos == len || text[pos] != '\n');
  return false;
}

namespace {

// The next line start after pos (pos < len), or TEXT_NPOS.
size_t NextStartAfter(const char* text, size_t len, LineBreaks rule, size_t pos) {
  for (size_t i = pos; i < len; ++i) {
    const char c = text[i];
    // The CR of a CR LF fails this test and its LF passes, so the pair gives one start, past both
    // bytes.
    if ((c == '\n' || c == '\r') && IsLineStart(text, len, rule, i + 1)) return i + 1;
  }
  return TEXT_NPOS;
}

}  // namespace

size_t LineStartOf(const char* text, size_t len, LineBreaks rule, size_t line) {
  size_t begin = 0;
  for (size_t n = 0; n < line; ++n) {
    // A text ending in a break has a last, empty line at len; asking for one beyond it stops here.
    if (!text || begin >= len) return TEXT_NPOS;
    begin = NextStartAfter(text, len, rule, begin);
    if (begin == TEXT_NPOS) return TEXT_NPOS;
  }
  return begin;
}

size_t CountLines(const char* text, size_t len, LineBreaks rule) {
  size_t lines = 1;
  size_t begin = 0;
  while (text && begin < len) {
    begin = NextStartAfter(text, len, rule, begin);
    if (begin == TEXT_NPOS) break;
    ++lines;
  }
  return lines;
}

size_t NextLineStart(const char* text, size_t len, LineBreaks rule, size_t lineBegin) {
  if (!text || lineBegin >= len) return len;
  const size_t next = NextStartAfter(text, len, rule, lineBegin);
  return next == TEXT_NPOS ? len : next;
}

size_t PreviousLineStart(const char* text, size_t len, LineBreaks rule, size_t lineBegin) {
  if (!text || lineBegin == 0) return 0;
  if (lineBegin > len) lineBegin = len;
  // Beginning one below lineBegin keeps the line from finding itself: with loneLf, "a\n\nb" steps
  // from 3 to 2, then to 0.
  for (size_t p = lineBegin - 1; p > 0; --p) {
    if (IsLineStart(text, len, rule, p)) return p;
  }
  return 0;
}

int SearchTextUp(const char* text, size_t len, LineBreaks rule, TextLine* at, bool first, const char* key,
                 size_t keyLen, bool atStart, size_t* hStart, size_t* hLen) {
  if (!at) return 1;
  if (!first && at->number == 0) return 2;
  if (!first) {
    // Number and begin move together; the caller must pass a pair that matches.
    at->begin = PreviousLineStart(text, len, rule, at->begin);
    at->number -= 1;
  }
  for (;;) {
    if (text && at->begin <= len) {
      const size_t end = NextLineStart(text, len, rule, at->begin);
      size_t s = 0, l = 0;
      if (MatchKeyInLine(text + at->begin, end - at->begin, key ? key : "", key ? keyLen : 0, atStart, &s, &l)) {
        if (hStart) *hStart = at->begin + s;
        if (hLen) *hLen = l;
        return 0;
      }
    }
    if (at->number == 0) return 1;
    at->begin = PreviousLineStart(text, len, rule, at->begin);
    at->number -= 1;
  }
}
