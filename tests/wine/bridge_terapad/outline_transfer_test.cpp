// The outline transfer: headlines in bulk to a viewer that knows the bulk
// item, one "__Headline__" each to one built only to the link protocol, the
// same tree either way, and bounded pokes for a long outline.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/modes/modes.h"
#include "bridge/modes/outline_transfer.h"
#include "bridge/modes/section_lengths_send.h"
#include "bridge/terapad/dde_client.h"
#include "common/link_names.h"
#include "tests/wine/bridge_terapad/dde_fixture_server.h"
#include "tests/wine/bridge_terapad/fixture_process.h"
#include "tests/wine/support/test_support.h"

namespace {

HeadingSyntax DefaultSyntax() { return HeadingSyntax{"//", ".", false, "//.", {}}; }

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A manuscript with CR LF and LF, skipped ranks, equal titles, a heading
// after other text, a heading over 255 bytes cut in ASCII and one where a
// lead byte would stand at the 255th byte, and a last line without its end.
const std::string kDocument = "前書き\r\n//.第一部　旅立ち\r\n本文です。\n//..港にて\r\n//....跳んだ節\r\n"
                              "//.." + std::string(300, 'a') + "\r\n" +
                              "//.." + Repeat("あ", 126) + "\n" +
                              "//.同じ題\r\n//.同じ題\r\n地の文 //..行の途中\r\n//...最後";
// The headlines as the link protocol carries them, one poke each.
const std::vector<std::string> kHeadlines = {
    "//.第一部　旅立ち", "//..港にて", "//....跳んだ節", "//.." + std::string(251, 'a'),
    "//.." + Repeat("あ", 125), "//.同じ題", "//.同じ題", "//..行の途中", "//...最後"};

OutlineTransferResult Transfer(const char* service, const char* topic, const char* name, const char* id,
                               const std::string& text) {
  CDdeClient client(service, topic);
  EXPECT_EQ(client.Connect(), 1) << service;
  OutlineDocument document{name, id, text.c_str(), text.size()};
  const OutlineTransferResult result = TransferOutline(client, DefaultSyntax(), document);
  client.Disconnect();
  return result;
}

// Everything of the tree that a headline's insertion decides.
std::string TreeDetail(HWND tree) {
  std::string out;
  for (const auto& it : sktest::ReadRemoteTree(tree)) {
    out += std::string(static_cast<size_t>(it.depth) * 2, ' ') + it.text + " |" + std::to_string(it.image) + "|" +
           std::to_string(it.lParam) + (it.expanded ? "|open" : "") + (it.selected ? "|sel" : "") + "\n";
  }
  return out;
}

struct Poke {
  std::string item;
  std::string bytes;
  bool taken;
};

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The fixture's record: "<item>|<length>|<taken>|<hex>" lines.
std::vector<Poke> PokeLog(bool withBytes) {
  CDdeClient client(FIXTURE_SERVICE, FIXTURE_TOPIC);
  std::string log;
  EXPECT_EQ(client.Connect(), 1);
  EXPECT_EQ(client.Request(withBytes ? "pokelog" : "pokesizes", log), 1);
  std::vector<Poke> pokes;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(pos, end - pos);
    pos = end + 1;
    const size_t a = line.find('|'), b = line.find('|', a + 1), c = line.find('|', b + 1);
    Poke p{line.substr(0, a), std::string(), line.substr(b + 1, 1) == "1"};
    if (withBytes) {
      p.bytes = Unhex(line.substr(c + 1));
    } else {
      p.bytes.resize(std::stoul(line.substr(a + 1, b - a - 1)));
    }
    pokes.push_back(p);
  }
  return pokes;
}

std::vector<std::string> HeadlinesPoked(const std::vector<Poke>& pokes) {
  std::vector<std::string> out;
  for (const Poke& p : pokes)
    if (p.item == ITEM_HEADLINE) out.push_back(p.bytes.substr(0, p.bytes.size() - 1));
  return out;
}

