// The settings file: defaults, the keys written at shutdown, out-of-range
// values, colours, bounded texts, placement and files full of garbage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/text_rules.h"
#include "hikite/hikite.h"
#include "tests/wine/settings/settings_harness.h"
#include "tests/wine/support/test_support.h"
#include "common/ini_values.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"

namespace {

using skset::IniEntry;
using skset::IniValue;

// The tests put bytes in the settings file, start the viewer inside the test process, and compare
// g_settings, the window, the tree or the file written at close. Values arrive by two routes:
// start-up and LoadSettings take numbers and the rank text as they stand, while ApplySettings
// rereads the file and brings them into range. The viewer's state is global, so the fixture closes
// the window and deletes the file after a test. The help-text tests need no viewer and read a text
// file beside the test program. The last test runs the viewer as a separate process.
class SettingsFileTest : public skset::ViewerTest {};

// The # flag adds 0x except for zero, and nothing is padded: 0 gives "0", 1 gives "0x1" and
// 0x00FF00 gives "0xff00". The colour checks depend on the viewer writing this same form.
std::string Hex(unsigned v) {
  char buf[16];
  snprintf(buf, sizeof buf, "%#x", v);
  return buf;
}

// Section and key of every line a fresh file holds, in the order written.
const char* const kTableOrder[][2] = {
    {"ウィンドウ位置", "left"},  {"ウィンドウ位置", "top"},           {"ウィンドウ位置", "right"},
    {"ウィンドウ位置", "bottom"}, {"秀丸", "起動キー"},               {"見出し", "見出し文字列"},
    {"見出し", "ランク文字"},     {"ツリー", "展開する深さ"},         {"ツリー", "フォント名"},
    {"ツリー", "フォントの高さ"}, {"ツリー", "フォントキャラ"},       {"ツリー", "テキスト色"},
    {"ツリー", "背景色"},         {"ツリー", "線色"},                 {"ツリー", "再構築後も展開状態を保つ"},
    {"オプション", "秀丸をアクティブにするか"},
    {"オプション", "秀丸と連動するか"}, {"オプション", "最前面にするか"},
};

// フルパス is not in kTableOrder, so the exact count of 18 entries also shows that no editor path is
// written when none was read.
TEST_F(SettingsFileTest, NoFileGivesDefaultsAndShutdownWritesEveryKeyInOrder) {
  skset::DeleteIni();
  StartViewer();
  RECT r;
  GetWindowRect(g_hMainWnd, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_EQ(g_settings.startKey, 1);
  EXPECT_STREQ(g_settings.headingString, "//");
  EXPECT_STREQ(g_settings.rankChar, ".");
  EXPECT_EQ(g_settings.autoExpandDepth, 0);
  EXPECT_EQ(g_settings.textColor, 0x000000u);
  EXPECT_EQ(g_settings.backColor, 0xC0C0C0u);
  EXPECT_EQ(g_settings.lineColor, 0x808080u);
  EXPECT_EQ(SendMessageA(g_hTree, TVM_GETBKCOLOR, 0, 0), 0xC0C0C0);
  EXPECT_EQ(SendMessageA(g_hTree, TVM_GETLINECOLOR, 0, 0), 0x808080);
  EXPECT_EQ(g_settings.activateEditorAfterJump, 1);
  EXPECT_EQ(g_settings.linkWithEditor, 1);
  EXPECT_EQ(g_settings.topmost, 0);
  EXPECT_EQ(g_settings.keepExpansion, 0);
  EXPECT_FALSE(GetWindowLongA(g_hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // Taken while the tree exists, because the comparisons with the file come after CloseViewer.
  LOGFONTA font = skset::TreeFont();
  ASSERT_NE(font.lfFaceName[0], '\0') << "the tree reports no font";
  EXPECT_STREQ(g_settings.fontName, font.lfFaceName);
  CloseViewer();

  std::vector<IniEntry> entries = skset::ParseIni(skset::ReadIni());
  // This has to stop the test on a mismatch, since the loops below index kTableOrder and expected
  // by i.
  ASSERT_EQ(entries.size(), sizeof kTableOrder / sizeof kTableOrder[0]) << skset::ReadIni();
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].section, kTableOrder[i][0]) << "line " << i;
    EXPECT_EQ(entries[i].key, kTableOrder[i][1]) << "line " << i;
  }
  // The order follows kTableOrder. The two null entries are the font height and character set at
  // indexes 9 and 10; they depend on the font found at run time and are compared as numbers below
  // the loop.
  const char* const expected[] = {
      "0", "0", "150", "300", "1", "//", ".", "0", font.lfFaceName, nullptr, nullptr,
      "0", "0xc0c0c0", "0x808080", "0", "1", "1", "0"};
  for (size_t i = 0; i < entries.size(); ++i) {
    if (expected[i]) {
      EXPECT_EQ(entries[i].value, expected[i]) << entries[i].key;
    }
  }
  EXPECT_EQ(entries[9].value, std::to_string(font.lfHeight));
  EXPECT_EQ(entries[10].value, std::to_string(font.lfCharSet));
}

// Start-up accepts 15 as start key, ".." as rank text and 25 as depth. The limits that
// ApplySettings enforces are 1 to 12, a single byte and 0 to 19.
TEST_F(SettingsFileTest, OutOfRangeValuesStayUntilApplySettingsCorrectsThem) {
  skset::WriteIni(
      "[ウィンドウ位置]\r\nleft=20\r\ntop=30\r\nright=260\r\nbottom=430\r\n"
      "[秀丸]\r\n起動キー=15\r\n"
      "[見出し]\r\nランク文字=..\r\n"
      "[ツリー]\r\n展開する深さ=25\r\n"
      "[オプション]\r\n最前面にするか=1\r\n");
  StartViewer();
  RECT r;
  GetWindowRect(g_hMainWnd, &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right, 260);
  EXPECT_EQ(r.bottom, 430);
  EXPECT_EQ(g_settings.startKey, 15);
  EXPECT_STREQ(g_settings.rankChar, "..");
  EXPECT_EQ(g_settings.autoExpandDepth, 25);
  EXPECT_EQ(g_settings.topmost, 1);
  EXPECT_FALSE(GetWindowLongA(g_hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) << "start-up applies no topmost state";

  // Another program moves the window in the file, then the file is applied.
  WritePrivateProfileStringA("ウィンドウ位置", "left", "40", g_settingsPath);
  WritePrivateProfileStringA("ウィンドウ位置", "bottom", "500", g_settingsPath);
  // ApplySettings reads the file again, so the two edited edges join the two old ones: left 40
  // with right 260 gives a width of 220, and top 30 with bottom 500 gives a height of 470.
  ApplySettings();
  EXPECT_EQ(g_settings.startKey, 1);
  EXPECT_STREQ(g_settings.rankChar, ".");
  // A depth out of range becomes 1, which is not the default of 0 used when the key is missing.
  EXPECT_EQ(g_settings.autoExpandDepth, 1);
  EXPECT_TRUE(GetWindowLongA(g_hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  GetWindowRect(g_hMainWnd, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 260 - 40);
  EXPECT_EQ(r.bottom - r.top, 500 - 30);

  WritePrivateProfileStringA("オプション", "最前面にするか", "0", g_settingsPath);
  ApplySettings();
  EXPECT_FALSE(GetWindowLongA(g_hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// 12 and 19 are the highest values kept. The loop then tries the values just outside the range on
// both sides.
TEST_F(SettingsFileTest, InRangeEdgesSurviveApplySettings) {
  skset::WriteIni("[秀丸]\r\n起動キー=12\r\n[ツリー]\r\n展開する深さ=19\r\n[見出し]\r\nランク文字=#\r\n");
  StartViewer();
  ApplySettings();
  EXPECT_EQ(g_settings.startKey, 12);
  EXPECT_EQ(g_settings.autoExpandDepth, 19);
  EXPECT_STREQ(g_settings.rankChar, "#");
  // Start key 0, -1 and 13 all become 1. The depth differs: 0 is valid and stays, -1 becomes 1,
  // and in the third round 20 is written instead of 13, because 13 would be a valid depth.
  for (const char* bad : {"0", "-1", "13"}) {
    WritePrivateProfileStringA("秀丸", "起動キー", bad, g_settingsPath);
    WritePrivateProfileStringA("ツリー", "展開する深さ", bad[0] == '1' ? "20" : bad, g_settingsPath);
    // The rank text is tried empty in the first round and as one double-byte character, two bytes
    // long, in the others. Both fall back to ".".
    WritePrivateProfileStringA("見出し", "ランク文字", bad[0] == '0' ? "" : "あ", g_settingsPath);
    ApplySettings();
    EXPECT_EQ(g_settings.startKey, 1) << bad;
    EXPECT_EQ(g_settings.autoExpandDepth, bad[0] == '0' ? 0 : 1) << bad;
    EXPECT_STREQ(g_settings.rankChar, ".") << bad;
  }
}

// A COLORREF holds blue in its high byte and red in its low one, so 0xff0000 in the file is blue.
// The three lines also cover lower-case hex, decimal and an upper-case 0X prefix.
TEST_F(SettingsFileTest, ColoursReadAsBgrAndComeBackInTheirHexForm) {
  skset::WriteIni("[ツリー]\r\nテキスト色=0xff0000\r\n背景色=16777215\r\n線色=0X0000FF\r\n");
  StartViewer();
  EXPECT_EQ(g_settings.textColor, 0xFF0000u);  // blue
  EXPECT_EQ(g_settings.backColor, 0xFFFFFFu);  // decimal form of 0xffffff
  EXPECT_EQ(g_settings.lineColor, 0x0000FFu);  // red
  EXPECT_EQ(SendMessageA(g_hTree, TVM_GETTEXTCOLOR, 0, 0), 0xFF0000);
  EXPECT_EQ(SendMessageA(g_hTree, TVM_GETBKCOLOR, 0, 0), 0xFFFFFF);

  const COLORREF samples[] = {0x000000, 0x000001, 0x123456, 0x00FF00, 0xFFFFFF};
  for (COLORREF c : samples) {
    g_settings.textColor = c;
    // The complement gives the two keys different values in each round, so mixing them up would
    // show: 0x123456 is paired with 0xEDCBA9.
    g_settings.backColor = 0xFFFFFF - c;
    SaveSettings(g_hMainWnd);
    std::vector<IniEntry> e = skset::ParseIni(skset::ReadIni());
    EXPECT_EQ(IniValue(e, "ツリー", "テキスト色"), Hex(c));
    EXPECT_EQ(IniValue(e, "ツリー", "背景色"), Hex(0xFFFFFF - c));
    // Overwrites both colours with a value that is neither a sample nor a complement of one, so a
    // match after LoadSettings must have come from the file.
    g_settings.textColor = g_settings.backColor = 0x777777;
    RECT r;
    LoadSettings(&r);
    EXPECT_EQ(g_settings.textColor, c);
    EXPECT_EQ(g_settings.backColor, 0xFFFFFF - c);
  }
}

// The second argument of ParseIniNumber is returned for empty text only. Text without a leading
// number, such as "abc", "-" or "0x", gives 0, and digits count up to the first character that
// does not fit, so "12abc" gives 12. Overflow wraps to 32 bits: 4294967297 is 2^32 + 1 and gives
// 1.
TEST_F(SettingsFileTest, NumbersReadSignedDecimalAndHex) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12", 12}, {"  7", 7}, {"-14", -14}, {"+3", 3}, {"0x1F", 31}, {"0XfF", 255}, {"12abc", 12},
      {"abc", 0}, {"0x", 0}, {"-", 0}, {"4294967297", 1}, {"", 99},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIniNumber(c.text, 99), c.value) << c.text;

  skset::WriteIni("[ツリー]\r\nフォントの高さ=-16\r\nフォントキャラ=0x80\r\n展開する深さ=\r\n");
  StartViewer();
  RECT r;
  // Loaded once more after start-up, so that the checks see the file's own numbers whatever the
  // running window has put into g_settings.
  LoadSettings(&r);
  EXPECT_EQ(g_settings.fontHeight, -16);
  EXPECT_EQ(g_settings.fontCharset, 128);
  EXPECT_EQ(g_settings.autoExpandDepth, 0) << "a key set to nothing gives the default";
}

// Each stored text longer than its room is cut to that room, never past it,
// and never inside a double-byte character.
TEST_F(SettingsFileTest, OverLongTextsAreCutToTheirRoom) {
  // Each text is longer than its room, which is 255 bytes for the heading string, 9 for the rank
  // text and 254 for the font name and the editor path.
  std::string heading(400, 'h');
  std::string rank(40, 'r');
  std::string face = "a" + std::string();
  for (int i = 0; i < 200; ++i) face += "あ";  // 1 + 400 bytes: byte 254 would split one
  std::string path(600, 'p');
  skset::WriteIni("[見出し]\r\n見出し文字列=" + heading + "\r\nランク文字=" + rank + "\r\n[ツリー]\r\nフォント名=" +
                  face + "\r\n[秀丸]\r\nフルパス=" + path + "\r\n");
  StartViewer();
  RECT r;
  LoadSettings(&r);
  EXPECT_EQ(std::string(g_settings.headingString), heading.substr(0, 255));
  EXPECT_EQ(std::string(g_settings.rankChar), rank.substr(0, 9));
  // One byte plus 126 characters of two bytes makes 253. The next character would need bytes 254
  // and 255, one more than the room, so it is dropped whole.
  EXPECT_EQ(std::string(g_settings.fontName), face.substr(0, 253));
  EXPECT_LE(strlen(g_editorPath), 254u);

  // A double-byte character straddling the end of the heading string's room.
  std::string odd = "x";
  for (int i = 0; i < 150; ++i) odd += "字";
  WritePrivateProfileStringA("見出し", "見出し文字列", odd.c_str(), g_settingsPath);
  LoadSettings(&r);
  // Here the characters fit exactly: 1 + 127 * 2 = 255, so the last one must not be lost.
  EXPECT_EQ(std::string(g_settings.headingString), odd.substr(0, 255));

  odd = "xy";
  for (int i = 0; i < 150; ++i) odd += "字";
  WritePrivateProfileStringA("見出し", "見出し文字列", odd.c_str(), g_settingsPath);
  LoadSettings(&r);
  // With two leading bytes, 126 characters reach 254 and the next would end at 256, so one byte of
  // the room stays unused.
  EXPECT_EQ(std::string(g_settings.headingString), odd.substr(0, 254));
}

// The Windows profile functions drop outer blanks and one pair of enclosing quotes when they read
// a value. These texts therefore come back whole only if SaveSettings and LoadSettings protect
// them together. The empty text is included because it must stay empty and not turn into the
// default "//".
TEST_F(SettingsFileTest, TextsWithOuterBlanksOrQuotesComeBackUnchanged) {
  skset::DeleteIni();
  StartViewer();
  const char* const texts[] = {"  //  ", "\"q\"", "'a'", "・ ", "\"", "a\"b\"", ""};
  for (const char* t : texts) {
    CopyBounded(g_settings.headingString, sizeof g_settings.headingString, t);
    CopyBounded(g_settings.rankChar, sizeof g_settings.rankChar, " ");
    SaveSettings(g_hMainWnd);
    // Spoils both buffers, so that text left over from before the save cannot pass for text read
    // from the file.
    g_settings.headingString[0] = g_settings.rankChar[0] = 'X';
    RECT r;
    LoadSettings(&r);
    EXPECT_STREQ(g_settings.headingString, t);
    EXPECT_STREQ(g_settings.rankChar, " ");
  }
}

// GetWindowRect on a maximised or minimised window does not give its normal position, so the save
// has to take the restored rectangle from elsewhere. The four numbers must equal those the window
// started with.
TEST_F(SettingsFileTest, MaximisedOrMinimisedWindowStoresItsRestoredRectangle) {
  skset::WriteIni("[ウィンドウ位置]\r\nleft=30\r\ntop=40\r\nright=230\r\nbottom=440\r\n");
  StartViewer();
  for (int show : {SW_MAXIMIZE, SW_MINIMIZE}) {
    ShowWindow(g_hMainWnd, show);
    sktest::PumpMessages();
    SaveSettings(g_hMainWnd);
    std::vector<IniEntry> e = skset::ParseIni(skset::ReadIni());
    EXPECT_EQ(IniValue(e, "ウィンドウ位置", "left"), "30") << show;
    EXPECT_EQ(IniValue(e, "ウィンドウ位置", "top"), "40") << show;
    EXPECT_EQ(IniValue(e, "ウィンドウ位置", "right"), "230") << show;
    EXPECT_EQ(IniValue(e, "ウィンドウ位置", "bottom"), "440") << show;
    // Returns to the normal state, so that the minimise round does not start from a maximised
    // window.
    ShowWindow(g_hMainWnd, SW_RESTORE);
    sktest::PumpMessages();
  }
}

// The path must survive a full start and close, because the shutdown write would otherwise lose
// the user's editor location. The directory name also checks that double-byte text passes
// unharmed.
TEST_F(SettingsFileTest, EditorPathIsKeptWhenTheFileIsWritten) {
  skset::WriteIni("[秀丸]\r\nフルパス=C:\\秀丸\\Hidemaru.exe\r\n");
  StartViewer();
  EXPECT_STREQ(g_editorPath, "C:\\秀丸\\Hidemaru.exe");
  CloseViewer();
  EXPECT_EQ(IniValue(skset::ParseIni(skset::ReadIni()), "秀丸", "フルパス"), "C:\\秀丸\\Hidemaru.exe");
}

// Each case pairs the text in the file with the digit expected back. "7" and "-1" are read as 1
// and written as "1", while "x" has no number and counts as 0.
TEST_F(SettingsFileTest, KeepExpansionKeyReadsAnyNumberOtherThanZeroAsOn) {
  const char* const cases[][2] = {{"1", "1"}, {"0", "0"}, {"7", "1"}, {"", "0"}, {"x", "0"}, {"-1", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    skset::WriteIni(std::string("[ツリー]\r\n再構築後も展開状態を保つ=") + c[0] + "\r\n");
    // Each case needs its own start and close: the file is read at start-up and the normalised
    // digit is written at shutdown.
    StartViewer();
    EXPECT_EQ(g_settings.keepExpansion, c[1][0] - '0');
    CloseViewer();
    EXPECT_EQ(IniValue(skset::ParseIni(skset::ReadIni()), "ツリー", "再構築後も展開状態を保つ"), c[1]);
  }
}

// The key's first name, in files written before it was renamed, keeps the
// choice; the new name wins where both stand; the file keeps the new one only.
TEST_F(SettingsFileTest, KeepExpansionUnderItsFirstNameIsReadAndRewrittenUnderTheNewOne) {
  // In the second and third cases the two names disagree, once each way, so neither "old wins" nor
  // "any 1 wins" could pass.
  const struct {
    const char* ini;
    int want;
  } cases[] = {
      {"[ツリー]\r\n再構成後も展開状態を保つ=1\r\n", 1},
      {"[ツリー]\r\n再構成後も展開状態を保つ=1\r\n再構築後も展開状態を保つ=0\r\n", 0},
      {"[ツリー]\r\n再構成後も展開状態を保つ=0\r\n再構築後も展開状態を保つ=1\r\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    skset::WriteIni(c.ini);
    StartViewer();
    EXPECT_EQ(g_settings.keepExpansion, c.want);
    CloseViewer();
    const std::vector<IniEntry> entries = skset::ParseIni(skset::ReadIni());
    EXPECT_EQ(IniValue(entries, "ツリー", "再構築後も展開状態を保つ"), c.want ? "1" : "0");
    bool found = false;
    // IniValue returns empty text both for a missing key and for a key set to nothing, so the flag
    // is needed to prove that the old line is gone.
    IniValue(entries, "ツリー", "再構成後も展開状態を保つ", &found);
    EXPECT_FALSE(found) << skset::ReadIni();
  }
}

// The help text as users get it (Shift_JIS beside the programs).
std::string HelpText() {
  std::string text;
  HANDLE f = CreateFileA((sktest::ModuleDir() + "\\readmeSorakane.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  // A missing file gives empty text, which the callers report through their own assertions.
  if (f == INVALID_HANDLE_VALUE) return text;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
  CloseHandle(f);
  return text;
}

// The chapter that begins with the heading start, up to the next one.
std::string HelpChapter(const std::string& start) {
  const std::string text = HelpText();
  // The line break before the heading ties the match to the start of a line, so a mention of the
  // chapter inside a sentence is not taken for it. A missing chapter gives empty text.
  const size_t begin = text.find("\r\n" + start);
  if (begin == std::string::npos) return std::string();
  // Starting two bytes on steps over this chapter's own line break, which would otherwise match at
  // once. The last chapter has no follower and runs to the end of the text.
  const size_t end = text.find("\r\n■", begin + 2);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Chapter 11 names every key the viewer writes, under its section.
TEST(HelpText, ChapterOnTheFileNamesEveryKeyTheViewerWrites) {
  const std::string chapter = HelpChapter("■ 11.");
  ASSERT_FALSE(chapter.empty()) << "no chapter 11 in the help text";
  for (const auto& k : kTableOrder) {
    const size_t section = chapter.find(std::string("[") + k[0] + "]");
    ASSERT_NE(section, std::string::npos) << k[0];
    // A section's part ends at the next line that has four blanks and an opening bracket. A key
    // described under another section therefore does not count; if the manual's indent changes,
    // this pattern must change with it.
    const size_t next = chapter.find("\r\n    [", section + 1);
    const std::string part = chapter.substr(section, next == std::string::npos ? std::string::npos : next - section);
    EXPECT_NE(part.find(k[1]), std::string::npos) << "[" << k[0] << "] " << k[1];
  }
}

// The option is tried in both directions while the window stays open: start-up with 0 leaves the
// hook out, and ApplySettings has to install or remove it after each edit.
TEST_F(SettingsFileTest, HookFollowsTheOption) {
  skset::WriteIni("[オプション]\r\n秀丸と連動するか=0\r\n");
  StartViewer();
  EXPECT_EQ(IsHookInstalled(), 0);
  WritePrivateProfileStringA("オプション", "秀丸と連動するか", "1", g_settingsPath);
  ApplySettings();
  EXPECT_NE(IsHookInstalled(), 0);
  ApplySettings();  // asked first, so not installed twice
  EXPECT_NE(IsHookInstalled(), 0);
  WritePrivateProfileStringA("オプション", "秀丸と連動するか", "0", g_settingsPath);
  ApplySettings();
  EXPECT_EQ(IsHookInstalled(), 0);
}

// The file's character set 0 means that start-up makes no font from these keys. ApplySettings
// makes one with SHIFTJIS_CHARSET and stores what the font really has, so fontCharset changes from
// 0 as well.
TEST_F(SettingsFileTest, ApplySettingsMakesTheTreeFontAndReadsItBack) {
  skset::WriteIni("[ツリー]\r\nフォント名=IPAGothic\r\nフォントの高さ=-20\r\nフォントキャラ=0\r\n");
  StartViewer();
  LOGFONTA before = skset::TreeFont();
  EXPECT_NE(before.lfHeight, -20) << "no start-up font without a character set";
  ApplySettings();
  LOGFONTA now = skset::TreeFont();
  EXPECT_EQ(now.lfHeight, -20);
  EXPECT_EQ(now.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(now.lfWeight, FW_NORMAL);
  EXPECT_STREQ(now.lfFaceName, "IPAGothic");
  EXPECT_EQ(g_settings.fontHeight, -20);
  EXPECT_EQ(g_settings.fontCharset, SHIFTJIS_CHARSET);
  EXPECT_STREQ(g_settings.fontName, "IPAGothic");

  // Applied again, the earlier font goes and the tree keeps a live one.
  HFONT first = reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0));
  WritePrivateProfileStringA("ツリー", "フォントの高さ", "-12", g_settingsPath);
  ApplySettings();
  HFONT second = reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0));
  EXPECT_NE(first, second);
  LOGFONTA lf;
  // GetObjectA returns 0 for a handle that no longer exists. The old handle is queried after the
  // tree has its new font, since a control must not be left with a deleted one.
  EXPECT_EQ(GetObjectA(first, sizeof lf, &lf), 0) << "the replaced font was not deleted";
  EXPECT_EQ(skset::TreeFont().lfHeight, -12);

  // A face name too long for a font description is cut, not overrun.
  std::string longFace(200, 'F');
  WritePrivateProfileStringA("ツリー", "フォント名", longFace.c_str(), g_settingsPath);
  ApplySettings();
  // LF_FACESIZE is 32 with the terminator, so at most 31 of the 200 bytes remain.
  EXPECT_LT(strlen(g_settings.fontName), static_cast<size_t>(LF_FACESIZE));
}

// Files full of garbage: nothing crashes, ApplySettings brings every ranged
// value into its range, and a shutdown writes a readable file again.
TEST_F(SettingsFileTest, GarbageFilesNeverCrash) {
  // A fixed seed gives the same bytes in each run, so a failing file can be reproduced from its
  // index. The unsigned arithmetic wraps by definition, and the byte is taken from bits 16 to 23.
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0xFF;
  };
  // The fixed files cover a lone bracket or equals sign repeated past 64 KB, broken sections,
  // double-byte lead bytes with no second byte, a number too large for 32 bits, and zero bytes.
  // The last one gives its length explicitly, because the text would otherwise end at the first
  // zero byte.
  std::vector<std::string> files = {
      std::string(70000, '['),
      std::string(70000, '='),
      "[秀丸\r\n起動キー\r\n=\r\n[]\r\n=5\r\n[見出し]\r\nランク文字=\x81\r\n見出し文字列=\x81",
      "[ツリー]\r\nフォント名=" + std::string(5000, '\x82') + "\r\nフォントの高さ=99999999999999999999\r\n",
      std::string("[\0\0]\0=\0\r\n", 10),
  };
  for (int f = 0; f < 6; ++f) {
    std::string g;
    for (int i = 0; i < 20000; ++i) g += static_cast<char>(next());
    files.push_back(g);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    skset::WriteIni(files[i]);
    StartViewer();
    // Needed before the range checks, as start-up alone leaves values out of range.
    ApplySettings();
    EXPECT_GE(g_settings.startKey, 1);
    EXPECT_LE(g_settings.startKey, 12);
    EXPECT_EQ(strlen(g_settings.rankChar), 1u);
    EXPECT_GE(g_settings.autoExpandDepth, 0);
    EXPECT_LE(g_settings.autoExpandDepth, 19);
    EXPECT_LE(strlen(g_settings.headingString), 255u);
    EXPECT_LE(strlen(g_settings.fontName), 254u);
    CloseViewer();
    bool found = false;
    // This key is the last in the written order, so finding it shows that the shutdown write got
    // to its end.
    IniValue(skset::ParseIni(skset::ReadIni()), "オプション", "最前面にするか", &found);
    EXPECT_TRUE(found);
  }
}

// Chapter 4 announces every tool that it goes on to describe, and says
// where the live outline is late.
TEST(HelpText, ChapterOnTeraPadAnnouncesEveryToolAndTheLiveLimits) {
  const std::string chapter = HelpChapter("■ 4.");
  ASSERT_FALSE(chapter.empty());
  // Everything before this heading is the announcement, and the tools are described in numbered
  // lines of the same chapter.
  const size_t howTo = chapter.find("登録のしかた");
  ASSERT_NE(howTo, std::string::npos);
  const std::string announcement = chapter.substr(0, howTo);
  for (char n = '1'; n <= '9'; ++n) {
    const std::string label = std::string("\r\n  (") + n + ") ";
    // Numbers without a line of their own are skipped, so the chapter may describe fewer than nine
    // tools.
    if (chapter.find(label) == std::string::npos) continue;
    EXPECT_NE(announcement.find(std::string("(") + n + ")"), std::string::npos) << "tool (" << n << ")";
  }
  const size_t live = chapter.find("ライブ表示（");
  ASSERT_NE(live, std::string::npos);
  // Runs to the end of the chapter, so the two limits may stand anywhere after the live display is
  // introduced.
  const std::string liveText = chapter.substr(live);
  EXPECT_NE(liveText.find("同じ長さ"), std::string::npos) << "the same-length replacement";
  EXPECT_NE(liveText.find("最後の行"), std::string::npos) << "the Delete inside the last line";
}

// The help's own texts call the rebuild 再構築, as the viewer's command does;
// 再構成 stays only inside the viewer's fixed texts that the help quotes.
TEST(HelpText, RebuildIsCalledByOneWord) {
  const std::string text = HelpText();
  ASSERT_FALSE(text.empty());
  const char* const fixed[] = {"再構成中", "再構成対象", "再構成後階層指定で展開"};
  for (size_t at = text.find("再構成"); at != std::string::npos; at = text.find("再構成", at + 1)) {
    bool quoted = false;
    // Each fixed text begins with the searched word, so comparing from the match itself is enough.
    for (const char* f : fixed) quoted = quoted || text.compare(at, strlen(f), f) == 0;
    // On the first line rfind finds nothing, and npos + 1 wraps to 0, the start of the text.
    const size_t lineStart = text.rfind('\n', at) + 1;
    EXPECT_TRUE(quoted) << text.substr(lineStart, text.find('\r', at) - lineStart);
  }
}

// The real program with a garbage file: it starts, serves and ends normally.
TEST(SettingsProgramTest, ViewerRunsWithAGarbageFile) {
  std::string garbage;
  unsigned seed = 99;
  for (int i = 0; i < 30000; ++i) {
    seed = seed * 1103515245u + 12345u;
    garbage += static_cast<char>((seed >> 16) & 0xFF);
  }
  // The leading line break ends the last garbage line, so that the section header starts a line of
  // its own. Its keys add a font name far too long and a colour with no hex digit after 0x.
  garbage += "\r\n[ツリー]\r\nフォント名=" + std::string(3000, 'Z') + "\r\nテキスト色=0xzz\r\n";
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start(garbage, true)) << viewer.error();
  EXPECT_TRUE(viewer.running());
  // Stopped before the exit code is read, as a running process has none yet.
  EXPECT_TRUE(viewer.Stop());
  EXPECT_EQ(viewer.exitCode(), 0u);
}

}  // namespace
