/*
 * Runs a DDEML server and its client in two processes, so that the cost of synchronous pokes can
 * be timed without any real work behind them. The same executable plays both parts: it is started
 * again with BARE_SERVER_ARG, and that copy is expected to call RunBareServer. A client retries
 * DdeConnect until the server has registered, makes its transactions, then sends an execute that
 * ends the server's message loop. TimeBarePokes does all this in one call, while BareServer keeps
 * the server process between Start and Stop.
 */
#include "bench/e2e/bare_pair.h"

#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <cstring>

namespace {

DWORD g_serverInst = 0;
HSZ g_serverService = nullptr;
HSZ g_serverTopic = nullptr;
long g_pokesTaken = 0;

// DDEML calls this on the server's thread while RunBareServer dispatches messages, so a client's
// synchronous transaction waits until it returns.
HDDEDATA CALLBACK ServerCallback(UINT type, UINT, HCONV, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR,
                                 ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      // Only the topic is compared, since DDEML by default passes on connects for registered
      // service names alone.
      return reinterpret_cast<HDDEDATA>(DdeCmpStringHandles(topic, g_serverTopic) == 0);
    case XTYP_POKE: {
      char text[256];  // the viewer too keeps a bounded part of each line
      DWORD n = DdeGetData(data, reinterpret_cast<LPBYTE>(text), sizeof text - 1, 0);
      // At most 255 bytes are copied, so the terminator fits: a line of 40 bytes arrives as 41
      // with its NUL, and a longer one is cut at 255.
      text[n < sizeof text ? n : sizeof text - 1] = '\0';
      ++g_pokesTaken;
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    case XTYP_REQUEST: {
      char answer[] = "//";
      return DdeCreateDataHandle(g_serverInst, reinterpret_cast<LPBYTE>(answer), sizeof answer, 0, item, CF_TEXT, 0);
    }
    case XTYP_EXECUTE:
      // Any execute ends the server, as its text is not looked at. The quit message is taken up by
      // the loop only after this acknowledgement has been returned.
      PostQuitMessage(0);
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    default:
      return nullptr;
  }
}

DWORD g_clientInst = 0;
HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// Wine delivers a late acknowledgement after some transactions; a client
// that dispatches it first is not confused by it.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace

int RunBareServer() {
  if (DdeInitializeA(&g_serverInst, ServerCallback, APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS, 0) != DMLERR_NO_ERROR)
    return 1;
  g_serverService = DdeCreateStringHandleA(g_serverInst, BARE_SERVICE, CP_WINANSI);
  g_serverTopic = DdeCreateStringHandleA(g_serverInst, BARE_TOPIC, CP_WINANSI);
  // Registered last, because a client may connect from here on and the callback needs the topic
  // handle.
  DdeNameService(g_serverInst, g_serverService, nullptr, DNS_REGISTER);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  DdeNameService(g_serverInst, g_serverService, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(g_serverInst, g_serverService);
  DdeFreeStringHandle(g_serverInst, g_serverTopic);
  DdeUninitialize(g_serverInst);
  return 0;
}

BareServer::~BareServer() { Stop(); }

// When this returns false after the process was created, pi_ still holds it, and Stop or the
// destructor ends it.
bool BareServer::Start(const char* selfPath) {
  char commandLine[MAX_PATH + 64];
  // The quotes keep a path with spaces in one piece, so the option stays argv[1].
  snprintf(commandLine, sizeof commandLine, "\"%s\" %s", selfPath, BARE_SERVER_ARG);
  STARTUPINFOA si;
  memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) return false;
  // Until the server has registered its service.
  DWORD inst = 0;
  bool up = false;
  if (DdeInitializeA(&inst, ClientCallback, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR) {
    HSZ service = DdeCreateStringHandleA(inst, BARE_SERVICE, CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(inst, BARE_TOPIC, CP_WINANSI);
    // Up to 200 tries with 25 ms between them, about 5 seconds of sleep besides the time the
    // connects take.
    for (int i = 0; i < 200 && !up; ++i) {
      HCONV conv = DdeConnect(inst, service, topic, nullptr);
      up = conv != nullptr;
      if (conv) DdeDisconnect(conv);
      if (!up) Sleep(25);
    }
    DdeFreeStringHandle(inst, topic);
    DdeFreeStringHandle(inst, service);
    DdeUninitialize(inst);
  }
  return up;
}

void BareServer::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop; pi_ is cleared
  // at the end for this.
  if (!pi_.hProcess) return;
  DWORD inst = 0;
  if (DdeInitializeA(&inst, ClientCallback, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR) {
    HSZ service = DdeCreateStringHandleA(inst, BARE_SERVICE, CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(inst, BARE_TOPIC, CP_WINANSI);
    HCONV conv = DdeConnect(inst, service, topic, nullptr);
    if (conv) {
      DWORD status = 0;
      DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>("stop")), 5, conv, nullptr, 0, XTYP_EXECUTE,
                           10000, &status);
      DdeDisconnect(conv);
    }
    DdeFreeStringHandle(inst, topic);
    DdeFreeStringHandle(inst, service);
    DdeUninitialize(inst);
  }
  // Also reached when no conversation could be opened; the server then gets its 10 seconds before
  // it is killed.
  if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
  pi_ = PROCESS_INFORMATION{};
}

double TimeBarePokes(const char* selfPath, const std::vector<std::string>& lines, std::string* error) {
  char commandLine[MAX_PATH + 64];
  snprintf(commandLine, sizeof commandLine, "\"%s\" %s", selfPath, BARE_SERVER_ARG);
  STARTUPINFOA si;
  memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    *error = "bare server not started";
    return -1;
  }
  double ms = -1;
  if (DdeInitializeA(&g_clientInst, ClientCallback, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR) {
    HSZ service = DdeCreateStringHandleA(g_clientInst, BARE_SERVICE, CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(g_clientInst, BARE_TOPIC, CP_WINANSI);
    HSZ item = DdeCreateStringHandleA(g_clientInst, "__Headline__", CP_WINANSI);
    HCONV conv = nullptr;
    for (int i = 0; i < 200 && !conv; ++i) {  // until the server has registered
      conv = DdeConnect(g_clientInst, service, topic, nullptr);
      if (!conv) Sleep(25);
    }
    if (conv) {
      LARGE_INTEGER freq, t0, t1;
      QueryPerformanceFrequency(&freq);
      // The clock starts with the conversation already open, so process start and connecting are
      // not counted.
      QueryPerformanceCounter(&t0);
      long acknowledged = 0;
      for (const std::string& line : lines) {
        Pump();
        DWORD status = 0;
        if (DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(line.c_str())),
                                 static_cast<DWORD>(line.size() + 1), conv, item, CF_TEXT, XTYP_POKE, 60000,
                                 &status) &&
            (status & DDE_FACK)) {
          // Counted only when the transaction succeeded and the server's answer carried DDE_FACK.
          ++acknowledged;
        }
      }
      QueryPerformanceCounter(&t1);
      ms = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
      // One missed poke voids the figure, since a time for fewer lines would make the floor too
      // low.
      if (acknowledged != static_cast<long>(lines.size())) {
        *error = "bare server acknowledged " + std::to_string(acknowledged) + " of " + std::to_string(lines.size());
        ms = -1;
      }
      Pump();
      DWORD status = 0;
      // Sent after the clock has stopped; the 5 bytes are the four letters and their NUL.
      DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>("stop")), 5, conv, nullptr, 0,
                           XTYP_EXECUTE, 10000, &status);
      DdeDisconnect(conv);
    } else {
      *error = "no conversation with the bare server";
    }
    DdeFreeStringHandle(g_clientInst, item);
    DdeFreeStringHandle(g_clientInst, topic);
    DdeFreeStringHandle(g_clientInst, service);
    DdeUninitialize(g_clientInst);
    g_clientInst = 0;
  }
  if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ms;
}
