// Every edit of the pane's text goes through ReplaceRange, and every undo
// through UndoLastEdit: EM_UNDO and the user's Ctrl+Z take back the same
// steps, one per call, most recent first.
#include "doubles/terapad/editor_pane_state.h"

void ReplaceRange(HWND pane, PaneState& s, size_t start, size_t end, const std::string& bytes, bool record,
                  bool typing) {
  start = std::min(start, s.text.size());
  end = std::clamp(end, start, s.text.size());
  if (!record) {
    // An edit nobody can take back moves the text under every recorded step.
    s.undo.clear();
  } else if (typing && start == end && !s.undo.empty() && s.undo.back().typing &&
             s.undo.back().position + s.undo.back().inserted == start) {
    // A typed character right after the ones typed before joins their step,
    // so that one undo takes back what was typed in one go.
    s.undo.back().inserted += bytes.size();
  } else {
    UndoStep step;
    step.position = start;
    step.removed = s.text.substr(start, end - start);
    step.inserted = bytes.size();
    step.typing = typing;
    s.undo.push_back(std::move(step));
  }
  s.text.replace(start, end - start, bytes);
  IndexLines(s);
  const size_t caret = start + bytes.size();
  Select(pane, s, caret, caret);
}

bool UndoLastEdit(HWND pane, PaneState& s) {
  if (s.undo.empty()) return false;
  UndoStep step = std::move(s.undo.back());
  s.undo.pop_back();
  const size_t position = std::min(step.position, s.text.size());
  const size_t inserted = std::min(step.inserted, s.text.size() - position);
  s.text.replace(position, inserted, step.removed);
  IndexLines(s);
  // What came back is selected, as after the deletion it undoes.
  Select(pane, s, position, position + step.removed.size());
  return true;
}
