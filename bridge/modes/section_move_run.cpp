// The move is found in the text as it is now and written with one replacing
// edit that TeraPad can undo (EM_SETSEL over the span, EM_REPLACESEL with
// undo allowed). The text is read again at once: any difference from what
// was computed is undone at once, and the user is told whether the text is as
// it was. Nothing is written unless the text is still the one that was read.
#include "bridge/modes/section_move_run.h"

#include <windows.h>

#include <string>

#include "bridge/modes/heading_rules_use.h"
#include "bridge/modes/messages.h"
#include "bridge/modes/modes.h"
#include "bridge/modes/outline_transfer.h"
#include "bridge/terapad/dde_client.h"
#include "bridge/terapad/terapad.h"
#include "common/heading_classifier.h"
#include "common/heading_list.h"
#include "common/link_extensions.h"
#include "common/link_names.h"
#include "common/section_move.h"
#include "common/section_outline.h"
#include "common/text_rules.h"

namespace {

const char MSG_NO_TERAPAD[] = "節を移動するTeraPadがありません";
const char MSG_NEEDS_073[] =
    "32,760バイトを超える文書の節の移動にはTeraPad 0.73以降が必要です。\n"
    "(この版のTeraPadからは文書に手を加えずに全文を読めません)\n本文は変わっていません。";
const char MSG_NOT_TAKEN[] =
    "このTeraPadは節の移動を受け付けませんでした。\n本文は変わっていません。";
const char MSG_UNDONE[] =
    "節を移動できませんでした(書き込んだ結果が計算と違いました)。\n"
    "書き込みは取り消しました。本文は移動の前のとおりです。";
const char MSG_PLEASE_CHECK[] =
    "節を移動できませんでした(書き込んだ結果が計算と違い、取り消しても元に戻りませんでした)。\n"
    "本文を確かめてください:TeraPadの「元に戻す」(Ctrl+Z)で移動の前に戻せます。";

const char NOTE_CHANGED[] = "注意：本文が読み取りの後に変わったため、節を移動しませんでした。";
const char NOTE_NOT_FOUND[] = "注意：移動する見出しが今の本文に見つからないため、節を移動しませんでした。";

const char* NoteOf(SectionMoveResult r) {
  switch (r) {
    case SectionMoveResult::kNoChange:
      return "注意：節はすでにその場所にあります。";
    case SectionMoveResult::kNoNeighbour:
      return "注意：その向きに同じ階層の節がないため、移動できません。";
    case SectionMoveResult::kEmptyLevel:
      return "注意：見出しのない階層(空見出し)を越えては移動できません。";
    case SectionMoveResult::kRankLimit:
      return "注意：これより上または下の階層には移せません。";
    case SectionMoveResult::kRuleCannotRank:
      return "注意：この見出しの書き方では階層を変えられません。";
    case SectionMoveResult::kIntoOwnSection:
      return "注意：節をそれ自身の中へは移動できません。";
    default:
      return NOTE_NOT_FOUND;
  }
}

struct Selection {
  DWORD start = 0, end = 0;
  bool operator==(const Selection& o) const { return start == o.start && end == o.end; }
};

Selection SelectionOf(HWND pane) {
  Selection s;
  SendMessageA(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&s.start), reinterpret_cast<LPARAM>(&s.end));
  return s;
}

void RestoreSelection(HWND pane, const Selection& s) {
  SendMessageA(pane, EM_SETSEL, static_cast<WPARAM>(s.start), static_cast<LPARAM>(s.end));
}

class CSectionMove {
 public:
  CSectionMove(cls_TeraPad& accessor, CDdeClient& client) : m_accessor(accessor), m_client(client) {}
  void Run(const SectionMoveRequest& request);

 private:
  cls_TeraPad& m_accessor;
  CDdeClient& m_client;
  HeadingSyntax m_syntax;

  // The outline of text sent as a live rebuild keeps what the user had
  // expanded and leaves a minimised viewer as it is; then the heading at
  // selectAt (TEXT_NPOS: none) is selected, and the note, if any, shown.
  void Rebuild(const std::string& text, size_t selectAt, const char* note);
  bool ReadNow(std::string& text) { return m_accessor.ReadTextUntouched(text, nullptr); }
};

void CSectionMove::Rebuild(const std::string& text, size_t selectAt, const char* note) {
  char fileName[260];
  DocumentFileName(m_accessor.DocumentPath(), fileName, sizeof fileName);
  const std::string fileId = FileIdText(m_accessor.MainWindow());
  OutlineDocument document{fileName, fileId.c_str(), text.c_str(), text.size()};
  const unsigned extensions = ViewerExtensions(m_client);
  if (extensions & EXT_LIVE) document.beforeNameItem = ITEM_LIVERESET;
  TransferOutline(m_client, m_syntax, document);
  if (selectAt != TEXT_NPOS) {
    const HeadingList list = SyntaxOutline(m_syntax, text.data(), text.size());
    const ListHeadingRule listRule{text.data(), &list, &m_syntax};
    const HeadingClassifier classifier = ListClassifier(&listRule);
    SectionOutline outline;
    BuildSectionOutline(text.data(), text.size(), classifier, &outline);
    for (int n : outline.headingNodes) {
      if (outline.nodes[static_cast<size_t>(n)].lineStart != selectAt) continue;
      const std::string path = SectionPath(text.data(), outline, n);
      m_client.Poke(extensions & EXT_LIVE ? ITEM_SELECTQUIET : ITEM_SELECTITEM, path.c_str());
      break;
    }
  }
  if (note) m_client.PokeExtension(ITEM_SECTIONMOVENOTE, note);
}

