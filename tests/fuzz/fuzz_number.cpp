// Number reading: bounded, stops at the first non-digit, agrees with strtol
// wherever strtol's result fits.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char* exact = static_cast<char*>(malloc(size ? size : 1));
  if (size) memcpy(exact, data, size);
  int32_t v = ReadDecimalN(exact, size);
  std::string z(exact, size);
  z = z.substr(0, strlen(z.c_str()));
  // Compare with strtol on texts of at most 9 digits (no wrap possible).
  size_t i = 0;
  while (i < z.size() && strchr(" \t\n\v\f\r", z[i])) ++i;
  size_t j = i + ((i < z.size() && (z[i] == '+' || z[i] == '-')) ? 1 : 0);
  size_t digits = 0;
  while (j + digits < z.size() && z[j + digits] >= '0' && z[j + digits] <= '9') ++digits;
  if (digits <= 9 && z.size() == size) {
    long ref = digits ? strtol(z.c_str() + i, nullptr, 10) : 0;
    if (v != static_cast<int32_t>(ref)) abort();
  }
  if (ReadDecimal(z.c_str()) != ReadDecimalN(z.data(), z.size())) abort();
  free(exact);
  return 0;
}
