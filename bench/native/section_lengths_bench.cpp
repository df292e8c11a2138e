// Section lengths of a large text counted with every rule on (ruby and
// annotations left out, closing marks hanging, blanks counted apart), beside
// the heading scan alone on the same text (the lengths need that scan and one
// more pass over every byte). One prose line in three carries ruby.
// Usage: bench_section_lengths [megabytes]   (default: 50 MB)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/section_lengths.h"
#include "bench/native/host_bench.h"
#include "common/text_rules.h"

int main(int argc, char** argv) {
  size_t mb = argc > 1 ? static_cast<size_t>(atoi(argv[1])) : 50;
  // Shift_JIS prose lines of different lengths, an empty line now and then,
  // one heading in 20 lines at ranks 1 to 3.
  const std::string prose = "\x82\xa0\x82\xa2\x82\xa4\x81\x41\x8a\xbf\x8e\x9a\x82\xcc\x95\xb6\x8f\xcd"
                            "\x82\xaa\x91\xb1\x82\xad\x81\x42 and some ASCII text, a/b/c.";
  // 「　｜親《おや》は漢字《かんじ》の［＃「漢字」に傍点］話をした。」
  const std::string ruby = "\x81\x40\x81\x62\x90\x65\x81\x73\x82\xa8\x82\xe2\x81\x74\x82\xcd\x8a\xbf\x8e\x9a"
                           "\x81\x73\x82\xa9\x82\xf1\x82\xb6\x81\x74\x82\xcc\x81\x6d\x81\x94\x81\x75\x8a\xbf"
                           "\x8e\x9a\x81\x76\x82\xc9\x96\x54\x93\x5f\x81\x6e\x98\x62\x82\xf0\x82\xb5\x82\xbd"
                           "\x81\x42";
  std::string text;
  text.reserve((mb << 20) + 256);
  size_t line = 0;
  while (text.size() < (mb << 20)) {
    if (line % 20 == 0)
      text += "//" + std::string(1 + line % 3, '.') + "\x8c\xa9\x8f\x6f\x82\xb5 " + std::to_string(line);
    else if (line % 3 == 0)
      text += ruby + prose.substr(0, prose.size() - (line % 11));
    else if (line % 7 != 0)
      text += prose.substr(0, prose.size() - (line % 11));
    text += "\r\n";
    ++line;
  }

  const HeadingSyntax rule = MakeHeadingSyntax("//", ".");
  double scanBest = 1e9, lengthsBest = 1e9, encodeBest = 1e9;
  size_t found = 0, pokes = 0, bytes = 0;
  OutlineLengths lengths;
  for (int i = 0; i < 3; ++i) {
    size_t n = 0;
    auto t = std::chrono::steady_clock::now();
    ScanHeadlines(text.data(), text.size(), "//.", 3, false, CountLine, &n);
    double s = Seconds(t);
    if (s < scanBest) scanBest = s;
    found = n;

    t = std::chrono::steady_clock::now();
    ComputeSectionLengths(text.data(), text.size(), rule, &lengths, CountRules());
    s = Seconds(t);
    if (s < lengthsBest) lengthsBest = s;

    t = std::chrono::steady_clock::now();
    auto encoded = EncodeSectionLengths(lengths, 16000, true);
    s = Seconds(t);
    if (s < encodeBest) encodeBest = s;
    pokes = encoded.size();
    bytes = 0;
    for (const std::string& p : encoded) bytes += p.size();
  }
  if (lengths.sections.size() != found) {
    fprintf(stderr, "lengths for %zu headings, scan found %zu\n", lengths.sections.size(), found);
    return 1;
  }
  printf("section lengths of %zu MB, every rule on: %zu headings, %u characters, %u sheets in %.3f s; "
         "heading scan alone: %.3f s; ratio %.2f; item texts: %zu pokes, %zu bytes in %.3f s\n",
         mb, found, lengths.total.characters, SheetsOfRows(lengths.total.rows), lengthsBest, scanBest,
         lengthsBest / scanBest, pokes, bytes, encodeBest);
  return 0;
}
