#include "common/heading_rules.h"

#include <cstring>
// The line walk by SSE2 where the processor has it; SK_RULES_PLAIN_SCAN
// builds the other walk (as on the 32-bit Windows target) for its fuzzer.
#if defined(__SSE2__) && !defined(SK_RULES_PLAIN_SCAN)
#define SK_RULES_SSE2 1
#include <emmintrin.h>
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
const char* const kAozoraPrefixes[] = {"\x93\xaf\x8d\x73", "\x91\x8b", ""};  // 同行, 窓, none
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
const char* const kNamedChapters[] = {
    "\x8f\x98\x8f\xcd", "\x8f\x49\x8f\xcd", "\x83\x76\x83\x8d\x83\x8d\x81\x5b\x83\x4f",
    "\x83\x47\x83\x73\x83\x8d\x81\x5b\x83\x4f", "\x96\x8b\x8a\xd4", "\x8a\xd5\x98\x62",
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

size_t CharLen(const char* s, size_t n, size_t i) {
  return IsSjisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n ? 2 : 1;
}

bool At(const char* s, size_t n, size_t i, const char* lit) {
  const size_t l = strlen(lit);
  return i <= n && l <= n - i && memcmp(s + i, lit, l) == 0;
}

// True when i starts a character of s (read from its start): the run of
// bytes that may be lead bytes right before i is even. Any other byte ends a
// character, whether single or second.
bool IsBoundary(const char* s, size_t i) {
  size_t run = 0;
  while (run < i && IsSjisLeadByte(static_cast<unsigned char>(s[i - 1 - run]))) ++run;
  return run % 2 == 0;
}

// First occurrence of lit at or after from (a boundary) that starts a
// character. Looked for by its last byte: the first bytes of full-width
// punctuation (0x81) fill Japanese text, their second bytes do not.
size_t FindChar(const char* s, size_t n, size_t from, const char* lit) {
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
  for (const char* prefix : kAozoraPrefixes) {
    if (!At(s, n, i, prefix)) continue;
    const size_t p = i + strlen(prefix);
    for (int k = 0; k < 3; ++k) {
      if (At(s, n, p, kAozoraKinds[k]) && At(s, n, p + 2, kMidashi)) {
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
      if (At(s, n, i, k.word)) {
        kind = k.kind;
        end = i + 2;
        break;
      }
    }
  } else {
    for (const char* word : kNamedChapters) {
      if (At(s, n, b, word)) {
        kind = 2;
        end = b + strlen(word);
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
      if (list[k].size() == step && memcmp(list[k].data(), s + i, step) == 0) return static_cast<int>(k) + 1;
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

#ifndef SK_RULES_SSE2
// The next ［＃ at or after from, found by its rarest byte (＃'s second),
// or NPOS; not necessarily on a character boundary.
size_t FindAnnotationBytes(const char* text, size_t len, size_t from) {
  size_t i = from + 3;
  while (i < len) {
    const void* hit = memchr(text + i, '\x94', len - i);
    if (!hit) return NPOS;
    const size_t m = static_cast<size_t>(static_cast<const char*>(hit) - text);
    if (text[m - 3] == kAnnotationOpen[0] && text[m - 2] == kAnnotationOpen[1] && text[m - 1] == kAnnotationOpen[2])
      return m - 3;
    i = m + 1;
  }
  return NPOS;
}
#endif

// The next CR or LF at or after a place: sixteen bytes at a time where the
// processor has SSE2 (a manuscript of tens of megabytes has a million lines),
// by memchr otherwise.
class BreakFinder {
 public:
  // annotations: also tell, for each line, whether it may hold a ［＃.
  BreakFinder(const char* text, size_t len, bool annotations) : t_(text), n_(len), annotations_(annotations) {}
  // Places only rise from call to call. *annotated: the bytes of ＃ lie
  // between from and the break (a hint: not checked for boundaries).
  size_t Next(size_t from, bool* annotated) {
    *annotated = false;
    if (from >= n_) return n_;
#ifdef SK_RULES_SSE2
    if (!loaded_ || from >= base_ + 16) {
      base_ = from;
      Load();
    } else {
      mask_ &= ~0u << (from - base_);
      hash_ &= ~0u << (from - base_);
    }
    while (mask_ == 0) {
      if (hash_) *annotated = true;
      base_ += 16;
      if (base_ >= n_) return n_;
      Load();
    }
    const unsigned at = static_cast<unsigned>(__builtin_ctz(mask_));
    if (hash_ & ((1u << at) - 1)) *annotated = true;
    return base_ + at;
#else
    const size_t cr = Find(from, '\r', &cr_, &haveCr_), lf = Find(from, '\n', &lf_, &haveLf_);
    const size_t brk = cr < lf ? cr : lf;
    if (annotations_) {
      if (!haveHash_ || (hash_ != NPOS && hash_ < from)) {
        hash_ = FindAnnotationBytes(t_, n_, from);
        haveHash_ = true;
      }
      *annotated = hash_ != NPOS && hash_ < brk;
    }
    return brk;
#endif
  }

 private:
#ifdef SK_RULES_SSE2
  void Load() {
    loaded_ = true;
    if (base_ + 16 <= n_ && base_ > 0) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t_ + base_));
      mask_ = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
      hash_ = 0;
      if (annotations_) {
        // ＃ is 0x81 0x94: the second byte where the byte before is the first.
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t_ + base_ - 1));
        hash_ = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(v, _mm_set1_epi8('\x94')), _mm_cmpeq_epi8(before, _mm_set1_epi8('\x81')))));
      }
      return;
    }
    mask_ = hash_ = 0;
    const size_t end = base_ + 16 < n_ ? base_ + 16 : n_;
    for (size_t i = base_; i < end; ++i) {
      if (t_[i] == '\r' || t_[i] == '\n') mask_ |= 1u << (i - base_);
      if (annotations_ && i > 0 && t_[i] == '\x94' && t_[i - 1] == '\x81') hash_ |= 1u << (i - base_);
    }
  }
  size_t base_ = 0;
  unsigned mask_ = 0, hash_ = 0;
  bool loaded_ = false;
