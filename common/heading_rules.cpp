#include "common/heading_rules.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>
// The line walk by SSE2 where the processor has it; SK_RULES_PLAIN_SCAN
// builds the other walk (as on the 32-bit Windows target) for its fuzzer.
#if defined(__SSE2__) && !defined(SK_RULES_PLAIN_SCAN)
#define SK_RULES_SSE2 1
#include <emmintrin.h>
// And by AVX2 or AVX-512 where the processor running the program has them;
// SK_RULES_NO_AVX2 keeps to SSE2 and SK_RULES_NO_AVX512 to AVX2 (for the
// fuzzers of those walks).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(SK_RULES_NO_AVX2)
#define SK_RULES_AVX2 1
#include <immintrin.h>
#ifndef SK_RULES_NO_AVX512
#define SK_RULES_AVX512 1
#endif
#endif
#endif

#include "common/heading_search.h"
#include "common/text_rules.h"

namespace {

// Shift_JIS bytes written out: the fuzzing build's compiler keeps literals as
// they are in the source, which is UTF-8.
const char kAnnotationOpen[] = "\x81\x6d\x81\x94";                // ［＃
const char kAnnotationClose[] = "\x81\x6e";                       // ］
const char kQuoteOpen[] = "\x81\x75";                             // 「
const char kQuoteCloseHa[] = "\x81\x76\x82\xcd";                  // 」は
const char kRubyOpen[] = "\x81\x73";                              // 《
const char kRubyClose[] = "\x81\x74";                             // 》
const char kRubyBar[] = "\x81\x62";                               // ｜
const char kWideSpace[] = "\x81\x40";                             // 　
const char kMidashi[] = "\x8c\xa9\x8f\x6f\x82\xb5";               // 見出し
const char kOwari[] = "\x8f\x49\x82\xed\x82\xe8";                 // 終わり
const char kBlockBegin[] = "\x82\xb1\x82\xb1\x82\xa9\x82\xe7";    // ここから
const char kBlockEnd[] = "\x82\xb1\x82\xb1\x82\xc5";              // ここで
const char kDai[] = "\x91\xe6";                                   // 第
// Words with their lengths, for the tables the matchers go through.
struct Word {
  const char* bytes;
  size_t length;
};
const Word kAozoraPrefixes[] = {{"\x93\xaf\x8d\x73", 4}, {"\x91\x8b", 2}, {"", 0}};  // 同行, 窓, none
const char* const kAozoraKinds[] = {"\x91\xe5", "\x92\x86", "\x8f\xac"};     // 大, 中, 小

// 部 1, 章 2, 節 3; 話 幕 回 rank with 章.
struct ChapterKind {
  const char* word;
  int kind;
};
const ChapterKind kChapterKinds[] = {
    {"\x95\x94", 1}, {"\x8f\xcd", 2}, {"\x90\xdf", 3}, {"\x98\x62", 2}, {"\x96\x8b", 2}, {"\x89\xf1", 2},
};
// 序章 終章 プロローグ エピローグ 幕間 閑話: chapters without a number.
const Word kNamedChapters[] = {
    {"\x8f\x98\x8f\xcd", 4},
    {"\x8f\x49\x8f\xcd", 4},
    {"\x83\x76\x83\x8d\x83\x8d\x81\x5b\x83\x4f", 10},
    {"\x83\x47\x83\x73\x83\x8d\x81\x5b\x83\x4f", 10},
    {"\x96\x8b\x8a\xd4", 4},
    {"\x8a\xd5\x98\x62", 4},
};
// 〇一二三四五六七八九十百千 (十 ends in a backslash byte), ０ to ９ apart.
const char kKanjiNumerals[] =
    "\x81\x5a\x88\xea\x93\xf1\x8e\x4f\x8e\x6c\x8c\xdc\x98\x5a\x8e\xb5\x94\xaa\x8b\xe3\x8f\x5c\x95\x53\x90\xe7";
// Full-width punctuation that may follow a chapter word: 、。，．・：；？！「」『』（）【】〔〕［］〈〉《》―…‥～－／
const char kWidePunctuation[] =
    "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45\x81\x46\x81\x47\x81\x48\x81\x49\x81\x75\x81\x76\x81\x77\x81\x78"
    "\x81\x69\x81\x6a\x81\x79\x81\x7a\x81\x6b\x81\x6c\x81\x6d\x81\x6e\x81\x71\x81\x72\x81\x73\x81\x74\x81\x5c"
    "\x81\x63\x81\x64\x81\x60\x81\x7c\x81\x5e";

const size_t NPOS = TEXT_NPOS;

// IsSjisLeadByte, inline: the matchers ask it of every character.
inline bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

inline size_t CharLen(const char* s, size_t n, size_t i) {
  return IsLead(static_cast<unsigned char>(s[i])) && i + 1 < n ? 2 : 1;
}

// The words are a few bytes long: compared here, not by a call.
inline bool AtBytes(const char* s, size_t n, size_t i, const char* lit, size_t l) {
  if (i > n || l > n - i) return false;
  for (size_t k = 0; k < l; ++k) {
    if (s[i + k] != lit[k]) return false;
  }
  return true;
}
inline bool At(const char* s, size_t n, size_t i, const char* lit) { return AtBytes(s, n, i, lit, strlen(lit)); }
inline bool At(const char* s, size_t n, size_t i, const Word& w) { return AtBytes(s, n, i, w.bytes, w.length); }

// True when i starts a character of s (read from its start): the run of
// bytes that may be lead bytes right before i is even. Any other byte ends a
// character, whether single or second.
bool IsBoundary(const char* s, size_t i) {
  size_t run = 0;
  while (run < i && IsLead(static_cast<unsigned char>(s[i - 1 - run]))) ++run;
  return run % 2 == 0;
}

// First occurrence of lit at or after from (a boundary) that starts a
// character. Looked for by its last byte: the first bytes of full-width
// punctuation (0x81) fill Japanese text, their second bytes do not.
inline size_t FindChar(const char* s, size_t n, size_t from, const char* lit) {
  const size_t l = strlen(lit);
  if (l == 0 || l > n || from > n - l) return l == 0 && from <= n ? from : NPOS;
  size_t i = from + l - 1;  // where the last byte may stand
  while (i < n) {
    const void* hit = memchr(s + i, lit[l - 1], n - i);
    if (!hit) return NPOS;
    const size_t last = static_cast<size_t>(static_cast<const char*>(hit) - s);
    const size_t m = last + 1 - l;
    if (memcmp(s + m, lit, l - 1) == 0 && IsBoundary(s, m)) return m;
    i = last + 1;
  }
  return NPOS;
}

bool IsHalfSpace(char c) { return c == ' ' || c == '\t'; }

// Half-width and full-width spaces and tabs from i on.
size_t SkipSpaces(const char* s, size_t n, size_t i) {
  while (i < n) {
    if (IsHalfSpace(s[i])) {
      ++i;
    } else if (i + 1 < n && s[i] == kWideSpace[0] && s[i + 1] == kWideSpace[1]) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

// The end of [b, e) without the spaces that close it, stepping forward.
size_t TrimEnd(const char* s, size_t b, size_t e) {
  size_t contentEnd = b;
  for (size_t i = b; i < e;) {
    const size_t step = CharLen(s, e, i);
    const bool space = (step == 1 && IsHalfSpace(s[i])) || (step == 2 && At(s, e, i, kWideSpace));
    i += step;
    if (!space) contentEnd = i;
  }
  return contentEnd;
}

bool IsWideCharIn(const char* set, const char* s, size_t n, size_t i) {
  if (CharLen(s, n, i) != 2) return false;
  for (size_t k = 0; set[k] != '\0'; k += 2) {
    if (s[i] == set[k] && s[i + 1] == set[k + 1]) return true;
  }
  return false;
}

// ----- Markdown

struct Fence {
  char mark = 0;  // '`' or '~' while a fenced block is open
  size_t length = 0;
};

// 0-3 spaces, then 3 or more of one fence mark; *rest gets what follows.
bool FenceLine(const char* s, size_t n, char* mark, size_t* length, size_t* rest) {
  size_t i = 0;
  while (i < n && i < 3 && s[i] == ' ') ++i;
  if (i >= n || (s[i] != '`' && s[i] != '~')) return false;
  const char c = s[i];
  size_t r = 0;
  while (i + r < n && s[i + r] == c) ++r;
  if (r < 3) return false;
  *mark = c;
  *length = r;
  *rest = i + r;
  return true;
}

// True when the line opens or closes a fenced block (and is no heading).
bool StepFence(const char* s, size_t n, Fence* fence) {
  char mark = 0;
  size_t length = 0, rest = 0;
  if (!FenceLine(s, n, &mark, &length, &rest)) return false;
  if (fence->mark == 0) {
    fence->mark = mark;
    fence->length = length;
    return true;
  }
  if (mark != fence->mark || length < fence->length) return false;
  for (size_t i = rest; i < n; ++i) {
    if (!IsHalfSpace(s[i])) return false;
  }
  fence->mark = 0;
  return true;
}

int MatchMarkdown(const char* s, size_t n, std::string* title) {
  size_t i = 0;
  while (i < n && i < 3 && s[i] == ' ') ++i;
  size_t hashes = 0;
  while (i + hashes < n && s[i + hashes] == '#') ++hashes;
  if (hashes < 1 || hashes > 6) return 0;
  const size_t after = i + hashes;
  if (after < n && !IsHalfSpace(s[after])) return 0;
  size_t b = after;
  while (b < n && IsHalfSpace(s[b])) ++b;
  // Characters of the rest, to find a closing run of "#" on boundaries.
  std::vector<size_t> starts;
  for (size_t k = b; k < n; k += CharLen(s, n, k)) starts.push_back(k);
  const auto single = [&](size_t c, bool (*is)(char)) { return CharLen(s, n, starts[c]) == 1 && is(s[starts[c]]); };
  const auto isSpace = [](char c) { return IsHalfSpace(c); };
  const auto isHash = [](char c) { return c == '#'; };
  size_t c = starts.size();
  while (c > 0 && single(c - 1, isSpace)) --c;
  size_t run = c;
  while (run > 0 && single(run - 1, isHash)) --run;
  if (run < c && (run == 0 || single(run - 1, isSpace))) {
    c = run;
    while (c > 0 && single(c - 1, isSpace)) --c;
  }
  const size_t e = c < starts.size() ? starts[c] : n;
  title->assign(s + b, e - b);
  return static_cast<int>(hashes);
}

// ----- Aozora Bunko

// The title without ruby (｜ and 《…》) and other annotations (［＃…］), and
// without the spaces around it.
std::string CleanAozoraTitle(const char* s, size_t n) {
  std::string out;
  size_t i = 0;
  while (i < n) {
    if (At(s, n, i, kRubyBar)) {
      i += 2;
      continue;
    }
    const char* close = At(s, n, i, kRubyOpen) ? kRubyClose : At(s, n, i, kAnnotationOpen) ? kAnnotationClose : nullptr;
    if (close) {
      const size_t m = FindChar(s, n, i + 2, close);
      if (m != NPOS) {
        i = m + 2;
        continue;
      }
    }
    const size_t step = CharLen(s, n, i);
    out.append(s + i, step);
    i += step;
  }
  const size_t b = SkipSpaces(out.data(), out.size(), 0);
  return out.substr(b, TrimEnd(out.data(), b, out.size()) - b);
}

// At i: an optional 同行 or 窓, then 大, 中 or 小, then 見出し. The kind (1-3),
// or 0; *after gets the end.
int AozoraKindAt(const char* s, size_t n, size_t i, size_t* after) {
  for (const Word& prefix : kAozoraPrefixes) {
    if (!At(s, n, i, prefix)) continue;
    const size_t p = i + prefix.length;
    for (int k = 0; k < 3; ++k) {
      if (AtBytes(s, n, p, kAozoraKinds[k], 2) && At(s, n, p + 2, kMidashi)) {
        *after = p + 2 + strlen(kMidashi);
        return k + 1;
      }
    }
  }
  return 0;
}

bool StartsHeadingAnnotation(const char* s, size_t n, size_t i) {
  static const char kFirsts[] = "\x81\x75\x93\xaf\x91\x8b\x91\xe5\x92\x86\x8f\xac\x82\xb1";  // 「同窓大中小こ
  return i + 1 < n && IsWideCharIn(kFirsts, s, n, i);
}

enum class AozoraLine { kNone, kHeading, kBlockBegin, kBlockEnd };

// X［＃「X」は大見出し］, ［＃大見出し］X［＃大見出し終わり］, and the lines that
// open and close a heading block.
AozoraLine MatchAozora(const char* s, size_t n, int* kind, std::string* title) {
  for (size_t a = FindChar(s, n, 0, kAnnotationOpen); a != NPOS; a = FindChar(s, n, a + 2, kAnnotationOpen)) {
    const size_t in = a + 4;
    size_t after = 0;
    // Most annotations (字下げ, 傍点, ruby notes) start otherwise: 「, 同, 窓, 大,
    // 中, 小 or こ begin every heading annotation.
    if (!StartsHeadingAnnotation(s, n, in)) continue;
    if (At(s, n, in, kQuoteOpen)) {
      const size_t q = in + 2;
      const size_t qe = FindChar(s, n, q, kQuoteCloseHa);
      if (qe != NPOS && (*kind = AozoraKindAt(s, n, qe + 4, &after)) != 0 && At(s, n, after, kAnnotationClose)) {
        *title = CleanAozoraTitle(s + q, qe - q);
        return AozoraLine::kHeading;
      }
      continue;
    }
    if ((*kind = AozoraKindAt(s, n, in, &after)) != 0 && At(s, n, after, kAnnotationClose)) {
      // The closing annotation repeats the opening one with 終わり.
      const std::string end = std::string(kAnnotationOpen) + std::string(s + in, after - in) + kOwari + kAnnotationClose;
      const size_t b = after + 2;
      const size_t m = FindChar(s, n, b, end.c_str());
      if (m != NPOS) {
        *title = CleanAozoraTitle(s + b, m - b);
        return AozoraLine::kHeading;
      }
      continue;
    }
    if (At(s, n, in, kBlockBegin) && (*kind = AozoraKindAt(s, n, in + strlen(kBlockBegin), &after)) != 0 &&
        At(s, n, after, kAnnotationClose)) {
      // Text after the annotation on the same line is the title itself.
      *title = CleanAozoraTitle(s + after + 2, n - after - 2);
      return title->empty() ? AozoraLine::kBlockBegin : AozoraLine::kHeading;
    }
    if (At(s, n, in, kBlockEnd) && (*kind = AozoraKindAt(s, n, in + strlen(kBlockEnd), &after)) != 0 &&
        At(s, n, after, kOwari) && At(s, n, after + strlen(kOwari), kAnnotationClose)) {
      return AozoraLine::kBlockEnd;
    }
  }
  return AozoraLine::kNone;
}

// ----- Chapter lines

bool EndsChapterWord(const char* s, size_t n, size_t i) {
  if (i >= n) return true;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (CharLen(s, n, i) == 1) {
    // Half-width space and punctuation, half-width 。「」、・ too.
    return IsHalfSpace(s[i]) || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E) || (c >= 0xA1 && c <= 0xA5);
  }
  return At(s, n, i, kWideSpace) || IsWideCharIn(kWidePunctuation, s, n, i);
}

bool IsNumeral(const char* s, size_t n, size_t i, size_t* step) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= '0' && c <= '9') {
    *step = 1;
    return true;
  }
  *step = 2;
  if (CharLen(s, n, i) != 2) return false;
  const unsigned char t = static_cast<unsigned char>(s[i + 1]);
  if (c == 0x82 && t >= 0x4F && t <= 0x58) return true;  // ０ to ９
  return IsWideCharIn(kKanjiNumerals, s, n, i);
}

