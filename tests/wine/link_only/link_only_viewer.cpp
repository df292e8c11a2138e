// Stands in for a viewer built only to the link protocol: the viewer's window
// class, its service and topic, the protocol's answers, and nothing of this
// build's extensions. Every transaction is written, in the order it came, to
// the log file named on the command line, one line each:
//   "connect", "disconnect", "request <item>", "poke <item> <text>",
//   "execute <command>"
// Command line: /log:<file> [/pending:<request>] [/jump:<heading path>]
//               [/known:<file ID>]
// The program ends when its window is closed, or by itself after five minutes.
#include <windows.h>
#include <ddeml.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Compared byte for byte when a client connects, so a client that spells the service in another
// case is refused.
const char SERVICE[] = "Sorakane.exe";
const char TOPIC[] = "DazaRIR";
const char WINDOW_CLASS[] = "SorakaneMDIClass";

DWORD g_instance = 0;
std::string g_logPath;
// Handed out once: OnRequest puts it back to "__NOTHING__" after answering a named item.
std::string g_pending = "__NOTHING__";
std::string g_jumpPath;
// IDs held as numbers, so "0042" and "42" are the same file. No poke or execute takes one out
// again, "__DeleteFile__" included.
std::set<long> g_knownFiles;
std::string g_fileId;  // the last "__HideHandle__"

void Log(const std::string& line) {
  // Opened and closed for each line and shared for reading, so the test can read the log while
  // this program runs. Append access puts each line at the end; lines already in the file are
  // kept.
  HANDLE f = CreateFileA(g_logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(f);
}

std::string StringOf(HSZ hsz) {
  // Longer strings are cut to 255 bytes; the empty start value is what a failed query returns.
  char text[256] = "";
  DdeQueryStringA(g_instance, hsz, text, sizeof text, CP_WINANSI);
  return text;
}

// The text up to its NUL, as the viewer reads a poke or an execute.
std::string TextOf(HDDEDATA data) {
  std::string bytes;
  // The first call asks only for the size. No data, or empty data, gives "".
  const DWORD size = data ? DdeGetData(data, nullptr, 0, 0) : 0;
  if (size) {
    bytes.resize(size);
    DdeGetData(data, reinterpret_cast<LPBYTE>(&bytes[0]), size, 0);
  }
  // Going through c_str() cuts at the first NUL, so the four bytes "abc\0" come back as "abc".
  return bytes.c_str();
}

// White space, an optional sign, then digits; none gives 0.
long NumberOf(const std::string& text) { return strtol(text.c_str(), nullptr, 10); }

HDDEDATA Answer(HSZ item, const std::string& text) {
  // The extra byte sends the terminating NUL. Once the callback returns the handle, DDEML owns it,
  // so it is not freed here.
  return DdeCreateDataHandle(g_instance, reinterpret_cast<LPBYTE>(const_cast<char*>(text.c_str())),
                             static_cast<DWORD>(text.size() + 1), 0, item, CF_TEXT, 0);
}

HDDEDATA OnRequest(HSZ hszItem) {
  const std::string item = StringOf(hszItem);
  Log("request " + item);
  std::string answer;
  if (item == "__Request__") {
    answer = g_pending;
  } else if (item == "__GetMidashiStr__") {
    answer = "//";
  } else if (item == "__GetRankChar__") {
    answer = ".";
  } else if (item == "__GetHWND__") {
    answer = "-1";
  } else if (item == "__MidashiJump__") {
    answer = g_jumpPath;
  } else {
    // Anything else is taken as a file ID; a name that is no number counts as 0. Returning here
    // leaves g_pending alone, so a client can check the registration first and still get the
    // pending request afterwards.
    return Answer(hszItem, g_knownFiles.count(NumberOf(item)) ? "__RESISTEDFILE__" : "__NOFILE__");
  }
  // Every named item clears the pending request, not just "__Request__". With "__ReSet__" pending,
  // the first "__Request__" gets it and a second gets "__NOTHING__".
  g_pending = "__NOTHING__";
  return Answer(hszItem, answer);
}

bool OnPoke(const std::string& item, const std::string& text) {
  static const char* const kItems[] = {"__FileName__",      "__HideHandle__", "__ReSetSTART__",
                                       "__Headline__",      "__ReSetEND__",   "__SelectItem__",
                                       "__SetExpandRank__", "__ExpandRank__", "__DeleteFile__"};
  Log("poke " + item + " " + text);
  if (item == "__HideHandle__") g_fileId = text;
  // The ID must have been poked before the start: "__HideHandle__" with 4242, then
  // "__ReSetSTART__", makes a later request for "4242" answer "__RESISTEDFILE__".
  if (item == "__ReSetSTART__") g_knownFiles.insert(NumberOf(g_fileId));
  for (const char* known : kItems)
    if (item == known) return true;
  return false;
}

// Commands are logged and acknowledged but have no effect; even "__SorakaneEND__" leaves the
// program running.
bool OnExecute(const std::string& command) {
  static const char* const kCommands[] = {
      "__SorakaneACTIVE__", "__SorakaneEND__", "__RefreshOptionDate__", "__DeleteFile__", "__DeleteGostFile__",
      "__GlobalDeleteFile__", "__FileUp__",    "__FileDown__",          "__AllExpand__",  "__AllCollapse__",
      "__SorakaneHelp__",     "__ArrowUp__",   "__ArrowDown__",         "__ArrowRight__", "__ArrowLeft__"};
  Log("execute " + command);
  for (const char* known : kCommands)
    if (command == known) return true;
  return false;
}

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      // For a connect, hsz1 is the topic and hsz2 the service; for requests and pokes, hsz2 is the
      // item.
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(StringOf(hsz1) == TOPIC && StringOf(hsz2) == SERVICE));
    case XTYP_CONNECT_CONFIRM:
      // Logged on the confirmation, so a refused connect leaves no line.
      Log("connect");
      return nullptr;
    case XTYP_DISCONNECT:
      Log("disconnect");
      return nullptr;
    case XTYP_REQUEST:
      return OnRequest(hsz2);
    case XTYP_POKE:
      return reinterpret_cast<HDDEDATA>(
          static_cast<ULONG_PTR>(OnPoke(StringOf(hsz2), TextOf(data)) ? DDE_FACK : DDE_FNOTPROCESSED));
    case XTYP_EXECUTE:
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(OnExecute(TextOf(data)) ? DDE_FACK : 0));
    default:
      return nullptr;
  }
}

