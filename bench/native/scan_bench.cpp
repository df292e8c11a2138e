// The heading scan over a large text, beside `grep -c` on the same file.
// Usage: bench_scan [megabytes] [file]   (defaults: 50 MB, a temporary file)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/native/host_bench.h"
#include "common/text_rules.h"

int main(int argc, char** argv) {
  size_t mb = argc > 1 ? static_cast<size_t>(atoi(argv[1])) : 50;
  std::string path = argc > 2 ? argv[2] : "/tmp/sorakane-scan-bench.txt";
  // A Japanese-like text in Shift_JIS bytes: prose lines, one heading in 20.
  const std::string prose = "\x82\xa0\x82\xa2\x82\xa4\x81\x41\x8a\xbf\x8e\x9a\x82\xcc\x95\xb6\x8f\xcd"
                            "\x82\xaa\x91\xb1\x82\xad\x81\x42 and some ASCII text, a/b/c.\r\n";
  std::string text;
  text.reserve(mb << 20);
  size_t line = 0;
  while (text.size() < (mb << 20)) {
    if (line % 20 == 0)
      text += "//" + std::string(1 + line % 3, '.') + "\x8c\xa9\x8f\x6f\x82\xb5 " + std::to_string(line) + "\r\n";
    else
      text += prose;
    ++line;
  }
  FILE* f = fopen(path.c_str(), "wb");
  if (!f || fwrite(text.data(), 1, text.size(), f) != text.size()) {
    perror("write");
    return 1;
  }
  fclose(f);

  // Best of three, from memory (the bridge scans the text it holds).
  double best = 1e9;
  size_t found = 0;
  for (int i = 0; i < 3; ++i) {
    size_t n = 0;
    auto t = std::chrono::steady_clock::now();
    ScanHeadlines(text.data(), text.size(), "//.", 3, false, CountLine, &n);
    double s = Seconds(t);
    if (s < best) best = s;
    found = n;
  }
  double grepBest = 1e9;
  std::string grepOut;
  for (int i = 0; i < 3; ++i) {
    auto t = std::chrono::steady_clock::now();
    std::string cmd = "LC_ALL=C grep -c -F '//.' '" + path + "'";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[64] = "";
    if (p && fgets(buf, sizeof buf, p)) grepOut = buf;
    if (p) pclose(p);
    double s = Seconds(t);
    if (s < grepBest) grepBest = s;
  }
  while (!grepOut.empty() && (grepOut.back() == '\n' || grepOut.back() == '\r')) grepOut.pop_back();
  printf("heading scan of %zu MB: %zu headlines in %.3f s (%.0f MB/s); grep -c: %s lines in %.3f s; ratio %.2f\n",
         mb, found, best, static_cast<double>(mb) / best, grepOut.c_str(), grepBest, best / grepBest);
  if (argc <= 2) remove(path.c_str());
  return 0;
}
