/*
 * Builds test documents in memory and runs a double on a temporary copy of one, which Start writes
 * and the destructor deletes.
 */
#include "tests/wine/bridge_terapad/access_test_util.h"

#include <windows.h>

#include <cstdio>

namespace tpaccess {

std::string AsciiDocument(size_t n) {
  std::string doc;
  doc.reserve(n + 64);
  char line[64];
  for (unsigned i = 0; doc.size() < n; ++i) {
    snprintf(line, sizeof(line), "line %07u of the ascii document\r\n", i);
    doc += line;
  }
  // Whole lines of 36 bytes overshoot n, so the tail is cut: n = 40 builds 72 bytes and keeps 40.
  doc.resize(n);
  return doc;
}

std::string LinesDocument(int lines, int heading) {
  std::string doc;
  char line[64];
  for (int i = 0; i < lines; ++i) {
    // The heading takes the place of line i, whose number is then skipped; -1 matches no line.
    if (i == heading) {
      doc += "//.見出し\r\n";
      continue;
    }
    snprintf(line, sizeof(line), "%06d 本文の行です。\r\n", i);
    doc += line;
  }
  return doc;
}

DoubleWithDocument::~DoubleWithDocument() {
  // Stopped first, since Windows can refuse to delete a file a process still has open.
  tp_.Stop();
  if (!file_.empty()) DeleteFileA(file_.c_str());
}

bool DoubleWithDocument::Start(const char* program, const std::string& document, const std::string& extra,
                               bool waitForEditor) {
  file_ = tpdouble::WriteTempFile(document);
  if (file_.empty()) {
    error_ = "cannot write the document";
    return false;
  }
  // The quotes keep a path with spaces in one argument. On failure file_ stays set, so the
  // destructor still removes the file.
  if (!tp_.Start(program, "\"/doc:" + file_ + "\" " + extra, waitForEditor)) {
    error_ = tp_.error();
    return false;
  }
  return true;
}

}  // namespace tpaccess
