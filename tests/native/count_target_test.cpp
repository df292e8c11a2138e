// Targets: the settings value read back and garbage read as none, the key a
// file name becomes, what the dialog refuses and why, and the progress and
// excess texts against hand-worked figures.
#include "common/count_target.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CountTarget T(CountTarget::Unit unit, uint32_t amount) {
  CountTarget t;
  t.unit = unit;
  t.amount = amount;
  return t;
}

// Characters and rows are set independently, so a case can pick the figure it needs without a
// matching text. The blank-free count equals the characters, as in a text without spaces.
SectionLength Rows(uint32_t characters, uint32_t rows) {
  SectionLength l;
  l.characters = characters;
  l.blankless = characters;
  l.rows = rows;
  return l;
}

TEST(TargetValue, RoundTripsAndGarbageIsNoTarget) {
  // Both units are tried at their upper limit, where an off-by-one in the range check would show.
  for (const CountTarget& t : {T(CountTarget::SHEETS, 30), T(CountTarget::SHEETS, TARGET_MAX_SHEETS),
                               T(CountTarget::CHARACTERS, 1), T(CountTarget::CHARACTERS, TARGET_MAX_CHARACTERS)}) {
    const std::string v = TargetValueText(t);
    EXPECT_TRUE(ParseTargetValue(v.c_str()) == t) << v;
  }
  // The exact wording is fixed because the parser accepts no other: lower-case unit, one blank,
  // then plain digits without thousands separators.
  EXPECT_EQ(TargetValueText(T(CountTarget::SHEETS, 30)), "sheets 30");
  EXPECT_EQ(TargetValueText(T(CountTarget::CHARACTERS, 120000)), "characters 120000");
  EXPECT_EQ(TargetValueText(CountTarget()), "");
  for (const char* garbage : {"", "sheets", "sheets ", "sheets 0", "sheets -3", "sheets 100001", "sheets 30x",
                              "sheets  30", "Sheets 30", "30", "characters 40000001", "characters 99999999999999",
                              "枚 30", "sheets 3 0", "\x81"}) {
    // Comparing with a default CountTarget also catches a half-read value, such as a unit kept
    // from "sheets 0" although its amount was refused.
    EXPECT_TRUE(ParseTargetValue(garbage) == CountTarget()) << garbage;
  }
  EXPECT_TRUE(ParseTargetValue(nullptr) == CountTarget());
}

TEST(TargetKey, NamesThatTheSettingsFileWouldBreakAreEscaped) {
  struct Case {
    const char* name;
    const char* key;
  };
  // An equals sign is escaped anywhere, since it would end the key, and so is the percent sign,
  // which keeps escapes unambiguous. A semicolon or an opening bracket matters only as the first
  // character, and blanks only at either end.
  const Case cases[] = {
      {"原稿.txt", "原稿.txt"},
      {"a=b.txt", "a%3Db.txt"},
      {"100%.txt", "100%25.txt"},
      {";memo.txt", "%3Bmemo.txt"},
      {"[draft].txt", "%5Bdraft].txt"},
      {"a;b[c", "a;b[c"},
      {" lead", "%20lead"},
      {"trail ", "trail%20"},
      {"表=", "表%3D"},  // 表 ends in 0x5C: no byte of a character is touched
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetKeyOfName(c.name), c.key) << c.name;
}

TEST(TargetInput, RefusedWithAMessage) {
  struct Case {
    const char* typed;
    CountTarget::Unit unit;
    const char* message;  // "" when taken
    uint32_t amount;
  };
  // Outer blanks and thousands commas are dropped before reading. A negative number gets the "at
  // least 1" message, not the "digits" one. The twenty nines exceed 64 bits and must still be
  // reported as too large instead of wrapping round to a small amount.
  const Case cases[] = {
      {"30", CountTarget::SHEETS, "", 30},
      {" 350 ", CountTarget::SHEETS, "", 350},
      {"100,000", CountTarget::SHEETS, "", 100000},
      {"100000", CountTarget::SHEETS, "", 100000},
      {"0030", CountTarget::SHEETS, "", 30},
      {"120,000", CountTarget::CHARACTERS, "", 120000},
      {"40000000", CountTarget::CHARACTERS, "", 40000000},
      {"0", CountTarget::SHEETS, "目標は1以上にしてください。", 0},
      {"000", CountTarget::SHEETS, "目標は1以上にしてください。", 0},
      {"-5", CountTarget::SHEETS, "目標は1以上にしてください。", 0},
      {"-5", CountTarget::CHARACTERS, "目標は1以上にしてください。", 0},
      {"", CountTarget::SHEETS, "目標には数字を入れてください。", 0},
      {"abc", CountTarget::SHEETS, "目標には数字を入れてください。", 0},
      {"３０", CountTarget::SHEETS, "目標には数字を入れてください。", 0},
      {"30枚", CountTarget::SHEETS, "目標には数字を入れてください。", 0},
      {"1.5", CountTarget::SHEETS, "目標には数字を入れてください。", 0},
      {",30", CountTarget::SHEETS, "目標には数字を入れてください。", 0},
      {"100001", CountTarget::SHEETS, "目標は100,000枚までです。", 0},
      {"99999999999999999999", CountTarget::SHEETS, "目標は100,000枚までです。", 0},
      {"40000001", CountTarget::CHARACTERS, "目標は40,000,000字までです。", 0},
  };
  for (const Case& c : cases) {
    uint32_t amount = 0;
    EXPECT_EQ(CheckTargetInput(c.typed, c.unit, &amount), c.message) << c.typed;
    EXPECT_EQ(amount, c.amount) << c.typed;
  }
  // Starting from 7 shows that the amount is not written when the unit is NONE.
  uint32_t untouched = 7;
  EXPECT_EQ(CheckTargetInput("garbage", CountTarget::NONE, &untouched), "");  // no target needs no number
  EXPECT_EQ(untouched, 7u);
}

