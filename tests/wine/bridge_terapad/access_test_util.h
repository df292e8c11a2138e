// Helpers of the TeraPad access tests: documents and a double holding one.
#pragma once
#include <string>

#include "doubles/terapad/double_control.h"

namespace tpaccess {

// Exactly n bytes of ASCII lines ending in CRLF (the last one maybe cut).
std::string AsciiDocument(size_t n);
// n lines, each "<number> 本文の行です。" with CRLF; line `heading` (if any)
// is "//.見出し" instead.
std::string LinesDocument(int lines, int heading = -1);

// A double holding a document of its own (a temporary file removed again).
class DoubleWithDocument {
 public:
  DoubleWithDocument() = default;
  ~DoubleWithDocument();
  DoubleWithDocument(const DoubleWithDocument&) = delete;
  DoubleWithDocument& operator=(const DoubleWithDocument&) = delete;

  // Starts program with /doc: and the extra arguments.
  bool Start(const char* program, const std::string& document, const std::string& extra = std::string(),
             bool waitForEditor = true);
  tpdouble::DoubleProcess& tp() { return tp_; }
  long Query(int q) const { return tp_.Query(q); }
  const std::string& error() const { return error_; }
  const std::string& file() const { return file_; }

 private:
  tpdouble::DoubleProcess tp_;
  std::string file_;
  std::string error_;
};

}  // namespace tpaccess
