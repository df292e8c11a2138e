// The upward search of CSearch run on one copy of TeraPad's text alone:
// a few line-position messages tell how the pane cuts that text into lines,
// and the lines are then found in the copy instead of by two messages each.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

#include "common/line_search.h"

// The pane's lines as the copy's lines under one rule of line breaks, learnt
// from the pane at the first lone LF and lone CR and checked at the caret
// line (and, for a whole copy, at the last line). text runs from the start
// of the document; a copy that is not whole must end at the end of the caret
// line. False when the pane cuts its lines otherwise (wrapped rows, say).
bool LearnPaneLines(HWND pane, const char* text, size_t len, bool wholeText, int caretLine, LineBreaks* rule,
                    size_t* caretBegin);

// How the pane ends lines at lone LFs and lone CRs, asked at the first of
// each in the copy (two messages per kind that the copy holds; none for a
// text of CR LF breaks alone).
LineBreaks LearnLoneBreaks(HWND pane, const char* text, size_t len);

// True when the pane's line `line` starts at offset begin.
bool PaneLineStartsAt(HWND pane, size_t line, size_t begin);

class CTextSearch {
 public:
  CTextSearch(const char* text, size_t len, LineBreaks rule, size_t startLine, size_t startBegin);
  // As CSearch: 0 found, 1 nothing down to line 0, 2 nothing left.
  int SearchUp(const char* key, int atStart, int first);
  int GetResult(std::string& heading) const;  // 0 found
  size_t Line() const { return m_at.number; }
  size_t LineBegin() const { return m_at.begin; }

 private:
  const char* m_text;
  size_t m_len;
  LineBreaks m_rule;
  TextLine m_at;
  bool m_found;
  std::string m_heading;
};