TEST(TargetProgress, ProgressAndExcess) {
  // The default rules put 20 rows on a sheet, so 570 rows make 28.5 sheets, which is 95% of 30.
  const CountRules r20;
  CountRules r4234;
  r4234.columns = 42;
  r4234.rows = 34;
  struct Case {
    SectionLength total;
    CountRules rules;
    CountTarget target;
    const char* progress;
    const char* excess;
  };
  // Sheets are rounded up to a tenth: 601 rows are 30.05 sheets and show as 30.1, with an excess
  // of 0.1 although the percentage still reads 100. Exactly 600 rows meet the target and give no
  // excess text. With 34 rows to a sheet, 340 rows make 10.0, and 10 of 12 shows as 83%.
  const Case cases[] = {
      {Rows(11000, 570), r20, T(CountTarget::SHEETS, 30), "28.5 / 30枚 (95%)", ""},
      {Rows(11000, 600), r20, T(CountTarget::SHEETS, 30), "30.0 / 30枚 (100%)", ""},
      {Rows(11000, 624), r20, T(CountTarget::SHEETS, 30), "31.2 / 30枚 (104%)", "超過 1.2枚"},
      {Rows(11000, 601), r20, T(CountTarget::SHEETS, 30), "30.1 / 30枚 (100%)", "超過 0.1枚"},  // rounded up
      {Rows(0, 0), r20, T(CountTarget::SHEETS, 350), "0.0 / 350枚 (0%)", ""},
      {Rows(0, 340), r4234, T(CountTarget::SHEETS, 12), "10.0 / 12枚 (83%)", ""},
      {Rows(12345, 1), r20, T(CountTarget::CHARACTERS, 100000), "12,345 / 100,000字 (12%)", ""},
      {Rows(100345, 1), r20, T(CountTarget::CHARACTERS, 100000), "100,345 / 100,000字 (100%)", "超過 345字"},
      {Rows(5, 5), r20, CountTarget(), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TargetProgressText(c.total, c.rules, c.target), c.progress);
    EXPECT_EQ(TargetExcessText(c.total, c.rules, c.target), c.excess);
  }
}

TEST(CountPart, HeadingFileAndTarget) {
  // Here sheets are rounded up to whole ones: 1,130 rows at 20 a sheet are 56.5, shown as 57.
  SectionLength l = Rows(22778, 1130);
  EXPECT_EQ(CountPartText("第三章", l, CountRules(), CountTarget()), "第三章　22,778字　57枚");
  CountRules r4234;
  r4234.columns = 42;
  r4234.rows = 34;
  // Rules other than the default put their columns and rows before the sheets. The row count is
  // used as given, not worked out again for 42 columns: 1,130 / 34 is 33.2, so 34 sheets.
  EXPECT_EQ(CountPartText("第三章", l, r4234, CountTarget()), "第三章　22,778字　42×34 34枚");
  // The same 624 rows appear as 32 whole sheets and as 31.2 in the progress, because the two parts
  // round differently.
  EXPECT_EQ(CountPartText("原稿.txt", Rows(11000, 624), CountRules(), T(CountTarget::SHEETS, 30)),
            "原稿.txt　11,000字　32枚　31.2 / 30枚 (104%)　超過 1.2枚");
  // An empty name keeps its separator, so the text starts with a full-width space, and zero rows
  // give 0 sheets, not 1.
  EXPECT_EQ(CountPartText("", Rows(0, 0), CountRules(), CountTarget()), "　0字　0枚");
}

}  // namespace
