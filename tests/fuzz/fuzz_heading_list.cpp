// The heading list agrees with the heading scan: as many headings, each line
// start inside the text and in text order, and a list gives its own outline.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/heading_list.h"
#include "common/text_rules.h"

namespace {

void Count(void* ctx, const char*, size_t) { ++*static_cast<size_t*>(ctx); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string headingString = in.ConsumeRandomLengthString(3);
  const HeadingSyntax rule = MakeHeadingSyntax(headingString, in.ConsumeRandomLengthString(2));
  const size_t cut = in.ConsumeIntegral<uint16_t>();
  const std::string text = in.ConsumeRemainingBytesAsString();

  const HeadingList list = BuildHeadingList(text.data(), text.size(), rule);
  size_t scanned = 0;
  ScanHeadlines(text.data(), text.size(), rule.marker.data(), rule.marker.size(), rule.lineStart, Count, &scanned);
  if (list.size() != scanned) abort();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].lineStart > text.size()) abort();
    if (i && list[i].lineStart < list[i - 1].lineStart) abort();
  }
  if (!SameOutline(list, list)) abort();
  // Against the outline of another text (the same text with a part cut out
  // of it), both ways round: the same outline exactly when the lines agree.
  const size_t from = text.empty() ? 0 : cut % text.size();
  const std::string other = text.substr(0, from) + text.substr(std::min(text.size(), from + cut % 17));
  const HeadingList otherList = BuildHeadingList(other.data(), other.size(), rule);
  bool same = list.size() == otherList.size();
  for (size_t i = 0; same && i < list.size(); ++i) same = list[i].line == otherList[i].line;
  if (SameOutline(list, otherList) != same || SameOutline(otherList, list) != same) abort();
  return 0;
}
