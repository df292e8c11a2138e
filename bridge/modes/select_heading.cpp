// Current-heading selection: the heading around TeraPad's caret and its
// ancestors, sent to the viewer as a heading path. The lines are found in
// one copy of the text; TeraPad's line positions are asked only to learn and
// check how its pane cuts that copy into lines, and line by line only where
// the pane cuts it in a way the copy cannot show.
#include <windows.h>

#include <cstring>
#include <string>

#include "bridge/modes/heading_rules_use.h"
#include "bridge/modes/modes.h"
#include "bridge/terapad/dde_client.h"
#include "bridge/terapad/search.h"
#include "bridge/terapad/terapad.h"
#include "bridge/terapad/text_search.h"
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

enum class Climb { kFound, kNothing, kPaneDiffers };

// The heading at or above the start line, then, for each rank above, the
// nearest heading of a smaller rank; the siblings and deeper headings on the
// way are passed over. isPaneLine checks each line that goes into the path.
template <class Search, class Check>
Climb ClimbHeadings(Search& search, const HeadingSyntax& syntax, Check isPaneLine, std::string& path) {
  const char* key = syntax.marker.c_str();
  const int lineStart = syntax.lineStart ? 1 : 0;
  if (search.SearchUp(key, lineStart, 1) != 0) return Climb::kNothing;
  if (!isPaneLine(search)) return Climb::kPaneDiffers;
  search.GetResult(path);
  CutToKept(path);
  unsigned currentRank = RankOf(path, syntax.headingString.size(), syntax.rankChars);

  std::string candidate;
  while (currentRank > 1) {
    if (search.SearchUp(key, lineStart, 0) != 0) break;
    if (search.GetResult(candidate) != 0) continue;
    const unsigned rank = RankOf(candidate, syntax.headingString.size(), syntax.rankChars);
    if (rank < currentRank) {
      if (!isPaneLine(search)) return Climb::kPaneDiffers;
      CutToKept(candidate);
      path = candidate + PATH_SEPARATOR + path;
      currentRank = rank;
    }
  }
  return Climb::kFound;
}

}  // namespace

bool CurrentHeadingPath(cls_TeraPad& accessor, const HeadingSyntax& syntax, const char* text, size_t length,
                        bool wholeText, int caretLine, std::string& path) {
  path.clear();
  HWND pane = accessor.EditorPane();
  // Rule headings are classified over the whole text (a scene break takes
  // its title from the line after it, levels from the whole file).
  if (RulesOn(syntax)) return RuleHeadingPath(pane, syntax, text, length, caretLine, path);
  LineBreaks rule{true, true};
  size_t caretBegin = 0;
  if (LearnPaneLines(pane, text, length, wholeText, caretLine, &rule, &caretBegin)) {
    CTextSearch search(text, length, rule, static_cast<size_t>(caretLine), caretBegin);
    const auto isPaneLine = [&](const CTextSearch& s) {
      return s.Line() == static_cast<size_t>(caretLine) || PaneLineStartsAt(pane, s.Line(), s.LineBegin());
    };
    const Climb climb = ClimbHeadings(search, syntax, isPaneLine, path);
    if (climb != Climb::kPaneDiffers) return climb == Climb::kFound;
    path.clear();
  }
  // Line by line on TeraPad's own positions, over the same copy.
  CSearch search(accessor, text, length);
  search.m_line = caretLine;
  return ClimbHeadings(search, syntax, [](const CSearch&) { return true; }, path) == Climb::kFound;
}

bool CopyHeadingPath(const HeadingSyntax& syntax, const char* text, size_t length, LineBreaks rule,
                     const LineIndex& lines, const HeadingList& outline, size_t caretLine, std::string& path) {
  path.clear();
  if (!text || caretLine >= lines.Lines()) return false;
  // As RuleHeadingPath: the headings that start before the line after the
  // caret's (past the last line, every one).
  if (RulesOn(syntax)) {
    const size_t bound = caretLine + 1 < lines.Lines() ? lines.Begin(caretLine + 1) : length + 1;
    return OutlinePathAbove(outline, bound, path);
  }
  CTextSearch search(text, length, rule, caretLine, lines.Begin(caretLine));
  return ClimbHeadings(search, syntax, [](const CTextSearch&) { return true; }, path) == Climb::kFound;
}

void SelectCurrentHeading(cls_TeraPad& accessor) {
  CDdeClient& client = ViewerClient();
  client.Connect();
  const HeadingSyntax syntax = RequestHeadingSyntax(client);

  const int caretLine = accessor.GetCaretLine();
  // Nothing below the caret line is looked at: where the text comes through
  // window messages, it is read only that far (untouched when that fits the
  // first piece). -1: the caret is on the last line.
  const LRESULT end = accessor.EditorPane()
                          ? SendMessageA(accessor.EditorPane(), EM_LINEINDEX, static_cast<WPARAM>(caretLine) + 1, 0)
                          : -1;
  bool whole = false;
  const char* text = RulesOn(syntax) ? accessor.GetText() : accessor.GetLeadingText(end, &whole);
  std::string path;
  if (CurrentHeadingPath(accessor, syntax, text, text ? strlen(text) : 0, whole, caretLine, path)) {
    client.Poke(ITEM_SELECTITEM, path.c_str());
  }
  client.Disconnect();
}
