// cp437.cpp -- code page 437's upper half as Unicode, and a UTF-8 reader and
// writer. Pure functions over one table; touches nothing else.
#include "platform/cp437.h"

namespace {

// Codes 127..255, in order: the house, the accented Latin letters, the
// currency signs, the box-drawing and shading blocks, Greek and mathematics.
constexpr char32_t UpperHalf[129] = {
    0x2302,                                                          // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The size of the value picks the length: the first byte carries a length mark and the top bits,
// and the bytes after it six bits each. U+00E9 gives C3 A9; U+2302, the house, gives E2 8C 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // The table holds nothing beyond the Basic Multilingual Plane.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Needed is cleared first, so a byte that starts nothing (a stray 80..BF, C0, C1, F5..FF) leaves
// the reader ready for a new character. An ASCII byte is complete at once.
int32_t StartCharacter(Utf8Reader& reader, unsigned char byte) {
  reader.Needed = 0;
  if (byte < 0x80) return byte;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII. The braces fill
  // Partial, Needed and Lowest in the order they are declared.
  if (byte >= 0xC2 && byte <= 0xDF) reader = {static_cast<char32_t>(byte & 0x1F), 1, 0x80};
  else if (byte >= 0xE0 && byte <= 0xEF) reader = {static_cast<char32_t>(byte & 0x0F), 2, 0x800};
  else if (byte >= 0xF0 && byte <= 0xF4) reader = {static_cast<char32_t>(byte & 0x07), 3, 0x10000};
  return Utf8Incomplete;
}

}  // namespace

int Cp437FromUnicode(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<int>(c);
  // The index gives the code: U+00E9 stands at index 3, so it is code 130.
  for (int i = 0; i < 129; ++i)
    if (UpperHalf[i] == c) return 127 + i;
  return -1;
}

char32_t UnicodeFromCp437(unsigned char code) { return code < 127 ? code : UpperHalf[code - 127]; }

std::string Utf8FromCp437(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) AppendUtf8(out, UnicodeFromCp437(static_cast<unsigned char>(ch)));
  return out;
}

// The caller keeps at below text.size(), since the first byte is read unchecked. A stray
// continuation byte counts as 1; E2 8C followed by 'A' gives 2, because 'A' continues nothing.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t announced = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  std::size_t end = at + 1;
  while (end < text.size() && end < at + announced && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

int32_t Utf8Feed(Utf8Reader& reader, unsigned char byte) {
  if (reader.Needed == 0) return StartCharacter(reader, byte);
  // The byte itself is not lost: C3 and then 'A' yields 'A'.
  if ((byte & 0xC0) != 0x80) return StartCharacter(reader, byte);  // the partial one is dropped
  reader.Partial = (reader.Partial << 6) | (byte & 0x3F);
  if (--reader.Needed > 0) return Utf8Incomplete;
  char32_t c = reader.Partial;
  // Lowest catches overlong forms: E0 80 80 adds up to 0, below 0x800. Needed is already 0 here,
  // so a refused value leaves nothing behind.
  bool valid = c >= reader.Lowest && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
  return valid ? static_cast<int32_t>(c) : Utf8Incomplete;
}
