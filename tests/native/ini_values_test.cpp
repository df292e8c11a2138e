// The settings file's value forms, without the profile functions: numbers,
// a lead byte left at a cut, and quoting that survives the profile
// functions' trimming (modelled here as they behave: outer blanks dropped,
// then one pair of matching quotes).
#include "common/ini_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string AsProfileReadsIt(std::string v) {
  while (!v.empty() && Blank(v.front())) v.erase(0, 1);
  while (!v.empty() && Blank(v.back())) v.pop_back();
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

std::string Quoted(const std::string& text, size_t outSize) {
  std::vector<char> out(outSize + 1, 'X');  // one guard byte past the room
  const char* got = QuoteIniText(text.c_str(), out.data(), outSize);
  EXPECT_EQ(got, out.data());
  EXPECT_EQ(out[outSize], 'X') << "wrote past the room: " << text;
  return outSize ? std::string(out.data()) : std::string();
}

}  // namespace

TEST(IniValues, NumbersReadDecimalOrHexWithTheirDefault) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12", 12},          {"  7", 7},     {"\t-14", -14},   {"+3", 3},         {"0x1F", 31},
      {"0XfF", 255},       {"-0x10", -16}, {"12abc", 12},    {"abc", 0},        {"0x", 0},
      {"0xg", 0},          {"-", 0},       {"4294967297", 1}, {"0xFFFFFFFF", -1}, {"", 99},
      {"   ", 99},         {"2147483648", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIniNumber(c.text, 99), c.value) << c.text;
  EXPECT_EQ(ParseIniNumber(nullptr, 5), 5);
}

TEST(IniValues, LeadByteLeftAloneAtTheEndIsCut) {
  struct Case {
    std::string text, kept;
  } cases[] = {
      {"abc", "abc"},
      {"ab\x82", "ab"},              // a lead byte alone
      {"\x82\xa0", "\x82\xa0"},      // one whole double-byte character
      {"\x82\xa0\x82", "\x82\xa0"},
      {"\x95\x5c", "\x95\x5c"},      // a trail byte that is a backslash
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string buf = c.text;
    TrimTrailingLeadByte(&buf[0]);
    EXPECT_EQ(std::string(buf.c_str()), c.kept);
  }
}

TEST(IniValues, QuotedTextsComeBackAsTheyWere) {
  const char* texts[] = {"", "a", "//", " lead", "trail ", "\tboth\t", "\"q\"", "'q'", "\"", "'a\"", " \"",
                         "\"\"", "in side", "\x81\x40\x81\x40"};
  for (const char* t : texts) {
    const std::string text = t;
    EXPECT_EQ(AsProfileReadsIt(Quoted(text, text.size() + 3)), text) << "[" << text << "]";
  }
  EXPECT_EQ(Quoted("plain", 16), "plain") << "nothing to protect: no quotes";
  EXPECT_EQ(Quoted(" x", 16), "\" x\"");
}

TEST(IniValues, QuotingStaysInsideItsRoom) {
  for (size_t room = 0; room < 8; ++room) {
    const std::string got = Quoted(" spaced text ", room);
    EXPECT_LT(got.size(), room == 0 ? 1 : room);
  }
}