TEST(OutlineTransfer, BulkGivesTheTreeAndWarningOfOnePokePerHeadline) {
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  sktest::DdeTestClient dde;
  ASSERT_TRUE(dde.ConnectViewer());
  auto perHeadline = [&](const char* name, const char* id, const std::vector<std::string>& lines) {
    ASSERT_TRUE(dde.PokeText(ITEM_FILENAME, name));
    ASSERT_TRUE(dde.PokeText(ITEM_HIDEHANDLE, id));
    ASSERT_TRUE(dde.PokeText(ITEM_RESETSTART, ""));
    for (const std::string& l : lines) ASSERT_TRUE(dde.PokeText(ITEM_HEADLINE, l));
    ASSERT_TRUE(dde.PokeText(ITEM_RESETEND, ""));
  };
  perHeadline("z.txt", "78", {"//.z"});
  perHeadline("a.txt", "77", kHeadlines);
  const std::string expectedTree = TreeDetail(viewer.tree());
  const std::string expectedStatus = sktest::ReadStatusText(viewer.status());
  EXPECT_NE(expectedStatus.find("警告"), std::string::npos) << expectedStatus;
  perHeadline("z.txt", "78", {"//.z"});
  ASSERT_EQ(sktest::ReadStatusText(viewer.status()), "") << "a clean rebuild clears the warning";
  dde.Disconnect();

  const OutlineTransferResult result = Transfer(LINK_SERVICE, LINK_TOPIC, "a.txt", "77", kDocument);
  EXPECT_NE(result.extensions, 0u);
  EXPECT_EQ(result.headlines, kHeadlines.size());
  EXPECT_EQ(TreeDetail(viewer.tree()), expectedTree);
  EXPECT_EQ(sktest::ReadStatusText(viewer.status()), expectedStatus);
  EXPECT_NE(expectedTree.find("a.txt(ID_77)"), std::string::npos) << expectedTree;
}

TEST(OutlineTransfer, ViewerWithoutTheBulkItemGetsOneHeadlinePokeEachAndTheSameTree) {
  FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const OutlineTransferResult result =
      Transfer(FIXTURE_SERVICE, FIXTURE_VIEWER_TOPIC, "a.txt", "77", kDocument);
  EXPECT_EQ(result.extensions, 0u);
  EXPECT_EQ(result.headlines, kHeadlines.size());

  const std::vector<Poke> pokes = PokeLog(true);
  ASSERT_EQ(pokes.size(), kHeadlines.size() + 4);
  const std::vector<std::string> order = {ITEM_FILENAME, ITEM_HIDEHANDLE, ITEM_RESETSTART};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(pokes[i].item, order[i]) << i;
  EXPECT_EQ(pokes.back().item, ITEM_RESETEND);
  EXPECT_EQ(HeadlinesPoked(pokes), kHeadlines);
  for (size_t i = 0; i < pokes.size(); ++i) {
    EXPECT_TRUE(pokes[i].taken) << i << " " << pokes[i].item << ": only items of the link protocol";
  }

  // The extensions request left nothing pending: the next conversation works at once.
  CDdeClient client(FIXTURE_SERVICE, FIXTURE_VIEWER_TOPIC);
  ASSERT_EQ(client.Connect(), 1);
  std::string out;
  EXPECT_EQ(client.Request("text", out), 1);
  EXPECT_EQ(out, "hello");

  // What that viewer was given builds the tree that the bulk builds.
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  sktest::DdeTestClient dde;
  ASSERT_TRUE(dde.ConnectViewer());
  for (const Poke& p : pokes) {
    if (p.taken) {
      ASSERT_TRUE(dde.Poke(p.item.c_str(), p.bytes.data(), static_cast<DWORD>(p.bytes.size())));
    }
  }
  dde.Disconnect();
  const std::string replayed = TreeDetail(viewer.tree());
  const std::string replayedStatus = sktest::ReadStatusText(viewer.status());
  EXPECT_NE(Transfer(LINK_SERVICE, LINK_TOPIC, "a.txt", "77", kDocument).extensions, 0u);
  EXPECT_EQ(TreeDetail(viewer.tree()), replayed);
  EXPECT_EQ(sktest::ReadStatusText(viewer.status()), replayedStatus);
}

TEST(OutlineTransfer, BulkItemGoesEvenWithoutHeadlinesToAViewerThatTakesIt) {
  FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  EXPECT_EQ(Transfer(FIXTURE_SERVICE, FIXTURE_VIEWER_TOPIC, "n.txt", "5", "本文だけ\r\n").extensions, 0u);
  EXPECT_NE(Transfer(FIXTURE_SERVICE, FIXTURE_TOPIC, "n.txt", "5", "本文だけ\r\n").extensions, 0u)
      << "a server that takes the item";
  const std::vector<Poke> pokes = PokeLog(true);
  // The viewer built only to the link protocol gets no bulk item; the server
  // that takes it also gets the file's section totals.
  ASSERT_EQ(pokes.size(), 10u);
  EXPECT_EQ(pokes[3].item, ITEM_RESETEND);
  EXPECT_EQ(pokes[7].item, ITEM_HEADLINEBULK);
  EXPECT_EQ(pokes[7].bytes, std::string(1, '\0')) << "the bare NUL";
  EXPECT_EQ(pokes[8].item, ITEM_SECTIONLENGTHS);
  EXPECT_EQ(pokes[8].bytes, std::string("T 0 4,1", 8));
  EXPECT_EQ(pokes[9].item, ITEM_RESETEND);
  for (const Poke& p : pokes) EXPECT_TRUE(p.taken) << p.item;

  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  EXPECT_NE(Transfer(LINK_SERVICE, LINK_TOPIC, "n.txt", "5", "本文だけ").extensions, 0u);
  EXPECT_EQ(sktest::FormatTree(sktest::ReadRemoteTree(viewer.tree())), "n.txt(ID_5)\n");
}

