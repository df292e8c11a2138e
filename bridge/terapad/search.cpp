#include "bridge/terapad/search.h"

#include <windows.h>

#include <cstring>

#include "bridge/terapad/terapad.h"
#include "common/text_rules.h"

CSearch::CSearch(cls_TeraPad& accessor)
    : m_line(0), m_accessor(accessor), m_text(nullptr), m_found(0), m_textLength(0) {
  // The document crosses from TeraPad once; every line is cut from this copy.
  m_text = m_accessor.GetText();
  if (m_text) m_textLength = strlen(m_text);
}

CSearch::CSearch(cls_TeraPad& accessor, const char* text, size_t textLength)
    : m_line(0), m_accessor(accessor), m_text(text), m_found(0), m_textLength(text ? textLength : 0) {}

CSearch::~CSearch() { m_heading.clear(); }

int CSearch::GetLine(int lineNumber, std::string& lineText) {
  const char* text = m_text;
  size_t textLength = m_textLength;
  if (!text) {
    text = m_accessor.GetText();  // for this call alone
    textLength = text ? strlen(text) : 0;
  }
  HWND pane = m_accessor.EditorPane();
  // A negative line would ask TeraPad for the caret's line instead.
  if (!text || lineNumber < 0 || !pane) {
    lineText.clear();
    return 1;
  }

  const LRESULT start = SendMessageA(pane, EM_LINEINDEX, static_cast<WPARAM>(lineNumber), 0);
  if (start < 0) {
    lineText.clear();
    return 1;
  }
  LRESULT end = SendMessageA(pane, EM_LINEINDEX, static_cast<WPARAM>(lineNumber) + 1, 0);
  if (end < 0) end = m_accessor.GetTextLength();

  // TeraPad's positions are taken as they come, but never read past the copy.
  size_t from = static_cast<size_t>(start);
  size_t to = end < start ? from : static_cast<size_t>(end);
  if (from > textLength) from = textLength;
  if (to > textLength) to = textLength;
  lineText.assign(text + from, to - from);
  return 0;
}

int CSearch::MatchLine(const std::string& lineText, const char* key, int atStart) {
  if (!key) key = "";
  size_t headingStart = 0;
  size_t headingLength = 0;
  if (!MatchKeyInLine(lineText.data(), lineText.size(), key, strlen(key), atStart == 1, &headingStart,
                      &headingLength)) {
    m_heading.clear();
    m_found = 0;
    return 1;
  }
  m_heading.assign(lineText, headingStart, headingLength);
  m_found = 1;
  return 0;
}

int CSearch::SearchUp(const char* key, int atStart, int first) {
  if (first == 0 && m_line <= 0) return 2;
  if (first == 0) m_line -= 1;
  std::string lineText;
  for (;;) {
    if (GetLine(m_line, lineText) == 0) {
      if (MatchLine(lineText, key, atStart) == 0) return 0;
    } else {
      // Counts as not matching: no earlier match may survive it.
      m_found = 0;
      m_heading.clear();
    }
    if (m_line <= 0) return 1;
    m_line -= 1;
  }
}

int CSearch::GetResult(std::string& heading) {
  if (m_found == 1) {
    heading = m_heading;
    return 0;
  }
  heading.clear();
  return 1;
}
