// CountRank and MatchKeyInLine on any bytes: counts stay in the text, a
// match starts with the key and stops before the line break.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  bool atStart = in.ConsumeBool();
  // May lie past the end of the text, where the count must be 0.
  size_t start = in.ConsumeIntegralInRange<size_t>(0, 64);
  std::string key = in.ConsumeRandomLengthString(6);
  std::string text = in.ConsumeRemainingBytesAsString();
  char* exact = static_cast<char*>(malloc(text.size() ? text.size() : 1));
  if (!text.empty()) memcpy(exact, text.data(), text.size());

  // The key goes in as a C string, so one that starts with NUL counts as empty.
  unsigned n = CountRank(exact, text.size(), start, key.c_str());
  if (start >= text.size() || key.c_str()[0] == '\0') {
    if (n != 0) abort();
  } else {
    if (n > text.size() - start) abort();
    for (unsigned i = 0; i < n; ++i)
      if (text[start + i] != key[0]) abort();
    // The run must be whole: "##a" from 0 with key "#" gives 2, not 1.
    if (start + n < text.size() && text[start + n] == key[0]) abort();
  }

  size_t hs = 0, hl = 0;
  if (MatchKeyInLine(exact, text.size(), key.data(), key.size(), atStart, &hs, &hl)) {
    // Testing hs first keeps the subtraction from wrapping, and there is no sum that could
    // overflow.
    if (hs > text.size() || hl > text.size() - hs) abort();
    if (atStart && hs != 0) abort();
    if (text.compare(hs, key.size(), key) != 0) abort();
    if (text.substr(hs, hl).find_first_of("\r\n") != std::string::npos &&
        key.find_first_of("\r\n") == std::string::npos)
      abort();
    if (text.find(key) != hs) abort();
  } else if (!atStart && text.find(key) != std::string::npos) {
    // A miss in line-start mode says nothing about the rest of the text, so only the other mode is
    // held to this. There an empty key must match, as find gives 0 for it.
    abort();
  }
  free(exact);
  return 0;
}
