/*
 * Counts the body lines of a manuscript per heading section and carries the figures from bridge to
 * viewer as short ASCII messages. Headlines come either from the marker scan or ready-made from
 * the caller; both ways end in one walk over the lines, which keeps a stack of open sections and
 * adds each run of body lines to the sections open at that point. The encoder writes the entries
 * and then the totals, and the parser reads one message back. The functions at the end turn
 * figures into Shift_JIS wording. Sums stop at the 32-bit maximum.
 */
#include "common/section_lengths.h"

#include <cstring>

#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

// Shift_JIS bytes written out: the fuzzing build's compiler keeps literals as
// they are in the source, which is UTF-8.
const char kBodyWord[] = "\x96\x7b\x95\xb6 ";                              // "本文 "
const char kCharacterWord[] = "\x8e\x9a";                                  // "字"
const char kPaperWords[] = "\x81\x40" "400" "\x8e\x9a\x8b\x6c\x82\xdf ";   // "　400字詰め "
const char kSheetWord[] = "\x96\x87";                                      // "枚"
const char kBlanklessWords[] = "\x81\x40\x8b\xf3\x94\x92\x8f\x9c\x82\xad ";  // "　空白除く "

// Compares by subtraction, as a + b could wrap before it was tested; a sum that reaches UINT32_MAX
// stays there.
uint32_t AddSaturated(uint32_t a, uint32_t b) { return a > UINT32_MAX - b ? UINT32_MAX : a + b; }

void Add(SectionLength* to, const SectionLength& line) {
  to->characters = AddSaturated(to->characters, line.characters);
  to->blankless = AddSaturated(to->blankless, line.blankless);
  to->rows = AddSaturated(to->rows, line.rows);
}

struct ScanContext {
  std::vector<HeadlineAt>* headlines;
  const char* text;
  const HeadingSyntax* syntax;
};

// The offset is a pointer difference, so line must point into the context's text. A headline
// without a rank is recorded too, which keeps the entries numbered like the scan's headlines.
void NoteHeadline(void* ctx, const char* line, size_t len) {
  ScanContext* c = static_cast<ScanContext*>(ctx);
  // The viewer keeps this much of the poked headline and counts its rank there.
  size_t kept = CharacterPrefix(line, len, LINK_TEXT_KEEP);
  int rank = SplitHeadingLineN(line, kept, c->syntax->headingString.size(), c->syntax->rankChars.c_str()[0], nullptr);
  c->headlines->push_back(HeadlineAt{static_cast<size_t>(line - c->text), rank});
}

// Open sections, outermost first; ranks rise strictly, so 19 is the most.
struct OpenSections {
  size_t index[MAX_RANK];
  int rank[MAX_RANK];
  int depth = 0;

  // Closes the sections that the new heading ends before opening it: with ranks 1, 2, 3 open, a
  // heading of rank 2 closes 3 and 2 and leaves 1, 2.
  void Open(size_t i, int r) {
    while (depth > 0 && rank[depth - 1] >= r) --depth;
    if (depth == MAX_RANK) return;  // cannot happen: ranks are 1 to 19
    index[depth] = i;
    rank[depth] = r;
    ++depth;
  }
};

// Where the line from pos ends (its break excluded) and where the next one
// starts. A trail byte is never CR or LF, so the first of them ends the line.
size_t LineEnd(const char* text, size_t length, size_t pos, size_t* after) {
  const char* lf = static_cast<const char*>(memchr(text + pos, '\n', length - pos));
  const size_t upTo = lf ? static_cast<size_t>(lf - text) : length;
  // The search for CR stops at the LF found first; without that bound, a text holding no CR would
  // be searched to its end again for each line.
  const char* cr = static_cast<const char*>(memchr(text + pos, '\r', upTo - pos));
  const size_t i = cr ? static_cast<size_t>(cr - text) : upTo;
  *after = i;
  // For "ab" CR LF "cd" read from 0, the end is 2 and after is 4. A lone CR or LF skips one byte,
  // and without a break after stays at length.
  if (i < length) *after = (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ? i + 2 : i + 1;
  return i;
}

// Reads digits up to the first other byte; pos and value change only on success. Leading zeros
// pass.
bool ReadNumber(const char* s, size_t len, size_t* pos, uint32_t* value) {
  size_t i = *pos;
  uint64_t v = 0;
  size_t digits = 0;
  while (i < len && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + static_cast<uint64_t>(s[i] - '0');
    // Tested at each digit, so v stays below 43 billion and cannot wrap 64 bits however many
    // digits come.
    if (v > UINT32_MAX) return false;
    ++i;
    ++digits;
  }
  if (digits == 0) return false;
  *value = static_cast<uint32_t>(v);
  *pos = i;
  return true;
}

bool Expect(const char* s, size_t len, size_t* pos, char c) {
  if (*pos >= len || s[*pos] != c) return false;
  ++*pos;
  return true;
}

// "c,r" or "c,r,b"; *counted says which, and is the same for every record of
// a poke (-1 until the first one is read).
bool ReadRecord(const char* s, size_t len, size_t* pos, SectionLength* out, int* counted) {
  if (!ReadNumber(s, len, pos, &out->characters) || !Expect(s, len, pos, ',') || !ReadNumber(s, len, pos, &out->rows))
    return false;
  // Only peeks at the comma: "12,1" gives 0 and "12,1,10" gives 1. A record that differs from the
  // ones before it is refused.
  const int three = *pos < len && s[*pos] == ',';
  if (*counted >= 0 && three != *counted) return false;
  *counted = three;
  out->blankless = out->characters;
  return !three || (Expect(s, len, pos, ',') && ReadNumber(s, len, pos, &out->blankless));
}

void AppendRecord(std::string* out, const SectionLength& l, bool counted) {
  *out += std::to_string(l.characters);
  *out += ',';
  *out += std::to_string(l.rows);
  if (!counted) return;
  *out += ',';
  *out += std::to_string(l.blankless);
}

// The side is stored before its range is tested, so a caller must drop it on false;
// ParseCountRulesText reads into a local copy.
bool ReadSide(const char* s, size_t len, size_t* pos, uint32_t* side) {
  return ReadNumber(s, len, pos, side) && *side >= MANUSCRIPT_MIN_SIDE && *side <= MANUSCRIPT_MAX_SIDE;
}

}  // namespace

