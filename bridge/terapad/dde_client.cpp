#include "bridge/terapad/dde_client.h"

#include <dde.h>

#include <cstring>
#include <new>

#include "bridge/terapad/message_pump.h"

namespace {

constexpr DWORD kTransactionTimeoutMs = 60000;
// How often the watch looks at the server: its end is noticed within this.
constexpr DWORD kWatchEveryMs = 200;

// The client accepts nothing from the server outside its own transactions.
HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

// Item string handle for one transaction, freed on every path.
class ItemHandle {
 public:
  ItemHandle(DWORD instance, const char* item)
      : m_instance(instance),
        m_handle(instance && item ? DdeCreateStringHandleA(instance, item, CP_WINANSI) : nullptr) {}
  ~ItemHandle() {
    if (m_handle) DdeFreeStringHandle(m_instance, m_handle);
  }
  ItemHandle(const ItemHandle&) = delete;
  ItemHandle& operator=(const ItemHandle&) = delete;
  HSZ get() const { return m_handle; }

 private:
  DWORD m_instance;
  HSZ m_handle;
};

// After an answered request, Wine's late acknowledgement may come in a
// millisecond or two after the reply, too late for one pass over the queue
// when the server is busy; the next transaction then takes it for its own
// and the server reads a poke's data after the client has freed it. So the
// first requests wait (pumping) until it has come in. Where none comes
// within the limit, later requests no longer wait. Windows' DDEML sends no
// such acknowledgement: there, nothing is waited for at all (a bridge run is
// a process of its own, so a first wait would be paid on every run).
enum class LateAck { kUnknown, kSeen, kAbsent };
constexpr DWORD kLateAckWaitMs = 100;

bool RunsUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

LateAck& LateAckState() {
  static LateAck state = RunsUnderWine() ? LateAck::kUnknown : LateAck::kAbsent;
  return state;
}

void TakeLateAcknowledgement() {
  LateAck& lateAck = LateAckState();
  if (lateAck == LateAck::kAbsent) {
    PumpPendingMessages();
    return;
  }
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const bool ack = msg.message == WM_DDE_ACK;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (ack) {
        lateAck = LateAck::kSeen;
        PumpPendingMessages();
        return;
      }
    }
    const DWORD spent = GetTickCount() - start;
    if (spent >= kLateAckWaitMs) {
      if (lateAck == LateAck::kUnknown) lateAck = LateAck::kAbsent;
      return;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kLateAckWaitMs - spent, QS_ALLINPUT);
  }
}

// Every transaction is preceded by PumpPendingMessages: under Wine an
// answered request is followed by a late acknowledgement that spoils the
// next transaction unless it has been dispatched; on Windows the queue is
// simply empty there.
// A poke or an execute: the text and its terminating NUL as data. Wine
// returns a non-zero result even when the server refused; the
// acknowledgement status says what really happened.
int SendText(DWORD instance, HCONV conversation, HSZ item, UINT format, UINT type, const char* text) {
  PumpPendingMessages();
  DWORD status = 0;
  const size_t length = strlen(text) + 1;
  HDDEDATA result = DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(text)),
                                         static_cast<DWORD>(length), conversation, item, format, type,
                                         kTransactionTimeoutMs, &status);
  if (!result) return 0;
  if (DdeGetLastError(instance) != DMLERR_NO_ERROR) return 0;
  return (status & DDE_FACK) ? 1 : 0;
}

}  // namespace