#else
  // Cached: a search is made again only once the place has passed its hit.
  size_t Find(size_t from, char c, size_t* cache, bool* have) {
    if (!*have || *cache < from) {
      *have = true;
      const void* hit = memchr(t_ + from, c, n_ - from);
      *cache = hit ? static_cast<size_t>(static_cast<const char*>(hit) - t_) : n_;
    }
    return *cache;
  }
  size_t cr_ = 0, lf_ = 0, hash_ = 0;
  bool haveCr_ = false, haveLf_ = false, haveHash_ = false;
#endif
  const char* t_;
  size_t n_;
  bool annotations_;
};

// The first 20 characters of the next line that holds more than spaces,
// without its leading spaces; empty when there is none.
std::string NextLineOpening(const char* text, size_t len, size_t from) {
  size_t pos = from;
  while (pos < len) {
    size_t e = FindLineEnd(text, len, pos);
    const size_t b = SkipSpaces(text + pos, e - pos, 0) + pos;
    if (b < e) {
      size_t i = b, chars = 0;
      while (i < e && chars < SCENE_TITLE_CHARACTERS) {
        i += CharLen(text, e, i);
        ++chars;
      }
      return std::string(text + b, i - b);
    }
    if (e >= len) break;
    pos = (text[e] == '\r' && e + 1 < len && text[e + 1] == '\n') ? e + 2 : e + 1;
  }
  return std::string();
}

bool IsWhiteLine(const char* s, size_t n) { return SkipSpaces(s, n, 0) >= n; }

}  // namespace

bool AnyHeadingRule(const HeadingRules& rules) {
  return rules.markdown || rules.aozora || rules.chapters || !rules.symbols.empty();
}