int MatchChapter(const char* s, size_t n, std::string* title) {
  const size_t b = SkipSpaces(s, n, 0);
  int kind = 0;
  size_t end = 0;
  if (At(s, n, b, kDai)) {
    size_t i = b + 2, step = 0, digits = 0;
    while (i < n && IsNumeral(s, n, i, &step)) {
      i += step;
      ++digits;
    }
    if (digits == 0) return 0;
    for (const ChapterKind& k : kChapterKinds) {
      if (AtBytes(s, n, i, k.word, 2)) {
        kind = k.kind;
        end = i + 2;
        break;
      }
    }
  } else {
    for (const Word& word : kNamedChapters) {
      if (At(s, n, b, word)) {
        kind = 2;
        end = b + word.length;
        break;
      }
    }
  }
  if (kind == 0 || !EndsChapterWord(s, n, end)) return 0;
  title->assign(s + b, n - b);
  return kind;
}

// ----- Line-start symbols

struct Symbols {
  std::vector<std::string> list;  // characters, outermost first

  explicit Symbols(const std::string& text) {
    for (size_t i = 0; i < text.size() && list.size() < MAX_RULE_SYMBOLS;) {
      const size_t step = CharLen(text.data(), text.size(), i);
      list.emplace_back(text, i, step);
      i += step;
    }
  }
  // 1-based place of the character at i, or 0.
  int At(const char* s, size_t n, size_t i) const {
    if (i >= n) return 0;
    const size_t step = CharLen(s, n, i);
    for (size_t k = 0; k < list.size(); ++k) {
      if (list[k].size() == step && list[k][0] == s[i] && (step == 1 || list[k][1] == s[i + 1]))
        return static_cast<int>(k) + 1;
    }
    return 0;
  }
};

