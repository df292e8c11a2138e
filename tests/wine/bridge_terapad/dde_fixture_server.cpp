/*
 * Runs a DDE server on one message loop, whose callback answers requests with fixed byte strings
 * and records each poke and execute for a later request to read back. The topic of a conversation,
 * compared with handles made at startup, picks which kind of viewer the callback acts as. The
 * records are plain globals without a lock, because DDEML calls back on the thread that
 * initialised it while that thread handles messages. They live as long as the process and not per
 * conversation, so one client can read what another sent.
 */
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <string>

#include "tests/wine/bridge_terapad/dde_fixture_server.h"

namespace {

DWORD g_instance = 0;
HSZ g_service = nullptr;
HSZ g_topic = nullptr;
HSZ g_viewerTopic = nullptr;
HSZ g_countingTopic = nullptr;
std::string g_pokeLog;
std::string g_pokeSizes;
std::string g_lastPoke = "none";
std::string g_lastExec = "none";
std::string g_requestLog;

// The zeroed buffer makes a handle that cannot be queried give the empty name.
std::string ItemName(HSZ item) {
  char name[256] = {};
  DdeQueryStringA(g_instance, item, name, sizeof(name), CP_WINANSI);
  return name;
}

// Asks for the size first, then copies that many bytes, NULs included, so the logged lengths count
// the closing NUL. A null handle gives the empty string.
std::string DataBytes(HDDEDATA data) {
  std::string bytes;
  const DWORD size = data ? DdeGetData(data, nullptr, 0, 0) : 0;
  if (size) {
    bytes.resize(size);
    DdeGetData(data, reinterpret_cast<LPBYTE>(&bytes[0]), size, 0);
  }
  return bytes;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  // Unsigned, so that a byte from 0x80 up is not sign-extended: 0x95 prints as "95", where a
  // signed char would give "ffffff95" cut to "ff".
  for (unsigned char c : bytes) {
    snprintf(two, sizeof(two), "%02x", c);
    out += two;
  }
  return out;
}

// Sends exactly the bytes given, so a reply has a closing NUL only when the caller put one in. The
// returned handle passes to DDEML, and nothing here frees it.
HDDEDATA Reply(HSZ item, UINT format, const std::string& bytes) {
  return DdeCreateDataHandle(g_instance, reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.data())),
                             static_cast<DWORD>(bytes.size()), 0, item, format, 0);
}

HDDEDATA OnRequest(HSZ topic, HSZ item, UINT format) {
  const std::string name = ItemName(item);
  // Answered before the name is logged, so reading the log does not add to it.
  if (name == "requestlog") return Reply(item, format, g_requestLog + '\0');
  g_requestLog += name + "\n";
  // As the link protocol answers a name without digits: not registered.
  const bool counting = DdeCmpStringHandles(topic, g_countingTopic) == 0;
  if (name == "__SorakaneExtensions__") {
    const bool asViewer = DdeCmpStringHandles(topic, g_viewerTopic) == 0;
    if (counting) return Reply(item, format, std::string("bulk lengths live counting") + '\0');
    return Reply(item, format, std::string(asViewer ? "__NOFILE__" : "bulk lengths live") + '\0');
  }
  // On the other topics this name falls through to the refusal at the end.
  if (name == "__SorakaneCounting__" && counting) return Reply(item, format, std::string(FIXTURE_COUNTING_RULES) + '\0');
  if (name == "stall") {
    // Opens the event of that name if the test already made it. It is set before the sleep, so a
    // waiting test knows the request has arrived; the sleep then holds the server's only thread,
    // and no other conversation is served either.
    HANDLE stalled = CreateEventA(nullptr, TRUE, FALSE, FIXTURE_STALLED_EVENT);
    if (stalled) {
      SetEvent(stalled);
      CloseHandle(stalled);
    }
    Sleep(FIXTURE_STALL_MS);
    return Reply(item, format, std::string("late", 5));
  }
  // The explicit counts decide what is sent: 3 leaves out the literal's NUL, 5 reaches past the
  // inner one, and 6 takes "hello" with its closing NUL.
  if (name == "nonul") return Reply(item, format, std::string("ABC", 3));
  if (name == "early") return Reply(item, format, std::string("AB\0CD", 5));
  if (name == "text") return Reply(item, format, std::string("hello", 6));
  if (name == "big") return Reply(item, format, std::string(300000, 'x') + '\0');
  if (name == "lastpoke") return Reply(item, format, g_lastPoke + '\0');
  if (name == "lastexec") return Reply(item, format, g_lastExec + '\0');
  if (name == "pokelog") return Reply(item, format, g_pokeLog + '\0');
  if (name == "pokesizes") return Reply(item, format, g_pokeSizes + '\0');
  return nullptr;  // "refuse" and anything else
}

