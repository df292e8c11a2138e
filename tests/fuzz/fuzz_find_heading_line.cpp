// FindHeadingLine: a found line ends right after the segment, at a line break
// or the end of the text, and agrees with a line-by-line reference that looks
// at the first occurrence on each line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/text_rules.h"

namespace {

bool Reference(const std::string& t, size_t start, const std::string& seg, bool lineStart, size_t* end) {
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
      if (le == m + seg.size() && (!lineStart || m == lineBegin)) {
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
  std::string seg = in.ConsumeRandomLengthString(8);
  std::string text = in.ConsumeRemainingBytesAsString();
  size_t start = text.empty() ? 0 : data[0] % (text.size() + 1);
  char* exact = static_cast<char*>(malloc(text.size() ? text.size() : 1));
  if (!text.empty()) memcpy(exact, text.data(), text.size());
  size_t end = 0;
  bool found = FindHeadingLine(exact, text.size(), start, seg.data(), seg.size(), lineStart, &end);
  if (found) {
    if (end > text.size() || end < seg.size() || end - seg.size() < start) abort();
    if (end < text.size() && text[end] != '\r' && text[end] != '\n') abort();
    if (text.compare(end - seg.size(), seg.size(), seg) != 0) abort();
  }
  // Compare with the reference where lines are well defined: a non-empty
  // segment without line breaks, searched from the start of a line.
  bool atLine = start == 0 || text[start - 1] == '\r' || text[start - 1] == '\n';
  if (!seg.empty() && seg.find_first_of("\r\n") == std::string::npos && atLine) {
    size_t refEnd = 0;
    bool ref = Reference(text, start, seg, lineStart, &refEnd);
    if (ref != found || (found && refEnd != end)) abort();
  }
  free(exact);
  return 0;
}
