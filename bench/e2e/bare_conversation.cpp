// The floor of a bridge run: a program that starts, opens one DDEML
// conversation with the bare server (bare_pair.h), makes a dozen
// synchronous transactions (two requests, ten pokes), closes it and ends.
// The exit code is the number of transactions that were answered.
#include <windows.h>
#include <dde.h>
#include <ddeml.h>

#include "bench/e2e/bare_pair.h"

namespace {

HDDEDATA CALLBACK NoCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Under Wine an answered request is followed by a stray acknowledgement that
// fails the next transaction unless it has been taken in: as any correct
// client, this one waits for it (it comes within a millisecond).
void TakeLateAcknowledgement() {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 100) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&msg);
      if (msg.message == WM_DDE_ACK) {
        Pump();
        return;
      }
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  DWORD inst = 0;
  if (DdeInitializeA(&inst, NoCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 0;
  HSZ service = DdeCreateStringHandleA(inst, BARE_SERVICE, CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(inst, BARE_TOPIC, CP_WINANSI);
  HSZ item = DdeCreateStringHandleA(inst, "__Headline__", CP_WINANSI);
  int answered = 0;
  HCONV conv = DdeConnect(inst, service, topic, nullptr);
  if (conv) {
    for (int i = 0; i < 12; ++i) {
      Pump();
      if (i < 2) {
        HDDEDATA data = DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 10000, nullptr);
        if (data) {
          ++answered;
          DdeFreeDataHandle(data);
        }
        TakeLateAcknowledgement();
      } else {
        DWORD status = 0;
        char text[] = "//.headline";
        if (DdeClientTransaction(reinterpret_cast<LPBYTE>(text), sizeof text, conv, item, CF_TEXT, XTYP_POKE, 10000,
                                 &status) &&
            (status & DDE_FACK))
          ++answered;
      }
    }
    DdeDisconnect(conv);
  }
  DdeFreeStringHandle(inst, item);
  DdeFreeStringHandle(inst, topic);
  DdeFreeStringHandle(inst, service);
  DdeUninitialize(inst);
  return answered;
}
