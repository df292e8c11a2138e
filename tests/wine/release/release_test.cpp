// The release zip opened as a Japanese Windows opens it, and the version
// resources of what is in it. The programs in the zip must be, byte for
// byte, the ones this build made (the test's program folder holds them).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/wine/support/test_support.h"

namespace {

// An empty result stands for a file that can't be opened, is 64 MiB (67108864 bytes) or larger, or
// reads short, and also for a file that is really empty. Callers therefore treat empty as failure.
// The size limit also keeps the length within the DWORD that ReadFile takes.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size;
  if (GetFileSizeEx(h, &size) && size.QuadPart < (64 << 20)) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty() && (!ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                           got != bytes.size())) {
      bytes.clear();
    }
  }
  CloseHandle(h);
  return bytes;
}

// Reads little-endian, so the bytes 50 4b 05 06 give 0x06054b50. A read running past the end
// yields 0, which matches no signature, so the parsers below can probe an offset and reject it by
// comparison. The casts to unsigned char stop bytes from 0x80 up from being sign-extended into the
// higher bits.
uint32_t U32(const std::string& b, size_t at) {
  if (at + 4 > b.size()) return 0;
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The CRC-32 that zip uses, computed bit by bit without a table. Empty data gives 0, and the text
// "123456789" gives 0xCBF43926.
uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    // The subtraction turns the low bit into a mask: all ones when it is 1, so the polynomial is
    // applied, and zero when it is 0, so only the shift remains.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

struct Member {
  std::string name;  // bytes as stored
  uint16_t flags = 0;
  uint16_t method = 0;
  std::string data;
  bool crcOk = false;
  bool localMatches = false;  // the local header names the same member
};

// The members through the central directory, each read at its local header.
::testing::AssertionResult ReadZip(const std::string& zip, std::vector<Member>* members) {
  if (zip.size() < 22) return ::testing::AssertionFailure() << "no zip: " << zip.size() << " bytes";
  // The end record is 22 bytes long when it has no archive comment. The search starts there and
  // steps backwards, because a trailing comment pushes the record towards the front.
  size_t end = zip.size() - 22;
  while (end > 0 && U32(zip, end) != 0x06054b50u) --end;
  if (U32(zip, end) != 0x06054b50u) return ::testing::AssertionFailure() << "no end of central directory";
  const uint16_t count = U16(zip, end + 10);
  size_t at = U32(zip, end + 16);
  // On a failure inside the loop, members keeps the entries read so far, so its content counts
  // only after success.
  for (uint16_t i = 0; i < count; ++i) {
    if (U32(zip, at) != 0x02014b50u) return ::testing::AssertionFailure() << "bad central entry " << i;
    Member m;
    m.flags = U16(zip, at + 8);
    m.method = U16(zip, at + 10);
    const uint32_t crc = U32(zip, at + 16);
    const uint32_t packed = U32(zip, at + 20);
    const uint16_t nameLength = U16(zip, at + 28);
    const uint16_t extra = U16(zip, at + 30);
    const uint16_t comment = U16(zip, at + 32);
    const uint32_t local = U32(zip, at + 42);
    m.name = zip.substr(at + 46, nameLength);
    if (U32(zip, local) != 0x04034b50u) return ::testing::AssertionFailure() << "bad local header of " << m.name;
    const uint16_t localName = U16(zip, local + 26);
    const uint16_t localExtra = U16(zip, local + 28);
    // This compares length as well as bytes, so a local name that is only a prefix of the central
    // one doesn't match.
    m.localMatches = zip.compare(local + 30, localName, m.name) == 0;
    // The data offset uses the lengths from the local header, since its extra field may differ
    // from the central one. With the header at 0, a 21-byte name and no extra field, data starts
    // at 30 + 21 = 51.
    const size_t start = local + 30 + localName + localExtra;
    if (start + packed > zip.size()) return ::testing::AssertionFailure() << m.name << " runs past the end";
    m.data = zip.substr(start, packed);
    // Zip records the CRC of the unpacked content, so checking the raw bytes works only for stored
    // members. The test requires method 0 as well.
    m.crcOk = Crc32(m.data) == crc;
    members->push_back(m);
    // A central entry has 46 fixed bytes followed by name, extra field and comment; all three must
    // be skipped to land on the next signature.
    at += 46 + nameLength + extra + comment;
  }
  return ::testing::AssertionSuccess();
}

// "PE32 GUI": a 32-bit x86 image (optional header of PE32, not PE32+) for
// the Windows GUI subsystem; a DLL exactly when dll is set.
::testing::AssertionResult IsPe32Gui(const std::string& image, bool dll) {
  // The 0x40 minimum guarantees that the four bytes at 0x3C, which hold the offset of the PE
  // signature, exist.
  if (image.size() < 0x40 || image.compare(0, 2, "MZ") != 0) return ::testing::AssertionFailure() << "no MZ";
  const uint32_t pe = U32(image, 0x3C);
  if (U32(image, pe) != 0x00004550u) return ::testing::AssertionFailure() << "no PE signature";
  // Offsets count from the signature: 4 bytes of signature and a 20-byte file header put the
  // optional header at 24, with the subsystem 68 bytes into it.
  const uint16_t machine = U16(image, pe + 4);
  const uint16_t characteristics = U16(image, pe + 22);
  const uint16_t magic = U16(image, pe + 24);
  const uint16_t subsystem = U16(image, pe + 24 + 68);
  if (machine != IMAGE_FILE_MACHINE_I386) return ::testing::AssertionFailure() << "machine " << machine;
  if (magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) return ::testing::AssertionFailure() << "optional header " << magic;
  if (subsystem != IMAGE_SUBSYSTEM_WINDOWS_GUI) return ::testing::AssertionFailure() << "subsystem " << subsystem;
  if (((characteristics & IMAGE_FILE_DLL) != 0) != dll) return ::testing::AssertionFailure() << "DLL flag";
  return ::testing::AssertionSuccess();
}

std::string Folder() { return SK_ZIP_FOLDER "/"; }

TEST(Release, ZipHoldsTheBuiltProgramsHelpAndReadmeUnderShiftJisNames) {
  const std::string zip = ReadAll(SK_ZIP_PATH);
  std::vector<Member> members;
  ASSERT_TRUE(ReadZip(zip, &members)) << SK_ZIP_PATH;
  struct Expected {
    std::string name;     // in the zip, Shift_JIS bytes
    std::string builtAs;  // the file of this build it must equal ("" for none)
    int program;          // 0 no program, 1 program, 2 library
  };
  // Order matters: row i is compared with the i-th entry of the central directory, and the readme
  // must be last because it is fetched below with back().
  const std::vector<Expected> expected = {
      {Folder() + "Sorakane.exe", "Sorakane.exe", 1},
      {Folder() + "Tobikane.exe", "Tobikane.exe", 1},
      {Folder() + "Hikite.dll", "Hikite.dll", 2},
      {Folder() + "readmeSorakane.txt", "readmeSorakane.txt", 0},
      {Folder() + "はじめにお読みください.txt", "", 0},
  };
  ASSERT_EQ(members.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Member& m = members[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(m.name, expected[i].name);
    EXPECT_EQ(m.flags & 0x800, 0) << "a name in the code page, not flagged UTF-8";
    EXPECT_EQ(m.method, 0) << "stored";
    EXPECT_TRUE(m.crcOk);
    EXPECT_TRUE(m.localMatches);
    if (!expected[i].builtAs.empty()) {
      const std::string built = ReadAll(sktest::ModuleDir() + "\\" + expected[i].builtAs);
      ASSERT_FALSE(built.empty());
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole binary.
      EXPECT_TRUE(m.data == built) << "not the file this build made";
    }
    if (expected[i].program) {
      EXPECT_TRUE(IsPe32Gui(m.data, expected[i].program == 2));
    }
  }
  // The readme: Shift_JIS, every line ended by CR LF, the version named,
  // the installation in five numbered lines.
  const std::string& readme = members.back().data;
  // With no output buffer the call only counts characters. It returns 0 for an invalid byte
  // sequence, and for an empty readme too, so both fail here.
  EXPECT_GT(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, readme.data(), static_cast<int>(readme.size()), nullptr, 0),
            0);
  // Scanning single bytes is sound because the second byte of a Shift_JIS character is never below
  // 0x40, so it can't be mistaken for CR or LF.
  for (size_t i = 0; i < readme.size(); ++i) {
    if (readme[i] == '\n') {
      EXPECT_TRUE(i > 0 && readme[i - 1] == '\r') << "lone LF at " << i;
    }
    if (readme[i] == '\r') {
      EXPECT_TRUE(i + 1 < readme.size() && readme[i + 1] == '\n') << "lone CR at " << i;
    }
  }
  EXPECT_NE(readme.find(SK_ZIP_FOLDER), std::string::npos);
  EXPECT_NE(readme.find("■ インストール（五つの手順）\r\n1. "), std::string::npos);
  for (const char* step : {"\r\n2. ", "\r\n3. ", "\r\n4. ", "\r\n5. "}) EXPECT_NE(readme.find(step), std::string::npos);
  EXPECT_EQ(readme.find("\r\n6. "), std::string::npos);
}

// Returns "?" when the table or key is absent, so the caller's comparison fails with a visible
// value. The queried pointer lies inside block; the text is copied out, ending at the first null
// within the reported length.
std::wstring VersionString(const std::vector<char>& block, const wchar_t* table, const wchar_t* key) {
  std::wstring path = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + key;
  wchar_t* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return L"?";
  return std::wstring(value, wcsnlen(value, length));
}

TEST(Release, EveryDeliveredFileCarriesTheOneVersionInJapaneseAndEnglish) {
  struct File {
    const char* name;
    const wchar_t* descriptionJa;
    const wchar_t* descriptionEn;
    DWORD type;
  };
  const File files[] = {
      {"Sorakane.exe", L"見出しアウトラインビューア", L"Heading outline viewer", VFT_APP},
      {"Tobikane.exe", L"Sorakane の TeraPad 用ブリッジ", L"TeraPad bridge for Sorakane", VFT_APP},
      {"Hikite.dll", L"Sorakane の補助ライブラリ", L"Helper library of Sorakane", VFT_DLL},
  };
  const std::wstring version = L"" SK_VERSION_TEXT;
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = sktest::ModuleDir() + "\\" + f.name;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT n = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &n));
    // MAKELONG takes the low word first, so the major number lands in the high word. Version 2.5.1
    // would give 0x00020005 here and 0x00010000 in the next check.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(SK_VERSION_MINOR, SK_VERSION_MAJOR)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, SK_VERSION_PATCH)));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwFileType, f.type);
    std::wstring original(f.name, f.name + strlen(f.name));
    // Each table name is a language and a code page in hex: 0411 is Japanese, 0409 is US English,
    // and 04b0 is 1200, Unicode.
    for (const wchar_t* table : {L"041104b0", L"040904b0"}) {
      SCOPED_TRACE(table);
      EXPECT_EQ(VersionString(block, table, L"FileVersion"), version);
      EXPECT_EQ(VersionString(block, table, L"ProductVersion"), version);
      EXPECT_EQ(VersionString(block, table, L"OriginalFilename"), original);
    }
    EXPECT_EQ(VersionString(block, L"041104b0", L"FileDescription"), f.descriptionJa);
    EXPECT_EQ(VersionString(block, L"040904b0", L"FileDescription"), f.descriptionEn);
    struct Translation {
      WORD language, codePage;
    }* translations = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &n));
    // The length is in bytes: two pairs of WORDs make 8. This must hold before translations[1] is
    // read.
    ASSERT_EQ(n, 2 * sizeof(Translation));
    EXPECT_EQ(translations[0].language, 0x411);
    EXPECT_EQ(translations[1].language, 0x409);
  }
}

}  // namespace
