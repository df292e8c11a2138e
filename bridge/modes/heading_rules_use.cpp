#include "bridge/modes/heading_rules_use.h"

#include "bridge/terapad/dde_client.h"
#include "common/heading_rules.h"
#include "common/link_extensions.h"
#include "common/link_names.h"
#include "common/rule_outline.h"
#include "common/text_rules.h"

namespace {

// The running viewer's window carries the rules mark.
bool ViewerWindowTakesRules() {
  HWND viewer = FindWindowA(VIEWER_WINDOW_CLASS, nullptr);
  return viewer && GetPropA(viewer, VIEWER_RULES_PROP) != nullptr;
}

bool AskRulesAnswer(CDdeClient& client, std::string* headingString, std::string* rankChars, HeadingRules* rules) {
  // Where the extensions have not been asked yet, a viewer without the mark
  // is not asked them for the rules' sake: it gets the protocol's items alone.
  if (!client.KnowsServerExtensions() && !ViewerWindowTakesRules()) return false;
  if (!(ViewerExtensions(client) & EXT_RULES)) return false;
  std::string answer;
  if (!client.Request(ITEM_HEADINGRULES, answer)) return false;
  return ParseRulesAnswer(answer.data(), answer.size(), headingString, rankChars, rules);
}

// The viewer keeps headlines cut to LINK_TEXT_KEEP bytes, and so are a
// path's segments.
std::string Kept(const std::string& line) {
  return line.substr(0, CharacterPrefix(line.data(), line.size(), LINK_TEXT_KEEP));
}

}  // namespace

void AskHeadingRules(CDdeClient& client, HeadingSyntax& syntax) {
  std::string headingString, rankChars;
  HeadingRules rules;
  // The rules go with the syntax they were answered with: if the two differ
  // (settings changed between the requests), the markers alone are used.
  if (AskRulesAnswer(client, &headingString, &rankChars, &rules) && headingString == syntax.headingString &&
      rankChars == syntax.rankChars) {
    syntax.rules = rules;
  } else {
    syntax.rules = HeadingRules();
  }
}

bool RefreshHeadingSyntax(CDdeClient& client, HeadingSyntax& syntax) {
  std::string headingString, rankChars;
  HeadingRules rules;
  if (!AskRulesAnswer(client, &headingString, &rankChars, &rules)) return false;
  syntax = MakeHeadingSyntax(headingString, rankChars);
  syntax.rules = rules;
  return true;
}

bool RulesOn(const HeadingSyntax& syntax) { return AnyHeadingRule(syntax.rules) && !syntax.rankChars.empty(); }

HeadingList SyntaxOutline(const HeadingSyntax& syntax, const char* text, size_t len) {
  return BuildRuleOutline(text, len, syntax);
}

bool FindPathInOutline(const HeadingList& outline, const std::string& path, size_t* lineStart) {
  size_t next = 0;  // the first heading a segment may be
  bool any = false;
  size_t pos = 0, segStart = 0, segLen = 0;
  bool isLast = false;
  while (NextPathSegment(path.data(), path.size(), &pos, &segStart, &segLen, &isLast)) {
    const char* seg = path.data() + segStart;
    if (!IsDummySegment(seg, segLen)) {
      const std::string wanted(seg, segLen);
      size_t i = next;
      while (i < outline.size() && outline[i].line != wanted && Kept(outline[i].line) != wanted) ++i;
      if (i >= outline.size()) return false;
      *lineStart = outline[i].lineStart;
      any = true;
      next = i + 1;
    }
    if (isLast) break;
  }
  return any;
}

bool OutlinePathAbove(const HeadingList& outline, size_t bound, std::string& path) {
  path.clear();
  size_t i = outline.size();
  while (i > 0 && outline[i - 1].lineStart >= bound) --i;
  if (i == 0) return false;
  --i;
  path = Kept(outline[i].line);
  unsigned rank = outline[i].rank;
  while (rank > 1 && i > 0) {
    --i;
    if (outline[i].rank < rank) {
      path = Kept(outline[i].line) + PATH_SEPARATOR + path;
      rank = outline[i].rank;
    }
  }
  return true;
}

bool RuleHeadingPath(HWND pane, const HeadingSyntax& syntax, const char* text, size_t length, int caretLine,
                     std::string& path) {
  // The pane counts in the bytes of the text read from it: its line after
  // the caret's starts at the bound (-1: the caret is on the last line).
  const LRESULT after = pane ? SendMessageA(pane, EM_LINEINDEX, static_cast<WPARAM>(caretLine) + 1, 0) : -1;
  const size_t bound = after < 0 || static_cast<size_t>(after) > length ? length + 1 : static_cast<size_t>(after);
  return OutlinePathAbove(SyntaxOutline(syntax, text, length), bound, path);
}

CRulesWatch::CRulesWatch()
    : m_event(CreateEventA(nullptr, TRUE, FALSE, LINK_RULES_EVENT)),
      m_mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, LINK_RULES_COUNTER_SIZE,
                                   LINK_RULES_COUNTER)),
      m_count(m_mapping ? static_cast<volatile LONG*>(MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0,
                                                                    LINK_RULES_COUNTER_SIZE))
                        : nullptr),
      m_seen(Count()) {}

CRulesWatch::~CRulesWatch() {
  if (m_count) UnmapViewOfFile(const_cast<LONG*>(m_count));
  if (m_mapping) CloseHandle(m_mapping);
  if (m_event) CloseHandle(m_event);
}

bool CRulesWatch::TakeChange() {
  const LONG now = Count();
  if (now == m_seen) return false;
  m_seen = now;
  return true;
}
