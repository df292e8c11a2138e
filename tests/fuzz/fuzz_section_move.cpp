// Section moves on any text: the transfer's heading list gives the same
// outline as the marker rule; a move never joins or splits lines, never loses
// or invents a line, keeps the heading count and the text before the first
// heading, names the moved heading where it says, and a swap undone by the
// opposite swap gives the text back; any bytes read as a move request never
// crash the reader, and a composed request reads back the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/heading_classifier.h"
#include "common/heading_list.h"
#include "common/section_move.h"
#include "common/section_outline.h"

namespace {

std::vector<std::string> Lines(const std::string& t) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < t.size()) {
    size_t e = pos;
    while (e < t.size() && t[e] != '\r' && t[e] != '\n') ++e;
    lines.push_back(t.substr(pos, e - pos));
    if (e < t.size()) e += (t[e] == '\r' && e + 1 < t.size() && t[e + 1] == '\n') ? 2 : 1;
    pos = e;
  }
  return lines;
}

// Stops the run at the first broken property; the fuzzer keeps the input.
#define Check(ok)   \
  do {              \
    if (!(ok)) {    \
      fprintf(stderr, "failed at line %d\n", __LINE__); \
      abort();      \
    }               \
  } while (0)

// Heading lines lose their rank characters, so that lines compare as text.
std::vector<std::string> Bodies(const std::vector<std::string>& lines, const HeadingSyntax& rule, size_t* headings) {
  const HeadingClassifier c = MarkerClassifier(&rule);
  std::vector<std::string> out;
  *headings = 0;
  for (const std::string& l : lines) {
    LineHeading h;
    if (c.classify(c.ctx, l.data(), l.size(), &h)) {
      ++*headings;
      std::string s = l;
      s.erase(h.headlineStart + rule.headingString.size(), static_cast<size_t>(h.rank));
      out.push_back(s);
    } else {
      out.push_back(l);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  HeadingSyntax rule = MakeHeadingSyntax("#", ".");
  rule.lineStart = fdp.ConsumeBool();
  const int op = fdp.ConsumeIntegralInRange<int>(0, 6);
  const uint32_t heading = fdp.ConsumeIntegralInRange<uint32_t>(0, 40);
  const uint32_t target = fdp.ConsumeIntegralInRange<uint32_t>(0, 40);
  const bool truePaths = fdp.ConsumeBool();
  const std::string noise = fdp.ConsumeRandomLengthString(64);
  const std::string text = fdp.ConsumeRemainingBytesAsString();

  SectionMoveRequest parsed;
  ParseSectionMoveRequest(noise.data(), noise.size(), &parsed);
  ParseSectionMoveRequest(text.data(), text.size(), &parsed);

  const HeadingClassifier classifier = MarkerClassifier(&rule);
  SectionOutline o;
  BuildSectionOutline(text.data(), text.size(), classifier, &o);
  // The outline transfer's own heading list gives the same outline.
  {
    const HeadingList list = BuildHeadingList(text.data(), text.size(), rule);
    const ListHeadingRule listRule{text.data(), &list, &rule};
    SectionOutline byList;
    BuildSectionOutline(text.data(), text.size(), ListClassifier(&listRule), &byList);
    Check(byList.nodes.size() == o.nodes.size());
    for (size_t i = 0; i < o.nodes.size(); ++i) {
      Check(byList.nodes[i].spanEnd == o.nodes[i].spanEnd);
      Check(byList.nodes[i].rankRewritable == o.nodes[i].rankRewritable);
      Check(SectionPath(text.data(), byList, static_cast<int>(i)) == SectionPath(text.data(), o, static_cast<int>(i)));
    }
  }
  SectionMoveRequest req;
  req.op = static_cast<SectionMoveOp>(op);
  req.heading = heading;
  req.target = target;
  if (truePaths && heading < o.headingNodes.size()) req.path = SectionPath(text.data(), o, o.headingNodes[heading]);
  else req.path = noise;
  if (truePaths && target < o.headingNodes.size()) req.targetPath = SectionPath(text.data(), o, o.headingNodes[target]);
  else req.targetPath = noise;

  // A path with a line break cannot travel, and one with a NUL ends there, as
  // any link text does; every other request reads back as it was.
  const std::string stops("\r\n\0", 3);
  const bool travels = req.path.find_first_of(stops) == std::string::npos &&
                       req.targetPath.find_first_of(stops) == std::string::npos;
  const std::string composed = ComposeSectionMoveRequest(req);
  SectionMoveRequest back;
  const bool read = ParseSectionMoveRequest(composed.data(), composed.size(), &back);
  if (travels) {
    Check(read && back.op == req.op && back.heading == req.heading && back.path == req.path);
    const bool drop = req.op == SectionMoveOp::kBefore || req.op == SectionMoveOp::kAfter || req.op == SectionMoveOp::kChild;
    if (drop) Check(back.target == req.target && back.targetPath == req.targetPath);
  }

  SectionMoveEdit edit;
  const SectionMoveResult r = ComputeSectionMove(text.data(), text.size(), classifier, req, &edit);
  if (r != SectionMoveResult::kMoved) return 0;
  Check(edit.spanStart <= text.size() && edit.spanLength <= text.size() - edit.spanStart);
  const std::string after = ApplySectionMoveEdit(text.data(), text.size(), edit);

  const std::vector<std::string> before = Lines(text), now = Lines(after);
  Check(before.size() == now.size());
  size_t h0 = 0, h1 = 0;
  Check(Bodies(before, rule, &h0) == Bodies(now, rule, &h1));
  Check(h0 == h1);
  if (!o.headingNodes.empty()) {
    const size_t first = o.nodes[static_cast<size_t>(o.headingNodes[0])].lineStart;
    Check(after.compare(0, first, text, 0, first) == 0);
  }

  SectionOutline n;
  BuildSectionOutline(after.data(), after.size(), classifier, &n);
  int moved = -1;
  for (int i : n.headingNodes)
    if (n.nodes[static_cast<size_t>(i)].lineStart == edit.movedLineStart) moved = i;
  Check(moved >= 0);
  const SectionNode& was = o.nodes[static_cast<size_t>(o.headingNodes[heading])];
  const SectionNode& is = n.nodes[static_cast<size_t>(moved)];
  if (req.op == SectionMoveOp::kUp || req.op == SectionMoveOp::kDown) {
    Check(SectionPath(after.data(), n, moved) == req.path);
    // The opposite swap gives the text back, a line break added at the end aside.
    SectionMoveRequest undo = req;
    undo.op = req.op == SectionMoveOp::kUp ? SectionMoveOp::kDown : SectionMoveOp::kUp;
    undo.heading = static_cast<uint32_t>(is.heading);
    SectionMoveEdit back2;
    Check(ComputeSectionMove(after.data(), after.size(), classifier, undo, &back2) == SectionMoveResult::kMoved);
    const std::string again = ApplySectionMoveEdit(after.data(), after.size(), back2);
    const bool endsWithBreak = !text.empty() && (text.back() == '\r' || text.back() == '\n');
    if (endsWithBreak) Check(again == text);
  } else if (req.op == SectionMoveOp::kPromote) {
    Check(is.depth == was.depth - 1);
  } else if (req.op == SectionMoveOp::kDemote) {
    Check(is.depth == was.depth + 1);
  } else {
    const SectionNode& t = o.nodes[static_cast<size_t>(o.headingNodes[target])];
    Check(is.depth == (req.op == SectionMoveOp::kChild ? t.depth + 1 : t.depth));
  }
  return 0;
}