bool IsSpaceChar(const char* s, size_t n, size_t i, size_t* step) {
  *step = CharLen(s, n, i);
  return (*step == 1 && IsHalfSpace(s[i])) || (*step == 2 && ::At(s, n, i, kWideSpace));
}

// The symbol's place; *scene is set for a line of nothing but symbols and
// spaces, and *marks then gets its symbols.
int MatchSymbol(const Symbols& symbols, const char* s, size_t n, bool* scene, std::string* marks) {
  const size_t b = SkipSpaces(s, n, 0);
  const int k = symbols.At(s, n, b);
  if (k == 0) return 0;
  marks->clear();
  *scene = true;
  for (size_t i = b; i < n;) {
    size_t step = 0;
    if (IsSpaceChar(s, n, i, &step)) {
      i += step;
      continue;
    }
    if (symbols.At(s, n, i) == 0) {
      *scene = false;
      break;
    }
    marks->append(s + i, step);
    i += step;
  }
  return k;
}

// ----- The text

// The end of the line that holds from: its first CR or LF, or len.
#ifdef SK_RULES_SSE2
// Both breaks in one pass: a line is short beside the cost of a call each.
size_t LineEnd(const char* text, size_t len, size_t from) {
  size_t i = from;
  for (; i + 16 <= len; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))));
    if (m != 0) return i + static_cast<size_t>(__builtin_ctz(m));
  }
  while (i < len && text[i] != '\n' && text[i] != '\r') ++i;
  return i;
}
#else
size_t LineEnd(const char* text, size_t len, size_t from) {
  if (from >= len) return len;
  const void* lf = memchr(text + from, '\n', len - from);
  const size_t e = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) : len;
  const void* cr = memchr(text + from, '\r', e - from);
  return cr ? static_cast<size_t>(static_cast<const char*>(cr) - text) : e;
}
#endif

// A bit for each byte of [b, b + span) that may be a lead byte (span <= 48).
uint64_t LeadBits(const char* text, size_t len, size_t b, size_t span) {
#ifdef SK_RULES_SSE2
  if (len - b >= 48) {
    // 0x81-0x9F and 0xE0-0xFC: a byte less the range's start is at most its
    // width (unsigned, as the smaller of the two tells).
    const auto in = [](__m128i v, char from, char width) {
      const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(from));
      return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(width)), d);
    };
    uint64_t leads = 0;
    for (int k = 0; k < 3; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + b + 16 * k));
      const __m128i lead = _mm_or_si128(in(v, '\x81', 0x1e), in(v, '\xe0', 0x1c));
      leads |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lead))) << (16 * k);
    }
    return leads & ((uint64_t{1} << span) - 1);
  }
#else
  (void)len;
#endif
  uint64_t leads = 0;
  for (size_t k = 0; k < span; ++k) leads |= static_cast<uint64_t>(IsLead(static_cast<unsigned char>(text[b + k]))) << k;
  return leads;
}

