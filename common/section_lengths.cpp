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

uint32_t AddSaturated(uint32_t a, uint32_t b) { return a > UINT32_MAX - b ? UINT32_MAX : a + b; }

void Add(SectionLength* to, const SectionLength& line) {
  to->characters = AddSaturated(to->characters, line.characters);
  to->rows = AddSaturated(to->rows, line.rows);
}

struct ScanContext {
  std::vector<HeadlineAt>* headlines;
  const char* text;
  const HeadingSyntax* syntax;
};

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

  void Open(size_t i, int r) {
    while (depth > 0 && rank[depth - 1] >= r) --depth;
    if (depth == MAX_RANK) return;  // cannot happen: ranks are 1 to 19
    index[depth] = i;
    rank[depth] = r;
    ++depth;
  }
};

// The characters of the line from pos (its break excluded) and where the
// next line starts. One pass: the text may be tens of megabytes.
uint32_t MeasureLine(const char* text, size_t length, size_t pos, size_t* after) {
  uint32_t n = 0;
  size_t i = pos;
  while (i < length) {
    const char c = text[i];
    if (c == '\r' || c == '\n') break;
    // A lead byte takes the next byte with it unless that one ends the line.
    const bool pair = IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < length && text[i + 1] != '\r' &&
                      text[i + 1] != '\n';
    i += pair ? 2 : 1;
    if (n < UINT32_MAX) ++n;
  }
  *after = i;
  if (i < length) *after = (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ? i + 2 : i + 1;
  return n;
}

bool ReadNumber(const char* s, size_t len, size_t* pos, uint32_t* value) {
  size_t i = *pos;
  uint64_t v = 0;
  size_t digits = 0;
  while (i < len && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + static_cast<uint64_t>(s[i] - '0');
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

bool ReadRecord(const char* s, size_t len, size_t* pos, SectionLength* out) {
  return ReadNumber(s, len, pos, &out->characters) && Expect(s, len, pos, ',') && ReadNumber(s, len, pos, &out->rows);
}

void AppendRecord(std::string* out, const SectionLength& l) {
  *out += std::to_string(l.characters);
  *out += ',';
  *out += std::to_string(l.rows);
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

uint32_t RowsOfLine(uint32_t characters) {
  if (characters == 0) return 1;
  return characters / MANUSCRIPT_COLUMNS + (characters % MANUSCRIPT_COLUMNS ? 1 : 0);
}

uint32_t SheetsOfRows(uint32_t rows) { return rows / MANUSCRIPT_ROWS + (rows % MANUSCRIPT_ROWS ? 1 : 0); }

void ComputeSectionLengths(const char* text, size_t length, const HeadingSyntax& syntax, OutlineLengths* out) {
  out->sections.clear();
  out->total = SectionLength();
  if (!text) return;

  std::vector<HeadlineAt> headlines;
  ScanContext ctx{&headlines, text, &syntax};
  ScanHeadlines(text, length, syntax.marker.data(), syntax.marker.size(), syntax.lineStart, NoteHeadline, &ctx);
  ComputeSectionLengthsOf(text, length, headlines, out);
}

void ComputeSectionLengthsOf(const char* text, size_t length, const std::vector<HeadlineAt>& headlines,
                             OutlineLengths* out) {
  out->sections.clear();
  out->total = SectionLength();
  if (!text) return;
  out->sections.assign(headlines.size(), SectionLength());

  OpenSections open;
  size_t next = 0;  // the first headline not yet met
  size_t pos = 0;
  while (pos < length) {
    size_t after = 0;
    const uint32_t characters = MeasureLine(text, length, pos, &after);

    // A headline belongs to the line that holds its first byte (a marker
    // that holds a line break may start on a line's break).
    bool headingLine = false;
    for (; next < headlines.size() && headlines[next].offset < after; ++next) {
      if (headlines[next].rank < 1) continue;
      headingLine = true;
      open.Open(next, headlines[next].rank);
    }
    if (!headingLine) {
      SectionLength line;
      line.characters = characters;
      line.rows = RowsOfLine(line.characters);
      Add(&out->total, line);
      for (int d = 0; d < open.depth; ++d) Add(&out->sections[open.index[d]], line);
    }
    pos = after;
  }
}

std::vector<std::string> EncodeSectionLengths(const OutlineLengths& lengths, size_t maxBytes) {
  if (maxBytes < 64) maxBytes = 64;
  std::vector<std::string> pokes;
  const size_t n = lengths.sections.size();
  size_t i = 0;
  while (i < n) {
    std::string poke = "H " + std::to_string(i);
    while (i < n) {
      std::string record;
      AppendRecord(&record, lengths.sections[i]);
      if (poke.size() + 1 + record.size() > maxBytes) break;
      poke += ' ';
      poke += record;
      ++i;
    }
    pokes.push_back(poke);
  }
  std::string totals = "T " + std::to_string(n) + ' ';
  AppendRecord(&totals, lengths.total);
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
  if (out->kind == 'T') {
    return Expect(data, len, &pos, ' ') && ReadNumber(data, len, &pos, &out->count) && Expect(data, len, &pos, ' ') &&
           ReadRecord(data, len, &pos, &out->total) && pos == len;
  }
  if (out->kind != 'H') return false;
  if (!Expect(data, len, &pos, ' ') || !ReadNumber(data, len, &pos, &out->first)) return false;
  while (pos < len) {
    SectionLength l;
    if (!Expect(data, len, &pos, ' ') || !ReadRecord(data, len, &pos, &l)) return false;
    out->entries.push_back(l);
  }
  return true;
}

std::string FormatThousands(uint32_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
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
