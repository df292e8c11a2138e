// Prints figures; asserts nothing. The viewer's time per step of a small
// rebuild, from outside as an editor sees it: each transaction of a rebuild
// of 20 headings and the follow-up selection, timed from the client (median
// of the rounds), beside a poke of an item the viewer does not know, which
// it refuses at once: the floor of any one transaction, same viewer, same run.
//   wine-run.sh bin/step_bench.exe [rounds]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_median.h"
#include "common/link_names.h"
#include "tests/wine/support/test_support.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  sktest::ViewerProcess viewer;
  if (!viewer.Start()) {
    std::fprintf(stderr, "viewer: %s\n", viewer.error().c_str());
    return 1;
  }
  sktest::DdeTestClient c;
  if (!c.ConnectViewer()) return 1;
  std::vector<std::string> headlines;
  for (int i = 0; i < 20; ++i) headlines.push_back("//" + std::string(1 + i % 3, '.') + "見出し" + std::to_string(i));

  const char* names[] = {"__FileName__", "__HideHandle__", "__ReSetSTART__", "__Headline__ (each)", "__ReSetEND__",
                         "__SelectItem__", "bare poke"};
  std::vector<double> times[7];
  for (int r = 0; r < rounds; ++r) {
    double t = NowMs();
    auto lap = [&](int i) {
      const double now = NowMs();
      times[i].push_back(now - t);
      t = now;
    };
    c.PokeText(ITEM_FILENAME, "step.txt");
    lap(0);
    c.PokeText(ITEM_HIDEHANDLE, "4242");
    lap(1);
    c.PokeText(ITEM_RESETSTART, "");
    lap(2);
    for (const std::string& h : headlines) {
      c.PokeText(ITEM_HEADLINE, h);
      lap(3);
    }
    c.PokeText(ITEM_RESETEND, "");
    lap(4);
    c.PokeText(ITEM_SELECTITEM, headlines[0] + PATH_SEPARATOR + headlines[1]);
    lap(5);
    c.PokeText("__NoSuchItem__", "");
    lap(6);
  }
  const double floor = Median(times[6]);
  std::printf("one rebuild of 20 headings, step by step from the client (median of %d rounds), beside a poke the "
              "viewer refuses at once (%.2f ms):\n",
              rounds, floor);
  for (int i = 0; i < 6; ++i)
    std::printf("  %-22s %7.2f ms   %6.1f x the bare poke\n", names[i], Median(times[i]), Median(times[i]) / floor);
  c.Disconnect();
  viewer.Stop();
  return 0;
}
