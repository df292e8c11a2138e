// Current-heading selection: the heading around TeraPad's caret and its
// ancestors, sent to the viewer as a heading path.
#include <windows.h>

#include <string>

#include "bridge/modes/modes.h"
#include "bridge/terapad/dde_client.h"
#include "bridge/terapad/search.h"
#include "bridge/terapad/terapad.h"
#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

// The viewer keeps heading lines cut to LINK_TEXT_KEEP bytes and cuts a
// path's segments the same way: the rest would only make the poke longer.
void CutToKept(std::string& heading) {
  heading.resize(CharacterPrefix(heading.data(), heading.size(), LINK_TEXT_KEEP));
}

unsigned RankOf(const std::string& heading, size_t headingStringLen, const std::string& rankChars) {
  return CountRank(heading.data(), heading.size(), headingStringLen, rankChars.c_str());
}

}  // namespace

void SelectCurrentHeading(cls_TeraPad& accessor) {
  CDdeClient& client = ViewerClient();
  client.Connect();
  const HeadingSyntax syntax = RequestHeadingSyntax(client);
  const std::string& headingString = syntax.headingString;
  const std::string& rankChars = syntax.rankChars;
  const int lineStart = syntax.lineStart ? 1 : 0;
  const std::string& marker = syntax.marker;

  CSearch search(accessor);
  search.m_line = accessor.GetCaretLine();
  if (search.SearchUp(marker.c_str(), lineStart, 1) != 0) {
    client.Disconnect();
    return;
  }
  std::string path;
  search.GetResult(path);
  CutToKept(path);
  unsigned currentRank = RankOf(path, headingString.size(), rankChars);

  // Climb: for each rank above, the nearest heading of a smaller rank; the
  // siblings and deeper headings on the way are passed over.
  std::string candidate;
  while (currentRank > 1) {
    if (search.SearchUp(marker.c_str(), lineStart, 0) != 0) break;
    if (search.GetResult(candidate) != 0) continue;
    const unsigned rank = RankOf(candidate, headingString.size(), rankChars);
    if (rank < currentRank) {
      CutToKept(candidate);
      path = candidate + PATH_SEPARATOR + path;
      currentRank = rank;
    }
  }
  client.Poke(ITEM_SELECTITEM, path.c_str());
  client.Disconnect();
}
