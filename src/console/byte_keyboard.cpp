// byte_keyboard.cpp -- bytes of UTF-8 text as keys (see the header). Pure:
// touches only the keyboard record it is given.
#include "console/byte_keyboard.h"

#include <string_view>

#include "console/keys.h"

int KeyOfByte(ByteKeyboard& keyboard, unsigned char byte) {
  // A byte that starts a character, or one that cannot continue it, begins
  // the character anew, as the reader does.
  if (keyboard.Utf8.Needed == 0 || (byte & 0xC0) != 0x80) keyboard.Length = 0;
  if (keyboard.Length < 4) keyboard.Bytes[keyboard.Length++] = static_cast<char>(byte);
  int32_t c = Utf8Feed(keyboard.Utf8, byte);
  if (c == Utf8Incomplete) return KeyNone;
  std::string_view character(keyboard.Bytes, static_cast<std::size_t>(keyboard.Length));
  keyboard.Length = 0;
  return KeyOf(character, false);
}
