// byte_keyboard.cpp -- bytes of UTF-8 text as keys (see the header). Pure:
// touches only the keyboard record it is given.
#include "console/byte_keyboard.h"

#include "platform/display.h"

namespace {

// An ASCII character as a key: the control bytes of the contract, printable
// ASCII itself; other control characters are no key.
int KeyOfAscii(int c) {
  switch (c) {
    case '\n':
    case '\r': return KeyEnter;
    case 0x08:
    case 0x7F: return KeyBackspace;
    case 0x1B: return KeyEscape;
    case 0x01: return KeyCtrlA;
    case 0x04: return KeyCtrlD;
    case 0x06: return KeyCtrlF;
    case 0x13: return KeyCtrlS;
    case 0x03: return KeyBreak;
    default: return c >= 32 ? c : KeyNone;
  }
}

}  // namespace

int KeyOfByte(ByteKeyboard& keyboard, unsigned char byte) {
  int32_t c = Utf8Feed(keyboard.Utf8, byte);
  if (c == Utf8Incomplete) return KeyNone;
  if (c < 0x80) return KeyOfAscii(c);
  int code = Cp437FromUnicode(static_cast<char32_t>(c));
  return code < 0 ? KeyNone : code;
}
