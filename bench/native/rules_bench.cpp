// The heading rules' scan of a large manuscript with every rule on, beside
// the marker scan of the same text in the same run (goal: within 3 times),
// and beside a second floor: a bare walk over the text's lines (one memchr
// for each line end), which any rule that looks at a line's start must pay
// while the marker scan only visits the bytes equal to its first one.
// Usage: bench_rules [megabytes]   (default: 50 MB)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/native/host_bench.h"
#include "common/heading_list.h"
#include "common/heading_rules.h"
#include "common/rule_outline.h"
#include "common/text_rules.h"

namespace {

// Shift_JIS bytes (this program is built without the project's character set).
const char kProse[] =
    "\x81\x40\x82\xa0\x82\xa2\x82\xa4\x81\x41\x8a\xbf\x8e\x9a\x82\xcc\x95\xb6\x8f\xcd\x82\xaa\x91\xb1\x82\xad\x81"
    "\x42\x94\xde\x82\xcd\x81\x75\x82\xbb\x82\xa4\x82\xa9\x81\x76\x82\xc6\x8c\xbe\x82\xc1\x82\xbd\x81\x42\r\n";
const char kRuby[] = "\x81\x62\x93\x8c\x8b\x9e\x81\x73\x82\xc6\x82\xa4\x82\xab\x82\xe5\x82\xa4\x81\x74\x82\xd6\x8d\x73"
                     "\x82\xad\x81\x42\r\n";                                      // ｜東京《とうきょう》へ行く。
const char kIndent[] = "\x81\x6d\x81\x94\x82\x52\x8e\x9a\x89\xba\x82\xb0\x81\x6e";  // ［＃３字下げ］
const char kChapterHead[] = "\x91\xe6";                                            // 第
const char kChapterTail[] = "\x8f\xcd\x81\x40\x97\xb7\x97\xa7\x82\xbf\r\n";        // 章　旅立ち
const char kScene[] = "\x81\x9f\r\n";                                              // ◆

// Best of three runs of f, in seconds.
template <class F>
double Best(F f) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto t = std::chrono::steady_clock::now();
    f();
    const double s = Seconds(t);
    if (s < best) best = s;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mb = argc > 1 ? static_cast<size_t>(atoi(argv[1])) : 50;
  // A novel: prose with ruby and indents, a chapter line every 200 lines, a
  // scene break every 50, a marker heading every 100, a Markdown line every 500.
  std::string text;
  text.reserve(mb << 20);
  for (size_t line = 0; text.size() < (mb << 20); ++line) {
    if (line % 200 == 0) {
      text += std::string(kChapterHead) + std::to_string(line / 200 + 1) + kChapterTail;
    } else if (line % 100 == 0) {
      text += "//..\x8c\xa9\x8f\x6f\x82\xb5 " + std::to_string(line) + "\r\n";
    } else if (line % 50 == 0) {
      text += kScene;
    } else if (line % 500 == 7) {
      text += "## Markdown " + std::to_string(line) + "\r\n";
    } else if (line % 10 == 3) {
      text += std::string(kIndent) + kRuby;
    } else {
      text += kProse;
    }
  }
  HeadingRules all;
  all.markdown = all.aozora = all.chapters = true;
  all.symbols = "\x81\xa1\x81\xa0\x81\x9f";  // ■□◆
  const HeadingSyntax marker = MakeHeadingSyntax("//", ".");
  HeadingSyntax ruled = marker;
  ruled.rules = all;

  size_t markers = 0, rules = 0, outline = 0, list = 0;
  const double markerScan = Best([&] {
    markers = 0;
    ScanHeadlines(text.data(), text.size(), "//.", 3, false, CountLine, &markers);
  });
  size_t lines = 0;
  const double lineWalk = Best([&] {
    lines = 0;
    for (size_t pos = 0; pos < text.size(); ++lines) {
      const void* lf = memchr(text.data() + pos, '\n', text.size() - pos);
      pos = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
    }
  });
  const double ruleScan = Best([&] { rules = FindRuleHeadings(text.data(), text.size(), all).size(); });
  const double markerList = Best([&] { list = BuildHeadingList(text.data(), text.size(), marker).size(); });
  const double ruleOutline = Best([&] { outline = BuildRuleOutline(text.data(), text.size(), ruled).size(); });

  printf("%zu MB: marker scan %zu headlines in %.3f s; rule scan (every rule on) %zu headings in %.3f s; ratio %.2f "
         "(goal 3)\n",
         mb, markers, markerScan, rules, ruleScan, ruleScan / markerScan);
  printf("%zu MB: bare walk over the %zu lines in %.3f s; rule scan / line walk %.2f\n", mb, lines, lineWalk,
         ruleScan / lineWalk);
  printf("%zu MB: marker heading list %zu in %.3f s; outline with markers and every rule %zu in %.3f s; ratio %.2f\n",
         mb, list, markerList, outline, ruleOutline, ruleOutline / markerList);
  return 0;
}
