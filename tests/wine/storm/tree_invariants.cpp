#include "tests/wine/storm/tree_invariants.h"

#include <cstring>

#include "common/text_rules.h"

std::string CheckTreeInvariants(const std::vector<sktest::TreeItemInfo>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    const sktest::TreeItemInfo& it = items[i];
    std::string where = "item " + std::to_string(i) + " \"" + it.text + "\": ";
    if (it.depth == 0) {
      if (it.image != 0) return where + "top level holds a heading (image " + std::to_string(it.image) + ")";
      // Clients may send any text as the ID; the node must still carry the
      // mark and end with the closing bracket, where its ID text ends.
      if (it.text.find("(ID_") == std::string::npos || it.text.back() != ')')
        return where + "file-node text does not end with its ID";
      if (it.text.size() > 255) return where + "file-node text longer than 255 bytes";
      continue;
    }
    if (it.depth > 19) return where + "deeper than 19";
    int want = it.depth <= 9 ? it.depth : 10;
    if (it.image != want) return where + "image " + std::to_string(it.image) + " at depth " + std::to_string(it.depth);
    if (it.lParam == 1 && !it.text.empty()) return where + "dummy heading with a text";
    if (it.lParam != 0 && it.lParam != 1) return where + "unknown item data";
    if (i > 0 && items[i - 1].depth < it.depth - 1) return where + "skips a level";
  }
  return std::string();
}
