/*
 * Byte-level text routines that work on pointer and length pairs and keep no state between calls.
 * FindBytes and FindLineEnd carry the searches: splitting paths, scanning headlines, looking up a
 * heading and matching a key are all built on them. CharacterPrefix makes the cuts that must
 * respect double-byte characters, in file-node texts and where a heading is compared at its kept
 * length. NUL-terminated variants measure their input and hand it to the counted ones, so each
 * rule is written once.
 */
#include "common/text_rules.h"

#include <cstring>

#include "common/link_names.h"

namespace {

bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// " -12x" skips the blank, notes the sign, gathers 12 and stops at the x, giving -12.
int32_t ReadDecimalN(const char* text, size_t len) {
  if (!text) return 0;
  size_t i = 0;
  while (i < len && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < len && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t value = 0;  // unsigned arithmetic: wraps instead of overflowing
  while (i < len && text[i] >= '0' && text[i] <= '9') {
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    ++i;
  }
  // Negating while still unsigned keeps the lowest value in reach: "-2147483648" gathers
  // 0x80000000, which negates to itself and converts to that number without signed overflow.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t ReadDecimal(const char* text) { return text ? ReadDecimalN(text, strlen(text)) : 0; }

bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A null src gives an empty text, and memmove lets src and dst overlap. The cut counts plain
// bytes, so it can fall inside a double-byte character; use CharacterPrefix first where that
// matters.
size_t CopyBoundedN(char* dst, size_t size, const char* src, size_t srcLen) {
  if (!dst || size == 0) return 0;
  size_t n = 0;
  if (src) {
    n = srcLen < size - 1 ? srcLen : size - 1;
    memmove(dst, src, n);
  }
  dst[n] = '\0';
  return n;
}

size_t CopyBounded(char* dst, size_t size, const char* src) {
  if (!src) return CopyBoundedN(dst, size, nullptr, 0);
  // strnlen keeps an unterminated or huge source from being read past need.
  size_t limit = size ? size - 1 : 0;
  return CopyBoundedN(dst, size, src, strnlen(src, limit));
}

size_t FindBytes(const char* hay, size_t hayLen, size_t from, const char* needle, size_t needleLen) {
  // This test must come before the subtraction below: with from past hayLen, hayLen - from would
  // wrap to a huge size.
  if (!hay || from > hayLen) return TEXT_NPOS;
  if (needleLen == 0) return from;
  if (!needle || needleLen > hayLen - from) return TEXT_NPOS;
  const unsigned char first = static_cast<unsigned char>(needle[0]);
  const char* p = hay + from;
  // With 10 bytes of hay and a needle of 3, the last start is offset 7; stopping there keeps the
  // memcmp below inside the hay.
  const char* last = hay + (hayLen - needleLen);  // last possible start
  while (p <= last) {
    // The + 1 counts the byte at last itself, so a match at the very end is found.
    const void* hit = memchr(p, first, static_cast<size_t>(last - p) + 1);
    if (!hit) return TEXT_NPOS;
    p = static_cast<const char*>(hit);
    if (memcmp(p + 1, needle + 1, needleLen - 1) == 0) return static_cast<size_t>(p - hay);
    ++p;
  }
  return TEXT_NPOS;
}

size_t FindLineEnd(const char* text, size_t len, size_t from) {
  if (!text) return len;
  for (size_t i = from; i < len; ++i) {
    if (text[i] == '\r' || text[i] == '\n') return i;
  }
  return len;
}

// With a heading string of 1 byte and rank character '.', "#..Title" gives rank 2 and a text start
// at "Title". Of 20 dots the first 19 count and the last one stays in the heading text.
int SplitHeadingLineN(const char* line, size_t lineLen, size_t headingStrLen, char rankChar,
                      const char** textStart) {
  if (!line || lineLen < headingStrLen) {
    if (textStart) *textStart = line ? line + lineLen : line;
    return 0;
  }
  size_t i = headingStrLen;
  int rank = 0;
  while (i < lineLen && rank < MAX_RANK && line[i] == rankChar) {
    ++i;
    ++rank;
  }
  if (textStart) *textStart = line + i;
  return rank;
}

int SplitHeadingLine(const char* line, size_t headingStrLen, char rankChar, char* text, size_t textSize) {
  size_t len = line ? strlen(line) : 0;
  const char* start = nullptr;
  int rank = SplitHeadingLineN(line, len, headingStrLen, rankChar, &start);
  // A null line leaves start null as well, so the length is given as 0 instead of being computed
  // from the pointers.
  if (text) CopyBoundedN(text, textSize, start, line ? static_cast<size_t>((line + len) - start) : 0);
  return rank;
}

size_t FindPathSeparator(const char* path, size_t len, size_t from) {
  return FindBytes(path, len, from, PATH_SEPARATOR, PATH_SEPARATOR_LEN);
}

bool NextPathSegment(const char* path, size_t len, size_t* pos, size_t* segStart, size_t* segLen,
                     bool* isLast) {
  // A position equal to len is still valid and yields an empty last segment, as after a trailing
  // separator. Only len + 1, set once the last segment is taken, means used up. For a path of "a",
  // separator, "b" (5 bytes), *pos goes 0, 4, 6.
  if (!pos || *pos > len) return false;
  size_t sep = FindPathSeparator(path, len, *pos);
  *segStart = *pos;
  if (sep == TEXT_NPOS) {
    *segLen = len - *pos;
    *isLast = true;
    *pos = len + 1;
  } else {
    *segLen = sep - *pos;
    *isLast = false;
    *pos = sep + PATH_SEPARATOR_LEN;
  }
  return true;
}

namespace {

bool IsWindowsPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

size_t FileNameStart(const char* path, size_t len) {
  size_t start = 0;
  size_t i = 0;
  while (i < len) {
    if (IsSjisLeadByte(static_cast<unsigned char>(path[i]))) {
      i += 2;
      continue;
    }
    // Of neighbouring separators only the last one counts, so in "C:\dir\a.txt" the colon is
    // passed over and the start moves to 3, then to 7. The length test keeps path[i + 1] inside
    // the path.
    if (IsWindowsPathSeparator(path[i]) && i + 1 < len && path[i + 1] != '\\' && path[i + 1] != '/')
      start = i + 1;
    ++i;
  }
  return start;
}

bool IsDummySegment(const char* seg, size_t segLen) { return segLen == 1 && seg[0] == ' '; }

// Steps by whole characters and stops before one that would not fit. A single byte followed by a
// double-byte character, with room for 2, gives 1, because the second step would reach 3.
size_t CharacterPrefix(const char* s, size_t len, size_t room) {
  size_t n = 0;
  while (n < len) {
    bool lead = IsSjisLeadByte(static_cast<unsigned char>(s[n]));
    if (lead && n + 1 >= len) break;
    size_t step = lead ? 2 : 1;
    if (n + step > room) break;
    n += step;
  }
  return n;
}

// The id is measured first and the name gets what is left. With outSize 16, the 4-byte mark and id
// "12", the id may take up to 10 bytes, the tail needs 7, and 8 remain for the name beside the
// NUL.
void ComposeFileNodeText(const char* name, const char* id, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  if (!name) name = "";
  if (!id) id = "";
  const size_t markLen = strlen(FILE_ID_MARK);
  // Room for the mark, ")" and the terminating NUL always stays.
  const size_t maxId = outSize > markLen + 2 ? outSize - markLen - 2 : 0;
  size_t idLen = CharacterPrefix(id, strlen(id), maxId);
  const size_t tailLen = markLen + idLen + 1;
  size_t nameRoom = outSize - 1 >= tailLen ? outSize - 1 - tailLen : 0;
  size_t nameLen = CharacterPrefix(name, strlen(name), nameRoom);
  size_t n = 0;
  memcpy(out + n, name, nameLen);
  n += nameLen;
  // In a buffer too small for the mark or the closing bracket, that piece is left out, so the NUL
  // still has its place.
  if (n + markLen < outSize) {
    memcpy(out + n, FILE_ID_MARK, markLen);
    n += markLen;
  }
  memcpy(out + n, id, idLen);
  n += idLen;
  if (n + 1 < outSize) out[n++] = ')';
  out[n] = '\0';
}

int32_t ParseFileIdText(const char* text) {
  if (!text) return 0;
  const char* mark = strstr(text, FILE_ID_MARK);
  if (!mark) return 0;
  const char* rest = mark + strlen(FILE_ID_MARK);
  size_t restLen = strlen(rest);
  // For "a(ID_42)" the rest is "42)" and its first 2 bytes are read. An empty rest is tested
  // because 0 - 1 would wrap to a huge length.
  return ReadDecimalN(rest, restLen ? restLen - 1 : 0);
}

size_t ScanHeadlines(const char* text, size_t len, const char* marker, size_t markerLen, bool lineStart,
                     HeadlineFn fn, void* ctx) {
  // An empty marker would match every position without moving on: no lines.
  if (!text || !marker || markerLen == 0) return 0;
  size_t count = 0;
  size_t p = 0;
  while (p < len) {
    size_t m = FindBytes(text, len, p, marker, markerLen);
    if (m == TEXT_NPOS) break;
    // The line end is sought behind the marker, so e lies past p and the loop moves on.
    size_t e = FindLineEnd(text, len, m + markerLen);
    bool atLineStart = m == 0 || text[m - 1] == '\r' || text[m - 1] == '\n';
    if (!lineStart || atLineStart) {
      if (fn) fn(ctx, text + m, e - m);
      ++count;
    }
    // Continuing at the line end counts a line once, however many markers it holds. With lineStart
    // set nothing is lost, since a later marker on the same line cannot stand at its start.
    p = e;
  }
  return count;
}

// With keep 4, seg "abcd" matches a line "abcdef", whose kept part is "abcd", while seg "abc" does
// not, because more text follows it and the kept part is longer.
bool FindHeadingLine(const char* text, size_t len, size_t start, const char* seg, size_t segLen,
                     bool lineStart, size_t keep, size_t* lineEnd) {
  if (!text || start >= len) return false;
  size_t from = start;
  while (from <= len) {
    size_t m = FindBytes(text, len, from, seg, segLen);
    if (m == TEXT_NPOS) return false;
    size_t e = FindLineEnd(text, len, m + segLen);
    // A heading longer than the viewer keeps comes back as its kept part.
    bool wholeRest = e == m + segLen || CharacterPrefix(text + m, e - m, keep) == segLen;
    // The start position counts as a line start whatever byte stands before it, so a search may
    // begin in the middle of a line.
    bool atLineStart = m == start || text[m - 1] == '\r' || text[m - 1] == '\n';
    if (wholeRest && (!lineStart || atLineStart)) {
      if (lineEnd) *lineEnd = e;
      return true;
    }
    if (e >= len) return false;
    // Go on past this line: at its line end (a later line starts after it).
    from = e > m ? e : m + 1;
  }
  return false;
}

// Unlike SplitHeadingLineN, this count is not capped at MAX_RANK, so a caller can see a longer
// run.
unsigned CountRank(const char* text, size_t len, size_t start, const char* rankChars) {
  if (!text || !rankChars || rankChars[0] == '\0') return 0;
  unsigned n = 0;
  for (size_t i = start; i < len && text[i] == rankChars[0]; ++i) ++n;
  return n;
}

// Only the first occurrence of key is looked at, which is enough for atStart: if the first is not
// at 0, none is. An empty key matches at 0 and yields the whole line.
bool MatchKeyInLine(const char* line, size_t lineLen, const char* key, size_t keyLen, bool atStart,
                    size_t* hStart, size_t* hLen) {
  size_t m = FindBytes(line, lineLen, 0, key, keyLen);
  if (m == TEXT_NPOS || (atStart && m != 0)) return false;
  size_t e = FindLineEnd(line, lineLen, m);
  if (hStart) *hStart = m;
  if (hLen) *hLen = e - m;
  return true;
}

uint32_t PackVersion(const char* version) {
  if (!version) return 0;
  // Each entry points at the rest of the text from its component on; nothing is cut, because
  // ReadDecimal stops at the next dot by itself. "1.2.3" reads 1, 2, 3 and the preset "0", packed
  // as 0x01020300.
  const char* parts[4] = {version, "0", "0", "0"};
  for (int i = 1; i < 4; ++i) {
    const char* prev = parts[i - 1];
    // The test for an empty rest keeps prev + 1 from stepping over the terminating NUL.
    const char* dot = prev[0] != '\0' ? strchr(prev + 1, '.') : nullptr;
    parts[i] = dot ? dot + 1 : "0";
  }
  uint32_t packed = 0;
  for (int i = 0; i < 4; ++i) {
    packed = (packed << 8) | (static_cast<uint32_t>(ReadDecimal(parts[i])) & 0xFFu);
  }
  return packed;
}
