// Version packing, file names of paths and file-node texts: bounded for any
// input; a file name starts on a character boundary just past a separator
// and holds no further one; a composed file-node text always fits 255 bytes
// and reads back its ID.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/link_names.h"
#include "common/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string version = in.ConsumeRandomLengthString(32);
  uint32_t packed = PackVersion(version.c_str());
  if ((packed >> 24) != (static_cast<uint32_t>(ReadDecimal(version.c_str())) & 0xFFu)) abort();

  std::string id = in.ConsumeRandomLengthString(300);
  std::string name = in.ConsumeRemainingBytesAsString();
  name = name.c_str();  // texts never hold a NUL
  char out[256];
  ComposeFileNodeText(name.c_str(), id.c_str(), out, sizeof out);
  size_t len = strlen(out);
  if (len > 255) abort();
  std::string node(out);
  bool idFits = strlen(id.c_str()) <= 255 - strlen(FILE_ID_MARK) - 1;
  for (unsigned char ch : std::string(id.c_str()))
    if (IsSjisLeadByte(ch)) idFits = false;  // a lone lead byte at its end is dropped
  if (idFits && name.find(FILE_ID_MARK) == std::string::npos) {
    std::string tail = std::string(FILE_ID_MARK) + id.c_str() + ")";
    if (node.size() < tail.size() || node.compare(node.size() - tail.size(), tail.size(), tail) != 0) abort();
    if (node.find(FILE_ID_MARK) == node.size() - tail.size() &&
        ParseFileIdText(out) != ReadDecimal(id.c_str()))
      abort();
  }
  ParseFileIdText(name.c_str());

  const size_t start = FileNameStart(name.data(), name.size());
  if (start > name.size()) abort();
  if (start > 0) {
    size_t at = 0;
    while (at < start) at += IsSjisLeadByte(static_cast<unsigned char>(name[at])) ? 2 : 1;
    const char before = name[start - 1];
    if (at != start || (before != '\\' && before != '/' && before != ':')) abort();
    if (FileNameStart(name.data() + start, name.size() - start) != 0) abort();
  }
  return 0;
}
