// A DDE client that opens a rebuild in the viewer, sends a few headlines and
// then ends without closing the transfer or the conversation.
#include <windows.h>
#include <ddeml.h>

#include <cstring>

namespace {

HDDEDATA CALLBACK Callback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

void Poke(DWORD inst, HCONV conv, const char* item, const char* text) {
  HSZ hsz = DdeCreateStringHandleA(inst, item, CP_WINANSI);
  DWORD result = 0;
  DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(text)), static_cast<DWORD>(strlen(text) + 1), conv,
                       hsz, CF_TEXT, XTYP_POKE, 10000, &result);
  DdeFreeStringHandle(inst, hsz);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  DWORD inst = 0;
  if (DdeInitializeA(&inst, Callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 2;
  HSZ service = DdeCreateStringHandleA(inst, "Sorakane.exe", CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(inst, "DazaRIR", CP_WINANSI);
  HCONV conv = DdeConnect(inst, service, topic, nullptr);
  if (!conv) return 3;
  Poke(inst, conv, "__FileName__", "dead.txt");
  Poke(inst, conv, "__HideHandle__", "4242");
  Poke(inst, conv, "__ReSetSTART__", "");
  Poke(inst, conv, "__Headline__", "//.before the end");
  Poke(inst, conv, "__Headline__", "//..half");
  // Dies here: no "__ReSetEND__", no disconnect, no uninitialise.
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}
