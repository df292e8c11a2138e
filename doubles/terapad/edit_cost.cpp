/*
 * Places CostlyPaneProc in front of a pane's own window procedure to add cost, win events or both.
 * A message that asks for a position first pays for a text walk, then goes on to g_paneProc, and
 * the state before and after is compared to decide what to announce. The two flags and the one
 * saved procedure are shared by the whole process, so the panes wrapped here must have the same
 * original procedure.
 */
#include "doubles/terapad/edit_cost.h"

#include <string>

#include "doubles/terapad/double_protocol.h"
#include "doubles/terapad/editor_pane.h"

namespace {

WNDPROC g_paneProc = nullptr;
bool g_charge = false;
bool g_announce = false;
volatile int g_walkSink = 0;  // keeps the walk from being optimised away

// The queries a standard edit control answers by walking its text.
bool IsPositionQuery(UINT msg) {
  switch (msg) {
    case EM_GETSEL:
    case EM_LINEFROMCHAR:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_GETLINECOUNT:
    case WM_GETTEXTLENGTH:
      return true;
    default:
      return false;
  }
}

bool IsEdit(UINT msg) {
  switch (msg) {
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case WM_CLEAR:
    case EM_UNDO:
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_PASTE:
    case WM_CUT:
      return true;
    default:
      return false;
  }
}

// One walk over the text in the control's own units: what converting a
// position between its UTF-16 store and the caller's bytes costs.
void WalkText(const std::string& text) {
  if (text.empty()) return;
  g_walkSink = MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
}

LRESULT CALLBACK CostlyPaneProc(HWND pane, UINT msg, WPARAM wp, LPARAM lp) {
  const std::string* text = EditorPaneText(pane);
  if (g_charge && text && IsPositionQuery(msg)) WalkText(*text);
  if (!g_announce) return CallWindowProcA(g_paneProc, pane, msg, wp, lp);
  // EditorPaneQuery reads the state directly, so these looks raise no message count.
  const LRESULT selStart = EditorPaneQuery(pane, TPD_Q_SEL_START);
  const LRESULT selEnd = EditorPaneQuery(pane, TPD_Q_SEL_END);
  const size_t size = text ? text->size() : 0;
  const LRESULT answer = CallWindowProcA(g_paneProc, pane, msg, wp, lp);
  // The pane has deleted its state by now, so nothing is left to compare.
  if (msg == WM_NCDESTROY) return answer;
  text = EditorPaneText(pane);
  // The size test catches the Delete key, which comes as WM_KEYDOWN and is not in IsEdit.
  if (text && (IsEdit(msg) || text->size() != size))
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, pane, OBJID_CLIENT, CHILDID_SELF);
  if (EditorPaneQuery(pane, TPD_Q_SEL_START) != selStart || EditorPaneQuery(pane, TPD_Q_SEL_END) != selEnd)
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, pane, OBJID_CARET, CHILDID_SELF);
  return answer;
}

void Wrap(HWND pane) {
  WNDPROC previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CostlyPaneProc)));
  // A second wrap gets CostlyPaneProc itself back; saving that would make it call itself without
  // end.
  if (previous != CostlyPaneProc) g_paneProc = previous;
}

}  // namespace

void ChargeEditCost(HWND pane) {
  if (!pane) return;
  g_charge = true;
  Wrap(pane);
}

void AnnounceEdits(HWND pane) {
  if (!pane) return;
  g_announce = true;
  Wrap(pane);
}
