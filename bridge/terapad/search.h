// Upward line search over TeraPad's document on TeraPad's own line positions.
#pragma once
#include <cstddef>
#include <string>

class cls_TeraPad;

class CSearch {
 public:
  explicit CSearch(cls_TeraPad& accessor);
  // On a copy already read from this accessor (owned by it), which must
  // reach at least the end of every line searched.
  CSearch(cls_TeraPad& accessor, const char* text, size_t textLength);
  ~CSearch();
  CSearch(const CSearch&) = delete;
  CSearch& operator=(const CSearch&) = delete;

  int GetLine(int lineNumber, std::string& lineText);              // 0 ok, 1 failed
  int MatchLine(const std::string& lineText, const char* key, int atStart);  // 0 match
  int SearchUp(const char* key, int atStart, int first);           // 0, 1, 2
  int GetResult(std::string& heading);                             // 0 found

  int m_line;  // current line, set by the caller before the first search

 private:
  cls_TeraPad& m_accessor;
  const char* m_text;
  int m_found;
  std::string m_heading;
  size_t m_textLength;  // of m_text, measured once
};