uint32_t CountCharacters(const char* line, size_t len) {
  if (!line) return 0;
  uint32_t n = 0;
  size_t i = 0;
  while (i < len) {
    bool pair = IsSjisLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < len;
    i += pair ? 2 : 1;
    n = AddSaturated(n, 1);
  }
  return n;
}

// Plain division, without hanging punctuation: 40 characters take 2 rows and 41 take 3. Adding 19
// before dividing could wrap near UINT32_MAX.
uint32_t RowsOfLine(uint32_t characters) {
  if (characters == 0) return 1;
  return characters / MANUSCRIPT_COLUMNS + (characters % MANUSCRIPT_COLUMNS ? 1 : 0);
}

uint32_t SheetsOfRows(uint32_t rows) { return rows / MANUSCRIPT_ROWS + (rows % MANUSCRIPT_ROWS ? 1 : 0); }

void ComputeSectionLengths(const char* text, size_t length, const HeadingSyntax& syntax, OutlineLengths* out,
                           const CountRules& counting) {
  std::vector<HeadlineAt> headlines;
  if (text) {
    ScanContext ctx{&headlines, text, &syntax};
    ScanHeadlines(text, length, syntax.marker.data(), syntax.marker.size(), syntax.lineStart, NoteHeadline, &ctx);
  }
  ComputeSectionLengthsOf(text, length, headlines, out, counting);
}

void ComputeSectionLengthsOf(const char* text, size_t length, const std::vector<HeadlineAt>& headlines,
                             OutlineLengths* out, const CountRules& counting) {
  out->sections.clear();
  out->total = SectionLength();
  ManuscriptCounter counter(counting);
  // Taken from the counter, not from the argument, so the rules reported are the corrected ones
  // the lines are counted by.
  out->rules = counter.Rules();
  if (!text) return;
  out->sections.assign(headlines.size(), SectionLength());

  OpenSections open;
  // The body lines since the last heading line: the open sections change
  // only at a heading line, so the run is added to each of them there.
  uint64_t runCharacters = 0, runBlankless = 0, runRows = 0;
  // Adds the run to the total and to the sections open now, so it has to run before a heading
  // changes the stack. The 64-bit sums are clamped to 32 bits first.
  auto Flush = [&] {
    SectionLength run;
    run.characters = runCharacters > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(runCharacters);
    run.blankless = runBlankless > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(runBlankless);
    run.rows = runRows > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(runRows);
    Add(&out->total, run);
    for (int d = 0; d < open.depth; ++d) Add(&out->sections[open.index[d]], run);
    runCharacters = runBlankless = runRows = 0;
  };
  size_t next = 0;  // the first headline not yet met
  size_t pos = 0;
  while (pos < length) {
    size_t after = 0;
    const size_t end = LineEnd(text, length, pos, &after);

    // A headline belongs to the line that holds its first byte (a marker
    // that holds a line break may start on a line's break).
    bool headingLine = false;
    // Headlines are met once, in order, which relies on rising offsets. The bound is the start of
    // the next line, so an offset on this line's break still belongs here.
    for (; next < headlines.size() && headlines[next].offset < after; ++next) {
      if (headlines[next].rank < 1) continue;
      // Flushed once per heading line: a second ranked headline on it finds an empty run and only
      // adjusts the stack.
      if (!headingLine) Flush();
      headingLine = true;
      open.Open(next, headlines[next].rank);
    }
    if (!headingLine) {
      const LineCount counted = counter.CountLine(text + pos, end - pos);
      runCharacters += counted.characters;
      runBlankless += counted.blankless;
      runRows += counted.rows;
    }
    pos = after;
  }
  // The lines after the last heading have no heading line behind them to trigger the flush.
  Flush();
}

