/*
 * Checks how headlines are packed into one text of records, each closed by a line feed, and how
 * that text is read back and split. Records packs lines with AppendBulkRecord and ReadBack takes
 * them out with NextBulkRecord, so a round trip shows what survives the cut at LINK_TEXT_KEEP
 * bytes. The chunk test runs BulkChunkEnd over such a text under several limits and joins the
 * pieces again.
 */
#include "common/headline_bulk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

std::string Records(const std::vector<std::string>& lines) {
  // Room for the longest record a line can make, LINK_TEXT_KEEP bytes and its end, so no append
  // here may fail.
  std::string out(lines.size() * (LINK_TEXT_KEEP + 1), '\0');
  size_t used = 0;
  for (const std::string& l : lines) EXPECT_TRUE(AppendBulkRecord(&out[0], out.size(), &used, l.data(), l.size()));
  out.resize(used);
  return out;
}

// What the viewer inserts, record by record.
std::vector<std::string> ReadBack(const std::string& text) {
  std::vector<std::string> out;
  // pos carries the reader's place from call to call and starts at 0; start and keep describe the
  // record just read.
  size_t pos = 0, start = 0, keep = 0;
  while (NextBulkRecord(text.data(), text.size(), &pos, &start, &keep)) out.push_back(text.substr(start, keep));
  return out;
}

TEST(HeadlineBulk, RecordsCarryTheHeadlinesCutAsOnePokeIs) {
  const std::string longAscii = "//." + std::string(300, 'a');
  // 126 double-byte characters after "//..": the 255th byte is a lead byte.
  std::string longSjis = "//..";
  for (int i = 0; i < 126; ++i) longSjis += "\x82\xa0";
  const std::vector<std::string> lines = {"//.A", "//..見出し", longAscii, longSjis, "//...C"};
  const std::string records = Records(lines);
  const std::vector<std::string> back = ReadBack(records);
  ASSERT_EQ(back.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t cut = CharacterPrefix(lines[i].data(), lines[i].size(), LINK_TEXT_KEEP);
    EXPECT_EQ(back[i], lines[i].substr(0, cut)) << i;
  }
  EXPECT_EQ(back[2].size(), LINK_TEXT_KEEP);
  // The 4 marker bytes and 125 whole characters make 254; the 126th would need bytes 255 and 256.
  EXPECT_EQ(back[3].size(), 254u) << "cut before the lone lead byte";
  EXPECT_EQ(records.back(), LINK_BULK_RECORD_END);
}

TEST(HeadlineBulk, AppendRefusesWhatDoesNotFit) {
  char buf[8];
  size_t used = 0;
  EXPECT_TRUE(AppendBulkRecord(buf, sizeof buf, &used, "//.ab", 5));
  EXPECT_EQ(used, 6u);
  // Two bytes are left and this record needs five, its end included.
  EXPECT_FALSE(AppendBulkRecord(buf, sizeof buf, &used, "//.c", 4));
  EXPECT_EQ(used, 6u) << "nothing appended";
  EXPECT_TRUE(AppendBulkRecord(buf, sizeof buf, &used, "x", 1));
  EXPECT_EQ(std::string(buf, used), "//.ab\nx\n");
  EXPECT_FALSE(AppendBulkRecord(buf, sizeof buf, &used, "", 0));
  // A fill count already past the 8 bytes must be refused; unsigned 8 - 9 would wrap to a huge
  // room.
  size_t wrong = 9;
  EXPECT_FALSE(AppendBulkRecord(buf, sizeof buf, &wrong, "", 0));
}

TEST(HeadlineBulk, ViewerReadsRecordsAsThePokeBufferKeepsThem) {
  struct Case {
    std::string text;
    std::vector<std::string> records;
  };
  const std::string over(300, 'x');
  const Case cases[] = {
      {"", {}},                                   // the bare NUL: no headline
      {"\n", {""}},                               // one empty record
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},                       // a last record without its end
      {"a\n\nb\n", {"a", "", "b"}},
      {over + "\n" + "c\n", {over.substr(0, LINK_TEXT_KEEP), "c"}},  // byte cut of a record
      {"a\r\n", {"a\r"}},                         // only LF ends a record
  };
  for (const Case& c : cases) EXPECT_EQ(ReadBack(c.text), c.records) << c.text;
  size_t pos = 0, start = 0, keep = 0;
  EXPECT_FALSE(NextBulkRecord(nullptr, 3, &pos, &start, &keep));
}

TEST(HeadlineBulk, ChunksEndOnRecordEndsAndFitTheLimit) {
  std::vector<std::string> lines;
  for (int i = 0; i < 500; ++i) lines.push_back("//." + std::string(static_cast<size_t>(i % 40), 'a' + i % 26));
  const std::string records = Records(lines);
  for (size_t limit : {size_t{2}, size_t{64}, size_t{100}, size_t{1000}, records.size(), records.size() + 1}) {
    size_t from = 0;
    std::string joined;
    int chunks = 0;
    while (from < records.size()) {
      const size_t end = BulkChunkEnd(records.data(), records.size(), from, limit);
      // Stops the test here, since a chunk that did not advance would keep the loop running
      // forever.
      ASSERT_GT(end, from);
      const size_t recordLen = records.find('\n', from) + 1 - from;
      // A chunk leaves one byte of the limit free, so 64 allows 63 bytes of records. A record too
      // long for that goes alone, as each does at limit 2, the shortest here being 4 bytes.
      EXPECT_TRUE(end - from + 1 <= limit || end - from == recordLen) << "limit " << limit;
      EXPECT_EQ(records[end - 1], '\n') << "ends on a record end";
      joined.append(records, from, end - from);
      from = end;
      ++chunks;
    }
    EXPECT_EQ(joined, records) << "limit " << limit;
    if (limit > records.size()) {
      EXPECT_EQ(chunks, 1);
    }
  }
  EXPECT_EQ(BulkChunkEnd(records.data(), records.size(), records.size(), 100), records.size());
  EXPECT_EQ(BulkChunkEnd("ab", 2, 0, 2), 2u) << "a record without its end is taken whole";
}

}  // namespace
