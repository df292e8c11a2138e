// Section lengths agree with a plain reference that walks the lines and, for
// every heading, adds up the body lines up to the next heading of the same or
// a higher level; the link item's texts read back to the same numbers and
// stay within their bound; any bytes read as a poke never crash the reader.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/link_names.h"
#include "common/section_lengths.h"
#include "common/text_rules.h"

namespace {

struct Line {
  size_t begin, end, after;  // text, its end, the start of the next line
};

std::vector<Line> SplitLines(const std::string& t) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < t.size()) {
    size_t e = pos;
    while (e < t.size() && t[e] != '\r' && t[e] != '\n') ++e;
    size_t a = e;
    if (e < t.size()) a = (t[e] == '\r' && e + 1 < t.size() && t[e + 1] == '\n') ? e + 2 : e + 1;
    lines.push_back(Line{pos, e, a});
    pos = a;
  }
  return lines;
}

uint32_t Characters(const std::string& t, size_t b, size_t e) {
  uint32_t n = 0;
  for (size_t i = b; i < e; ++n) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    i += (lead && i + 1 < e) ? 2 : 1;
  }
  return n;
}

// Half-width spaces; the full-width ones are kept out of these texts.
uint32_t Spaces(const std::string& t, size_t b, size_t e) {
  uint32_t n = 0;
  for (size_t i = b; i < e;) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (!lead && c == ' ') ++n;
    i += (lead && i + 1 < e) ? 2 : 1;
  }
  return n;
}

struct Found {
  const char* base;
  std::vector<size_t> offsets;
  std::vector<int> ranks;
  size_t hsLen;
  char rankChar;
};

void Collect(void* ctx, const char* line, size_t len) {
  Found* f = static_cast<Found*>(ctx);
  f->offsets.push_back(static_cast<size_t>(line - f->base));
  size_t kept = CharacterPrefix(line, len, LINK_TEXT_KEEP);
  f->ranks.push_back(SplitHeadingLineN(line, kept, f->hsLen, f->rankChar, nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  bool lineStart = in.ConsumeBool();
  size_t hsLen = in.ConsumeIntegralInRange<size_t>(0, 4);
  char rankChar = in.ConsumeIntegral<char>();
  size_t maxBytes = in.ConsumeIntegralInRange<size_t>(0, 300);
  bool counted = in.ConsumeBool();
  std::string marker = in.ConsumeRandomLengthString(4);
  std::string text = in.ConsumeRemainingBytesAsString();

  // Exactly sized copies: any read past either trips ASan.
  char* exact = static_cast<char*>(malloc(text.size() ? text.size() : 1));
  if (!text.empty()) memcpy(exact, text.data(), text.size());
  char* exactMarker = static_cast<char*>(malloc(marker.size() ? marker.size() : 1));
  if (!marker.empty()) memcpy(exactMarker, marker.data(), marker.size());

  // The scan itself is run on the exact marker below.
  const HeadingSyntax rule{std::string(hsLen, 'h'), std::string(1, rankChar), lineStart, marker};
  OutlineLengths got;
  // Raw characters on 20-square rows without hanging marks in the text is
  // the plain count below; how one line is counted by every rule has a
  // fuzzer of its own (fuzz_manuscript_count).
  CountRules raw;
  raw.skipRuby = false;
  for (char& c : text)
    if (c == '\x81') c = '\x82';  // no 、。」 and the like, no full-width space
  for (char& c : text)
    if (static_cast<unsigned char>(c) >= 0xA1 && static_cast<unsigned char>(c) <= 0xA4) c = 'a';
  if (!text.empty()) memcpy(exact, text.data(), text.size());
  ComputeSectionLengths(exact, text.size(), rule, &got, raw);

  Found found{exact, {}, {}, hsLen, rankChar};
  ScanHeadlines(exact, text.size(), exactMarker, marker.size(), lineStart, Collect, &found);
  if (got.sections.size() != found.offsets.size()) abort();

  // The reference.
  std::vector<Line> lines = SplitLines(text);
  std::vector<size_t> lineOf(found.offsets.size());
  std::vector<bool> heading(lines.size(), false);
  for (size_t k = 0; k < found.offsets.size(); ++k) {
    size_t l = 0;
    while (l < lines.size() && lines[l].after <= found.offsets[k]) ++l;
    if (l == lines.size()) abort();  // a headline outside every line
    lineOf[k] = l;
    if (found.ranks[k] >= 1) heading[l] = true;
  }
  std::vector<SectionLength> body(lines.size());
  SectionLength total;
  for (size_t l = 0; l < lines.size(); ++l) {
    if (heading[l]) continue;
    body[l].characters = Characters(text, lines[l].begin, lines[l].end);
    body[l].rows = body[l].characters == 0 ? 1 : (body[l].characters + 19) / 20;
    body[l].blankless = body[l].characters - Spaces(text, lines[l].begin, lines[l].end);
    total.characters += body[l].characters;
    total.rows += body[l].rows;
    total.blankless += body[l].blankless;
  }
  if (!(got.total == total)) abort();
  for (size_t k = 0; k < found.offsets.size(); ++k) {
    SectionLength want;
    if (found.ranks[k] >= 1) {
      size_t stop = lines.size();
      for (size_t j = k + 1; j < found.offsets.size(); ++j) {
        if (found.ranks[j] >= 1 && found.ranks[j] <= found.ranks[k]) {
          stop = lineOf[j];
          break;
        }
      }
      for (size_t l = lineOf[k] + 1; l < stop; ++l) {
        want.characters += body[l].characters;
        want.rows += body[l].rows;
        want.blankless += body[l].blankless;
      }
    }
    if (!(got.sections[k] == want)) abort();
  }

  // The link item's texts.
  // The two-figure form reads the blank-free count as the characters.
  if (!counted) {
    for (SectionLength& l : got.sections) l.blankless = l.characters;
    got.total.blankless = got.total.characters;
  }
  std::vector<std::string> pokes = EncodeSectionLengths(got, maxBytes, counted);
  if (pokes.empty()) abort();
  std::vector<SectionLength> back;
  for (size_t i = 0; i < pokes.size(); ++i) {
    if (pokes[i].size() > (maxBytes < 64 ? 64 : maxBytes)) abort();
    SectionLengthsPoke p;
    if (!ParseSectionLengths(pokes[i].c_str(), pokes[i].size(), &p)) abort();
    if (i + 1 < pokes.size()) {
      if (p.kind != 'H' || p.first != back.size() || p.entries.empty()) abort();
      back.insert(back.end(), p.entries.begin(), p.entries.end());
    } else {
      if (p.kind != 'T' || p.count != got.sections.size() || !(p.total == got.total)) abort();
      if (p.counted != counted || (counted && !(p.rules == got.rules))) abort();
    }
  }
  if (back != got.sections) abort();

  SectionLengthsPoke any;
  ParseSectionLengths(exact, text.size(), &any);
  free(exact);
  free(exactMarker);
  return 0;
}