std::vector<RuleHeading> FindRuleHeadings(const char* text, size_t len, const HeadingRules& rules) {
  std::vector<RuleHeading> found;
  if (!text || !AnyHeadingRule(rules)) return found;
  const Symbols symbols(rules.symbols);
  // First bytes (after a line's spaces) that may begin a chapter line or a
  // symbol line: every other line is passed over at a glance.
  bool startByte[256] = {};
  if (rules.chapters) {
    startByte[static_cast<unsigned char>(kDai[0])] = true;
    for (const char* word : kNamedChapters) startByte[static_cast<unsigned char>(word[0])] = true;
  }
  for (const std::string& symbol : symbols.list) startByte[static_cast<unsigned char>(symbol[0])] = true;
  BreakFinder breaks(text, len, rules.aozora);
  Fence fence;
  int pendingBlock = 0;  // kind of an Aozora heading block waiting for its title line
  std::string title, marks;

  size_t pos = 0;
  while (pos < len) {
    bool annotated = false;
    const size_t e = breaks.Next(pos, &annotated);
    const size_t next =
        e >= len ? len : (text[e] == '\r' && e + 1 < len && text[e + 1] == '\n') ? e + 2 : e + 1;
    const char* s = text + pos;
    const size_t n = e - pos;
    bool maybe = annotated || pendingBlock != 0;
    if (!maybe && rules.markdown) {
      size_t i = 0;
      while (i < n && i < 3 && s[i] == ' ') ++i;
      maybe = i < n && (s[i] == '#' || s[i] == '`' || s[i] == '~');
    }
    if (!maybe) {
      const size_t b = SkipSpaces(s, n, 0);
      maybe = b < n && startByte[static_cast<unsigned char>(s[b])];
    }
    if (!maybe) {
      pos = next;
      continue;
    }
    RuleHeading h{pos, -1, 0, 0, std::string()};

    if (rules.markdown && !StepFence(s, n, &fence) && fence.mark == 0) {
      if ((h.kind = MatchMarkdown(s, n, &title)) != 0) h.family = RULE_MARKDOWN;
    }
    if (rules.aozora) {
      int kind = 0;
      std::string aTitle;
      // Only a line that holds an annotation needs the line's own search.
      const AozoraLine a = annotated ? MatchAozora(s, n, &kind, &aTitle) : AozoraLine::kNone;
      if (a == AozoraLine::kBlockBegin) {
        pendingBlock = kind;
      } else if (a == AozoraLine::kBlockEnd) {
        pendingBlock = 0;
      } else if (a == AozoraLine::kHeading) {
        pendingBlock = 0;
        if (h.family < 0) {
          h.family = RULE_AOZORA;
          h.kind = kind;
          title.swap(aTitle);
        }
      } else if (pendingBlock != 0 && !IsWhiteLine(s, n)) {
        if (h.family < 0) {
          h.family = RULE_AOZORA;
          h.kind = pendingBlock;
          title = CleanAozoraTitle(s, n);
        }
        pendingBlock = 0;
      }
    }
    if (h.family < 0 && rules.chapters && (h.kind = MatchChapter(s, n, &title)) != 0) h.family = RULE_CHAPTER;
    if (h.family < 0 && !symbols.list.empty()) {
      bool scene = false;
      if ((h.kind = MatchSymbol(symbols, s, n, &scene, &marks)) != 0) {
        h.family = RULE_SYMBOL;
        if (scene) {
          title = marks;
          const std::string opening = NextLineOpening(text, len, next);
          if (!opening.empty()) title += kWideSpace + opening;
        } else {
          const size_t b = SkipSpaces(s, n, 0);
          title.assign(s + b, n - b);
        }
      }
    }
    if (h.family >= 0) {
      h.title.swap(title);
      found.push_back(std::move(h));
    }
    pos = next;
  }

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