// The value of "/name:" up to the next " /" (or the end).
std::string Option(const std::string& commandLine, const char* name) {
  const std::string key = std::string("/") + name + ":";
  const size_t at = commandLine.find(key);
  if (at == std::string::npos) return std::string();
  const size_t begin = at + key.size();
  // Only a space followed by a slash ends a value, so heading paths with "//" and file names with
  // spaces pass whole. A missing option and an empty one both give "".
  const size_t end = commandLine.find(" /", begin);
  return commandLine.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_CLOSE makes DefWindowProcA destroy the window, which leads here and ends the message loop.
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  const std::string args = commandLine ? commandLine : "";
  g_logPath = Option(args, "log");
  // Each setup step that fails has its own exit code, 1 to 5.
  if (g_logPath.empty()) return 1;
  const std::string pending = Option(args, "pending");
  if (!pending.empty()) g_pending = pending;
  g_jumpPath = Option(args, "jump");
  const std::string known = Option(args, "known");
  if (!known.empty()) g_knownFiles.insert(NumberOf(known));

  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = WINDOW_CLASS;
  if (!RegisterClassA(&wc)) return 2;
  HWND wnd = CreateWindowA(WINDOW_CLASS, "Sorakane", WS_OVERLAPPEDWINDOW, 0, 0, 150, 300, nullptr, nullptr, instance,
                           nullptr);
  if (!wnd) return 3;
  if (DdeInitializeA(&g_instance, Callback, APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS,
                     0) != DMLERR_NO_ERROR)
    return 4;
  HSZ service = DdeCreateStringHandleA(g_instance, SERVICE, CP_WINANSI);
  if (!service || !DdeNameService(g_instance, service, nullptr, DNS_REGISTER)) return 5;
  // Written only once the service is registered: the test takes the log file's appearance as the
  // sign that it may connect.
  Log("ready");

  // Without a window, the timer posts WM_TIMER to this thread with a null hwnd, which the loop
  // uses to tell it from window timers.
  SetTimer(nullptr, 0, 300000, nullptr);
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // GetMessageA returns -1 on an error, which a plain truth test would take for a message.
    if (got == 0 || got == -1) break;
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DdeNameService(g_instance, service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(g_instance, service);
  DdeUninitialize(g_instance);
  // Already gone after WM_CLOSE, but still there when the timer ended the loop.
  if (IsWindow(wnd)) DestroyWindow(wnd);
  return 0;
}
