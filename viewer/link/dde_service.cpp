// The DDE service frame: DDEML start and stop, the name service, and the
// callback that checks service and topic and hands every request, poke and
// execute to the link protocol.
#include <cstring>

#include "common/link_names.h"
#include "common/text_rules.h"
#include "viewer/link/link.h"
#include "viewer/link/section_move_link.h"
#include "viewer/shell/shell.h"

namespace {

DWORD g_ddeInst;
HSZ g_hszService;
HSZ g_hszTopic;

// Names are read into this and compared byte for byte; a longer name is cut
// to 255 bytes and so never equals any of the short names it is tested for.
char g_nameBuffer[256];
// Poke and execute data: the first 255 bytes, always terminated.
char g_dataBuffer[256];

const char* ReadName(HSZ hsz) {
  g_nameBuffer[0] = '\0';
  if (hsz) {
    DWORD n = DdeQueryStringA(g_ddeInst, hsz, g_nameBuffer, sizeof g_nameBuffer, CP_WINANSI);
    if (n >= sizeof g_nameBuffer) n = sizeof g_nameBuffer - 1;
    g_nameBuffer[n] = '\0';
  }
  return g_nameBuffer;
}

bool NameIs(HSZ hsz, const char* expected) { return hsz && strcmp(ReadName(hsz), expected) == 0; }

// The data may carry no NUL, or stop early at one: the text is whatever
// comes before the first NUL within the first 255 bytes. A text that goes on
// beyond them is cut where its last whole character ends, as a sender that
// cuts it to LINK_TEXT_KEEP itself would.
const char* ReadData(HDDEDATA data) {
  const DWORD keep = sizeof g_dataBuffer - 1;
  DWORD got = data ? DdeGetData(data, reinterpret_cast<LPBYTE>(g_dataBuffer), keep, 0) : 0;
  if (got > keep) got = keep;
  g_dataBuffer[got] = '\0';
  if (got == keep && strnlen(g_dataBuffer, keep) == keep) {
    BYTE next = 0;
    if (DdeGetData(data, &next, 1, keep) == 1 && next != 0) g_dataBuffer[CharacterPrefix(g_dataBuffer, keep, keep)] = '\0';
  }
  return g_dataBuffer;
}

HDDEDATA MakeReply(const std::string& text, HSZ item) {
  return DdeCreateDataHandle(g_ddeInst, reinterpret_cast<LPBYTE>(const_cast<char*>(text.c_str())),
                             static_cast<DWORD>(text.size() + 1), 0, item, CF_TEXT, 0);
}

HDDEDATA Ack(bool processed) { return reinterpret_cast<HDDEDATA>(processed ? DDE_FACK : DDE_FNOTPROCESSED); }

HDDEDATA Serve(UINT type, HSZ hsz1, HSZ hsz2, HDDEDATA data) {
  switch (type) {
    case XTYP_CONNECT:
      // Service first, then topic.
      if (!NameIs(hsz2, LINK_SERVICE)) return reinterpret_cast<HDDEDATA>(FALSE);
      return reinterpret_cast<HDDEDATA>(NameIs(hsz1, LINK_TOPIC) ? TRUE : FALSE);
    case XTYP_REQUEST: {
      if (!NameIs(hsz1, LINK_TOPIC)) return nullptr;
      // The answer may name the tree's items; build it before another
      // transaction can change the name buffer.
      std::string answer = AnswerRequest(ReadName(hsz2));
      return MakeReply(answer, hsz2);
    }
    case XTYP_POKE: {
      if (!NameIs(hsz1, LINK_TOPIC)) return Ack(false);
      const char* text = ReadData(data);
      return Ack(CarryOutPoke(ReadName(hsz2), text, data));
    }
    case XTYP_EXECUTE: {
      if (!NameIs(hsz1, LINK_TOPIC)) return Ack(false);
      return Ack(CarryOutExecute(ReadData(data)));
    }
  }
  return nullptr;
}

// Whatever the transaction asks to show waits until it has been answered.
HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_DISCONNECT) {
    ForgetLinkConversation(conv);
    return nullptr;
  }
  NoteLinkConversation(conv);
  EnterLinkTransaction();
  HDDEDATA result = Serve(type, hsz1, hsz2, data);
  LeaveLinkTransaction();
  return result;
}

}  // namespace

int StartDdeService() {
  DWORD inst = 0;
  if (DdeInitializeA(&inst, DdeCallback, APPCLASS_STANDARD, 0) != DMLERR_NO_ERROR) {
    g_ddeInst = 0;
    SetStatusText("DDE初期化失敗");
    return -1;
  }
  g_ddeInst = inst;
  SetStatusText("DDE初期化成功");
  g_hszService = DdeCreateStringHandleA(g_ddeInst, LINK_SERVICE, CP_WINANSI);
  g_hszTopic = DdeCreateStringHandleA(g_ddeInst, LINK_TOPIC, CP_WINANSI);
  DdeNameService(g_ddeInst, g_hszService, nullptr, DNS_REGISTER);
  return 0;
}

int StopDdeService() {
  if (!g_ddeInst) return 0;
  if (DdeNameService(g_ddeInst, g_hszService, nullptr, DNS_UNREGISTER)) SetStatusText("ネームサービス解除成功");
  if (g_hszService) DdeFreeStringHandle(g_ddeInst, g_hszService);
  if (g_hszTopic) DdeFreeStringHandle(g_ddeInst, g_hszTopic);
  g_hszService = g_hszTopic = nullptr;
  if (DdeUninitialize(g_ddeInst)) SetStatusText("DDE無効化成功");
  g_ddeInst = 0;
  return 0;
}
