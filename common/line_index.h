// Where every line of one text copy starts, under a pane's rule of line
// breaks, kept once so that the line of any offset in that copy is found by
// a binary search instead of a walk from the start (a live bridge asks it at
// every caret move, over texts of tens of megabytes).
#pragma once
#include <cstddef>
#include <vector>

#include "common/line_search.h"

class LineIndex {
 public:
  // The lines of text[0, len) as LineStartOf counts them.
  void Build(const char* text, size_t len, LineBreaks rule);
  void Clear();
  // Lines of the copy (an empty text is one line); 0 before Build.
  size_t Lines() const { return m_starts.size(); }
  // The line holding offset pos (pos >= len: the last line). 0 before Build.
  size_t LineOf(size_t pos) const;
  // The start of line `line`; the copy's length past the last line.
  size_t Begin(size_t line) const;
  // The start of the line after `line`, or the copy's length for the last.
  size_t End(size_t line) const { return Begin(line + 1); }

 private:
  std::vector<size_t> m_starts;
  size_t m_len = 0;
};
