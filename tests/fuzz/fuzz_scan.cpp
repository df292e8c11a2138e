// The heading scan agrees with a line-by-line reference: one headline per
// line holding the marker (at its start in line-start mode), from the first
// occurrence to the line end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/text_rules.h"

namespace {

struct Got {
  const char* base;
  std::vector<std::string> lines;
  std::vector<size_t> offsets;
};

void Collect(void* ctx, const char* line, size_t len) {
  Got* g = static_cast<Got*>(ctx);
  g->lines.emplace_back(line, len);
  g->offsets.push_back(static_cast<size_t>(line - g->base));
}

std::vector<std::string> Reference(const std::string& text, const std::string& marker, bool lineStart) {
  std::vector<std::string> out;
  if (marker.empty()) return out;
  size_t lineBegin = 0;
  while (lineBegin <= text.size()) {
    size_t e = text.find_first_of("\r\n", lineBegin);
    if (e == std::string::npos) e = text.size();
    // The marker may run over the line end: the scan searches the whole text.
    size_t m = text.find(marker, lineBegin);
    if (m != std::string::npos && m < e) {
      size_t he = text.find_first_of("\r\n", m + marker.size());
      if (he == std::string::npos) he = text.size();
      if (!lineStart || m == lineBegin) out.push_back(text.substr(m, he - m));
      lineBegin = he + 1;
      continue;
    }
    if (m != std::string::npos && m == e) {
      // A marker that starts with a line break begins at this line's end.
      size_t he = text.find_first_of("\r\n", m + marker.size());
      if (he == std::string::npos) he = text.size();
      bool atStart = m == 0 || text[m - 1] == '\r' || text[m - 1] == '\n';
      if (!lineStart || atStart) out.push_back(text.substr(m, he - m));
      lineBegin = he + 1;
      continue;
    }
    lineBegin = e + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  bool lineStart = in.ConsumeBool();
  std::string marker = in.ConsumeRandomLengthString(4);
  std::string text = in.ConsumeRemainingBytesAsString();
  char* exact = static_cast<char*>(malloc(text.size() ? text.size() : 1));
  if (!text.empty()) memcpy(exact, text.data(), text.size());
  Got got{exact, {}, {}};
  size_t n = ScanHeadlines(exact, text.size(), marker.data(), marker.size(), lineStart, Collect, &got);
  if (n != got.lines.size()) abort();
  for (size_t i = 0; i < got.lines.size(); ++i) {
    const std::string& l = got.lines[i];
    if (l.compare(0, marker.size(), marker) != 0) abort();
    if (l.find_first_of("\r\n", marker.size()) != std::string::npos) abort();
    if (i && got.offsets[i] <= got.offsets[i - 1]) abort();
  }
  // The reference models lines without line breaks inside the marker.
  if (marker.find_first_of("\r\n") == std::string::npos && got.lines != Reference(text, marker, lineStart))
    abort();
  free(exact);
  return 0;
}