CDdeClient::CDdeClient(const char* service, const char* topic)
    : m_instance(0), m_service(nullptr), m_topic(nullptr), m_conversation(nullptr), m_initialised(0),
      m_connected(0) {
  if (DdeInitializeA(&m_instance, ClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
    m_instance = 0;
    return;
  }
  m_service = DdeCreateStringHandleA(m_instance, service ? service : "", CP_WINANSI);
  m_topic = DdeCreateStringHandleA(m_instance, topic ? topic : "", CP_WINANSI);
  if (m_service && m_topic) {
    m_initialised = 1;
    return;
  }
  // Half an initialisation is no use: give the instance back at once.
  if (m_service) DdeFreeStringHandle(m_instance, m_service);
  if (m_topic) DdeFreeStringHandle(m_instance, m_topic);
  m_service = nullptr;
  m_topic = nullptr;
  DdeUninitialize(m_instance);
  m_instance = 0;
}

CDdeClient::~CDdeClient() {
  if (m_conversation && m_connected == 1 && m_initialised == 1) DdeDisconnect(m_conversation);
  StopWatch();
  if (m_instance) {
    if (m_service) DdeFreeStringHandle(m_instance, m_service);
    if (m_topic) DdeFreeStringHandle(m_instance, m_topic);
    if (m_initialised == 1) DdeUninitialize(m_instance);
  }
}

int CDdeClient::Connect() {
  if (!m_instance || m_initialised != 1) {
    m_connected = 0;
    return 0;
  }
  PumpPendingMessages();
  StopWatch();
  m_conversation = DdeConnect(m_instance, m_service, m_topic, nullptr);
  // A pending error of an earlier failed transaction fails this connect too;
  // the conversation it may still have opened is closed, not left to the server.
  const UINT error = DdeGetLastError(m_instance);
  m_connected = (error == DMLERR_NO_ERROR && m_conversation) ? 1 : 0;
  if (!m_connected && m_conversation) {
    DdeDisconnect(m_conversation);
    DdeGetLastError(m_instance);
    m_conversation = nullptr;
  }
  if (m_connected) StartWatch();
  return m_connected;
}

// The watch runs from a connect to the disconnect (or the next connect).
void CDdeClient::StartWatch() {
  InterlockedExchange(&m_lost, 0);
  m_clientWindow = nullptr;
  m_partnerWindow = nullptr;
  CONVINFO info;
  memset(&info, 0, sizeof info);
  info.cb = sizeof info;
  if (!DdeQueryConvInfo(m_conversation, QID_SYNC, &info) || !info.hwnd || !info.hwndPartner) return;
  m_clientWindow = info.hwnd;
  m_partnerWindow = info.hwndPartner;
  m_watchStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (m_watchStop) m_watchThread = CreateThread(nullptr, 0, &CDdeClient::Watch, this, 0, nullptr);
  if (!m_watchThread && m_watchStop) {
    CloseHandle(m_watchStop);
    m_watchStop = nullptr;
  }
}

void CDdeClient::StopWatch() {
  if (m_watchThread) {
    SetEvent(m_watchStop);
    WaitForSingleObject(m_watchThread, INFINITE);
    CloseHandle(m_watchThread);
    m_watchThread = nullptr;
  }
  if (m_watchStop) CloseHandle(m_watchStop);
  m_watchStop = nullptr;
}

// The server's end as its own terminate would say it: the DDE library then
// ends the conversation on this side, inside a transaction's wait or at the
// next dispatch.
DWORD WINAPI CDdeClient::Watch(void* self) {
  CDdeClient* client = static_cast<CDdeClient*>(self);
  while (WaitForSingleObject(client->m_watchStop, kWatchEveryMs) == WAIT_TIMEOUT) {
    if (IsWindow(client->m_partnerWindow) && (!client->m_partnerAlive || client->m_partnerAlive())) continue;
    InterlockedExchange(&client->m_lost, 1);
    PostMessageA(client->m_clientWindow, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(client->m_partnerWindow), 0);
    break;
  }
  return 0;
}

// After a failed transaction: a conversation the server has ended (its
// terminate came in, or a message could not be posted to it) fails every
// later transaction at once.
void CDdeClient::NoteIfLost() {
  CONVINFO info;
  memset(&info, 0, sizeof info);
  info.cb = sizeof info;
  const bool known = DdeQueryConvInfo(m_conversation, QID_SYNC, &info) != 0;
  if ((known && !(info.wStatus & ST_CONNECTED)) || (m_partnerWindow && !IsWindow(m_partnerWindow))) {
    InterlockedExchange(&m_lost, 1);
  }
}

int CDdeClient::Disconnect() {
  if (!m_conversation || m_connected != 1 || m_initialised != 1) return 0;
  const BOOL disconnected = DdeDisconnect(m_conversation);
  StopWatch();
  if (!disconnected) return 0;
  // Under Wine the late acknowledgement of an answered request is taken in
  // while the conversation terminates and leaves DMLERR_NOTPROCESSED
  // pending; it belongs to the conversation just closed and must not fail
  // the next Connect.
  DdeGetLastError(m_instance);
  m_conversation = nullptr;
  m_connected = 0;
  return 1;
}

int CopyReplyText(HDDEDATA data, std::string& out) {
  const DWORD size = data ? DdeGetData(data, nullptr, 0, 0) : 0;
  char* copy = new (std::nothrow) char[static_cast<size_t>(size) + 1];
  if (!copy) return 0;
  const DWORD got = size ? DdeGetData(data, reinterpret_cast<LPBYTE>(copy), size, 0) : 0;
  const DWORD length = got <= size ? got : size;
  copy[length] = '\0';
  // A reply without a terminating NUL is taken whole.
  out.assign(copy, strnlen(copy, length));
  delete[] copy;
  return 1;
}

int CDdeClient::Request(const char* item, std::string& out) {
  if (m_lost) return 0;
  ItemHandle itemHandle(m_instance, item);
  if (!m_conversation || m_connected != 1 || !itemHandle.get()) return 0;

  PumpPendingMessages();
  HDDEDATA data = DdeClientTransaction(nullptr, 0, m_conversation, itemHandle.get(), CF_TEXT, XTYP_REQUEST,
                                       kTransactionTimeoutMs, nullptr);
  if (!data) {
    PumpPendingMessages();
    NoteIfLost();
    return 0;
  }
  TakeLateAcknowledgement();
  if (DdeGetLastError(m_instance) != DMLERR_NO_ERROR) {
    DdeFreeDataHandle(data);
    return 0;
  }

  const int copied = CopyReplyText(data, out);
  DdeFreeDataHandle(data);
  return copied;
}

int CDdeClient::Poke(const char* item, const char* text) {
  if (m_lost) return 0;
  ItemHandle itemHandle(m_instance, item);
  if (!m_conversation || m_connected != 1 || !itemHandle.get()) return 0;
  const int taken = SendText(m_instance, m_conversation, itemHandle.get(), CF_TEXT, XTYP_POKE, text ? text : "");
  if (!taken) NoteIfLost();
  return taken;
}

int CDdeClient::PokeExtension(const char* item, const char* text) {
  const int taken = Poke(item, text);
  if (!taken && m_instance) DdeGetLastError(m_instance);
  return taken;
}

int CDdeClient::Execute(const char* command) {
  if (m_lost || !m_conversation || m_connected != 1) return 0;
  const int taken = SendText(m_instance, m_conversation, nullptr, 0, XTYP_EXECUTE, command ? command : "");
  if (!taken) NoteIfLost();
  return taken;
}
