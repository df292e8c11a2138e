// TeraPad version discovery: the program file behind a window, version
// strings over every translation, and the packed version.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bridge/terapad/get_version.h"
#include "common/text_rules.h"
#include "doubles/terapad/double_control.h"

namespace {

std::string InBin(const char* program) { return tpdouble::ProgramDir() + "\\" + program; }

TEST(VersionPacking, Table) {
  const struct {
    const char* text;
    uint32_t packed;
  } cases[] = {
      {"0.73.0.1", 4784129u},
      {"0.73", 4784128u},  // components 3 and 4 read as 0: below 0.73.0.1
      {"1.0.0.0", 16777216u},
      {"0.300", 44u << 16},  // only the low 8 bits of 300
      {"0.72", 0x00480000u},
      {"", 0u},
  };
  for (const auto& c : cases) EXPECT_EQ(PackVersion(c.text), c.packed) << c.text;
  // With the first component in the highest byte, a plain unsigned comparison orders versions:
  // 0x00480909 is below 0x00490001, although its last two components are larger.
  EXPECT_LT(PackVersion("0.72.9.9"), PackVersion("0.73.0.1"));
}

TEST(VersionReader, ReadsTheDoublesFileVersions) {
  const struct {
    const char* program;
    const char* version;
    uint32_t packed;
  } cases[] = {
      {tpdouble::kDouble073, "0.73.0.1", 4784129u},
      {tpdouble::kDouble072, "0.72", 0x00480000u},
  };
  for (const auto& c : cases) {
    // The path is a temporary string that dies at the end of this statement, so the reader cannot
    // rely on the pointer later.
    cls_GetVersion reader(InBin(c.program).c_str());
    const char* version = reader.GetString(3);
    // A null here ends the whole test, because the lines below read the string.
    ASSERT_NE(version, nullptr) << c.program;
    EXPECT_STREQ(version, c.version);
    EXPECT_EQ(PackVersion(version), c.packed);
    EXPECT_STREQ(reader.QueryString("FileVersion"), c.version);
  }
}

// The search runs per string, not per file: a name missing from the first translation is looked up
// in the second, while names found in the first keep its answer.
TEST(VersionReader, FirstTranslationThatAnswersWins) {
  cls_GetVersion reader(InBin("bridge_terapad_two_lang.exe").c_str());
  EXPECT_STREQ(reader.QueryString("CompanyName"), "first");
  EXPECT_STREQ(reader.GetString(3), "2.0");
  EXPECT_STREQ(reader.GetString(0), "from the second");  // "Comments" is only in the second
  EXPECT_EQ(reader.QueryString("NoSuchString"), nullptr);
  EXPECT_EQ(reader.QueryString(nullptr), nullptr);
  EXPECT_EQ(reader.GetString(-1), nullptr);
  EXPECT_EQ(reader.GetString(12), nullptr);
}

TEST(VersionReader, SetFileStartsAfresh) {
  cls_GetVersion reader(InBin(tpdouble::kDouble073).c_str());
  // Kept across the SetFile below, so the reader must not free or overwrite strings it has already
  // handed out.
  const char* first = reader.GetString(3);
  ASSERT_NE(first, nullptr);
  reader.SetFile(InBin(tpdouble::kDouble072).c_str());
  EXPECT_STREQ(reader.GetString(3), "0.72");
  EXPECT_STREQ(first, "0.73.0.1");  // earlier answers stay valid
  // If a file without a version left the previous data in place, this would still answer "0.72".
  reader.SetFile(InBin("bridge_terapad_dde_server.exe").c_str());  // no version resource
  EXPECT_EQ(reader.GetString(3), nullptr);
  reader.SetFile("C:\\no\\such\\TeraPad.exe");
  EXPECT_EQ(reader.GetString(3), nullptr);
  // A null path answers nothing, unlike the default constructor, which reads the running program.
  reader.SetFile(nullptr);
  EXPECT_EQ(reader.GetString(3), nullptr);
}

TEST(VersionReader, WithoutAFileReadsOwnProgram) {
  cls_GetVersion reader;
  // Must match the version resource built into this test program.
  EXPECT_STREQ(reader.GetString(3), "9.8.7.6");
}

TEST(ProcessImage, PathOfTheProcessBehindAWindow) {
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(tp.Start(tpdouble::kDouble072, "")) << tp.error();
  char path[262] = {};
  ASSERT_EQ(GetProcessImagePath(tp.mainWindow(), path, sizeof(path)), 1);
  // Windows paths ignore case, so the two sources may spell the same file differently.
  EXPECT_EQ(_stricmp(path, tp.programPath().c_str()), 0) << path;

  // A window of this process names this program.
  HWND own = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof(self));
  ASSERT_EQ(GetProcessImagePath(own, path, sizeof(path)), 1);
  EXPECT_EQ(_stricmp(path, self), 0) << path;
  DestroyWindow(own);
}

TEST(ProcessImage, InvalidWindowOrBufferFailsUntouched) {
  HWND gone = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  char buffer[16];
  // The fill makes any write visible in the final loop, even a lone terminating zero.
  memset(buffer, '#', sizeof(buffer));
  EXPECT_EQ(GetProcessImagePath(gone, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(GetProcessImagePath(nullptr, buffer, sizeof(buffer)), 0);
  // The desktop window is a valid handle, so here only the zero size, and below only the null
  // buffer, is the bad argument.
  EXPECT_EQ(GetProcessImagePath(GetDesktopWindow(), buffer, 0), 0);
  EXPECT_EQ(GetProcessImagePath(GetDesktopWindow(), nullptr, 16), 0);
  for (char c : buffer) ASSERT_EQ(c, '#');
}

}  // namespace
