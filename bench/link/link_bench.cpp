// Times one outline transfer of 10,000 headlines to the real viewer beside the
// same sequence of pokes to a trivial DDE server (this program started a
// second time with "--trivial-server"), in the same run, several rounds. The
// two receive their pokes alternately, so load on the machine hits both alike.
//   scripts/with-wine.sh BUILD/win ./wine-run.sh bin/link_bench.exe [rounds] [headlines] [depth]
// depth: the viewer's auto-expand depth (default 0, the settings' default).
#include <windows.h>
#include <ddeml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/headline_bulk.h"
#include "common/link_names.h"
#include "tests/wine/support/test_support.h"

namespace {

const char kTrivialService[] = "LinkBenchTrivial";
const char kTrivialTopic[] = "Bench";

// The trivial server: accepts its own name, copies every poke's first 255
// bytes into a buffer as any server must, and acknowledges.
DWORD g_serverInst;
char g_serverData[256];
bool g_serverQuit;

HDDEDATA CALLBACK TrivialCallback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                  ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT: {
      char name[256] = "";
      DdeQueryStringA(g_serverInst, hsz2, name, sizeof name, CP_WINANSI);
      return reinterpret_cast<HDDEDATA>(strcmp(name, kTrivialService) == 0 ? TRUE : FALSE);
    }
    case XTYP_POKE: {
      char item[64] = "";
      DdeQueryStringA(g_serverInst, hsz2, item, sizeof item, CP_WINANSI);
      if (strcmp(item, ITEM_HEADLINEBULK) == 0) {
        // Many headlines: the whole data, as the viewer reads it.
        DWORD size = 0;
        const BYTE* bytes = DdeAccessData(data, &size);
        if (bytes && size) g_serverData[0] = static_cast<char>(bytes[size - 1]);
        if (bytes) DdeUnaccessData(data);
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
      }
      DWORD got = DdeGetData(data, reinterpret_cast<LPBYTE>(g_serverData), sizeof g_serverData - 1, 0);
      g_serverData[got < sizeof g_serverData ? got : sizeof g_serverData - 1] = '\0';
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    case XTYP_EXECUTE:
      g_serverQuit = true;
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
  }
  return nullptr;
}

