#include "common/line_index.h"

#include <algorithm>
#include <cstring>

void LineIndex::Clear() {
  m_starts.clear();
  m_len = 0;
}

void LineIndex::Build(const char* text, size_t len, LineBreaks rule) {
  Clear();
  if (!text) len = 0;
  m_len = len;
  m_starts.push_back(0);
  for (size_t i = 0; i < len; ++i) {
    // Jump to the next byte that can end a line: most of a text is neither.
    const char* lf = static_cast<const char*>(memchr(text + i, '\n', len - i));
    size_t next = lf ? static_cast<size_t>(lf - text) : len;
    if (rule.loneCr) {
      const char* cr = static_cast<const char*>(memchr(text + i, '\r', next - i));
      if (cr) next = static_cast<size_t>(cr - text);
    }
    if (next >= len) break;
    i = next;
    if (IsLineStart(text, len, rule, i + 1)) m_starts.push_back(i + 1);
  }
}

size_t LineIndex::LineOf(size_t pos) const {
  if (m_starts.empty()) return 0;
  // The last start at or before pos.
  const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
  return static_cast<size_t>(after - m_starts.begin()) - 1;
}

size_t LineIndex::Begin(size_t line) const { return line < m_starts.size() ? m_starts[line] : m_len; }
