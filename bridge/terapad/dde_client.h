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

 private:
  DWORD m_instance;
  HSZ m_service;
  HSZ m_topic;
  HCONV m_conversation;
  int m_initialised;
  int m_connected;
  bool m_extensionsKnown = false;
  unsigned m_extensions = 0;
};