// The first 20 characters of the next line that holds more than spaces,
// without its leading spaces, put at the end of *out after sep; nothing when
// there is none.
void AppendNextLineOpening(const char* text, size_t len, size_t from, const char* sep, std::string* out) {
  size_t pos = from;
  while (pos < len) {
    // Twenty characters and an indent lie in the line's first bytes: its end
    // is looked for there first, and further only when they are all spaces.
    const size_t near = len - pos > 64 ? pos + 64 : len;
    size_t e = LineEnd(text, near, pos);
    if (e == near && SkipSpaces(text + pos, e - pos, 0) + pos + 2 * SCENE_TITLE_CHARACTERS + 1 >= near)
      e = LineEnd(text, len, pos);
    const size_t b = SkipSpaces(text + pos, e - pos, 0) + pos;
    if (b < e) {
      // The characters as CharLen reads them, from a bit for each lead byte
      // that another byte of the line follows (twenty characters take forty
      // bytes at most), so that a step does not wait for the one before.
      const size_t span = e - b < 2 * SCENE_TITLE_CHARACTERS ? e - b : 2 * SCENE_TITLE_CHARACTERS;
      uint64_t leads = LeadBits(text, len, b, span);
      if (b + span == e) leads &= ~(uint64_t{1} << (span - 1));  // the line's last byte takes no other
      size_t k = 0, chars = 0;
      while (k < span && chars < SCENE_TITLE_CHARACTERS) {
        k += 1 + ((leads >> k) & 1);
        ++chars;
      }
      out->append(sep);
      out->append(text + b, k);
      return;
    }
    if (e >= len) break;
    pos = (text[e] == '\r' && e + 1 < len && text[e + 1] == '\n') ? e + 2 : e + 1;
  }
}

bool IsWhiteLine(const char* s, size_t n) { return SkipSpaces(s, n, 0) >= n; }

// The start of the line after the one that ends at e (its break, or len).
size_t NextLineStart(const char* text, size_t len, size_t e) {
  return e >= len ? len : (text[e] == '\r' && e + 1 < len && text[e + 1] == '\n') ? e + 2 : e + 1;
}

// What a line must begin with for a rule on to make it a heading or a fence:
// a Markdown mark after at most three spaces, or a first character (after any
// spaces) that starts a chapter word or is a symbol. Lines of prose, which
// start with a full-width space or 「 as often as with anything, fail it at a
// lookup of their first character.
class LineStartFilter {
 public:
  LineStartFilter(const HeadingRules& rules, const std::vector<std::string>& symbols) : markdown_(rules.markdown) {
    if (rules.chapters) {
      SetFirst(kDai, 2);
      for (const Word& word : kNamedChapters) SetFirst(word.bytes, 2);
    }
    for (const std::string& symbol : symbols) SetFirst(symbol.data(), symbol.size());
    // A line holds no break, and its spaces are passed over before the lookup.
    single_[static_cast<unsigned char>('\r')] = single_[static_cast<unsigned char>('\n')] = false;
    // The glance: the exact pairs, and every pair the exact test must see.
    memcpy(glance_, pairs_, sizeof glance_);
    for (unsigned c = 0; c < 256; ++c) {
      const bool lead = IsLead(c);
      const bool whole = (!lead && single_[c]) || c == ' ' || c == '\t' ||
                         (markdown_ && (c == '#' || c == '`' || c == '~'));
      if (whole) {
        for (unsigned w = 0; w < 4; ++w) glance_[c * 4 + w] = ~uint64_t{0};
      } else if (lead && single_[c]) {
        Set(glance_, c << 8 | '\r');
        Set(glance_, c << 8 | '\n');
      }
    }
    Set(glance_, 0x81 << 8 | 0x40);  // a second full-width space
    // The vector walk's glance, looser: the first byte may begin a pair of
    // the glance, and either it is below 0x80 (a character of one byte,
    // whatever follows) or the second byte ends some pair of the glance.
    // A character of one byte from 0x80 up (half-width katakana, as a
    // symbol) lets every second byte pass.
    bool first[256] = {}, second[256] = {};
    bool anySecond = false;
    for (unsigned c = 0; c < 256; ++c) {
      for (unsigned w = 0; w < 4; ++w) {
        uint64_t bits = glance_[c * 4 + w];
        if (bits == 0) continue;
        first[c] = true;
        if (!IsLead(c)) {
          anySecond = anySecond || c >= 0x80;
          continue;
        }
        for (; bits != 0; bits &= bits - 1) second[w * 64 + static_cast<unsigned>(__builtin_ctzll(bits))] = true;
      }
    }
    if (anySecond) memset(second, true, sizeof second);
    ToNibbles(first, nibbles_);
    ToNibbles(second, nibbles_ + 32);
  }

  // Tables of nibbles for the vector walks, a low and a high table for each
  // set: the first bytes, then the second bytes. A byte is in a set when its
  // entries in the two tables share a bit.
  const uint8_t* nibbles() const { return nibbles_; }

  // q: the first byte of a line of t (len bytes).
  bool Passes(const unsigned char* t, size_t len, size_t q) const {
    // At a glance: the first two bytes, or the two after a full-width space
    // (a paragraph's indent). Only what passes is tried exactly.
    if (q + 6 <= len) {
      const size_t b = q + (t[q] == 0x81 && t[q + 1] == 0x40 ? 2 : 0);
      if (!Bit(glance_, t[b] << 8 | t[b + 1])) return false;
    }
    return Exact(t, len, q);
  }

 private:
  // Each high nibble present gets a bit of its own; beyond eight they share
  // the last one, and more bytes pass but none fails.
  static void ToNibbles(const bool* set, uint8_t* out) {
    memset(out, 0, 32);
    unsigned bits = 0;
    for (unsigned h = 0; h < 16; ++h) {
      bool any = false;
      for (unsigned l = 0; l < 16; ++l) any = any || set[h << 4 | l];
      if (!any) continue;
      const uint8_t bit = static_cast<uint8_t>(1u << (bits < 8 ? bits++ : 7));
      out[16 + h] |= bit;
      for (unsigned l = 0; l < 16; ++l) {
        if (set[h << 4 | l]) out[l] |= bit;
      }
    }
  }
  static void Set(uint64_t* bits, unsigned i) { bits[i >> 6] |= uint64_t{1} << (i & 63); }
  static bool Bit(const uint64_t* bits, unsigned i) { return (bits[i >> 6] >> (i & 63)) & 1; }

