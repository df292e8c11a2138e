/*
 * Runs the client end of DDE conversations through DDEML and keeps the calling thread's message
 * queue moving around them. A request, poke or execute needs a conversation opened by an earlier
 * connect and returns false at once without one. Each transaction empties the queue, blocks up to
 * its time limit, stores the DDEML error or 0, then pumps again so that late messages do not reach
 * the next transaction.
 */
#include "tests/wine/support/test_support.h"

#include <dde.h>

namespace sktest {

namespace {

// DDEML demands a callback, but the results here come back from DdeClientTransaction itself, so it
// has nothing to answer.
HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

// Under Wine an answered request is followed by one more WM_DDE_ACK from the
// server, usually at once but later when the machine is busy; a transaction
// started before it lands fails or gets the previous answer. Waits for it (a
// bounded wait: Windows sends none) and dispatches whatever else arrives.
void DrainLateAck(DWORD limitMs) {
  DWORD start = GetTickCount();
  bool seen = false;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_DDE_ACK) seen = true;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // The unsigned difference survives a wrap of the tick count: start 0xFFFFFFF0 and now 0x10
    // still give 32 ms.
    if (seen || GetTickCount() - start >= limitMs) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
}

}  // namespace

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpMessages();
    if (cond()) return true;
    // Asks once more at the deadline, so a timeout of 0 still pumps and checks.
    if (GetTickCount() - start >= timeoutMs) return cond();
    Sleep(10);
  }
}

std::string ModuleDir() {
  char path[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A result that fills the buffer means a truncated path, which is answered as empty like a
  // failure.
  if (n == 0 || n >= sizeof path) return std::string();
  std::string s(path, n);
  size_t slash = s.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : s.substr(0, slash);
}

DdeTestClient::DdeTestClient() {
  // A zero inst_ marks the failed start: Connect then refuses and the destructor skips
  // DdeUninitialize.
  if (DdeInitializeA(&inst_, ClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) inst_ = 0;
}

DdeTestClient::~DdeTestClient() {
  Disconnect();
  if (inst_) DdeUninitialize(inst_);
}

HSZ DdeTestClient::MakeString(const char* text) {
  // A null name stays a null handle, which DdeConnect takes as a wildcard. The caller frees any
  // other handle.
  if (!text) return nullptr;
  return DdeCreateStringHandleA(inst_, text, CP_WINANSI);
}

bool DdeTestClient::Connect(const char* service, const char* topic) {
  Disconnect();
  if (!inst_) return false;
  PumpMessages();
  HSZ hService = MakeString(service);
  HSZ hTopic = MakeString(topic);
  conv_ = DdeConnect(inst_, hService, hTopic, nullptr);
  // Read before the string handles are freed, as later DDEML calls may replace the error.
  lastError_ = conv_ ? 0 : DdeGetLastError(inst_);
  if (hService) DdeFreeStringHandle(inst_, hService);
  if (hTopic) DdeFreeStringHandle(inst_, hTopic);
  PumpMessages();
  return conv_ != nullptr;
}

void DdeTestClient::Disconnect() {
  if (conv_) {
    DdeDisconnect(conv_);
    conv_ = nullptr;
    PumpMessages();
  }
}

bool DdeTestClient::RequestBytes(const char* item, std::string* bytes, UINT format, DWORD timeoutMs) {
  bytes->clear();
  if (!conv_) return false;
  PumpMessages();
  HSZ hItem = MakeString(item);
  HDDEDATA data = DdeClientTransaction(nullptr, 0, conv_, hItem, format, XTYP_REQUEST, timeoutMs, nullptr);
  lastError_ = data ? 0 : DdeGetLastError(inst_);
  if (data) {
    DWORD size = 0;
    const BYTE* p = DdeAccessData(data, &size);
    if (p) {
      bytes->assign(reinterpret_cast<const char*>(p), size);
      DdeUnaccessData(data);
    }
    // The client owns the handle a synchronous request returns, so it is freed once the bytes are
    // copied.
    DdeFreeDataHandle(data);
  }
  if (hItem) DdeFreeStringHandle(inst_, hItem);
  if (data)
    DrainLateAck(200);
  else
    PumpMessages();
  return data != nullptr;
}

std::string DdeTestClient::Request(const char* item, UINT format, bool* ok, DWORD timeoutMs) {
  std::string bytes;
  bool got = RequestBytes(item, &bytes, format, timeoutMs);
  if (ok) *ok = got;
  // Cuts at the first NUL: "ab\0cd" gives "ab", while data without a NUL is kept whole.
  size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  return bytes;
}

bool DdeTestClient::Poke(const char* item, const void* data, DWORD length, UINT format, DWORD timeoutMs) {
  if (!conv_) return false;
  PumpMessages();
  HSZ hItem = MakeString(item);
  DWORD status = 0;
  HDDEDATA r = DdeClientTransaction(static_cast<LPBYTE>(const_cast<void*>(data)), length, conv_, hItem, format,
                                    XTYP_POKE, timeoutMs, &status);
  lastError_ = r ? 0 : DdeGetLastError(inst_);
  if (hItem) DdeFreeStringHandle(inst_, hItem);
  PumpMessages();
  // Completion alone is not enough; the server must also have set the acknowledge flag.
  return r != nullptr && (status & DDE_FACK) != 0;
}

bool DdeTestClient::Execute(const void* data, DWORD length, DWORD timeoutMs) {
  if (!conv_) return false;
  PumpMessages();
  DWORD status = 0;
  // An execute has no item or format; the command travels as the data.
  HDDEDATA r = DdeClientTransaction(static_cast<LPBYTE>(const_cast<void*>(data)), length, conv_, nullptr, 0,
                                    XTYP_EXECUTE, timeoutMs, &status);
  lastError_ = r ? 0 : DdeGetLastError(inst_);
  PumpMessages();
  return r != nullptr && (status & DDE_FACK) != 0;
}

bool CanConnect(const char* service, const char* topic) {
  DdeTestClient client;
  return client.Connect(service, topic);
}

}  // namespace sktest
