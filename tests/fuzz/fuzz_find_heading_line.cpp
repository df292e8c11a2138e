// FindHeadingLine: a found line ends right after the segment or holds more
// or a lone lead byte than the keep and is cut by CharacterPrefix to the
// segment, ends at a line break or the end of the text, and agrees with a
// line-by-line reference that looks at the first occurrence on each line.
// CharacterPrefix against a plain reference.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/text_rules.h"

namespace {

bool Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Walks characters from the start; a lead byte needs the byte after it.
size_t ReferenceKept(const std::string& s, size_t keep) {
  size_t n = 0;
  while (n < s.size()) {
    const bool lead = Lead(static_cast<unsigned char>(s[n]));
    if (lead && n + 1 == s.size()) break;
    const size_t step = lead ? 2 : 1;
    if (n + step > keep) break;
    n += step;
  }
  return n;
}

bool Matches(const std::string& rest, const std::string& seg, size_t keep) {
  return rest == seg || (rest.compare(0, seg.size(), seg) == 0 && ReferenceKept(rest, keep) == seg.size());
}

bool Reference(const std::string& t, size_t start, const std::string& seg, bool lineStart, size_t keep,
               size_t* end) {
  if (start >= t.size()) return false;
  size_t lineBegin = start;
  while (lineBegin < t.size() || lineBegin == start) {
    size_t e = t.find_first_of("\r\n", lineBegin);
    if (e == std::string::npos) e = t.size();
    size_t m = t.find(seg, lineBegin);
    if (m == std::string::npos) return false;
    if (m < e) {
      size_t le = t.find_first_of("\r\n", m + seg.size());
      if (le == std::string::npos) le = t.size();
      if (Matches(t.substr(m, le - m), seg, keep) && (!lineStart || m == lineBegin)) {
        *end = le;
        return true;
      }
      if (le >= t.size()) return false;
      lineBegin = le + 1;
    } else {
      if (e >= t.size()) return false;
      lineBegin = e + 1;
    }
    if (lineBegin > t.size()) return false;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  bool lineStart = in.ConsumeBool();
  // Small keeps reach the cut with short inputs; the largest stands for none.
  size_t keep = in.ConsumeBool() ? in.ConsumeIntegralInRange<size_t>(0, 12) : TEXT_NPOS;
  std::string seg = in.ConsumeRandomLengthString(8);
  std::string text = in.ConsumeRemainingBytesAsString();
  size_t start = text.empty() ? 0 : data[0] % (text.size() + 1);
  char* exact = static_cast<char*>(malloc(text.size() ? text.size() : 1));
  if (!text.empty()) memcpy(exact, text.data(), text.size());
  size_t end = 0;
  bool found = FindHeadingLine(exact, text.size(), start, seg.data(), seg.size(), lineStart, keep, &end);
  if (found) {
    if (end > text.size() || end < seg.size() || end - seg.size() < start) abort();
    if (end < text.size() && text[end] != '\r' && text[end] != '\n') abort();
    // The line holds the segment and, from there, is exactly it or is cut to
    // it (where the occurrence is the first on its line: a non-empty segment
    // without line breaks).
    if (!seg.empty() && seg.find_first_of("\r\n") == std::string::npos) {
    size_t lineBegin = text.find_last_of("\r\n", end ? end - 1 : 0);
    lineBegin = lineBegin == std::string::npos || lineBegin >= end ? 0 : lineBegin + 1;
    if (lineBegin < start) lineBegin = start;
    size_t m = text.find(seg, lineBegin);
    if (m == std::string::npos || m + seg.size() > end) abort();
    if (!Matches(text.substr(m, end - m), seg, keep)) abort();
    }
  }
  // The longest prefix of whole characters within the room.
  size_t kept = CharacterPrefix(text.data(), text.size(), keep == TEXT_NPOS ? 7 : keep);
  if (kept != ReferenceKept(text, keep == TEXT_NPOS ? 7 : keep)) abort();
  // Compare with the reference where lines are well defined: a non-empty
  // segment without line breaks, searched from the start of a line.
  bool atLine = start == 0 || text[start - 1] == '\r' || text[start - 1] == '\n';
  if (!seg.empty() && seg.find_first_of("\r\n") == std::string::npos && atLine) {
    size_t refEnd = 0;
    bool ref = Reference(text, start, seg, lineStart, keep, &refEnd);
    if (ref != found || (found && refEnd != end)) abort();
  }
  free(exact);
  return 0;
}
