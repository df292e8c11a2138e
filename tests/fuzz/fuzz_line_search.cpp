// The upward search over a copy agrees with a search over the lines cut out
// beforehand, under every rule of line breaks, and never reads past the text;
// so does the index of line starts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/line_index.h"
#include "common/line_search.h"
#include "common/text_rules.h"

namespace {

// A CR LF pair ends a line under every rule, a lone LF or CR only when the rule says so. The list
// begins with 0, so empty text has one line, and a break at the very end adds an empty last line
// starting at t.size(): "a\r\nb\n" with loneLf gives 0, 3 and 5.
std::vector<size_t> ReferenceStarts(const std::string& t, LineBreaks rule) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
      starts.push_back(i + 2);
      // Steps over the pair's LF, which would otherwise count again as a lone one.
      ++i;
    } else if ((t[i] == '\n' && rule.loneLf) || (t[i] == '\r' && rule.loneCr)) {
      starts.push_back(i + 1);
    }
  }
  return starts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const LineBreaks rule{in.ConsumeBool(), in.ConsumeBool()};
  const bool atStart = in.ConsumeBool();
  const size_t startPick = in.ConsumeIntegral<uint16_t>();
  const std::string key = in.ConsumeRandomLengthString(4);
  const std::string text = in.ConsumeRemainingBytesAsString();
  // Exactly sized and without a terminator, so that a memory checker can catch a read one byte too
  // far. The 1 keeps an empty text from asking malloc for 0 bytes, which may return null.
  char* exact = static_cast<char*>(malloc(text.size() ? text.size() : 1));
  if (!text.empty()) memcpy(exact, text.data(), text.size());
  const size_t len = text.size();

  const std::vector<size_t> starts = ReferenceStarts(text, rule);
  if (CountLines(exact, len, rule) != starts.size()) abort();
  for (size_t i = 0; i < starts.size(); ++i) {
    if (LineStartOf(exact, len, rule, i) != starts[i]) abort();
    const size_t next = i + 1 < starts.size() ? starts[i + 1] : len;
    if (NextLineStart(exact, len, rule, starts[i]) != next) abort();
    if (i && PreviousLineStart(exact, len, rule, starts[i]) != starts[i - 1]) abort();
  }
  if (LineStartOf(exact, len, rule, starts.size()) != TEXT_NPOS) abort();

  // The index: the same starts, and every offset on its own line.
  LineIndex index;
  index.Build(exact, len, rule);
  if (index.Lines() != starts.size()) abort();
  for (size_t i = 0; i < starts.size(); ++i) {
    if (index.Begin(i) != starts[i]) abort();
  }
  // One past the last line gives the text's length here, where LineStartOf gives TEXT_NPOS.
  if (index.Begin(starts.size()) != len) abort();
  size_t want = 0;
  // Runs one position past the end, which must still fall on the last line. want only moves
  // forward, because the starts ascend.
  for (size_t pos = 0; pos <= len + 1; ++pos) {
    while (want + 1 < starts.size() && starts[want + 1] <= pos) ++want;
    if (index.LineOf(pos) != want) abort();
  }

  // Lone breaks against a byte-by-byte reference, on the exactly sized copy.
  for (const char which : {'\n', '\r'}) {
    const size_t from = len ? startPick % (len + 1) : 0;
    size_t want = TEXT_NPOS;
    for (size_t i = from; i < len && want == TEXT_NPOS; ++i) {
      if (text[i] != which) continue;
      // The neighbour is looked up in the whole text, even before from: in "\r\n" searched from 1,
      // the LF is still no lone break.
      if (which == '\n' ? (i == 0 || text[i - 1] != '\r') : (i + 1 == len || text[i + 1] != '\n')) want = i;
    }
    if (FindLoneBreak(exact, len, from, which) != want) abort();
  }

  // The climb against the lines cut out beforehand.
  size_t line = startPick % starts.size();
  TextLine at{line, starts[line]};
  bool first = true;
  for (int step = 0; step < 64; ++step) {
    size_t s = 0, l = 0;
    const int got = SearchTextUp(exact, len, rule, &at, first, key.data(), key.size(), atStart, &s, &l);
    // Reference step.
    int want = 1;
    size_t wantLine = 0, ws = 0, wl = 0;
    if (!first && line == 0) {
      want = 2;
    } else {
      size_t k = first ? line : line - 1;
      for (;;) {
        const size_t next = k + 1 < starts.size() ? starts[k + 1] : len;
        if (MatchKeyInLine(exact + starts[k], next - starts[k], key.data(), key.size(), atStart, &ws, &wl)) {
          want = 0;
          ws += starts[k];
          break;
        }
        if (k == 0) break;
        --k;
      }
      // After a miss k is 0, so at must have climbed to the first line.
      wantLine = k;
    }
    if (got != want) abort();
    if (want != 2) {
      if (at.number != wantLine || at.begin != starts[wantLine]) abort();
      line = wantLine;
    }
    if (want == 0 && (s != ws || l != wl || s + l > len)) abort();
    if (want != 0) break;
    first = false;
  }
  free(exact);
  return 0;
}
