// cp437_test.cpp -- code page 437 against Unicode, the UTF-8 writer and the
// UTF-8 reader, against values checked by hand in the Unicode charts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Mapping {
  char32_t Unicode;
  int Code;  // -1: the set lacks it
};

const Mapping Mappings[] = {
    {U'A', 65},       {U' ', 32},       {U'~', 126},
    {U'\u2302', 127},  // house
    {U'\u00C7', 128},  // Ç
    {U'\u00FC', 129},  // ü
    {U'\u00E9', 130},  // é
    {U'\u00C4', 142},  // Ä
    {U'\u00D6', 153},  // Ö
    {U'\u00DC', 154},  // Ü
    {U'\u00E1', 160},  // á
    {U'\u00F1', 164},  // ñ
    {U'\u00D1', 165},  // Ñ
    {U'\u00FA', 163},  // ú
    {U'\u00EB', 137},  // ë
    {U'\u00E4', 132},  // ä
    {U'\u00F6', 148},  // ö
    {U'\u00DF', 225},  // ß
    {U'\u00FF', 152},  // ÿ
    {U'\u2591', 176},  // light shade
    {U'\u2554', 201},  // ╔
    {U'\u2588', 219},  // full block
    {U'\u03C0', 227},  // π
    {U'\u00A0', 255},  // no-break space
    {U'\u00F8', -1},   // ø
    {U'\u011F', -1},   // ğ
    {U'\u20AC', -1},   // €
    {U'\U0001F600', -1},
    {U'\u0007', -1},   // control characters are no character of the set
    {U'\u007F', -1},
    {U'\u0085', -1},
};

TEST(Cp437, CodesOfUnicodeCharacters) {
  for (const Mapping& m : Mappings) {
    EXPECT_EQ(Cp437FromUnicode(m.Unicode), m.Code) << std::hex << static_cast<uint32_t>(m.Unicode);
    if (m.Code >= 0) {
      EXPECT_EQ(UnicodeFromCp437(static_cast<unsigned char>(m.Code)), m.Unicode) << m.Code;
    }
  }
}

TEST(Cp437, EveryCodeFromTheBlankUpIsOneCharacterBothWays) {
  for (int code = 32; code <= 255; ++code)
    EXPECT_EQ(Cp437FromUnicode(UnicodeFromCp437(static_cast<unsigned char>(code))), code) << code;
  EXPECT_EQ(UnicodeFromCp437(13), U'\r');
}

TEST(Cp437, TextAsUtf8) {
  EXPECT_EQ(Utf8FromCp437("Sample 11/20\r\n"), "Sample 11/20\r\n");
  EXPECT_EQ(Utf8FromCp437("Jos\x82 M\x81ller"), "Jos\xC3\xA9 M\xC3\xBCller");
  EXPECT_EQ(Utf8FromCp437("\x7F"), "\xE2\x8C\x82");
  EXPECT_EQ(Utf8FromCp437("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  EXPECT_EQ(Utf8FromCp437(""), "");
}

// The characters a byte sequence gives, fed one byte at a time.
std::vector<int32_t> Decode(const std::string& bytes) {
  Utf8Reader reader;
  std::vector<int32_t> out;
  for (unsigned char b : bytes) {
    int32_t c = Utf8Feed(reader, b);
    if (c != Utf8Incomplete) out.push_back(c);
  }
  return out;
}

struct Utf8Case {
  const char* Name;
  std::string Bytes;
  std::vector<int32_t> Characters;
};

const Utf8Case Utf8Cases[] = {
    {"ASCII", "Az\n", {'A', 'z', '\n'}},
    {"two bytes", "\xC3\xA9", {0xE9}},
    {"three bytes", "\xE2\x8C\x82", {0x2302}},
    {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
    {"highest value", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    {"overlong two bytes", "\xC0\xAF" "a", {'a'}},
    {"overlong three bytes", "\xE0\x80\xAF" "a", {'a'}},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF" "a", {'a'}},
    {"surrogate", "\xED\xA0\x80" "a", {'a'}},
    {"above U+10FFFF", "\xF4\x90\x80\x80" "a", {'a'}},
    {"truncated by ASCII", "\xC3" "A", {'A'}},
    {"truncated three bytes", "\xE2\x8C" "B", {'B'}},
    {"truncated by a new start", "\xE2\xC3\xA9", {0xE9}},
    {"lone continuation bytes", "\x80\xBF" "c", {'c'}},
    {"bytes never in UTF-8", "\xFF\xFE\xF8" "d", {'d'}},
    {"continuation after a complete character", "\xC3\xA9\xA9" "e", {0xE9, 'e'}},
};

TEST(Utf8Reader, DecodesAndDropsWhatIsNotUtf8) {
  for (const Utf8Case& c : Utf8Cases) EXPECT_EQ(Decode(c.Bytes), c.Characters) << c.Name;
}

}  // namespace
