#include "bridge/terapad/text_search.h"

#include <cstring>

#include "common/text_rules.h"

namespace {

LRESULT LineIndex(HWND pane, size_t line) {
  return SendMessageA(pane, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
}

// Whether the pane ends a line at the lone break at offset at: the lines of
// the bytes before and after it differ.
bool PaneBreaksAt(HWND pane, size_t at) {
  const LRESULT before = SendMessageA(pane, EM_LINEFROMCHAR, static_cast<WPARAM>(at), 0);
  const LRESULT after = SendMessageA(pane, EM_LINEFROMCHAR, static_cast<WPARAM>(at + 1), 0);
  return after != before;
}

}  // namespace

bool PaneLineStartsAt(HWND pane, size_t line, size_t begin) {
  const LRESULT index = LineIndex(pane, line);
  return index >= 0 && static_cast<size_t>(index) == begin;
}

LineBreaks LearnLoneBreaks(HWND pane, const char* text, size_t len) {
  // Where the text holds no lone break of a kind, every rule cuts it alike.
  const size_t lf = FindLoneBreak(text, len, 0, '\n');
  const size_t cr = FindLoneBreak(text, len, 0, '\r');
  LineBreaks rule;
  rule.loneLf = lf == TEXT_NPOS || PaneBreaksAt(pane, lf);
  rule.loneCr = cr == TEXT_NPOS || PaneBreaksAt(pane, cr);
  return rule;
}

bool LearnPaneLines(HWND pane, const char* text, size_t len, bool wholeText, int caretLine, LineBreaks* rule,
                    size_t* caretBegin) {
  if (!pane || !text || caretLine < 0 || !rule || !caretBegin) return false;
  *rule = LearnLoneBreaks(pane, text, len);

  const size_t line = static_cast<size_t>(caretLine);
  const size_t begin = LineStartOf(text, len, *rule, line);
  if (begin == TEXT_NPOS || !PaneLineStartsAt(pane, line, begin)) return false;
  if (wholeText) {
    // As many lines in the pane as in the copy, the last one where the copy has it.
    const size_t lines = CountLines(text, len, *rule);
    const size_t lastBegin = IsLineStart(text, len, *rule, len) ? len : PreviousLineStart(text, len, *rule, len);
    if (!PaneLineStartsAt(pane, lines - 1, lastBegin) || LineIndex(pane, lines) != -1) return false;
  } else if (NextLineStart(text, len, *rule, begin) != len) {
    return false;
  }
  *caretBegin = begin;
  return true;
}

CTextSearch::CTextSearch(const char* text, size_t len, LineBreaks rule, size_t startLine, size_t startBegin)
    : m_text(text), m_len(text ? len : 0), m_rule(rule), m_at{startLine, startBegin}, m_found(false) {}

int CTextSearch::SearchUp(const char* key, int atStart, int first) {
  size_t start = 0, length = 0;
  const int result = SearchTextUp(m_text, m_len, m_rule, &m_at, first != 0, key ? key : "", key ? strlen(key) : 0,
                                  atStart == 1, &start, &length);
  m_found = result == 0;
  if (m_found) {
    m_heading.assign(m_text + start, length);
  } else {
    m_heading.clear();
  }
  return result;
}

int CTextSearch::GetResult(std::string& heading) const {
  if (m_found) {
    heading = m_heading;
    return 0;
  }
  heading.clear();
  return 1;
}