void CSectionMove::Run(const SectionMoveRequest& request) {
  HWND pane = m_accessor.EditorPane();
  const Selection before = SelectionOf(pane);
  std::string text;
  bool tooLong = false;
  if (!m_accessor.ReadTextUntouched(text, &tooLong)) {
    if (tooLong) {
      ShowBridgeMessage(MSG_NEEDS_073, CAPTION_ERROR);
      return;
    }
    // Changing under the read: nothing to move by.
    m_client.Connect();
    m_syntax = RequestHeadingSyntax(m_client);
    m_client.PokeExtension(ITEM_SECTIONMOVENOTE, NOTE_CHANGED);
    m_client.Disconnect();
    return;
  }

  m_client.Connect();
  m_syntax = RequestHeadingSyntax(m_client);
  AskHeadingRules(m_client, m_syntax);
  // The headings are those the outline transfer sends for this text, rule
  // headings included.
  const HeadingList list = SyntaxOutline(m_syntax, text.data(), text.size());
  const ListHeadingRule listRule{text.data(), &list, &m_syntax};
  const HeadingClassifier classifier = ListClassifier(&listRule);
  SectionMoveEdit edit;
  const SectionMoveResult result = ComputeSectionMove(text.data(), text.size(), classifier, request, &edit);
  if (result != SectionMoveResult::kMoved) {
    // The outline may not be the text's any more: it is made anew.
    if (result == SectionMoveResult::kNotFound) Rebuild(text, TEXT_NPOS, NOTE_NOT_FOUND);
    else m_client.PokeExtension(ITEM_SECTIONMOVENOTE, NoteOf(result));
    m_client.Disconnect();
    return;
  }

  // The writer may have typed since the read: the span would then name other
  // text. Same length and same selection, or nothing is written.
  const LRESULT length = SendMessageA(pane, WM_GETTEXTLENGTH, 0, 0);
  if (length < 0 || static_cast<size_t>(length) != text.size() || !(SelectionOf(pane) == before)) {
    std::string now;
    if (!ReadNow(now)) now = text;
    Rebuild(now, TEXT_NPOS, NOTE_CHANGED);
    m_client.Disconnect();
    return;
  }

  const std::string expected = ApplySectionMoveEdit(text.data(), text.size(), edit);
  SendMessageA(pane, EM_SETSEL, static_cast<WPARAM>(edit.spanStart),
               static_cast<LPARAM>(edit.spanStart + edit.spanLength));
  SendMessageA(pane, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(edit.replacement.c_str()));

  std::string after;
  const bool read = ReadNow(after);
  if (read && after == expected) {
    const LRESULT line = SendMessageA(pane, EM_LINEFROMCHAR, static_cast<WPARAM>(edit.movedLineStart), 0);
    m_accessor.GoToLine(static_cast<int>(line));
    Rebuild(after, edit.movedLineStart, nullptr);
    m_client.Disconnect();
    return;
  }
  m_client.Disconnect();
  if (read && after == text) {
    // The replace was not taken at all: there is nothing to undo, and the
    // selection goes back to where the writer had it.
    RestoreSelection(pane, before);
    ShowBridgeMessage(MSG_NOT_TAKEN, CAPTION_ERROR);
    return;
  }
  SendMessageA(pane, EM_UNDO, 0, 0);
  std::string undone;
  const bool back = ReadNow(undone) && undone == text;
  if (back) RestoreSelection(pane, before);
  ShowBridgeMessage(back ? MSG_UNDONE : MSG_PLEASE_CHECK, CAPTION_ERROR);
}

}  // namespace

std::string TakePendingSectionMove(CDdeClient& client, const std::string& fileId) {
  if (!(ViewerExtensions(client) & EXT_MOVES)) return std::string();
  std::string reply;
  const std::string item = std::string(ITEM_SECTIONMOVE) + fileId;
  if (!client.Request(item.c_str(), reply) || reply == REQ_NOTHING) return std::string();
  return reply;
}

void RunSectionMove(const std::string& requestText) {
  SectionMoveRequest request;
  if (!ParseSectionMoveRequest(requestText.data(), requestText.size(), &request)) return;
  cls_TeraPad accessor(g_teraPadWnd);
  if (!accessor.EditorPane()) {
    ShowBridgeMessage(MSG_NO_TERAPAD, CAPTION_ERROR);
    return;
  }
  CSectionMove move(accessor, ViewerClient());
  move.Run(request);
}
