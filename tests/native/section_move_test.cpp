// Section moves on small manuscripts, compared byte for byte afterwards: the
// new text, the span written and where the moved heading lands; the refused
// moves leave no edit. Then the request text the viewer hands the bridge.
#include "common/section_move.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/heading_classifier.h"
#include "common/section_outline.h"

namespace {

using Op = SectionMoveOp;
using R = SectionMoveResult;

// Six characters in the source, three 0x5C bytes at run time. The same byte can end a Shift_JIS
// character, which is why titles such as 表 appear in the cases below.
const char S[] = "\\\\\\";  // path separator

// The number of dots after the marker is a heading's rank: //.A has rank 1 and //...c rank 3.
HeadingSyntax DefaultRule() { return MakeHeadingSyntax("//", "."); }

// One move and its outcome. Headings are counted from 0 in text order, and index and path must
// both fit the text, or the move is refused as kNotFound. The target fields matter for the drops
// (kBefore, kAfter, kChild); the other operations leave them at 0 and empty. A refused case leaves
// the last two strings empty, as they are not compared then.
struct Case {
  const char* what;
  std::string text;
  Op op;
  uint32_t heading;
  std::string path;
  uint32_t target;
  std::string targetPath;
  R result;
  std::string after;      // the whole text afterwards (kMoved only)
  std::string movedLine;  // what the new text holds from the moved heading's line on (a prefix)
};

// Joins the titles from the top level down to a heading, with a single blank standing for an empty
// level. P({"//.A", " ", "//...c"}) thus names a rank 3 heading whose rank 2 parent has no line in
// the text. The flag, rather than a test for empty output, decides on the separator, so an empty
// first segment would still be followed by one.
std::string P(std::initializer_list<std::string> segments) {
  std::string out;
  bool first = true;
  for (const std::string& s : segments) {
    if (!first) out += S;
    out += s;
    first = false;
  }
  return out;
}

// Runs one case through ComputeSectionMove and ApplySectionMoveEdit. A failed ASSERT here returns
// from this helper only, so the caller's loop goes on to its next case; the case's name in each
// message tells which one failed.
void ExpectMove(const Case& c) {
  const HeadingSyntax rule = DefaultRule();
  SectionMoveRequest req;
  req.op = c.op;
  req.heading = c.heading;
  req.path = c.path;
  req.target = c.target;
  req.targetPath = c.targetPath;
  SectionMoveEdit edit;
  // The classifier is given the rule's address, so the rule is a named local that outlives the
  // call.
  const R got = ComputeSectionMove(c.text.data(), c.text.size(), MarkerClassifier(&rule), req, &edit);
  ASSERT_EQ(static_cast<int>(got), static_cast<int>(c.result)) << c.what;
  if (got != R::kMoved) {
    // A caller must be able to tell a refusal by the untouched edit as well: no replacement bytes
    // and a span of length 0.
    EXPECT_TRUE(edit.replacement.empty()) << c.what;
    EXPECT_EQ(edit.spanLength, 0u) << c.what;
    return;
  }
  const std::string after = ApplySectionMoveEdit(c.text.data(), c.text.size(), edit);
  EXPECT_EQ(after, c.after) << c.what;
  // This has to stop the helper, because string::compare throws when its start lies beyond the
  // end. A start equal to the size is still allowed.
  ASSERT_LE(edit.movedLineStart, after.size()) << c.what;
  EXPECT_EQ(after.compare(edit.movedLineStart, c.movedLine.size(), c.movedLine), 0)
      << c.what << ": moved heading at " << edit.movedLineStart << " in\n" << after;
  // The span holds every changed byte and nothing on either side of it.
  EXPECT_EQ(c.text.compare(0, edit.spanStart, after, 0, edit.spanStart), 0) << c.what;
  // The tail is measured back from each text's end, since promoting, demoting or adding a line
  // break changes the length and offsets from the front no longer agree. With 20 bytes and a span
  // of 8 bytes at 5, the last 7 bytes of both texts must match.
  const size_t tail = c.text.size() - edit.spanStart - edit.spanLength;
  EXPECT_EQ(c.text.compare(c.text.size() - tail, tail, after, after.size() - tail, tail), 0) << c.what;
}

// A swap exchanges whole sections, from the heading's line up to the next heading of the same or a
// higher level. In the first text heading 1 owns "//.B", "b" and the blank line, so all three go
// ahead of "//.A", while "pre", which belongs to no heading, stays in front.
TEST(SectionMove, SwapsWithSiblings) {
  const std::string three = "pre\n//.A\na\n//.B\nb\n\n//.C\nc\n";
  const std::string kids = "//.A\n//..a1\n1\n//..a2\n2\n//.B\nb\n";
  // The child has a heading after it, but "//.B" is one level higher and so is no sibling: moving
  // the child down is refused instead of carrying it out of its parent.
  const std::string only = "//.A\n//..x\nx\n//.B\n";
  const Case cases[] = {
      {"middle up", three, Op::kUp, 1, "//.B", 0, "", R::kMoved, "pre\n//.B\nb\n\n//.A\na\n//.C\nc\n", "//.B\nb\n\n//.A"},
      {"first down", three, Op::kDown, 0, "//.A", 0, "", R::kMoved, "pre\n//.B\nb\n\n//.A\na\n//.C\nc\n", "//.A\na\n//.C"},
      {"last up keeps its blank line", three, Op::kUp, 2, "//.C", 0, "", R::kMoved,
       "pre\n//.A\na\n//.C\nc\n//.B\nb\n\n", "//.C\nc\n//.B"},
      {"first up", three, Op::kUp, 0, "//.A", 0, "", R::kNoNeighbour, "", ""},
      {"last down", three, Op::kDown, 2, "//.C", 0, "", R::kNoNeighbour, "", ""},
      {"only child up", only, Op::kUp, 1, P({"//.A", "//..x"}), 0, "", R::kNoNeighbour, "", ""},
      {"only child down", only, Op::kDown, 1, P({"//.A", "//..x"}), 0, "", R::kNoNeighbour, "", ""},
      {"with children down", kids, Op::kDown, 0, "//.A", 0, "", R::kMoved,
       "//.B\nb\n//.A\n//..a1\n1\n//..a2\n2\n", "//.A\n//..a1"},
      {"child among children", kids, Op::kDown, 1, P({"//.A", "//..a1"}), 0, "", R::kMoved,
       "//.A\n//..a2\n2\n//..a1\n1\n//.B\nb\n", "//..a1\n1\n//.B"},
      {"a path that no longer fits the text", three, Op::kUp, 1, "//.X", 0, "", R::kNotFound, "", ""},
      {"an index past the headings", three, Op::kUp, 3, "//.C", 0, "", R::kNotFound, "", ""},
  };
  for (const Case& c : cases) ExpectMove(c);
}

// When a last line without a break moves forward, one must be added, or "b" and "//.A" would run
// together and the heading would no longer start its line. The added break copies the last one in
// the text: in the mixed case the breaks are CR LF, LF, CR, so "b" gets a CR. The text then ends
// with the break of the section now last.
TEST(SectionMove, LineEndsStayAndALastLineGetsABreakWhenItMovesAway) {
  const Case cases[] = {
      {"LF, no final break, up", "//.A\na\n//.B\nb", Op::kUp, 1, "//.B", 0, "", R::kMoved, "//.B\nb\n//.A\na\n", "//.B\nb\n//.A"},
      {"LF, no final break, down", "//.A\na\n//.B\nb", Op::kDown, 0, "//.A", 0, "", R::kMoved, "//.B\nb\n//.A\na\n", "//.A\na\n"},
      {"CRLF", "//.A\r\na\r\n//.B\r\nb", Op::kUp, 1, "//.B", 0, "", R::kMoved, "//.B\r\nb\r\n//.A\r\na\r\n", "//.B\r\n"},
      {"lone CR", "//.A\ra\r//.B\rb\r", Op::kDown, 0, "//.A", 0, "", R::kMoved, "//.B\rb\r//.A\ra\r", "//.A\ra\r"},
      {"mixed: each line keeps its own end; the added one is the last used", "//.A\r\na\n//.B\rb", Op::kUp, 1,
       "//.B", 0, "", R::kMoved, "//.B\rb\r//.A\r\na\n", "//.B\rb\r//.A\r\n"},
      {"a heading on the last line without a break", "//.A\na\n//.B", Op::kUp, 1, "//.B", 0, "", R::kMoved,
       "//.B\n//.A\na\n", "//.B\n//.A"},
      {"a text with no break at all but one heading", "x //.A", Op::kUp, 0, "//.A", 0, "", R::kNoNeighbour, "", ""},
  };
  for (const Case& c : cases) ExpectMove(c);
}

TEST(SectionMove, EmptyLevelsEqualTitlesAndShiftJis) {
  // "//...c" skips rank 2, so an empty level stands between it and "//.A". That level takes no
  // index: the headings are 0, 1 and 2. It is the previous sibling of "//..b", which therefore can
  // neither swap with it nor become its child, as there is no line to move or to hang under.
  const std::string dummy = "//.A\n//...c\nc\n//..b\nb\n";
  // Both "//..S" lines have the same title, at indexes 1 and 3. The parent's segment in the path
  // tells them apart, so index 3 with the path through "//.A" is refused.
  const std::string twins = "//.A\n//..S\nsa\n//.B\n//..S\nsb\n//..T\n";
  // 表 and ソ end in 0x5C: the separator search must not take them for one.
  const std::string sjis = "//.第一章 表\n本文ソ\n//..節\n//.第二章\n二\n";
  const Case cases[] = {
      {"past an empty level", dummy, Op::kUp, 2, P({"//.A", "//..b"}), 0, "", R::kEmptyLevel, "", ""},
      {"inside an empty level", dummy, Op::kDown, 1, P({"//.A", " ", "//...c"}), 0, "", R::kNoNeighbour, "", ""},
      {"promote out of an empty level", dummy, Op::kPromote, 1, P({"//.A", " ", "//...c"}), 0, "", R::kMoved,
       "//.A\n//..c\nc\n//..b\nb\n", "//..c\nc\n"},
      {"demote under an empty level", dummy, Op::kDemote, 2, P({"//.A", "//..b"}), 0, "", R::kEmptyLevel, "", ""},
      {"top-level empty level", "//..x\nx\n//.A\n", Op::kPromote, 0, P({" ", "//..x"}), 0, "", R::kMoved,
       "//.x\nx\n//.A\n", "//.x\nx\n//.A"},
      {"the second S, by its parent", twins, Op::kDown, 3, P({"//.B", "//..S"}), 0, "", R::kMoved,
       "//.A\n//..S\nsa\n//.B\n//..T\n//..S\nsb\n", "//..S\nsb\n"},
      {"the first S's path with the second's index", twins, Op::kDown, 3, P({"//.A", "//..S"}), 0, "", R::kNotFound,
       "", ""},
      {"equal titles under one parent, by index", "//.A\n//..S\n1\n//..S\n2\n", Op::kUp, 2, P({"//.A", "//..S"}), 0,
       "", R::kMoved, "//.A\n//..S\n2\n//..S\n1\n", "//..S\n2\n//..S\n1"},
      {"Shift_JIS titles", sjis, Op::kUp, 2, "//.第二章", 0, "", R::kMoved, "//.第二章\n二\n//.第一章 表\n本文ソ\n//..節\n",
       "//.第二章\n二"},
      {"Shift_JIS parent of a child", sjis, Op::kPromote, 1, P({"//.第一章 表", "//..節"}), 0, "", R::kMoved,
       "//.第一章 表\n本文ソ\n//.節\n//.第二章\n二\n", "//.節\n"},
  };
  for (const Case& c : cases) ExpectMove(c);
}

// Changing a rank adds or removes one dot on the heading and on each heading below it; the lines
// keep their places. Demoting makes the section a child of its previous sibling, so a first child
// has nowhere to go. Promoting "//..B" puts it level with "//.A", and the "//..C" after it becomes
// its child without being edited.
TEST(SectionMove, PromoteAndDemoteWithTheirSubtreesWithinTheRanks) {
  const std::string nineteen(19, '.');
  // The subtree of "//.B" already reaches rank 19, the deepest there is. Demoting it would need 20
  // dots on the last heading, so the whole move is refused, not just that heading's part.
  const std::string deep = "//.A\n//.B\n//.." + std::string("b\n//") + nineteen + "z\n";
  // Twenty dots are one more than the ranks go, so removing one would not give the rank the
  // outline expects. The refusal comes although the heading being promoted has only two dots
  // itself.
  const std::string tooLong = "//.A\n//..B\n//" + std::string(20, '.') + "x\n";
  const Case cases[] = {
      {"demote with its child", "//.A\n//.B\n//..b\nb\n", Op::kDemote, 1, "//.B", 0, "", R::kMoved,
       "//.A\n//..B\n//...b\nb\n", "//..B\n//...b"},
      {"promote with its child; the sibling after it follows", "//.A\n//..B\n//...b\n//..C\n", Op::kPromote, 1,
       P({"//.A", "//..B"}), 0, "", R::kMoved, "//.A\n//.B\n//..b\n//..C\n", "//.B\n//..b"},
      {"promote rank 1", "//.A\n", Op::kPromote, 0, "//.A", 0, "", R::kRankLimit, "", ""},
      {"demote past the deepest rank", deep, Op::kDemote, 1, "//.B", 0, "", R::kRankLimit, "", ""},
      {"demote the first child", "//.A\n//..B\n", Op::kDemote, 1, P({"//.A", "//..B"}), 0, "", R::kNoNeighbour, "",
       ""},
      {"a rank run longer than the viewer counts cannot be rewritten", tooLong, Op::kPromote, 1,
       P({"//.A", "//..B"}), 0, "", R::kRuleCannotRank, "", ""},
      {"a marker in the middle of a line", "x //.A\ntext //.B\n", Op::kDemote, 1, "//.B", 0, "", R::kMoved,
       "x //.A\ntext //..B\n", "text //..B"},
  };
  for (const Case& c : cases) ExpectMove(c);
}

// A section dropped before or after a target takes the target's rank, and one dropped as a child
// takes one rank more. Its subtree shifts with it.
TEST(SectionMove, DropsBeforeAfterAndAsChild) {
  // The headings are A, B, B1 and C at 0 to 3, and the text ends without a break. Dropping A as a
  // child of B puts it behind B1, the existing child, with two dots. Dropping C on B1, which it
  // already follows, changes only its dots, from one to three.
  const std::string t = "//.A\na\n//.B\nb\n//..B1\n//.C\nc";
  const Case cases[] = {
      {"before", t, Op::kBefore, 0, "//.A", 3, "//.C", R::kMoved, "//.B\nb\n//..B1\n//.A\na\n//.C\nc", "//.A\na\n//.C"},
      {"after, from the end without a break", t, Op::kAfter, 3, "//.C", 0, "//.A", R::kMoved,
       "//.A\na\n//.C\nc\n//.B\nb\n//..B1\n", "//.C\nc\n//.B"},
      {"after the last, which has no break", t, Op::kAfter, 0, "//.A", 3, "//.C", R::kMoved,
       "//.B\nb\n//..B1\n//.C\nc\n//.A\na\n", "//.A\na\n"},
      {"as child: the last one, one rank down", t, Op::kChild, 0, "//.A", 1, "//.B", R::kMoved,
       "//.B\nb\n//..B1\n//..A\na\n//.C\nc", "//..A\na\n//.C"},
      {"as child where it is already: only its rank", t, Op::kChild, 3, "//.C", 2, P({"//.B", "//..B1"}), R::kMoved,
       "//.A\na\n//.B\nb\n//..B1\n//...C\nc", "//...C\nc"},
      {"after its own parent", t, Op::kAfter, 2, P({"//.B", "//..B1"}), 1, "//.B", R::kMoved,
       "//.A\na\n//.B\nb\n//.B1\n//.C\nc", "//.B1\n//.C"},
      {"where it already is", t, Op::kBefore, 1, "//.B", 3, "//.C", R::kNoChange, "", ""},
      {"on itself", t, Op::kBefore, 1, "//.B", 1, "//.B", R::kIntoOwnSection, "", ""},
      {"into its own subtree", t, Op::kChild, 1, "//.B", 2, P({"//.B", "//..B1"}), R::kIntoOwnSection, "", ""},
      {"a target that is not there", t, Op::kAfter, 0, "//.A", 2, "//.C", R::kNotFound, "", ""},
      {"onto an empty level", "//.A\n//...x\n//.B\n", Op::kChild, 2, "//.B", 1, P({"//.A", " ", "//...x"}),
       R::kMoved, "//.A\n//...x\n//....B\n", "//....B"},
  };
  for (const Case& c : cases) ExpectMove(c);
}

// Checks the tree that the moves rely on: empty levels are nodes of their own, while headingNodes
// leads from a heading's index to its node.
TEST(SectionMove, OutlineMatchesTheViewersTree) {
  const HeadingSyntax rule = DefaultRule();
  const std::string text = "pre\n//...x\n//.A\n//...y\n//..b\n";
  SectionOutline o;
  BuildSectionOutline(text.data(), text.size(), MarkerClassifier(&rule), &o);
  // dummy(1) dummy(2) x(3) A(1) dummy(2) y(3) b(2)
  ASSERT_EQ(o.nodes.size(), 7u);
  // Only x, A, y and b have lines, so their indexes 0 to 3 lead to nodes 2, 3, 5 and 6; the other
  // three nodes are empty levels.
  ASSERT_EQ(o.headingNodes.size(), 4u);
  EXPECT_EQ(SectionPath(text.data(), o, o.headingNodes[0]), P({" ", " ", "//...x"}));
  EXPECT_EQ(SectionPath(text.data(), o, o.headingNodes[2]), P({"//.A", " ", "//...y"}));
  EXPECT_EQ(SectionPath(text.data(), o, o.headingNodes[3]), P({"//.A", "//..b"}));
  // An empty level spans its children and ends where the next heading of its rank or higher
  // starts.
  EXPECT_EQ(o.nodes[0].spanEnd, text.find("//.A"));
  // Node 4 is the empty level above y. Being linked as a sibling of b is what lets a move past it
  // be recognised and refused.
  EXPECT_EQ(o.nodes[static_cast<size_t>(o.headingNodes[3])].prevSibling, 4);
  // A headline longer than the viewer keeps is named by its kept part.
  const std::string longTitle = "//." + std::string(300, 'x') + "\n";
  BuildSectionOutline(longTitle.data(), longTitle.size(), MarkerClassifier(&rule), &o);
  // The headline has 303 bytes, of which the path keeps 255: the marker, the dot and 252 letters.
  // The outline object is reused, so building must also replace the seven earlier nodes for node 0
  // to be this heading.
  EXPECT_EQ(SectionPath(longTitle.data(), o, 0), longTitle.substr(0, 255));
}

// A request is an operation, an index and a path, one per line; a drop adds the target's index and
// path. An empty path is still a valid line, even as the last one.
TEST(SectionMoveRequestText, RoundTripsAndRefusesOtherTexts) {
  struct Req {
    Op op;
    uint32_t h;
    std::string path;
    uint32_t t;
    std::string tpath;
  };
  const Req reqs[] = {
      {Op::kUp, 0, "//.A", 0, ""},
      {Op::kDemote, 4294967295u, P({"//.A", " ", "//...表"}), 0, ""},
      {Op::kChild, 3, "//.A", 7, P({"//.B", "//..C"})},
      {Op::kBefore, 1, "", 2, ""},
  };
  for (const Req& r : reqs) {
    SectionMoveRequest in;
    in.op = r.op;
    in.heading = r.h;
    in.path = r.path;
    in.target = r.t;
    in.targetPath = r.tpath;
    const std::string text = ComposeSectionMoveRequest(in);
    SectionMoveRequest out;
    ASSERT_TRUE(ParseSectionMoveRequest(text.data(), text.size(), &out)) << text;
    EXPECT_EQ(out.op, r.op);
    EXPECT_EQ(out.heading, r.h);
    EXPECT_EQ(out.path, r.path);
    EXPECT_EQ(out.target, r.t);
    EXPECT_EQ(out.targetPath, r.tpath);
  }
  // The number of lines must fit the operation exactly, so "up" with a fourth line and "before"
  // with only four are both refused. Indexes are plain decimals: no sign, no leading zero, and
  // 4294967296 is one more than 32 bits hold.
  const char* bad[] = {
      "",          "up",           "up\n1",         "up\n1\n//.A\nmore", "sideways\n1\n//.A", "up\n-1\n//.A",
      "up\n01\n//.A", "up\n4294967296\n//.A", "up\nx\n//.A", "before\n1\n//.A", "before\n1\n//.A\n2",
      "child\n1\n//.A\n2\n//.B\n", "__NOTHING__",
  };
  for (const char* b : bad) {
    SectionMoveRequest out;
    EXPECT_FALSE(ParseSectionMoveRequest(b, strlen(b), &out)) << b;
  }
  SectionMoveRequest out;
  // A null text must be refused even when the length claims bytes to read.
  EXPECT_FALSE(ParseSectionMoveRequest(nullptr, 5, &out));
}

}  // namespace

