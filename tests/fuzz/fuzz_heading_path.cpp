// Heading paths: the segments, joined again by the separator, give back the
// path; no segment holds a separator.
#include <cstdlib>
#include <string>

#include "common/link_names.h"
#include "common/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path(reinterpret_cast<const char*>(data), size);
  std::string joined;
  size_t pos = 0, start = 0, len = 0, count = 0;
  bool last = false;
  while (NextPathSegment(path.data(), path.size(), &pos, &start, &len, &last)) {
    if (start > path.size() || len > path.size() - start) abort();
    std::string seg = path.substr(start, len);
    if (seg.find(PATH_SEPARATOR) != std::string::npos) abort();
    if (count++) joined += PATH_SEPARATOR;
    joined += seg;
    if (IsDummySegment(seg.data(), seg.size()) != (seg == " ")) abort();
    if (last) break;
  }
  if (!last || joined != path) abort();
  return 0;
}
