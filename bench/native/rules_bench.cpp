// The heading rules' scan of a large manuscript with every rule on, beside
// the marker scan of the same text in the same run (goal: within 3 times),
// and beside a second floor: a bare walk over the text's lines (one memchr
// for each line end), which any rule that looks at a line's start must pay
// while the marker scan only visits the bytes equal to its first one.
// Usage: bench_rules [megabytes]   (default: 50 MB)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/native/host_bench.h"
#include "common/heading_list.h"
#include "common/heading_rules.h"
#include "common/rule_outline.h"
#include "common/text_rules.h"

namespace {

// Shift_JIS bytes (this program is built without the project's character set).
const char* const kSentences[] = {
    "\x94\xde\x82\xcd\x91\x8b\x82\xcc\x8a\x4f\x82\xf0\x8c\xa9\x82\xc4\x82\xa2\x82\xbd\x81\x42",  // 彼は窓の外を見ていた。
    "\x89\x4a\x82\xcd\x82\xdc\x82\xbe\x8d\x7e\x82\xe8\x91\xb1\x82\xa2\x82\xc4\x82\xa2\x82\xe9\x81\x42",  // 雨はまだ降り続いている。
    "\x89\x77\x91\x4f\x82\xcc\x8f\xa4\x93\x58\x8a\x58\x82\xf0\x94\xb2\x82\xaf\x82\xe9\x82\xc6\x81\x41\x8c\xc3\x82\xa2\x90\x5f\x8e\xd0\x82\xaa\x8c\xa9\x82\xa6\x82\xc4\x82\xab\x82\xbd\x81\x42",  // 駅前の商店街を抜けると、古い神社が見えてきた。
    "\x82\xbb\x82\xcc\x93\xfa\x81\x41\x8e\x84\x82\xbd\x82\xbf\x82\xcd\x53\x4e\x53\x82\xc5\x92\x6d\x82\xe8\x8d\x87\x82\xc1\x82\xbd\x97\x46\x90\x6c\x82\xc6\x89\xef\x82\xa4\x96\xf1\x91\xa9\x82\xf0\x82\xb5\x82\xc4\x82\xa2\x82\xbd\x81\x42",  // その日、私たちはSNSで知り合った友人と会う約束をしていた。
    "\x93\xf1\x81\x5a\x93\xf1\x8e\x6c\x94\x4e\x82\xcc\x89\xc4\x82\xcd\x81\x41\x8b\x4c\x98\x5e\x93\x49\x82\xc8\x8f\x8b\x82\xb3\x82\xbe\x82\xc1\x82\xbd\x81\x42",  // 二〇二四年の夏は、記録的な暑さだった。
    "\x83\x5c\x83\x74\x83\x40\x82\xc9\x8d\xc0\x82\xc1\x82\xbd\x82\xdc\x82\xdc\x81\x41\x95\x5c\x8f\xee\x82\xf0\x95\xcf\x82\xa6\x82\xb8\x82\xc9\x93\x9a\x82\xa6\x82\xbd\x81\x42",  // ソファに座ったまま、表情を変えずに答えた。
    "\x81\x62\x93\x8c\x8b\x9e\x81\x73\x82\xc6\x82\xa4\x82\xab\x82\xe5\x82\xa4\x81\x74\x82\xd6\x8d\x73\x82\xad\x97\xf1\x8e\xd4\x82\xcd\x81\x41\x82\xe0\x82\xa4\x8f\x6f\x82\xc4\x82\xb5\x82\xdc\x82\xc1\x82\xbd\x81\x42",  // ｜東京《とうきょう》へ行く列車は、もう出てしまった。
    "\x83\x7e\x83\x8b\x83\x4e\x83\x65\x83\x42\x81\x5b\x82\xf0\x88\xea\x94\x74\x81\x41\x83\x60\x83\x87\x83\x52\x83\x8c\x81\x5b\x83\x67\x82\xf0\x93\xf1\x82\xc2\x81\x42",  // ミルクティーを一杯、チョコレートを二つ。
    "\x92\x4e\x82\xe0\x82\xaa\x81\x60\x82\xc6\x8c\xbe\x82\xa4\x82\xaf\x82\xea\x82\xc7\x81\x41\x96\x7b\x93\x96\x82\xc9\x82\xbb\x82\xa4\x82\xbe\x82\xeb\x82\xa4\x82\xa9\x81\x42",  // 誰もが～と言うけれど、本当にそうだろうか。
    "\x8a\xf7\x82\xcc\x8f\xe3\x82\xc9\x82\xcd\x81\x41\x93\xc7\x82\xdd\x82\xa9\x82\xaf\x82\xcc\x96\x7b\x82\xaa\x8e\x4f\x8d\xfb\x90\xcf\x82\xdc\x82\xea\x82\xc4\x82\xa2\x82\xbd\x81\x42",  // 机の上には、読みかけの本が三冊積まれていた。
};
const char* const kDialogue[] = {
    "\x81\x75\x82\xbb\x82\xa4\x82\xbe\x82\xcb\x81\x76\x82\xc6\x94\xde\x8f\x97\x82\xcd\x8c\xbe\x82\xc1\x82\xbd\x81\x42",  // 「そうだね」と彼女は言った。
    "\x81\x75\x91\xd2\x82\xc1\x82\xc4\x81\x41\x82\xdc\x82\xbe\x98\x62\x82\xcd\x8f\x49\x82\xed\x82\xc1\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x81\x76",  // 「待って、まだ話は終わっていない」
    "\x81\x75\x96\xbe\x93\xfa\x82\xcd\x91\xe6\x88\xea\x8f\xcd\x82\xa9\x82\xe7\x93\xc7\x82\xdd\x92\xbc\x82\xbb\x82\xa4\x81\x76",  // 「明日は第一章から読み直そう」
    "\x81\x75\x96\x7b\x93\x96\x82\xc9\x81\x48\x81\x76",  // 「本当に？」
    "\x81\x75\x82\x6e\x82\x6a\x81\x41\x82\xb6\x82\xe1\x82\xa0\x8c\xdf\x8c\xe3\x8e\x4f\x8e\x9e\x82\xc9\x81\x76",  // 「ＯＫ、じゃあ午後三時に」
};
const char* const kLookalikes[] = {
    "\x91\xe6\x88\xea\x82\xc9\x81\x41\x94\xde\x82\xcd\x89\x52\x82\xf0\x82\xc2\x82\xa2\x82\xc4\x82\xa2\x82\xbd\x81\x42",  // 第一に、彼は嘘をついていた。
    "\x83\x76\x81\x5b\x83\x8b\x82\xcc\x90\x85\x82\xcd\x97\xe2\x82\xbd\x82\xa9\x82\xc1\x82\xbd\x81\x42",  // プールの水は冷たかった。
    "\x81\x40\x81\x9f\x88\xf3\x82\xcc\x82\xc2\x82\xa2\x82\xbd\x94\xa0\x82\xf0\x8a\x4a\x82\xaf\x82\xbd\x81\x42",  // 　◆印のついた箱を開けた。
    "\x8f\x98\x8f\xcd\x82\xc5\x8f\x71\x82\xd7\x82\xbd\x82\xc6\x82\xa8\x82\xe8\x81\x41\x98\x62\x82\xcd\x92\xb7\x82\xa2\x81\x42",  // 序章で述べたとおり、話は長い。
};
const char kStressed[] = "\x8a\xbf\x8e\x9a\x81\x6d\x81\x94\x81\x75\x8a\xbf\x8e\x9a\x81\x76\x82\xc9\x96\x54\x93\x5f\x81\x6e\x82\xcc\x93\xc7\x82\xdd\x95\xfb\x82\xf0\x81\x41\x8e\xab\x8f\x91\x82\xc5\x92\xb2\x82\xd7\x82\xbd\x81\x42";  // 漢字［＃「漢字」に傍点］の読み方を、辞書で調べた。
const char kIndent[] = "\x81\x6d\x81\x94\x82\x52\x8e\x9a\x89\xba\x82\xb0\x81\x6e";  // ［＃３字下げ］
const char kWide[] = "\x81\x40";  // 　
const char kDai[] = "\x91\xe6";  // 第
const char kChapter[] = "\x8f\xcd\x81\x40\x97\xb7\x97\xa7\x82\xbf";  // 章　旅立ち
const char kPart[] = "\x95\x94";  // 部
const char kScene[] = "\x81\x9f";  // ◆
const char kSceneRow[] = "\x81\x40\x81\x9f\x81\x40\x81\x9f\x81\x40\x81\x9f";  // 　◆　◆　◆
const char kMarkerTitle[] = "\x8c\xa9\x8f\x6f\x82\xb5";  // 見出し
const char kAozoraInline[] = "\x96\xe9\x96\xbe\x82\xaf\x81\x6d\x81\x94\x81\x75\x96\xe9\x96\xbe\x82\xaf\x81\x76\x82\xcd\x92\x86\x8c\xa9\x8f\x6f\x82\xb5\x81\x6e";  // 夜明け［＃「夜明け」は中見出し］
const char kAozoraPair[] = "\x81\x6d\x81\x94\x8f\xac\x8c\xa9\x8f\x6f\x82\xb5\x81\x6e\x92\xa9\x81\x73\x82\xa0\x82\xb3\x81\x74\x81\x6d\x81\x94\x8f\xac\x8c\xa9\x8f\x6f\x82\xb5\x8f\x49\x82\xed\x82\xe8\x81\x6e";  // ［＃小見出し］朝《あさ》［＃小見出し終わり］
const char kBlockOpen[] = "\x81\x6d\x81\x94\x82\xb1\x82\xb1\x82\xa9\x82\xe7\x91\xe5\x8c\xa9\x8f\x6f\x82\xb5\x81\x6e";  // ［＃ここから大見出し］
const char kBlockTitle[] = "\x81\x40\x8f\x49\x82\xed\x82\xe8\x82\xcc\x8e\x6e\x82\xdc\x82\xe8";  // 　終わりの始まり
const char kBlockClose[] = "\x81\x6d\x81\x94\x82\xb1\x82\xb1\x82\xc5\x91\xe5\x8c\xa9\x8f\x6f\x82\xb5\x8f\x49\x82\xed\x82\xe8\x81\x6e";  // ［＃ここで大見出し終わり］
const char kSymbols[] = "\x81\xa1\x81\xa0\x81\x9f";  // ■□◆

// A novel in CR LF lines: narrative paragraphs (an indent and one to six
// sentences) and dialogue, blank lines, Aozora Bunko notes (字下げ, 傍点, ruby)
// and lines that begin as headings do without being any; with headings of
// every kind: a part every 2,000 lines, a chapter every 200, a marker heading
// every 100, a scene break every 50, a Markdown line every 500, an Aozora
// heading of each form now and then, and a fenced block once in a while.
std::string Novel(size_t bytes) {
  std::string text;
  text.reserve(bytes + 4096);
  uint32_t seed = 20261221;
  const auto pick = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (size_t line = 0; text.size() < bytes; ++line) {
    if (line % 2000 == 0) {
      text += std::string(kDai) + std::to_string(line / 2000 + 1) + kPart;
    } else if (line % 200 == 0) {
      text += std::string(kDai) + std::to_string(line / 200 + 1) + kChapter;
    } else if (line % 100 == 0) {
      text += std::string("//..") + kMarkerTitle + " " + std::to_string(line);
    } else if (line % 50 == 0) {
      text += line % 150 == 0 ? kSceneRow : kScene;
    } else if (line % 500 == 7) {
      text += "## Markdown " + std::to_string(line);
    } else if (line % 300 == 11) {
      text += kAozoraInline;
    } else if (line % 700 == 13) {
      text += kAozoraPair;
    } else if (line % 3000 == 17) {
      text += std::string(kBlockOpen) + "\r\n" + kBlockTitle + "\r\n" + kBlockClose;
    } else if (line % 5000 == 19) {
      text += "```\r\n# code\r\n```";
    } else {
      const uint32_t r = pick(100);
      if (r < 8) {
        // a blank line
      } else if (r < 40) {
        text += kDialogue[pick(sizeof kDialogue / sizeof *kDialogue)];
      } else if (r < 41) {
        text += kLookalikes[pick(sizeof kLookalikes / sizeof *kLookalikes)];
      } else {
        text += r < 45 ? kIndent : kWide;
        if (r >= 97) text += kStressed;
        for (uint32_t n = 1 + pick(6); n > 0; --n) text += kSentences[pick(sizeof kSentences / sizeof *kSentences)];
      }
    }
    text += "\r\n";
  }
  return text;
}

// The best time of each of fs, in seconds: in rounds, one run of each in
// turn, so that a burst of load on the machine falls on all of them alike.
// After each run, untimed, the lists it built are let go (the time a scan
// takes is the time to its list; the caller frees the list later).
std::vector<double> Best(const std::vector<std::function<void()>>& fs, const std::function<void()>& release,
                         int rounds) {
  std::vector<double> best(fs.size(), 1e9);
  for (int r = 0; r < rounds; ++r) {
    for (size_t i = 0; i < fs.size(); ++i) {
      const auto t = std::chrono::steady_clock::now();
      fs[i]();
      const double s = Seconds(t);
      if (s < best[i]) best[i] = s;
      release();
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mb = argc > 1 ? static_cast<size_t>(atoi(argv[1])) : 50;
  const std::string text = Novel(mb << 20);
  HeadingRules all;
  all.markdown = all.aozora = all.chapters = true;
  all.symbols = kSymbols;
  const HeadingSyntax marker = MakeHeadingSyntax("//", ".");
  HeadingSyntax ruled = marker;
  ruled.rules = all;

  size_t markers = 0, lines = 0, rules = 0, list = 0, outline = 0;
  std::vector<RuleHeading> ruleList;
  HeadingList markerList, outlineList;
  const std::vector<double> t = Best(
      {
          [&] {
            markers = 0;
            ScanHeadlines(text.data(), text.size(), "//.", 3, false, CountLine, &markers);
          },
          [&] {
            lines = 0;
            for (size_t pos = 0; pos < text.size(); ++lines) {
              const void* lf = memchr(text.data() + pos, '\n', text.size() - pos);
              pos = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
            }
          },
          [&] { ruleList = FindRuleHeadings(text.data(), text.size(), all); },
          [&] { markerList = BuildHeadingList(text.data(), text.size(), marker); },
          [&] { outlineList = BuildRuleOutline(text.data(), text.size(), ruled); },
      },
      [&] {
        if (!ruleList.empty()) rules = ruleList.size();
        if (!markerList.empty()) list = markerList.size();
        if (!outlineList.empty()) outline = outlineList.size();
        std::vector<RuleHeading>().swap(ruleList);
        HeadingList().swap(markerList);
        HeadingList().swap(outlineList);
      },
      7);
  const double markerScan = t[0], lineWalk = t[1], ruleScan = t[2], markerListTime = t[3], ruleOutline = t[4];

  printf("%zu MB: marker scan %zu headlines in %.2f ms; rule scan (every rule on) %zu headings in %.2f ms; "
         "ratio %.2f (goal 3)\n",
         mb, markers, markerScan * 1e3, rules, ruleScan * 1e3, ruleScan / markerScan);
  printf("%zu MB: bare walk over the %zu lines in %.2f ms; rule scan / line walk %.2f\n", mb, lines, lineWalk * 1e3,
         ruleScan / lineWalk);
  printf("%zu MB: marker heading list %zu in %.2f ms; outline with markers and every rule %zu in %.2f ms; "
         "ratio %.2f\n",
         mb, list, markerListTime * 1e3, outline, ruleOutline * 1e3, ruleOutline / markerListTime);
  return 0;
}
