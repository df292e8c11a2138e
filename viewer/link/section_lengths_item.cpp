// "__SectionLengths__": read whole (up to its own bound, far beyond the 255
// bytes kept of other pokes) and handed to the tree's lengths.
#include "viewer/link/section_lengths_item.h"

#include <vector>

#include "common/link_names.h"
#include "viewer/link/outline_transfer.h"

bool CarryOutSectionLengths(HDDEDATA data) {
  if (!data) return false;
  const DWORD size = DdeGetData(data, nullptr, 0, 0);
  if (size == 0 || size > SECTION_LENGTHS_POKE_MAX + 1) return false;
  std::vector<char> text(size);
  const DWORD got = DdeGetData(data, reinterpret_cast<LPBYTE>(text.data()), size, 0);
  return TakeSectionLengths(text.data(), got < size ? got : size);
}
