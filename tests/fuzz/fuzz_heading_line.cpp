// Heading lines: rank and heading text for any bytes, heading string length
// and rank character, without reading outside the line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  size_t hsLen = in.ConsumeIntegralInRange<size_t>(0, 6);
  char rankChar = in.ConsumeIntegral<char>();
  std::vector<char> line = in.ConsumeRemainingBytes<char>();
  // An exactly sized heap copy: any read past the line trips ASan.
  char* exact = static_cast<char*>(malloc(line.size() ? line.size() : 1));
  if (!line.empty()) memcpy(exact, line.data(), line.size());
  const char* text = nullptr;
  int rank = SplitHeadingLineN(exact, line.size(), hsLen, rankChar, &text);
  if (rank < 0 || rank > MAX_RANK) abort();
  if (line.size() < hsLen) {
    if (rank != 0) abort();
  } else {
    if (text != exact + hsLen + rank) abort();
    for (int i = 0; i < rank; ++i)
      if (exact[hsLen + i] != rankChar) abort();
    if (rank < MAX_RANK && text < exact + line.size() && *text == rankChar) abort();
  }
  // The NUL-terminated form into the viewer's 256-byte buffer.
  std::vector<char> z(line.begin(), line.end());
  z.push_back('\0');
  char buf[256];
  int rank2 = SplitHeadingLine(z.data(), hsLen, rankChar, buf, sizeof buf);
  if (strlen(buf) > 255) abort();
  size_t zlen = strlen(z.data());
  if (zlen == line.size() && rank2 != rank) abort();
  free(exact);
  return 0;
}