std::vector<std::string> EncodeSectionLengths(const OutlineLengths& lengths, size_t maxBytes, bool counted) {
  // The longest start, "H " with a 20-digit index, takes 22 bytes, and a space with the longest
  // record takes 33, so 64 bytes hold at least one record. With less room the inner loop could
  // stop with i unmoved and the outer loop would not end.
  if (maxBytes < 64) maxBytes = 64;
  std::vector<std::string> pokes;
  const size_t n = lengths.sections.size();
  size_t i = 0;
  while (i < n) {
    std::string poke = "H " + std::to_string(i);
    while (i < n) {
      std::string record;
      AppendRecord(&record, lengths.sections[i], counted);
      if (poke.size() + 1 + record.size() > maxBytes) break;
      poke += ' ';
      poke += record;
      ++i;
    }
    pokes.push_back(poke);
  }
  // Written even when there are no sections, and after the entries.
  std::string totals = "T " + std::to_string(n) + ' ';
  AppendRecord(&totals, lengths.total, counted);
  if (counted) {
    totals += ' ' + CountRulesText(lengths.rules);
  }
  pokes.push_back(totals);
  return pokes;
}

bool ParseSectionLengths(const char* data, size_t len, SectionLengthsPoke* out) {
  if (!data || !out) return false;
  len = strnlen(data, len);
  *out = SectionLengthsPoke();
  size_t pos = 0;
  if (len < 1) return false;
  out->kind = data[0];
  pos = 1;
  // Stays -1 until a record is read, so an 'H' poke without records ends as not counted.
  int counted = -1;
  if (out->kind == 'T') {
    if (!Expect(data, len, &pos, ' ') || !ReadNumber(data, len, &pos, &out->count) || !Expect(data, len, &pos, ' ') ||
        !ReadRecord(data, len, &pos, &out->total, &counted))
      return false;
    out->counted = counted == 1;
    if (!out->counted) return pos == len;
    // Counted totals have to end in the format. ParseCountRulesText takes the whole remainder, so
    // extra bytes fail there.
    return Expect(data, len, &pos, ' ') && ParseCountRulesText(data + pos, len - pos, &out->rules);
  }
  if (out->kind == 'F') {
    return Expect(data, len, &pos, ' ') && ReadNumber(data, len, &pos, &out->fileId) && pos == len;
  }
  if (out->kind != 'H') return false;
  if (!Expect(data, len, &pos, ' ') || !ReadNumber(data, len, &pos, &out->first)) return false;
  while (pos < len) {
    SectionLength l;
    if (!Expect(data, len, &pos, ' ') || !ReadRecord(data, len, &pos, &l, &counted)) return false;
    out->entries.push_back(l);
  }
  out->counted = counted == 1;
  return true;
}

std::string CountRulesText(const CountRules& rules) {
  const CountRules sane = SaneCountRules(rules);
  return std::to_string(sane.columns) + 'x' + std::to_string(sane.rows) + (sane.skipRuby ? " 1" : " 0");
}

bool ParseCountRulesText(const char* text, size_t len, CountRules* out) {
  if (!text || !out) return false;
  len = strnlen(text, len);
  CountRules rules;
  size_t pos = 0;
  if (!ReadSide(text, len, &pos, &rules.columns) || !Expect(text, len, &pos, 'x') ||
      !ReadSide(text, len, &pos, &rules.rows) || !Expect(text, len, &pos, ' '))
    return false;
  // Exactly one byte may be left, which also proves that text[pos] lies inside the length before
  // it is read.
  if (pos + 1 != len || (text[pos] != '0' && text[pos] != '1')) return false;
  rules.skipRuby = text[pos] == '1';
  *out = rules;
  return true;
}

std::string FormatThousands(uint32_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the number of digits left is a multiple of three: in 12345 that is at
    // i = 2, giving 12,345.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string CharacterCountText(uint32_t characters) { return FormatThousands(characters) + kCharacterWord; }

std::string SectionTipText(const SectionLength& length) {
  return kBodyWord + CharacterCountText(length.characters) + kPaperWords + FormatThousands(SheetsOfRows(length.rows)) +
         kSheetWord;
}

std::string SheetsText(uint32_t rows, const CountRules& rules) {
  return FormatPrefixText(rules.columns, rules.rows) + FormatThousands(SheetsOfRowsOn(rows, rules.rows)) + kSheetWord;
}

std::string CountedTipText(const SectionLength& length, const CountRules& rules, bool blankless) {
  std::string out = kBodyWord + CharacterCountText(length.characters);
  if (blankless) out += kBlanklessWords + CharacterCountText(length.blankless);
  // kPaperWords brings its own leading full-width space; the other formats get theirs below and
  // name the format through SheetsText.
  if (rules.columns == 20 && rules.rows == 20) return out + kPaperWords + SheetsText(length.rows, rules);
  return out + "\x81\x40" + SheetsText(length.rows, rules);
}
