// cp437.h -- the PC character set (code page 437) against Unicode, and UTF-8.
// The program's text is one byte a character in code page 437; what a user
// types arrives as Unicode, and what reaches the printer leaves as UTF-8.
// Shared by every layer that meets text: the console and the display
// backends (typed text), the graphics device (drawn text, as the seam's
// UTF-8) and the printer channel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The code page 437 code (32..255) of a printable Unicode character, or -1
// when the set lacks it; control characters are -1 too.
int Cp437FromUnicode(char32_t c);
// The Unicode character that code page 437 code shows (codes below 32: the
// control character itself).
char32_t UnicodeFromCp437(unsigned char code);
// Text in code page 437 as UTF-8: ASCII unchanged, codes 127..255 as their
// Unicode characters.
std::string Utf8FromCp437(const std::string& text);

// UTF-8 decoding a byte at a time, for keyboards that deliver bytes.
struct Utf8Reader {
  char32_t Partial = 0;  // the bits of the character so far
  int Needed = 0;        // continuation bytes still to come
  char32_t Lowest = 0;   // the least value of this length (overlong forms are invalid)
};
constexpr int32_t Utf8Incomplete = -1;  // no character yet, or the byte was invalid
// Takes one byte; the character it completes, or Utf8Incomplete. A byte that
// cannot continue or start a character is dropped; so is an overlong form, a
// surrogate or a value above U+10FFFF.
int32_t Utf8Feed(Utf8Reader& reader, unsigned char byte);
// The bytes of the character that starts at text[at]: its first byte and the
// continuation bytes after it, as many as that byte announces (at most 4).
// For cutting UTF-8 text into characters; whether they are valid is
// Utf8Feed's to say.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at);
