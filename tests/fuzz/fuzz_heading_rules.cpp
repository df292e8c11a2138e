// The heading rules against a plain reference: every line cut into its
// Shift_JIS characters first, and each rule matched on those characters one
// by one. Both must find the same headings with the same kinds, levels and
// titles; the outline with no rule on must be the marker list itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/heading_list.h"
#include "common/heading_rules.h"
#include "common/rule_outline.h"
#include "common/text_rules.h"

namespace {

typedef std::vector<std::string> Chars;

// A lead byte takes whatever byte follows it, so a second byte that looks like ASCII is never
// matched alone. A lead byte at the very end of the string stands as a character of its own.
Chars Split(const std::string& s) {
  Chars out;
  for (size_t i = 0; i < s.size();) {
    const size_t step = IsSjisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    out.push_back(s.substr(i, step));
    i += step;
  }
  return out;
}

// Positions count characters, not bytes; b is clipped to the end, so npos means the rest of the
// line.
std::string Join(const Chars& c, size_t a, size_t b) {
  std::string out;
  for (size_t i = a; i < b && i < c.size(); ++i) out += c[i];
  return out;
}

// The characters of lit at c[i].
bool Is(const Chars& c, size_t i, const std::string& lit) {
  // The literal is cut the same way, so a match cannot start or end inside a character. An empty
  // literal matches at any index up to c.size(), which Kind needs for its empty prefix.
  const Chars l = Split(lit);
  if (i > c.size() || l.size() > c.size() - i) return false;
  for (size_t k = 0; k < l.size(); ++k) {
    if (c[i + k] != l[k]) return false;
  }
  return true;
}
size_t Find(const Chars& c, size_t from, const std::string& lit) {
  for (size_t i = from; i < c.size(); ++i) {
    if (Is(c, i, lit)) return i;
  }
  return std::string::npos;
}

const std::string WSP = "\x81\x40";
bool Space(const std::string& ch) { return ch == " " || ch == "\t" || ch == WSP; }
size_t Skip(const Chars& c, size_t i) {
  while (i < c.size() && Space(c[i])) ++i;
  return i;
}
Chars Trim(const Chars& c) {
  size_t b = Skip(c, 0), e = c.size();
  while (e > b && Space(c[e - 1])) --e;
  return Chars(c.begin() + b, c.begin() + e);
}

const std::string OPEN = "\x81\x6d\x81\x94", CLOSE = "\x81\x6e", MIDASHI = "\x8c\xa9\x8f\x6f\x82\xb5",
                  OWARI = "\x8f\x49\x82\xed\x82\xe8";

// Drops one marker character wherever it stands and two kinds of bracketed span together with
// their content. A span runs to the first closing mark, without nesting; an opening mark that is
// never closed stays in the title as ordinary text. Trimming comes last, since a removed span can
// leave spaces at either end.
std::string Clean(const Chars& c) {
  Chars out;
  for (size_t i = 0; i < c.size();) {
    if (c[i] == "\x81\x62") {
      ++i;
      continue;
    }
    std::string close = c[i] == "\x81\x73" ? "\x81\x74" : Is(c, i, OPEN) ? CLOSE : "";
    if (!close.empty()) {
      const size_t m = Find(c, i + 1, close);
      if (m != std::string::npos) {
        i = m + 1;
        continue;
      }
    }
    out.push_back(c[i++]);
  }
  return Join(Trim(out), 0, std::string::npos);
}

// 同行 / 窓 / nothing, then 大中小, then 見出し: kind and the index after.
int Kind(const Chars& c, size_t i, size_t* after) {
  // The empty prefix stands for the plain form. The result is 1 to 3 in the order of kinds, or 0
  // for no match, and then *after is left untouched.
  const char* prefixes[] = {"\x93\xaf\x8d\x73", "\x91\x8b", ""};
  const char* kinds[] = {"\x91\xe5", "\x92\x86", "\x8f\xac"};
  for (const char* p : prefixes) {
    if (!Is(c, i, p)) continue;
    const size_t j = i + Split(p).size();
    for (int k = 0; k < 3; ++k) {
      // One character for the size, then the three of MIDASHI, so the index after the match is j +
      // 4.
      if (Is(c, j, kinds[k]) && Is(c, j + 1, MIDASHI)) {
        *after = j + 1 + 3;
        return k + 1;
      }
    }
  }
  return 0;
}

// One expected heading. begin is the byte offset of its line; family is 0 for markdown, 1 for
// aozora, 2 for chapters and 3 for symbols, with -1 while the line has none. kind counts from 1
// within the family, and level is filled in only after all lines are read, because it depends on
// which kinds occur.
struct Ref {
  size_t begin;
  int family, kind;
  unsigned level;
  std::string title;
};

std::vector<Ref> Reference(const std::string& text, const HeadingRules& rules) {
  // Lines and their offsets.
  std::vector<std::pair<size_t, std::string>> lines;
  // CR, LF and CRLF each end one line: "a\r\nb" gives lines at offsets 0 and 3. A break at the
  // very end of the text adds no empty line after it.
  for (size_t pos = 0; pos < text.size();) {
    size_t e = pos;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    lines.push_back({pos, text.substr(pos, e - pos)});
    if (e >= text.size()) break;
    pos = e + ((text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ? 2 : 1);
  }
  Chars symbols = Split(rules.symbols);
  if (symbols.size() > MAX_RULE_SYMBOLS) symbols.resize(MAX_RULE_SYMBOLS);
  // The position in the list, from 1, is the kind of a symbol heading; 0 means not a symbol. A
  // symbol listed twice keeps its first position.
  const auto symbolAt = [&](const std::string& ch) {
    for (size_t k = 0; k < symbols.size(); ++k) {
      if (symbols[k] == ch) return static_cast<int>(k) + 1;
    }
    return 0;
  };
  const bool any = rules.markdown || rules.aozora || rules.chapters || !symbols.empty();
  std::vector<Ref> out;
  if (!any) return out;
  // The open fence and the pending block heading carry over from line to line; everything else is
  // decided afresh for each line.
  std::string fenceMark;
  size_t fenceLen = 0;
  int pending = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Chars c = Split(lines[li].second);
    Ref r{lines[li].first, -1, 0, 0, ""};
    if (rules.markdown) {
      size_t i = 0;
      while (i < c.size() && i < 3 && c[i] == " ") ++i;
      size_t run = 0;
      bool fence = false;
      if (i < c.size() && (c[i] == "`" || c[i] == "~")) {
        while (i + run < c.size() && c[i + run] == c[i]) ++run;
        // A run of three or more opens a fence. Only the same character closes it, in a run at
        // least as long and with nothing but blanks behind: a fence opened with four backticks is
        // not closed by three.
        if (run >= 3) {
          if (fenceMark.empty()) {
            fenceMark = c[i], fenceLen = run, fence = true;
          } else if (c[i] == fenceMark && run >= fenceLen) {
            bool blank = true;
            for (size_t k = i + run; k < c.size(); ++k) blank = blank && (c[k] == " " || c[k] == "\t");
            if (blank) fenceMark.clear(), fence = true;
          }
        }
      }
      // The closing line has already cleared fenceMark, so the fence flag is what keeps it from
      // being read as a heading.
      if (!fence && fenceMark.empty()) {
        size_t h = 0;
        while (i + h < c.size() && c[i + h] == "#") ++h;
        if (h >= 1 && h <= 6 && (i + h == c.size() || c[i + h] == " " || c[i + h] == "\t")) {
          size_t b = i + h;
          while (b < c.size() && (c[b] == " " || c[b] == "\t")) ++b;
          size_t e = c.size();
          while (e > b && (c[e - 1] == " " || c[e - 1] == "\t")) --e;
          size_t k = e;
          while (k > b && c[k - 1] == "#") --k;
          // A trailing run of # goes only when a blank precedes it or nothing else is left. In "##
          // a ##" b is 3, e is 7 and k is 5, so the title is "a"; "## a#" keeps "a#".
          if (k < e && (k == b || c[k - 1] == " " || c[k - 1] == "\t")) {
            e = k;
            while (e > b && (c[e - 1] == " " || c[e - 1] == "\t")) --e;
          }
          r.family = 0, r.kind = static_cast<int>(h), r.title = Join(c, b, e);
        }
      }
    }
    if (rules.aozora) {
      int got = 0, kind = 0;  // 1 heading, 2 block begins, 3 block ends
      std::string title;
      // Tries each opening mark in turn until one gives a result. A failed try may leave a value
      // in kind, but kind is read only when got is set, and the try that sets got has also set
      // kind.
      for (size_t a = Find(c, 0, OPEN); a != std::string::npos && !got; a = Find(c, a + 1, OPEN)) {
        const size_t in = a + 2;
        size_t after = 0;
        if (Is(c, in, "\x81\x75")) {
          // In the quoted form the title lies inside the note itself. The closer found here is two
          // characters long, hence qe + 2 below.
          const size_t qe = Find(c, in + 1, "\x81\x76\x82\xcd");
          if (qe != std::string::npos && (kind = Kind(c, qe + 2, &after)) && Is(c, after, CLOSE)) {
            got = 1, title = Clean(Chars(c.begin() + in + 1, c.begin() + qe));
          }
          continue;
        }
        if ((kind = Kind(c, in, &after)) && Is(c, after, CLOSE)) {
          // The end mark has to repeat the prefix and size of the opening one, so those characters
          // are copied from the line rather than rebuilt from kind.
          const std::string end = OPEN + Join(c, in, after) + OWARI + CLOSE;
          const size_t m = Find(c, after + 1, end);
          if (m != std::string::npos) got = 1, title = Clean(Chars(c.begin() + after + 1, c.begin() + m));
          continue;
        }
        if (Is(c, in, "\x82\xb1\x82\xb1\x82\xa9\x82\xe7") && (kind = Kind(c, in + 4, &after)) && Is(c, after, CLOSE)) {
          title = Clean(Chars(c.begin() + after + 1, c.end()));
          // With text after the mark the heading is complete on this line; without it the title is
          // expected on a later line.
          got = title.empty() ? 2 : 1;
          continue;
        }
        if (Is(c, in, "\x82\xb1\x82\xb1\x82\xc5") && (kind = Kind(c, in + 3, &after)) && Is(c, after, OWARI + CLOSE)) {
          got = 3;
        }
      }
      if (got == 2) {
        // The kind waits for the next line that has something on it and carries no aozora mark of
        // its own. That one line becomes the title and clears the wait, so further lines of the
        // block give no headings.
        pending = kind;
      } else if (got == 3) {
        pending = 0;
      } else if (got == 1) {
        pending = 0;
        // A markdown heading on the same line keeps its place, but pending is updated all the
        // same.
        if (r.family < 0) r.family = 1, r.kind = kind, r.title = title;
      } else if (pending && Skip(c, 0) < c.size()) {
        if (r.family < 0) r.family = 1, r.kind = pending, r.title = Clean(c);
        pending = 0;
      }
    }
    // Chapters and symbols are tried only on lines that are still free, so the order of these
    // blocks is the priority of the families.
    if (r.family < 0 && rules.chapters) {
      const size_t b = Skip(c, 0);
      int kind = 0;
      size_t e = 0;
      if (b < c.size() && c[b] == "\x91\xe6") {
        size_t i = b + 1;
        const std::string kanji =
            "\x81\x5a\x88\xea\x93\xf1\x8e\x4f\x8e\x6c\x8c\xdc\x98\x5a\x8e\xb5\x94\xaa\x8b\xe3\x8f\x5c\x95\x53\x90\xe7";
        const auto numeral = [&](const std::string& ch) {
          if (ch.size() == 1) return ch[0] >= '0' && ch[0] <= '9';
          if (static_cast<unsigned char>(ch[0]) == 0x82 && static_cast<unsigned char>(ch[1]) >= 0x4F &&
              static_cast<unsigned char>(ch[1]) <= 0x58)
            return true;
          // Steps by two bytes so that a match cannot straddle two neighbouring characters of the
          // table.
          for (size_t k = 0; k < kanji.size(); k += 2) {
            if (kanji.compare(k, 2, ch) == 0) return true;
          }
          return false;
        };
        while (i < c.size() && numeral(c[i])) ++i;
        const std::pair<const char*, int> kinds[] = {{"\x95\x94", 1}, {"\x8f\xcd", 2}, {"\x90\xdf", 3},
                                                     {"\x98\x62", 2}, {"\x96\x8b", 2}, {"\x89\xf1", 2}};
        // At least one numeral has to stand between the first character and the unit.
        if (i > b + 1 && i < c.size()) {
          for (const auto& k : kinds) {
            if (c[i] == k.first) kind = k.second, e = i + 1;
          }
        }
      } else {
        const char* named[] = {"\x8f\x98\x8f\xcd", "\x8f\x49\x8f\xcd", "\x83\x76\x83\x8d\x83\x8d\x81\x5b\x83\x4f",
                               "\x83\x47\x83\x73\x83\x8d\x81\x5b\x83\x4f", "\x96\x8b\x8a\xd4", "\x8a\xd5\x98\x62"};
        for (const char* w : named) {
          if (Is(c, b, w)) {
            kind = 2, e = b + Split(w).size();
            break;
          }
        }
      }
      if (kind) {
        // The chapter word counts only at the end of the line or before a blank or punctuation;
        // when other text runs on from it, the line is no heading.
        bool ends = e >= c.size();
        if (!ends) {
          const std::string& ch = c[e];
          const unsigned char u = static_cast<unsigned char>(ch[0]);
          const std::string wide =
              "\x81\x41\x81\x42\x81\x43\x81\x44\x81\x45\x81\x46\x81\x47\x81\x48\x81\x49\x81\x75\x81\x76\x81\x77\x81"
              "\x78\x81\x69\x81\x6a\x81\x79\x81\x7a\x81\x6b\x81\x6c\x81\x6d\x81\x6e\x81\x71\x81\x72\x81\x73\x81\x74"
              "\x81\x5c\x81\x63\x81\x64\x81\x60\x81\x7c\x81\x5e\x81\x40";
          if (ch.size() == 1) {
            ends = ch == " " || ch == "\t" || (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) ||
                   (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E) || (u >= 0xA1 && u <= 0xA5);
          } else {
            for (size_t k = 0; k < wide.size(); k += 2) ends = ends || wide.compare(k, 2, ch) == 0;
          }
        }
        // The title starts at b, so it keeps the chapter word and the number along with the text
        // behind them.
        if (ends) r.family = 2, r.kind = kind, r.title = Join(c, b, c.size());
      }
    }
    if (r.family < 0 && !symbols.empty()) {
      const size_t b = Skip(c, 0);
      const int k = b < c.size() ? symbolAt(c[b]) : 0;
      if (k) {
        // A line made up of symbols and spaces alone is a scene break. Its title is the marks
        // without the spaces, followed by the start of the next line that is not blank. That line
        // is only looked at, not used up, and can still be a heading itself.
        bool scene = true;
        std::string marks;
        for (size_t i = b; i < c.size(); ++i) {
          if (Space(c[i])) continue;
          if (!symbolAt(c[i])) {
            scene = false;
            break;
          }
          marks += c[i];
        }
        r.family = 3, r.kind = k, r.title = Join(c, b, c.size());
        if (scene) {
          r.title = marks;
          for (size_t n = li + 1; n < lines.size(); ++n) {
            const Chars nc = Split(lines[n].second);
            const size_t nb = Skip(nc, 0);
            if (nb < nc.size()) {
              r.title += WSP + Join(nc, nb, nb + SCENE_TITLE_CHARACTERS);
              break;
            }
          }
        }
      }
    }
    if (r.family >= 0) out.push_back(r);
  }
  // Levels.
  bool present[4][9] = {};
  // Kinds index the second dimension directly, so they have to stay within 1 to 8; this also
  // bounds MAX_RULE_SYMBOLS.
  for (const Ref& r : out) present[r.family][r.kind] = true;
  unsigned deepest = 0;
  unsigned level[4][9] = {};
  // The first three families are numbered separately, each from 1 and without gaps: a text with
  // only # and ### headings gets levels 1 and 2.
  for (int f = 0; f < 3; ++f) {
    unsigned n = 0;
    for (int k = 1; k < 9; ++k) {
      if (present[f][k]) level[f][k] = ++n;
    }
    if (n > deepest) deepest = n;
  }
  // Symbols go below the deepest level of the other families. If that is 2, the first symbol in
  // use gets level 3; with no other headings it gets 1.
  unsigned n = deepest;
  for (int k = 1; k < 9; ++k) {
    if (present[3][k]) level[3][k] = ++n;
  }
  for (Ref& r : out) r.level = level[r.family][r.kind];
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const uint8_t flags = in.ConsumeIntegral<uint8_t>();
  HeadingRules rules;
  rules.markdown = flags & 1;
  rules.aozora = flags & 2;
  rules.chapters = flags & 4;
  // Empty lines before the text move it to another place in the walk's
  // chunks and batches (the vector walk takes 64 bytes and 4 KB at a time)
  // and change nothing else: every heading moves by as many bytes.
  const size_t pad = static_cast<size_t>(in.ConsumeIntegral<uint8_t>()) * 17;
  if (flags & 8) rules.symbols = in.ConsumeRandomLengthString(20);
  const std::string text = in.ConsumeRemainingBytesAsString();

  // The reference runs once, on the text without padding; the padded pass reuses its result and
  // adds the shift to each offset.
  const std::vector<Ref> want = Reference(text, rules);
  const std::string padded = std::string(pad, '\n') + text;
  // The pad reaches 255 * 17 = 4335 bytes, enough to push the text past a whole 4 KB batch. A pad
  // of 0 just repeats the first pass.
  for (size_t shift : {size_t{0}, pad}) {
    const std::string& t = shift ? padded : text;
    const std::vector<RuleHeading> got = FindRuleHeadings(t.data(), t.size(), rules);
    if (got.size() != want.size()) abort();
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i].lineBegin != want[i].begin + shift || got[i].family != want[i].family ||
          got[i].kind != want[i].kind || got[i].level != want[i].level || got[i].title != want[i].title)
        abort();
    }
  }

  // The outline: markers alone with no rule on, in line order always.
  HeadingSyntax marker = MakeHeadingSyntax("//", ".");
  const HeadingList plain = BuildHeadingList(text.data(), text.size(), marker);
  // marker.rules still has its default here; the rules under test are set only after this
  // comparison.
  const HeadingList none = BuildRuleOutline(text.data(), text.size(), marker);
  if (none.size() != plain.size()) abort();
  for (size_t i = 0; i < none.size(); ++i) {
    if (none[i].line != plain[i].line || none[i].lineStart != plain[i].lineStart) abort();
  }
  marker.rules = rules;
  const HeadingList ruled = BuildRuleOutline(text.data(), text.size(), marker);
  // Rules may add headings but not drop a marker line. A line found both ways is listed once, so
  // the sum is an upper bound and not the exact size.
  if (ruled.size() < plain.size() || ruled.size() > plain.size() + want.size()) abort();
  for (size_t i = 1; i < ruled.size(); ++i) {
    // Equal offsets fail as well, which is how a line listed twice shows up.
    if (ruled[i].lineStart <= ruled[i - 1].lineStart) abort();
  }

  // The answer comes back as it went out for symbols the check takes.
  const std::string answer = EncodeRulesAnswer("//", ".", rules);
  std::string hs, rc;
  HeadingRules back;
  if (!ParseRulesAnswer(answer.data(), answer.size(), &hs, &rc, &back)) {
    // Only a newline or a NUL among the symbols excuses an answer that cannot be parsed. For one
    // that can, equality is required only where CheckRuleSymbols finds no problem with the
    // symbols.
    if (rules.symbols.find('\n') == std::string::npos && rules.symbols.find('\0') == std::string::npos) abort();
  } else if (CheckRuleSymbols(rules.symbols.data(), rules.symbols.size(), "//", 2, nullptr) == SymbolsProblem::kNone &&
             !(back == rules)) {
    abort();
  }
  return 0;
}
