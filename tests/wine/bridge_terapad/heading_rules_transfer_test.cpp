// The heading rules in the outline transfer, against the tests' own server:
// a viewer built only to the link protocol and one that takes other
// extensions but not the rules are never asked for them and get the marker
// headlines alone; with rules on, rule headlines go out as marker headlines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/modes/heading_rules_use.h"
#include "bridge/modes/modes.h"
#include "bridge/modes/outline_transfer.h"
#include "bridge/terapad/dde_client.h"
#include "common/link_names.h"
#include "tests/wine/bridge_terapad/dde_fixture_server.h"
#include "tests/wine/bridge_terapad/fixture_process.h"

namespace {

HeadingSyntax Markers() { return HeadingSyntax{"//", ".", false, "//.", {}}; }

// Rule-like lines of every kind beside two marker headings.
const std::string kDocument = "# 題\r\n第一章\r\n//.印一\r\n［＃大見出し］大［＃大見出し終わり］\r\n◆\r\n本文\r\n//..印二\r\n";

std::string Request(const char* topic, const char* item) {
  CDdeClient client(FIXTURE_SERVICE, topic);
  std::string out;
  if (client.Connect()) client.Request(item, out);
  return out;
}

struct Poke {
  std::string item;
  std::string bytes;
  bool taken;
};

std::vector<Poke> PokeLog() {
  std::vector<Poke> pokes;
  const std::string log = Request(FIXTURE_TOPIC, "pokelog");
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(pos, end - pos);
    const size_t a = line.find('|'), b = line.find('|', a + 1), c = line.find('|', b + 1);
    Poke p{line.substr(0, a), std::string(), line.substr(b + 1, c - b - 1) == "1"};
    const std::string hex = line.substr(c + 1);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) p.bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    pokes.push_back(p);
    pos = end + 1;
  }
  return pokes;
}

// Transfers the document after asking the rules as every action asks them.
HeadingSyntax TransferAsked(const char* topic, HeadingSyntax syntax) {
  CDdeClient client(FIXTURE_SERVICE, topic);
  EXPECT_EQ(client.Connect(), 1);
  AskHeadingRules(client, syntax);
  OutlineDocument document{"r.txt", "7", kDocument.c_str(), kDocument.size()};
  TransferOutline(client, syntax, document);
  client.Disconnect();
  return syntax;
}

TEST(HeadingRulesTransfer, ViewersThatDoNotNameTheRulesAreNeverAskedAndGetMarkersAlone) {
  FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;

  // Built only to the link protocol: one "__Headline__" per marker heading.
  HeadingSyntax syntax = TransferAsked(FIXTURE_VIEWER_TOPIC, Markers());
  EXPECT_FALSE(AnyHeadingRule(syntax.rules));
  std::vector<Poke> pokes = PokeLog();
  std::vector<std::string> items;
  for (const Poke& p : pokes) {
    items.push_back(p.item);
    EXPECT_TRUE(p.taken) << p.item << ": only items of the link protocol";
  }
  EXPECT_EQ(items, (std::vector<std::string>{ITEM_FILENAME, ITEM_HIDEHANDLE, ITEM_RESETSTART, ITEM_HEADLINE,
                                             ITEM_HEADLINE, ITEM_RESETEND}));
  EXPECT_EQ(pokes[3].bytes, std::string("//.印一", 7 + 1));
  EXPECT_EQ(pokes[4].bytes, std::string("//..印二", 8 + 1));

  // Takes other extensions but not the rules: the bulk carries the markers.
  syntax = TransferAsked(FIXTURE_TOPIC, Markers());
  EXPECT_FALSE(AnyHeadingRule(syntax.rules));
  pokes = PokeLog();
  ASSERT_GE(pokes.size(), 10u);
  EXPECT_EQ(pokes[9].item, ITEM_HEADLINEBULK);
  EXPECT_EQ(pokes[9].bytes, std::string("//.印一\n//..印二\n", 17 + 1));

  const std::string requests = Request(FIXTURE_TOPIC, "requestlog");
  EXPECT_EQ(requests.find(ITEM_HEADINGRULES), std::string::npos) << requests;
  EXPECT_NE(requests.find(ITEM_EXTENSIONS), std::string::npos) << requests;
}

TEST(HeadingRulesTransfer, RuleHeadingsGoOutAsMarkerHeadlinesWithTheirLengths) {
  FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  HeadingSyntax syntax = Markers();
  syntax.rules.markdown = syntax.rules.aozora = syntax.rules.chapters = true;
  syntax.rules.symbols = "◆";
  CDdeClient client(FIXTURE_SERVICE, FIXTURE_TOPIC);
  ASSERT_EQ(client.Connect(), 1);
  OutlineDocument document{"r.txt", "7", kDocument.c_str(), kDocument.size()};
  EXPECT_EQ(TransferOutline(client, syntax, document).headlines, 6u);
  client.Disconnect();

  const std::vector<Poke> pokes = PokeLog();
  ASSERT_EQ(pokes.size(), 7u);
  EXPECT_EQ(pokes[3].item, ITEM_HEADLINEBULK);
  // Symbols rank below the deepest other level present (1 here).
  EXPECT_EQ(pokes[3].bytes, std::string("//.題\n//.第一章\n//.印一\n//.大\n//..◆　本文\n//..印二\n") + '\0');
  EXPECT_EQ(pokes[4].item, ITEM_SECTIONLENGTHS);
  EXPECT_EQ(pokes[4].bytes, std::string("H 0 0,0 0,0 0,0 2,1 2,1 0,0") + '\0');
}

}  // namespace