  bool Exact(const unsigned char* t, size_t len, size_t q) const {
    if (markdown_) {
      size_t i = q;
      while (i < len && i - q < 3 && t[i] == ' ') ++i;
      if (i < len && (t[i] == '#' || t[i] == '`' || t[i] == '~')) return true;
    }
    // As SkipSpaces: a full-width space's second byte is no line break, so
    // it lies in the line.
    size_t b = q;
    for (;;) {
      if (b >= len) return false;
      if (t[b] == ' ' || t[b] == '\t') {
        ++b;
      } else if (t[b] == 0x81 && b + 1 < len && t[b + 1] == 0x40) {
        b += 2;
      } else {
        break;
      }
    }
    const unsigned c = t[b];
    // The first character as CharLen reads it: a lead byte takes the next
    // byte unless the line ends there.
    if (IsLead(c) && b + 1 < len && t[b + 1] != '\r' && t[b + 1] != '\n') return Bit(pairs_, c << 8 | t[b + 1]);
    return single_[c];
  }

  void SetFirst(const char* ch, size_t size) {
    const unsigned c = static_cast<unsigned char>(ch[0]);
    if (size >= 2) {
      Set(pairs_, c << 8 | static_cast<unsigned char>(ch[1]));
    } else {
      single_[c] = true;
    }
  }
  uint64_t pairs_[1 << 10] = {};  // a bit per two-byte first character
  uint64_t glance_[1 << 10];      // a bit per two bytes a line may begin with
  bool single_[256] = {};         // first characters of one byte
  uint8_t nibbles_[64];
  bool markdown_;
};

// True when the bytes of 見出 stand at i - 2 (so i, a note's stop, is at 出).
inline bool MidashiBefore(const unsigned char* t, size_t len, size_t i) {
  return i >= 2 && i < len && len - i >= 2 && t[i - 2] == 0x8c && t[i - 1] == 0xa9 && t[i] == 0x8f && t[i + 1] == 0x6f;
}

// The places the walk over a text stops at, in rising order: the start of
// every line but the first (the byte after an LF, or after a CR that no LF
// follows) and, with annotations asked for, the 出 of every 見出 in the text's
// bytes (not necessarily on a character boundary): every form of heading
// annotation holds 見出し, and prose hardly ever does, while ［＃ opens every
// 字下げ and 傍点 as well. The byte before a stop tells which it is. Where the
// processor has AVX2 or AVX-512, a line's start is a stop only when its first
// bytes pass a looser glance of the filter's (LineStartFilter::nibbles); the
// walk tries every stop by the filter itself all the same, and a stop inside
// a line only makes the walk classify that line.
#ifdef SK_RULES_SSE2

// The bytes of 見出, two before a note's stop to one after it.
constexpr unsigned char kMidashiBytes[4] = {0x8c, 0xa9, 0x8f, 0x6f};

// The stops of the 64 bytes from b (b >= 64, b + 65 <= the text's length) as
// bits; midashi: all ones with annotations asked for, else zero.
inline uint64_t ChunkStops(const unsigned char* t, size_t b, __m128i midashi) {
  uint64_t stops = 0;
  for (int k = 0; k < 4; ++k) {
    const unsigned char* p = t + b + 16 * k;
    const auto at = [p](int d) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + d)); };
    const __m128i v = at(0), before = at(-1);
    const __m128i starts =
        _mm_or_si128(_mm_cmpeq_epi8(before, _mm_set1_epi8('\n')),
                     _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(before, _mm_set1_epi8('\r'))));
    __m128i h = midashi;
    for (int d = 0; d < 4; ++d) {
      h = _mm_and_si128(h, _mm_cmpeq_epi8(at(d - 2), _mm_set1_epi8(static_cast<char>(kMidashiBytes[d]))));
    }
    stops |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(starts, h)))) << (16 * k);
  }
  return stops;
}

#ifdef SK_RULES_AVX2
// How far ahead of the vector walk the text is fetched into the cache.
constexpr size_t kPrefetch = 2048;

// The widest vectors of the processor running the program: 0 SSE2, 1 AVX2,
// 2 AVX-512 (with its byte instructions and byte lookups).
int VectorWidth() {
  static const int width =
#ifdef SK_RULES_AVX512
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") ? 2 :
#endif
      __builtin_cpu_supports("avx2") ? 1 : 0;
  return width;
}

__attribute__((target("avx2"))) inline __m256i NibbleTable(const uint8_t* nibbles) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles)));
}
// Non-zero bytes where x is in the set of the tables lo and hi.
__attribute__((target("avx2"))) inline __m256i Member(__m256i x, __m256i lo, __m256i hi) {
  const __m256i low = _mm256_set1_epi8(0x0f);
  return _mm256_and_si256(_mm256_shuffle_epi8(lo, _mm256_and_si256(x, low)),
                          _mm256_shuffle_epi8(hi, _mm256_and_si256(_mm256_srli_epi16(x, 4), low)));
}

// The stops of chunks of 64 bytes from b on, each wholly inside the text with
// two bytes before it and one after it. A line's start is one only when its
// first two bytes, or the two after a full-width space, pass the glance of
// LineStartFilter::nibbles. Gives a bit for each chunk that holds a stop.
__attribute__((target("avx2"))) uint64_t FillStopsAvx2(const unsigned char* t, size_t b, size_t chunks,
                                                       bool annotations, const uint8_t* nibbles, uint64_t* out) {
  const __m256i lo0 = NibbleTable(nibbles), hi0 = NibbleTable(nibbles + 16), lo1 = NibbleTable(nibbles + 32),
                hi1 = NibbleTable(nibbles + 48);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i midashi = _mm256_set1_epi8(annotations ? '\xff' : 0);
  uint64_t nonzero = 0;
  for (size_t c = 0; c < chunks; ++c, b += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(t + b) + kPrefetch, _MM_HINT_T0);
    uint64_t starts = 0, indent = 0, glance = 0, notes = 0;
    for (int k = 0; k < 2; ++k) {
      const unsigned char* p = t + b + 32 * k;
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
      const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
      const __m256i s = _mm256_or_si256(_mm256_cmpeq_epi8(before, _mm256_set1_epi8('\n')),
                                        _mm256_cmpeq_epi8(before, _mm256_set1_epi8('\r')));
      const __m256i i = _mm256_and_si256(_mm256_cmpeq_epi8(v0, _mm256_set1_epi8('\x81')),
                                         _mm256_cmpeq_epi8(v1, _mm256_set1_epi8('\x40')));
      // Where the pair at each place fails: its first byte, or its second
      // after a first byte from 0x80 up.
      const __m256i fail =
          _mm256_or_si256(_mm256_cmpeq_epi8(Member(v0, lo0, hi0), zero),
                          _mm256_and_si256(_mm256_cmpgt_epi8(zero, v0), _mm256_cmpeq_epi8(Member(v1, lo1, hi1), zero)));
      const __m256i twoBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 2));
      const __m256i h = _mm256_and_si256(
          _mm256_and_si256(midashi, _mm256_and_si256(_mm256_cmpeq_epi8(twoBefore, _mm256_set1_epi8('\x8c')),
                                                     _mm256_cmpeq_epi8(before, _mm256_set1_epi8('\xa9')))),
          _mm256_and_si256(_mm256_cmpeq_epi8(v0, _mm256_set1_epi8('\x8f')), _mm256_cmpeq_epi8(v1, _mm256_set1_epi8('\x6f'))));
      const unsigned shift = 32 * static_cast<unsigned>(k);
      starts |= static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(s))) << shift;
      indent |= static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(i))) << shift;
      glance |= static_cast<uint64_t>(~static_cast<unsigned>(_mm256_movemask_epi8(fail))) << shift;
      notes |= static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(h))) << shift;
    }
    // After an indent the pair two bytes on is glanced at; it lies in the
    // next chunk for the last two places, which pass.
    const uint64_t after = glance >> 2 | uint64_t{3} << 62;
    out[c] = (starts & ((indent & after) | (~indent & glance))) | notes;
    nonzero |= static_cast<uint64_t>(out[c] != 0) << c;
  }
  return nonzero;
}