TEST(OutlineTransfer, LongOutlineGoesInBoundedPokes) {
  // 1,500 headlines of 251 bytes: about 377 KB of records.
  const int count = 1500;
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string title = "第" + std::to_string(i) + "節";
    text += (i % 3 ? "//.." : "//.") + title + std::string(251 - 4 - title.size() + (i % 3 ? 0 : 1), 'x') +
            (i % 2 ? "\r\n" : "\n") + "本文\r\n";
  }
  FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  EXPECT_NE(Transfer(FIXTURE_SERVICE, FIXTURE_TOPIC, "l.txt", "9", text).extensions, 0u);
  std::vector<size_t> bulkSizes;
  size_t bulkBytes = 0;
  for (const Poke& p : PokeLog(false)) {
    if (p.item != ITEM_HEADLINEBULK) continue;
    EXPECT_LE(p.bytes.size(), LINK_BULK_LIMIT);
    bulkSizes.push_back(p.bytes.size());
    bulkBytes += p.bytes.size() - 1;
  }
  EXPECT_EQ(bulkBytes, static_cast<size_t>(count) * 252) << "every record once";
  // 1,040 records of 252 bytes fill the first poke; the rest go in a second.
  ASSERT_EQ(bulkSizes.size(), 2u);
  EXPECT_EQ(bulkSizes[0], 1040u * 252 + 1);

  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  EXPECT_NE(Transfer(LINK_SERVICE, LINK_TOPIC, "l.txt", "9", text).extensions, 0u);
  const auto items = sktest::ReadRemoteTree(viewer.tree());
  ASSERT_EQ(items.size(), static_cast<size_t>(count) + 1);
  EXPECT_EQ(items[1].text.substr(0, 5), "第0節");
  EXPECT_EQ(items.back().text.substr(0, 8), "第1499節");
  EXPECT_EQ(items.back().depth, 2);
}

// Counted by hand: 序 (1 / 1) before the first heading; 一: あいう (3 / 1)
// and 二's body; 二: 25 x (25 / 2 rows) and an empty line (0 / 1); 三, the
// file's last: 末 (1 / 1). The file: 30 characters, 6 rows.
const std::string kLengthsDocument = "序\r\n//.一\r\nあいう\r\n//..二\r\n" + std::string(25, 'x') + "\r\n\r\n//.三\r\n末";