// The pokes of the link protocol, as a viewer that knows no extension takes.
bool IsProtocolPoke(const std::string& name) {
  static const char* const kItems[] = {"__FileName__",   "__HideHandle__",     "__ReSetSTART__",
                                       "__Headline__",   "__ReSetEND__",       "__SelectItem__",
                                       "__SetExpandRank__", "__ExpandRank__", "__DeleteFile__"};
  for (const char* item : kItems)
    if (name == item) return true;
  return false;
}

HDDEDATA CALLBACK ServerCallback(UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                 ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      // Only the topic is compared; by default DDEML passes on connects for registered service
      // names alone.
      return reinterpret_cast<HDDEDATA>(
          DdeCmpStringHandles(hsz1, g_topic) == 0 || DdeCmpStringHandles(hsz1, g_viewerTopic) == 0 ||
                  DdeCmpStringHandles(hsz1, g_countingTopic) == 0
              ? TRUE
              : FALSE);
    case XTYP_REQUEST:
      return OnRequest(hsz1, hsz2, format);
    case XTYP_POKE: {
      const std::string name = ItemName(hsz2);
      const std::string bytes = DataBytes(data);
      // Recorded before the poke is judged, so refused ones are kept too. The text "ab" poked to
      // "item" gives "item|3|616200" here and "item|3|1|616200" in the full log.
      g_lastPoke = name + "|" + std::to_string(bytes.size()) + "|" + Hex(bytes);
      const bool asViewer = DdeCmpStringHandles(hsz1, g_viewerTopic) == 0;
      const bool taken = asViewer ? IsProtocolPoke(name) : name != "refuse";
      const std::string head = name + "|" + std::to_string(bytes.size()) + "|" + (taken ? "1" : "0");
      g_pokeSizes += head + "\n";
      g_pokeLog += head + "|" + Hex(bytes) + "\n";
      return reinterpret_cast<HDDEDATA>(taken ? DDE_FACK : DDE_FNOTPROCESSED);
    }
    case XTYP_EXECUTE: {
      const std::string bytes = DataBytes(data);
      g_lastExec = std::to_string(bytes.size()) + "|" + Hex(bytes);
      // Cuts at the first NUL, so the bytes "quit" plus NUL compare equal to "quit".
      // PostQuitMessage only marks the loop to end, so the acknowledgement is still returned.
      const std::string command = bytes.c_str();
      if (command == "quit") PostQuitMessage(0);
      return reinterpret_cast<HDDEDATA>(command == "refuse" ? DDE_FNOTPROCESSED : DDE_FACK);
    }
    default:
      return nullptr;
  }
}

}  // namespace

// The exit code tells how startup failed: 1 for DDEML itself, 2 for a string handle or the service
// name. FixtureServer::Start puts it in its error text.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (DdeInitializeA(&g_instance, ServerCallback, APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS,
                     0) != DMLERR_NO_ERROR) {
    return 1;
  }
  g_service = DdeCreateStringHandleA(g_instance, FIXTURE_SERVICE, CP_WINANSI);
  g_topic = DdeCreateStringHandleA(g_instance, FIXTURE_TOPIC, CP_WINANSI);
  g_viewerTopic = DdeCreateStringHandleA(g_instance, FIXTURE_VIEWER_TOPIC, CP_WINANSI);
  g_countingTopic = DdeCreateStringHandleA(g_instance, FIXTURE_COUNTING_TOPIC, CP_WINANSI);
  if (!g_service || !g_topic || !g_viewerTopic || !g_countingTopic || !DdeNameService(g_instance, g_service, nullptr, DNS_REGISTER)) return 2;

  // Without a window the timer message arrives with a null hwnd, which the loop takes as its
  // signal to stop; timers of DDEML's own windows do not match.
  SetTimer(nullptr, 0, 120000, nullptr);
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) break;
    if (got == -1) continue;  // a message that could not be taken, as in the viewer
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Unregistering and freeing need a live instance, so DdeUninitialize comes last.
  DdeNameService(g_instance, g_service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(g_instance, g_service);
  DdeFreeStringHandle(g_instance, g_topic);
  DdeFreeStringHandle(g_instance, g_viewerTopic);
  DdeFreeStringHandle(g_instance, g_countingTopic);
  DdeUninitialize(g_instance);
  return 0;
}