#ifdef SK_RULES_AVX512
__attribute__((target("avx512bw"))) inline __m512i NibbleTable512(const uint8_t* nibbles) {
  return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles)));
}
// Where x is in the set of the tables lo and hi, the bytes are not zero. The
// tables stand four times over in 64 bytes, and a byte lookup takes the low
// six bits of its index: no nibble needs a mask (a sixth less work in the
// pass than byte shuffles, measured).
__attribute__((target("avx512bw,avx512vbmi"))) inline __m512i Lookup512(__m512i x, __m512i lo, __m512i hi) {
  return _mm512_and_si512(_mm512_permutexvar_epi8(x, lo), _mm512_permutexvar_epi8(_mm512_srli_epi16(x, 4), hi));
}

// Not zero where a differs from b or c from d: pairs of bytes compared on the
// vectors, with one mask made for them all (0xBE: (x xor y) or z).
__attribute__((target("avx512bw"))) inline __m512i Differs512(__m512i a, char b, __m512i c, char d) {
  return _mm512_ternarylogic_epi32(a, _mm512_set1_epi8(b), _mm512_xor_si512(c, _mm512_set1_epi8(d)), 0xBE);
}

// As FillStopsAvx2, 64 bytes a vector. The processors that have it are held
// up by the masks more than by the vectors: a mask is made only where it
// feeds the stops, and the rest is done on the vectors.
__attribute__((target("avx512bw,avx512vbmi"))) uint64_t FillStopsAvx512(const unsigned char* t, size_t b, size_t chunks,
                                                             bool annotations, const uint8_t* nibbles, uint64_t* out) {
  const __m512i lo0 = NibbleTable512(nibbles), hi0 = NibbleTable512(nibbles + 16),
                lo1 = NibbleTable512(nibbles + 32), hi1 = NibbleTable512(nibbles + 48);
  const uint64_t midashi = annotations ? ~uint64_t{0} : 0;
  uint64_t nonzero = 0;
  // Two chunks a turn: the two overlap better than one chunk and the next
  // across the loop's end (about a twelfth faster, measured).
#pragma GCC unroll 2
  for (size_t c = 0; c < chunks; ++c, b += 64) {
    const unsigned char* p = t + b;
    // The walk does more per byte than a search does: the memory is asked
    // for ahead of it, or it waits for each line of the cache in turn.
    _mm_prefetch(reinterpret_cast<const char*>(p) + kPrefetch, _MM_HINT_T0);
    const __m512i before = _mm512_loadu_si512(p - 1), v0 = _mm512_loadu_si512(p), v1 = _mm512_loadu_si512(p + 1);
    // 0x08 to 0x0F before: both breaks in one compare, and bytes that text
    // hardly holds (tab, backspace and the like); the walk checks the break.
    const uint64_t starts =
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(before, _mm512_set1_epi8(7)), _mm512_set1_epi8(0x0f));
    const __m512i notIndent = Differs512(v0, '\x81', v1, '\x40');
    const uint64_t indent = _mm512_mask_testn_epi8_mask(starts, notIndent, notIndent);
    // The second byte counts only after a first byte from 0x80 up: below it,
    // every byte passes (0xF2: the lookup, or not the first byte's top bit).
    const __m512i first = Lookup512(v0, lo0, hi0);
    const __m512i second = _mm512_ternarylogic_epi32(Lookup512(v1, lo1, hi1), v0, _mm512_set1_epi8('\x80'), 0xF2);
    const uint64_t glance = _mm512_mask_test_epi8_mask(_mm512_test_epi8_mask(first, first), second, second);
    const uint64_t after = glance >> 2 | uint64_t{3} << 62;
    // 見出 less its first byte, from the vectors at hand: the walk checks the
    // rest (the second byte of か before 出 is the same, and rare).
    const __m512i notMidashi = _mm512_ternarylogic_epi32(v1, _mm512_set1_epi8('\x6f'), Differs512(before, '\xa9', v0, '\x8f'), 0xBE);
    const uint64_t notes = _mm512_mask_testn_epi8_mask(midashi, notMidashi, notMidashi);
    // indent lies within starts.
    out[c] = (indent & after) | (starts & ~indent & glance) | notes;
    nonzero |= static_cast<uint64_t>(out[c] != 0) << c;
  }
  return nonzero;
}
#endif
#endif

// The stops found a batch of chunks at a time, the vector part apart from the
// walk that takes them one by one.
class EventFinder {
 public:
  EventFinder(const char* text, size_t len, bool annotations, const uint8_t* nibbles)
      : t_(reinterpret_cast<const unsigned char*>(text)), n_(len), annotations_(annotations) {
#ifdef SK_RULES_AVX2
    nibbles_ = nibbles;
    width_ = VectorWidth();
#else
    (void)nibbles;
#endif
  }

  // Goes on from a place (after the last stop taken).
  void Seek(size_t from) {
    if (from >= n_) {
      c_ = chunks_ = 0;
      m_ = 0;
      batch_ = n_;
      return;
    }
    const size_t chunk = from & ~size_t{63};
    if (chunk < batch_ || chunk >= batch_ + 64 * chunks_) Fill(chunk);
    c_ = (chunk - batch_) / 64;
    m_ = masks_[c_] & (~uint64_t{0} << (from - chunk));
  }

  // The next stop, or len.
  size_t Next() {
    while (m_ == 0) {
      // The next chunk of the batch that holds a stop, or the next batch.
      const uint64_t rest = c_ + 1 < chunks_ ? nonzero_ & (~uint64_t{0} << (c_ + 1)) : 0;
      if (rest != 0) {
        c_ = static_cast<size_t>(__builtin_ctzll(rest));
      } else {
        const size_t after = batch_ + 64 * chunks_;
        if (after >= n_) return n_;
        Fill(after);
        c_ = 0;
      }
      m_ = masks_[c_];
    }
    const size_t p = batch_ + 64 * c_ + static_cast<size_t>(__builtin_ctzll(m_));
    m_ &= m_ - 1;
    return p;
  }

 private:
  static constexpr size_t kBatch = 64;  // chunks of 64 bytes: 4 KB