namespace {

// Headings given as a list, as a rule that is no marker makes them: a
// chapter line "第二章" sent as the headline "//.第二章". Such a line moves
// with its section but keeps its rank; marker lines in the same list behave
// as the marker rule makes them.
TEST(SectionMoveByList, RuleHeadingsMoveButKeepTheirRank) {
  HeadingSyntax syntax = MakeHeadingSyntax("//", ".");
  const std::string text = "第一章\r\n本文\r\n//..節\r\n第二章\r\n二\r\n";
  // Each entry gives the line's byte offset, the headline as sent and its rank, in text order.
  // Only the middle headline stands in the text as it was sent; the chapter lines hold no marker
  // or dots that a change of rank could edit.
  HeadingList list = {
      {0, "//.第一章", 1},
      {text.find("//..節"), "//..節", 2},
      {text.find("第二章"), "//.第二章", 1},
  };
  // The rule points to the text, the list and the syntax, and the classifier is made from the
  // rule's address, so all of them have to live as long as the classifier is used.
  const ListHeadingRule rule{text.data(), &list, &syntax};
  const HeadingClassifier c = ListClassifier(&rule);
  SectionOutline o;
  BuildSectionOutline(text.data(), text.size(), c, &o);
  ASSERT_EQ(o.headingNodes.size(), 3u);
  EXPECT_EQ(SectionPath(text.data(), o, o.headingNodes[1]), P({"//.第一章", "//..節"}));

  struct Case {
    Op op;
    uint32_t heading;
    std::string path;
    R result;
    std::string after;
  };
  // Moving the second chapter up also carries "//..節" along with the first chapter. Promoting that
  // marker line works beside the rule headings, while demoting a chapter is refused because its
  // rank cannot be written.
  const Case cases[] = {
      {Op::kUp, 2, "//.第二章", R::kMoved, "第二章\r\n二\r\n第一章\r\n本文\r\n//..節\r\n"},
      {Op::kPromote, 1, P({"//.第一章", "//..節"}), R::kMoved, "第一章\r\n本文\r\n//.節\r\n第二章\r\n二\r\n"},
      {Op::kDemote, 2, "//.第二章", R::kRuleCannotRank, ""},
  };
  for (const Case& k : cases) {
    SectionMoveRequest req;
    req.op = k.op;
    req.heading = k.heading;
    req.path = k.path;
    SectionMoveEdit edit;
    // This ASSERT stands in the test body itself, so a wrong result ends the test, unlike the one
    // in ExpectMove.
    ASSERT_EQ(static_cast<int>(ComputeSectionMove(text.data(), text.size(), c, req, &edit)),
              static_cast<int>(k.result)) << k.path;
    if (k.result == R::kMoved) {
      EXPECT_EQ(ApplySectionMoveEdit(text.data(), text.size(), edit), k.after);
    }
  }

  // Marker headings alone: the transfer's own list classifies every line as
  // the marker rule does.
  const std::string marked = "x //.A\n//..B\n本文\n//...C\n";
  // The list is built from the text this time, so its offsets, headlines and ranks come from the
  // marker scan.
  const HeadingList own = BuildHeadingList(marked.data(), marked.size(), syntax);
  const ListHeadingRule ownRule{marked.data(), &own, &syntax};
  SectionOutline byList, byMarker;
  BuildSectionOutline(marked.data(), marked.size(), ListClassifier(&ownRule), &byList);
  BuildSectionOutline(marked.data(), marked.size(), MarkerClassifier(&syntax), &byMarker);
  // Equal sizes must be certain before the loop uses one index for both trees.
  ASSERT_EQ(byList.nodes.size(), byMarker.nodes.size());
  for (size_t i = 0; i < byList.nodes.size(); ++i) {
    // Here each node must agree on whether its dots can be edited; otherwise promoting or demoting
    // would depend on which classifier was used.
    EXPECT_EQ(byList.nodes[i].rankRewritable, byMarker.nodes[i].rankRewritable);
    EXPECT_EQ(byList.nodes[i].spanEnd, byMarker.nodes[i].spanEnd);
    EXPECT_EQ(SectionPath(marked.data(), byList, static_cast<int>(i)),
              SectionPath(marked.data(), byMarker, static_cast<int>(i)));
  }
}

}  // namespace
