// The bridge's one client conversation with the viewer's DDE service.
#pragma once
#include <windows.h>
#include <ddeml.h>

#include <string>

// Copies a request's reply into out: its bytes up to the first NUL, all of
// them when it holds none, nothing for zero bytes. 0 (out untouched) when no
// copy buffer could be made. The data handle stays the caller's.
int CopyReplyText(HDDEDATA data, std::string& out);

class CDdeClient {
 public:
  CDdeClient(const char* service, const char* topic);
  ~CDdeClient();
  CDdeClient(const CDdeClient&) = delete;
  CDdeClient& operator=(const CDdeClient&) = delete;

  int Connect();
  int Disconnect();
  // On failure the out text is left as it was.
  int Request(const char* item, std::string& out);
  int Poke(const char* item, const char* text);
  // A poke of an extension item, which a viewer built only to the link
  // protocol refuses: that refusal is an answer, not a fault, and leaves no
  // error pending to fail the next transaction or connect.
  int PokeExtension(const char* item, const char* text);
  int Execute(const char* command);

  // What the server said it takes beyond the link protocol, kept with the
  // client so that it is asked once however often the client reconnects.
  bool KnowsServerExtensions() const { return m_extensionsKnown; }
  unsigned ServerExtensions() const { return m_extensions; }
  void NoteServerExtensions(unsigned extensions) {
    m_extensions = extensions;
    m_extensionsKnown = true;
  }

  int IsInitialised() const { return m_initialised; }
  int IsConnected() const { return m_connected; }

  // A server that ends without a word (its process killed, or closing
  // while its windows linger) would leave a transaction waiting out its
  // 60 s, and a transfer trying thousands more. While connected, the client
  // watches the server's window and, when given, partnerAlive (the bridge:
  // "the viewer's window exists"); once either is gone the conversation is
  // ended on this side at once. A transaction waiting for its answer then
  // returns, and every later one of the conversation fails without a call
  // into the DDE library. Set before Connect.
  void WatchPartner(bool (*partnerAlive)()) { m_partnerAlive = partnerAlive; }
  // True once this conversation's server is known to be gone (until the
  // next Connect).
  bool PartnerLost() const { return m_lost != 0; }

 private:
  void StartWatch();
  void StopWatch();
  void NoteIfLost();
  static DWORD WINAPI Watch(void* self);

  DWORD m_instance;
  HSZ m_service;
  HSZ m_topic;
  HCONV m_conversation;
  int m_initialised;
  int m_connected;
  bool m_extensionsKnown = false;
  unsigned m_extensions = 0;
  bool (*m_partnerAlive)() = nullptr;
  HWND m_clientWindow = nullptr;   // this side's window of the conversation
  HWND m_partnerWindow = nullptr;  // the server's
  HANDLE m_watchThread = nullptr;
  HANDLE m_watchStop = nullptr;
  volatile LONG m_lost = 0;        // written by the watch too
};