  void Fill(size_t at) {
    batch_ = at;
    const size_t left = (n_ - at + 63) / 64;
    chunks_ = left < kBatch ? left : kBatch;
    // Chunks with two bytes before them and wholly inside the text, a byte to
    // spare, by vector.
    size_t c = 0;
    nonzero_ = 0;
    if (at == 0) Put(c++, Bytewise(0));
#ifdef SK_RULES_AVX2
    if (width_ > 0) {
      size_t whole = n_ - at >= 1 ? (n_ - at - 1) / 64 : 0;
      if (whole > chunks_) whole = chunks_;
      if (whole > c) {
        uint64_t filled;
#ifdef SK_RULES_AVX512
        if (width_ > 1) {
          filled = FillStopsAvx512(t_, at + 64 * c, whole - c, annotations_, nibbles_, masks_ + c);
        } else
#endif
          filled = FillStopsAvx2(t_, at + 64 * c, whole - c, annotations_, nibbles_, masks_ + c);
        nonzero_ |= filled << c;
        c = whole;
      }
    }
#endif
    size_t whole = n_ - at >= 1 ? (n_ - at - 1) / 64 : 0;
    if (whole > chunks_) whole = chunks_;
    const __m128i midashi = _mm_set1_epi8(annotations_ ? '\xff' : 0);
    for (; c < whole; ++c) Put(c, ChunkStops(t_, at + 64 * c, midashi));
    for (; c < chunks_; ++c) Put(c, Bytewise(at + 64 * c));
  }

  void Put(size_t c, uint64_t stops) {
    masks_[c] = stops;
    nonzero_ |= static_cast<uint64_t>(stops != 0) << c;
  }

  uint64_t Bytewise(size_t b) const {
    uint64_t m = 0;
    const size_t end = b + 64 < n_ ? b + 64 : n_;
    for (size_t i = b > 0 ? b : 1; i < end; ++i) {
      if (t_[i - 1] == '\n' || (t_[i - 1] == '\r' && t_[i] != '\n') || (annotations_ && MidashiBefore(t_, n_, i)))
        m |= uint64_t{1} << (i - b);
    }
    return m;
  }

  const unsigned char* t_;
  size_t n_;
  bool annotations_;
#ifdef SK_RULES_AVX2
  const uint8_t* nibbles_ = nullptr;
  int width_ = 0;
#endif
  uint64_t masks_[kBatch];
  uint64_t nonzero_ = 0;  // a bit for each chunk of the batch that holds a stop
  size_t batch_ = 0, chunks_ = 0, c_ = 0;
  uint64_t m_ = 0;
};

#else  // by memchr

class EventFinder {
 public:
  EventFinder(const char* text, size_t len, bool annotations, const uint8_t*)
      : t_(reinterpret_cast<const unsigned char*>(text)), n_(len), annotations_(annotations) {
    cr_ = FindCr(0);
    lf_ = Find(0, '\n');
    midashi_ = FindMidashi(0);
  }

  // Goes on from a place (after the last stop taken).
  void Seek(size_t from) {
    // A line starts after its break.
    if (cr_ + 1 < from) cr_ = FindCr(from - 1);
    if (lf_ + 1 < from) lf_ = Find(from - 1, '\n');
    if (midashi_ < from) midashi_ = FindMidashi(from);
  }

  // The next stop, or len.
  size_t Next() {
    const size_t brk = cr_ < lf_ ? cr_ : lf_;
    if (brk < n_ && brk + 1 <= midashi_) {
      if (brk == cr_) {
        cr_ = FindCr(brk + 1);
      } else {
        lf_ = Find(brk + 1, '\n');
      }
      return brk + 1;
    }
    if (midashi_ >= n_) return n_;
    const size_t p = midashi_;
    midashi_ = FindMidashi(p + 1);
    return p;
  }

 private:
  size_t Find(size_t from, char c) const {
    const void* hit = from < n_ ? memchr(t_ + from, c, n_ - from) : nullptr;
    return hit ? static_cast<size_t>(static_cast<const unsigned char*>(hit) - t_) : n_;
  }
  // A CR that an LF follows is passed over here: its LF ends the line.
  size_t FindCr(size_t from) const {
    size_t i = from;
    while ((i = Find(i, '\r')) < n_ && i + 1 < n_ && t_[i + 1] == '\n') ++i;
    return i;
  }
  // The first note's stop at or after from: the 出 of a 見出, found by its
  // second byte.
  size_t FindMidashi(size_t from) const {
    if (!annotations_) return n_;
    for (size_t i = from + 1; (i = Find(i, '\x6f')) < n_; ++i) {
      if (MidashiBefore(t_, n_, i - 1)) return i - 1;
    }
    return n_;
  }
  const unsigned char* t_;
  size_t n_;
  bool annotations_;
  // The first break of each kind at or after the last place asked, and the
  // first 見出 (len: none).
  size_t cr_ = 0, lf_ = 0, midashi_ = 0;
};

#endif

// The rules' walk of one text: the lines that may be headings are classified
// one by one, in text order, with the state that runs across lines (an open
// fenced block, an Aozora heading block waiting for its title).
class RuleScan {
 public:
  RuleScan(const char* text, size_t len, const HeadingRules& rules)
      : text_(text), len_(len), rules_(rules), symbols_(rules.symbols) {}

  const Symbols& symbols() const { return symbols_; }
  std::vector<RuleHeading> TakeFound() { return std::move(found_); }

  // Classifies the line at pos and, while an Aozora heading block waits for
  // its title, the lines after it; the start of the line after the last one.
  size_t Classify(size_t pos) {
    size_t e = LineEnd(text_, len_, pos);
    size_t next = NextLineStart(text_, len_, e);
    ClassifyLine(pos, e, next);
    while (pendingBlock_ != 0 && next < len_) {
      pos = next;
      e = LineEnd(text_, len_, pos);
      next = NextLineStart(text_, len_, e);
      if (!IsWhiteLine(text_ + pos, e - pos)) ClassifyLine(pos, e, next);
    }
    return next;
  }