int RunTrivialServer() {
  if (DdeInitializeA(&g_serverInst, TrivialCallback, APPCLASS_STANDARD, 0) != DMLERR_NO_ERROR) return 1;
  HSZ service = DdeCreateStringHandleA(g_serverInst, kTrivialService, CP_WINANSI);
  DdeNameService(g_serverInst, service, nullptr, DNS_REGISTER);
  MSG msg;
  while (!g_serverQuit && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DdeNameService(g_serverInst, service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(g_serverInst, service);
  DdeUninitialize(g_serverInst);
  return 0;
}

struct Poke {
  const char* item;
  std::string text;
};

// A realistic outline: chapters, sections and subsections with Japanese
// titles (some with a 0x5C second byte), a few deeper levels.
std::vector<Poke> MakeTransfer(int headlines) {
  std::vector<Poke> pokes = {{"__FileName__", "長編原稿ソース表.txt"}, {"__HideHandle__", "123456"},
                             {"__ReSetSTART__", ""}};
  const int pattern[] = {1, 2, 3, 3, 2, 3, 4, 4, 2, 3};
  for (int i = 0; i < headlines; ++i) {
    int rank = pattern[i % 10];
    char line[128];
    snprintf(line, sizeof line, "//%.*s第%d節　見出し表示の例文その%d", rank, "....", i / 10 + 1, i);
    pokes.push_back({"__Headline__", line});
  }
  pokes.push_back({"__ReSetEND__", ""});
  return pokes;
}

// The same transfer with the headlines in bounded bulk pokes.
std::vector<Poke> MakeBulkTransfer(const std::vector<Poke>& single) {
  std::vector<Poke> pokes;
  std::string records;
  size_t used = 0;
  for (const Poke& p : single) {
    if (strcmp(p.item, ITEM_HEADLINE) != 0) continue;
    records.resize(used + LINK_TEXT_KEEP + 1);
    AppendBulkRecord(&records[0], records.size(), &used, p.text.data(), p.text.size());
  }
  records.resize(used);
  for (const Poke& p : single) {
    if (strcmp(p.item, ITEM_HEADLINE) == 0) continue;
    if (strcmp(p.item, ITEM_RESETEND) == 0) {
      size_t from = 0;
      do {
        const size_t end = BulkChunkEnd(records.data(), records.size(), from, LINK_BULK_LIMIT);
        pokes.push_back({ITEM_HEADLINEBULK, records.substr(from, end - from)});
        from = end;
      } while (from < records.size());
    }
    pokes.push_back(p);
  }
  return pokes;
}

double Seconds(const LARGE_INTEGER& a, const LARGE_INTEGER& b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

// Sends every poke once to the viewer and once to the trivial server, one
// after the other, so that both meet the same load on the machine; sums the
// time of each side. False when a poke was not acknowledged.
bool SendInterleaved(const std::vector<Poke>& pokes, double* viewerSeconds, double* trivialSeconds) {
  sktest::DdeTestClient viewer, trivial;
  if (!viewer.ConnectViewer() || !trivial.Connect(kTrivialService, kTrivialTopic)) return false;
  *viewerSeconds = *trivialSeconds = 0;
  for (const Poke& p : pokes) {
    LARGE_INTEGER a, b, c;
    QueryPerformanceCounter(&a);
    if (!viewer.PokeText(p.item, p.text)) return false;
    QueryPerformanceCounter(&b);
    if (!trivial.PokeText(p.item, p.text)) return false;
    QueryPerformanceCounter(&c);
    *viewerSeconds += Seconds(a, b);
    *trivialSeconds += Seconds(b, c);
  }
  return true;
}

// The whole transfer to the viewer alone, as a client sees it.
double SendToViewer(const std::vector<Poke>& pokes) {
  sktest::DdeTestClient client;
  if (!client.ConnectViewer()) return -1;
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  for (const Poke& p : pokes)
    if (!client.PokeText(p.item, p.text)) return -1;
  QueryPerformanceCounter(&b);
  return Seconds(a, b);
}

bool StartTrivialServer(PROCESS_INFORMATION* pi) {
  char exe[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string cmd = std::string("\"") + exe + "\" --trivial-server";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  if (!CreateProcessA(exe, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi)) return false;
  return sktest::WaitUntil([] { return sktest::CanConnect(kTrivialService, kTrivialTopic); }, 20000);
}

void StopTrivialServer(PROCESS_INFORMATION* pi) {
  {
    sktest::DdeTestClient client;
    if (client.Connect(kTrivialService, kTrivialTopic)) client.ExecuteText("quit");
  }
  if (WaitForSingleObject(pi->hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi->hProcess, 1);
  CloseHandle(pi->hThread);
  CloseHandle(pi->hProcess);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "--trivial-server") == 0) return RunTrivialServer();
  int rounds = argc > 1 ? atoi(argv[1]) : 5;
  int headlines = argc > 2 ? atoi(argv[2]) : 10000;
  if (rounds < 1) rounds = 1;
  if (headlines < 1) headlines = 1;
  int depth = argc > 3 ? atoi(argv[3]) : 0;
  std::string ini = "[ツリー]\r\n展開する深さ=" + std::to_string(depth) + "\r\n";

  std::vector<Poke> pokes = MakeTransfer(headlines);
  sktest::ViewerProcess viewer;
  if (!viewer.Start(ini, true)) {
    fprintf(stderr, "viewer: %s\n", viewer.error().c_str());
    return 1;
  }
  PROCESS_INFORMATION server = {};
  if (!StartTrivialServer(&server)) {
    fprintf(stderr, "the trivial server did not start\n");
    return 1;
  }

  printf("outline transfer of %d headlines (%zu pokes), auto-expand depth %d, %d rounds\n", headlines, pokes.size(),
         depth, rounds);
  std::vector<double> viewerTimes, trivialTimes;
  for (int r = 0; r < rounds; ++r) {
    double v = 0, t = 0;
    if (!SendInterleaved(pokes, &v, &t)) {
      fprintf(stderr, "a poke was not acknowledged\n");
      break;
    }
    viewerTimes.push_back(v);
    trivialTimes.push_back(t);
    printf("round %d: viewer %.3f s   trivial server %.3f s   ratio %.3f\n", r + 1, v, t, v / t);
    fflush(stdout);
  }
  double alone = SendToViewer(pokes);
  printf("the transfer to the viewer alone, start to end: %.3f s\n", alone);
  // In bulk: the same headlines in bounded "__HeadlineBulk__" pokes.
  const std::vector<Poke> bulk = MakeBulkTransfer(pokes);
  std::vector<double> bulkViewer, bulkTrivial;
  for (int r = 0; r < rounds; ++r) {
    double v = 0, t = 0;
    if (!SendInterleaved(bulk, &v, &t)) {
      fprintf(stderr, "a bulk poke was not acknowledged\n");
      break;
    }
    bulkViewer.push_back(v);
    bulkTrivial.push_back(t);
  }
  if (!bulkViewer.empty()) {
    std::sort(bulkViewer.begin(), bulkViewer.end());
    std::sort(bulkTrivial.begin(), bulkTrivial.end());
    const double bv = bulkViewer[bulkViewer.size() / 2], bt = bulkTrivial[bulkTrivial.size() / 2];
    printf("in bulk (%zu pokes), median: viewer %.3f s   trivial server %.3f s   ratio %.2f "
           "(the viewer's own insertions are most of it)\n",
           bulk.size(), bv, bt, bv / bt);
  }
  size_t items = sktest::ReadRemoteTree(viewer.tree()).size();
  StopTrivialServer(&server);
  viewer.Stop();
  if (viewerTimes.empty()) return 1;
  std::sort(viewerTimes.begin(), viewerTimes.end());
  std::sort(trivialTimes.begin(), trivialTimes.end());
  double vm = viewerTimes[viewerTimes.size() / 2], tm = trivialTimes[trivialTimes.size() / 2];
  printf("median: viewer %.3f s (%.1f us per poke)   trivial server %.3f s (%.1f us per poke)   ratio %.3f\n", vm,
         vm * 1e6 / pokes.size(), tm, tm * 1e6 / pokes.size(), vm / tm);
  // Load on the machine only ever adds time: the best rounds are the
  // steadiest comparison.
  printf("best:   viewer %.3f s   trivial server %.3f s   ratio %.3f\n", viewerTimes.front(), trivialTimes.front(),
         viewerTimes.front() / trivialTimes.front());
  printf("viewer tree items after the transfers: %zu (expected %d)\n", items, headlines + 1);
  return 0;
}
