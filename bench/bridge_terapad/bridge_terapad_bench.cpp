// Prints, for a document of about 4 MB (100,000 lines), the time of reading
// it through TeraPad's shared memory and through window messages, the time
// of a SearchUp that walks all 100,000 lines, and the time of one memcpy of
// the same bytes (the floor any transfer stands on).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/terapad/search.h"
#include "bridge/terapad/text_search.h"
#include "bridge/terapad/terapad.h"
#include "doubles/terapad/double_control.h"
#include "bench/bench_clock.h"

namespace {

constexpr int kLines = 100000;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// 100,000 lines of 42 bytes with CRLF, Shift_JIS text in each; a heading
// only on line 0, so that a search from the last line walks them all.
std::string MakeDocument() {
  std::string doc;
  doc.reserve(static_cast<size_t>(kLines) * 42);
  char line[64];
  for (int i = 0; i < kLines; ++i) {
    if (i == 0) {
      snprintf(line, sizeof(line), "//.見出し%-30s\r\n", "");
    } else {
      snprintf(line, sizeof(line), "%06d 本文の行です。abcdefghijklmnopq\r\n", i);
    }
    doc += line;
  }
  return doc;
}

bool StartDouble(tpdouble::DoubleProcess& tp, const char* program, const std::string& file) {
  if (tp.Start(program, "\"/doc:" + file + "\"")) return true;
  fprintf(stderr, "%s\n", tp.error().c_str());
  return false;
}

// Reads the text `runs` times; median milliseconds, or < 0 when a read was wrong.
double TimeGetText(const char* program, const std::string& file, const std::string& doc, int runs,
                   long* reads, long* deletions) {
  tpdouble::DoubleProcess tp;
  if (!StartDouble(tp, program, file)) return -1;
  cls_TeraPad accessor(tp.mainWindow());
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    tp.Query(TPD_Q_RESET);
    const double begin = NowMs();
    const char* text = accessor.GetText();
    times.push_back(NowMs() - begin);
    if (!text || doc != text) return -2;
  }
  // Counts of the last read alone (each read starts from a reset).
  *reads = tp.Query(TPD_Q_GETTEXT);
  *deletions = tp.Query(TPD_Q_CLEAR);
  if (tp.Query(TPD_Q_SAME_AS_SNAPSHOT) != 1) return -3;
  return Median(times);
}

// The same search in the copy: the few line positions that tell how the
// pane cuts it, then the climb over the copy alone.
double TimeTextSearchUp(const std::string& file, int runs, long* lineIndexes) {
  tpdouble::DoubleProcess tp;
  if (!StartDouble(tp, tpdouble::kDouble073, file)) return -1;
  cls_TeraPad accessor(tp.mainWindow());
  const char* text = accessor.GetText();
  if (!text) return -1;
  const size_t length = strlen(text);
  std::vector<double> times;
  tp.Query(TPD_Q_RESET);
  for (int i = 0; i < runs; ++i) {
    const double begin = NowMs();
    LineBreaks rule{true, true};
    size_t lineBegin = 0;
    if (!LearnPaneLines(accessor.EditorPane(), text, length, true, kLines - 1, &rule, &lineBegin)) return -2;
    CTextSearch search(text, length, rule, kLines - 1, lineBegin);
    const int result = search.SearchUp("//.", 1, 1);
    times.push_back(NowMs() - begin);
    if (result != 0 || search.Line() != 0) return -2;
  }
  *lineIndexes = tp.Query(TPD_Q_LINEINDEX) / runs;
  return Median(times);
}

double TimeSearchUp(const std::string& file, int runs, double* constructMs, long* lineIndexes) {
  tpdouble::DoubleProcess tp;
  if (!StartDouble(tp, tpdouble::kDouble073, file)) return -1;
  cls_TeraPad accessor(tp.mainWindow());
  std::vector<double> times;
  std::vector<double> constructs;
  for (int i = 0; i < runs; ++i) {
    double begin = NowMs();
    CSearch search(accessor);
    constructs.push_back(NowMs() - begin);
    tp.Query(TPD_Q_RESET);
    search.m_line = kLines - 1;
    begin = NowMs();
    const int result = search.SearchUp("//.", 1, 1);
    times.push_back(NowMs() - begin);
    if (result != 0 || search.m_line != 0) return -2;
  }
  *constructMs = Median(constructs);
  *lineIndexes = tp.Query(TPD_Q_LINEINDEX);
  return Median(times);
}

// One cross-process SendMessage that the pane answers at once: the floor of
// every per-line message.
double TimeRoundTrip(const std::string& file, int count) {
  tpdouble::DoubleProcess tp;
  if (!StartDouble(tp, tpdouble::kDouble073, file)) return -1;
  HWND pane = tp.editor();
  const double begin = NowMs();
  for (int i = 0; i < count; ++i) SendMessageA(pane, EM_GETFIRSTVISIBLELINE, 0, 0);
  return (NowMs() - begin) * 1000.0 / count;
}

double TimeMemcpy(const std::string& doc) {
  std::vector<char> target(doc.size() + 1);
  std::vector<double> times;
  for (int i = 0; i < 21; ++i) {
    const double begin = NowMs();
    memcpy(target.data(), doc.data(), doc.size());
    times.push_back(NowMs() - begin);
  }
  if (memcmp(target.data(), doc.data(), doc.size()) != 0) return -1;
  return Median(times);
}

}  // namespace

int main() {
  const std::string doc = MakeDocument();
  const std::string file = tpdouble::WriteTempFile(doc);
  if (file.empty()) {
    fprintf(stderr, "cannot write the document\n");
    return 1;
  }
  printf("document: %u bytes, %d lines (TeraPad double, Wine)\n", static_cast<unsigned>(doc.size()), kLines);

  long reads = 0, deletions = 0;
  const double shared = TimeGetText(tpdouble::kDouble073, file, doc, 5, &reads, &deletions);
  printf("GetText, shared memory (0.73.0.1): %9.1f ms  (median of 5; WM_GETTEXT %ld, WM_CLEAR %ld)\n", shared,
         reads, deletions);
  const double window = TimeGetText(tpdouble::kDouble072, file, doc, 3, &reads, &deletions);
  printf("GetText, window text (0.72):       %9.1f ms  (median of 3; per read WM_GETTEXT %ld, WM_CLEAR %ld)\n",
         window, reads, deletions);

  double constructMs = 0;
  long lineIndexes = 0;
  const double roundTrip = TimeRoundTrip(file, 5000);
  printf("one message to the pane:           %9.1f us  (mean of 5,000 EM_GETFIRSTVISIBLELINE)\n", roundTrip);

  const double search = TimeSearchUp(file, 1, &constructMs, &lineIndexes);
  printf("SearchUp over %d lines:        %9.1f ms  (one run; %.2f us a line, EM_LINEINDEX %ld; "
         "CSearch built in %.1f ms)\n",
         kLines, search, search * 1000.0 / kLines, lineIndexes, constructMs);

  long copyLineIndexes = 0;
  const double inCopy = TimeTextSearchUp(file, 5, &copyLineIndexes);
  printf("the same search in the copy:       %9.1f ms  (median of 5; EM_LINEINDEX %ld a search)\n", inCopy,
         copyLineIndexes);

  const double copy = TimeMemcpy(doc);
  printf("memcpy of the same bytes:          %9.3f ms  (median of 21; the floor)\n", copy);

  DeleteFileA(file.c_str());
  return shared < 0 || window < 0 || roundTrip < 0 || search < 0 || inCopy < 0 || copy < 0 ? 1 : 0;
}