 private:
  // The line [pos, e); next: where the line after it starts.
  void ClassifyLine(size_t pos, size_t e, size_t next) {
    const char* s = text_ + pos;
    const size_t n = e - pos;
    RuleHeading h{pos, -1, 0, 0, std::string()};

    if (rules_.markdown && !StepFence(s, n, &fence_) && fence_.mark == 0) {
      if ((h.kind = MatchMarkdown(s, n, &title_)) != 0) h.family = RULE_MARKDOWN;
    }
    if (rules_.aozora) {
      int kind = 0;
      const AozoraLine a = MatchAozora(s, n, &kind, &aozoraTitle_);
      if (a == AozoraLine::kBlockBegin) {
        pendingBlock_ = kind;
      } else if (a == AozoraLine::kBlockEnd) {
        pendingBlock_ = 0;
      } else if (a == AozoraLine::kHeading) {
        pendingBlock_ = 0;
        if (h.family < 0) {
          h.family = RULE_AOZORA;
          h.kind = kind;
          title_.swap(aozoraTitle_);
        }
      } else if (pendingBlock_ != 0 && !IsWhiteLine(s, n)) {
        if (h.family < 0) {
          h.family = RULE_AOZORA;
          h.kind = pendingBlock_;
          title_ = CleanAozoraTitle(s, n);
        }
        pendingBlock_ = 0;
      }
    }
    if (h.family < 0 && rules_.chapters && (h.kind = MatchChapter(s, n, &title_)) != 0) h.family = RULE_CHAPTER;
    if (h.family < 0 && !symbols_.list.empty()) {
      bool scene = false;
      if ((h.kind = MatchSymbol(symbols_, s, n, &scene, &marks_)) != 0) {
        h.family = RULE_SYMBOL;
        if (scene) {
          title_.reserve(marks_.size() + 2 + 2 * SCENE_TITLE_CHARACTERS);
          title_ = marks_;
          AppendNextLineOpening(text_, len_, next, kWideSpace, &title_);
        } else {
          const size_t b = SkipSpaces(s, n, 0);
          title_.assign(s + b, n - b);
        }
      }
    }
    if (h.family >= 0) {
      h.title.swap(title_);
      found_.push_back(std::move(h));
    }
  }

  const char* text_;
  size_t len_;
  const HeadingRules& rules_;
  const Symbols symbols_;
  Fence fence_;
  int pendingBlock_ = 0;  // kind of an Aozora heading block waiting for its title line
  std::string title_, aozoraTitle_, marks_;
  std::vector<RuleHeading> found_;
};

}  // namespace

bool AnyHeadingRule(const HeadingRules& rules) {
  return rules.markdown || rules.aozora || rules.chapters || !rules.symbols.empty();
}

std::vector<RuleHeading> FindRuleHeadings(const char* text, size_t len, const HeadingRules& rules) {
  if (!text || !AnyHeadingRule(rules)) return std::vector<RuleHeading>();
  RuleScan scan(text, len, rules);
  const LineStartFilter filter(rules, scan.symbols().list);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  // Only lines that pass the filter at their start, or hold an annotation
  // that may be a heading's, are classified; every other line can neither be
  // a heading nor change the state across lines. From the line at q on:
  // the start of the first line that is not classified.
  const auto visit = [&](size_t q) {
    while (q < len && filter.Passes(t, len, q)) q = scan.Classify(q);
    return q;
  };
  EventFinder events(text, len, rules.aozora, filter.nibbles());
  events.Seek(visit(0));
  for (;;) {
    const size_t p = events.Next();
    if (p >= len) break;
    if (t[p - 1] == '\n' || t[p - 1] == '\r') {
      const size_t q = visit(p);
      if (q != p) events.Seek(q);
    } else if (MidashiBefore(t, len, p)) {
      // A line that holds 見出 may hold a heading annotation.
      size_t q = p;  // the line's start: back over bytes that are no break
      while (q > 0 && t[q - 1] != '\n' && t[q - 1] != '\r') --q;
      events.Seek(visit(scan.Classify(q)));
    }
  }
  std::vector<RuleHeading> found = scan.TakeFound();

  // Levels: the kinds present, numbered per rule; symbols below the rest.
  bool present[4][9] = {};
  for (const RuleHeading& h : found) present[h.family][h.kind] = true;
  unsigned level[4][9] = {};
  unsigned deepest = 0;
  for (int f = 0; f < 4; ++f) {
    unsigned n = f == RULE_SYMBOL ? deepest : 0;
    for (int k = 1; k < 9; ++k) {
      if (present[f][k]) level[f][k] = ++n;
    }
    if (f != RULE_SYMBOL && n > deepest) deepest = n;
  }
  for (RuleHeading& h : found) h.level = level[h.family][h.kind];
  return found;
}

SymbolsProblem CheckRuleSymbols(const char* symbols, size_t len, const char* headingString, size_t headingLen,
                                size_t* at) {
  size_t count = 0;
  for (size_t i = 0; i < len;) {
    if (at) *at = i;
    const unsigned char c = static_cast<unsigned char>(symbols[i]);
    const size_t step = CharLen(symbols, len, i);
    if (step == 1) return c < 0x20 || c == 0x7F ? SymbolsProblem::kControl : SymbolsProblem::kHalfWidth;
    if (++count > MAX_RULE_SYMBOLS) return SymbolsProblem::kTooMany;
    if (At(symbols, len, i, kWideSpace)) return SymbolsProblem::kSpace;
    for (size_t k = 0; k < i; k += 2) {
      if (symbols[k] == symbols[i] && symbols[k + 1] == symbols[i + 1]) return SymbolsProblem::kRepeated;
    }
    if (headingString && HeadingTextContains(headingString, headingLen, symbols + i, 2))
      return SymbolsProblem::kHeadingString;
    i += step;
  }
  return SymbolsProblem::kNone;
}

namespace {

struct RuleWord {
  const char* word;
  bool HeadingRules::*flag;
};
const RuleWord kRuleWords[] = {
    {"markdown", &HeadingRules::markdown}, {"aozora", &HeadingRules::aozora}, {"chapters", &HeadingRules::chapters}};

}  // namespace

std::string EncodeRulesAnswer(const std::string& headingString, const std::string& rankChars,
                              const HeadingRules& rules) {
  std::string words;
  for (const RuleWord& w : kRuleWords) {
    if (!(rules.*w.flag)) continue;
    if (!words.empty()) words += ' ';
    words += w.word;
  }
  return headingString + '\n' + rankChars + '\n' + words + '\n' + rules.symbols + '\n';
}

bool ParseRulesAnswer(const char* answer, size_t len, std::string* headingString, std::string* rankChars,
                      HeadingRules* rules) {
  if (!answer) return false;
  len = strnlen(answer, len);
  std::string field[4];
  size_t pos = 0;
  for (std::string& f : field) {
    const void* lf = pos < len ? memchr(answer + pos, '\n', len - pos) : nullptr;
    if (!lf) return false;
    const size_t e = static_cast<size_t>(static_cast<const char*>(lf) - answer);
    f.assign(answer + pos, e - pos);
    pos = e + 1;
  }
  if (pos != len) return false;
  HeadingRules r;
  for (size_t b = 0; b <= field[2].size();) {
    size_t e = field[2].find(' ', b);
    if (e == std::string::npos) e = field[2].size();
    const std::string word = field[2].substr(b, e - b);
    for (const RuleWord& w : kRuleWords) {
      if (word == w.word) r.*w.flag = true;
    }
    b = e + 1;
  }
  if (CheckRuleSymbols(field[3].data(), field[3].size(), field[0].data(), field[0].size(), nullptr) ==
      SymbolsProblem::kNone) {
    r.symbols = field[3];
  }
  *headingString = field[0];
  *rankChars = field[1];
  *rules = r;
  return true;
}
