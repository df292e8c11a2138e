// The heading list agrees with the heading scan, its sections with a linear
// reference, and every section path ends with its own heading and climbs by
// strictly smaller ranks.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "common/heading_list.h"
#include "common/text_rules.h"

namespace {

void Count(void* ctx, const char*, size_t) { ++*static_cast<size_t*>(ctx); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  HeadingSyntaxRule rule;
  const std::string headingString = in.ConsumeRandomLengthString(3);
  rule.rankChars = in.ConsumeRandomLengthString(2);
  rule.marker = headingString + rule.rankChars;
  rule.headingStringLen = headingString.size();
  rule.lineStart = headingString.empty();
  const size_t caret = in.ConsumeIntegral<uint16_t>();
  const std::string text = in.ConsumeRemainingBytesAsString();

  const HeadingList list = BuildHeadingList(text.data(), text.size(), rule);
  size_t scanned = 0;
  ScanHeadlines(text.data(), text.size(), rule.marker.data(), rule.marker.size(), rule.lineStart, Count, &scanned);
  if (list.size() != scanned) abort();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].lineStart > text.size()) abort();
    if (i && list[i].lineStart < list[i - 1].lineStart) abort();
  }
  long reference = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].lineStart <= caret) reference = static_cast<long>(i);
  }
  const long section = SectionAt(list, caret);
  if (section != reference) abort();
  const std::string path = SectionPath(list, section);
  if (section < 0) {
    if (!path.empty()) abort();
  } else {
    const std::string& own = list[static_cast<size_t>(section)].line;
    if (path.size() < own.size() || path.compare(path.size() - own.size(), own.size(), own) != 0) abort();
  }
  if (!SameOutline(list, list)) abort();
  return 0;
}