std::string ClipboardText() {
  std::string out;
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(nullptr)) return out;
  HANDLE h = GetClipboardData(CF_TEXT);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (p) {
    out.assign(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

TEST(OutlineTransfer, SectionLengthsFollowTheHeadlinesOnlyForAViewerThatTakesExtensions) {
  FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  EXPECT_EQ(Transfer(FIXTURE_SERVICE, FIXTURE_VIEWER_TOPIC, "s.txt", "5", kLengthsDocument).extensions, 0u);
  EXPECT_NE(Transfer(FIXTURE_SERVICE, FIXTURE_TOPIC, "s.txt", "5", kLengthsDocument).extensions, 0u);
  std::vector<std::string> items;
  const std::vector<Poke> pokes = PokeLog(true);
  for (const Poke& p : pokes) items.push_back(p.item);
  const std::vector<std::string> old = {ITEM_FILENAME, ITEM_HIDEHANDLE, ITEM_RESETSTART, ITEM_HEADLINE,
                                        ITEM_HEADLINE, ITEM_HEADLINE, ITEM_RESETEND};
  const std::vector<std::string> knowing = {ITEM_FILENAME, ITEM_HIDEHANDLE, ITEM_RESETSTART, ITEM_HEADLINEBULK,
                                            ITEM_SECTIONLENGTHS, ITEM_SECTIONLENGTHS, ITEM_RESETEND};
  std::vector<std::string> want = old;
  want.insert(want.end(), knowing.begin(), knowing.end());
  ASSERT_EQ(items, want) << "the viewer built only to the link protocol never sees the item";
  EXPECT_EQ(pokes[11].bytes, std::string("H 0 28,4 25,3 1,1", 18));
  EXPECT_EQ(pokes[12].bytes, std::string("T 3 30,6", 9));

  // The real viewer keeps them with its headings: its outline copy shows them.
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  EXPECT_NE(Transfer(LINK_SERVICE, LINK_TOPIC, "s.txt", "5", kLengthsDocument).extensions, 0u);
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  PostMessageA(viewer.mainWindow(), WM_COMMAND, 440, 0);
  std::string copied;
  EXPECT_TRUE(sktest::WaitUntil([&] { return !(copied = ClipboardText()).empty(); }, 5000));
  EXPECT_EQ(copied, "s.txt\t30字\t1枚\r\n一\t28字\t1枚\r\n　二\t25字\t1枚\r\n三\t1字\t1枚") << TreeDetail(viewer.tree());
}

// A viewer that names "counting" gets lengths counted as it asks (here 42
// squares a row, ruby kept as raw characters), in the counted form with the
// blank-free figure and the format; lengths sent again open with the file's
// ID. A viewer that does not name it never gets either. Counted by hand: 一
// holds ｜親《おや》 (6 raw characters) and 40 x, 46 characters on two
// 42-square rows; 二 holds 「　あ い」, 4 characters, 2 without blanks.
TEST(OutlineTransfer, CountedLengthsOnlyForAViewerThatNamesCounting) {
  FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const std::string text = "//.一\r\n｜親《おや》" + std::string(40, 'x') + "\r\n//.二\r\n　あ い\r\n";
  EXPECT_NE(Transfer(FIXTURE_SERVICE, FIXTURE_TOPIC, "c.txt", "5", text).extensions, 0u);
  OutlineTransferResult counted = Transfer(FIXTURE_SERVICE, FIXTURE_COUNTING_TOPIC, "c.txt", "5", text);
  EXPECT_TRUE(counted.lengthsSent);
  {
    CDdeClient plain(FIXTURE_SERVICE, FIXTURE_TOPIC);
    ASSERT_EQ(plain.Connect(), 1);
    EXPECT_FALSE(SendSectionLengthsAgain(plain, "5", counted.lengths)) << "not to a viewer without counting";
    plain.Disconnect();
    CDdeClient client(FIXTURE_SERVICE, FIXTURE_COUNTING_TOPIC);
    ASSERT_EQ(client.Connect(), 1);
    EXPECT_TRUE(SendSectionLengthsAgain(client, "5", counted.lengths));
    client.Disconnect();
  }
  std::vector<std::string> lengths;
  for (const Poke& p : PokeLog(true))
    if (p.item == ITEM_SECTIONLENGTHS) lengths.push_back(p.bytes.substr(0, p.bytes.find('\0')));
  const std::vector<std::string> want = {
      // raw characters on 20-square rows, as the first lengths were counted
      // for a viewer without counting: ruby left out, 41 characters, 3 rows
      "H 0 41,3 4,1", "T 2 45,4",
      "H 0 46,2,46 4,1,2", "T 2 50,3,48 42x34 0",
      "F 5", "H 0 46,2,46 4,1,2", "T 2 50,3,48 42x34 0"};
  EXPECT_EQ(lengths, want);
}

TEST(OutlineTransfer, SectionLengthsOfALongOutlineGoInBoundedPokes) {
  std::string text;
  for (int i = 0; i < 8000; ++i) text += "//." + std::to_string(i) + "\r\n" + std::string(static_cast<size_t>(i % 50), 'y') + "\r\n";
  FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  EXPECT_NE(Transfer(FIXTURE_SERVICE, FIXTURE_TOPIC, "l.txt", "9", text).extensions, 0u);
  std::vector<std::string> parts;
  for (const Poke& p : PokeLog(true)) {
    if (p.item != ITEM_SECTIONLENGTHS) continue;
    EXPECT_LE(p.bytes.size(), SECTION_LENGTHS_POKE_MAX + 1);
    parts.push_back(p.bytes.substr(0, p.bytes.size() - 1));
  }
  ASSERT_GT(parts.size(), 2u) << "more than one part of entries";
  // Every heading once, in order, then the totals.
  int next = 0;
  uint64_t characters = 0, rows = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string rest = parts[i];
    ASSERT_EQ(rest.compare(0, 2, "H "), 0);
    size_t pos = 2;
    ASSERT_EQ(std::stoi(rest.substr(pos)), next);
    pos = rest.find(' ', pos);
    while (pos != std::string::npos) {
      const int c = std::stoi(rest.substr(pos + 1));
      const int r = std::stoi(rest.substr(rest.find(',', pos) + 1));
      EXPECT_EQ(c, next % 50) << next;
      EXPECT_EQ(r, c == 0 ? 1 : (c + 19) / 20) << next;
      characters += static_cast<uint64_t>(c);
      rows += static_cast<uint64_t>(r);
      ++next;
      pos = rest.find(' ', pos + 1);
    }
  }
  EXPECT_EQ(next, 8000);
  EXPECT_EQ(parts.back(), "T 8000 " + std::to_string(characters) + "," + std::to_string(rows));
}

}  // namespace
