// byte_keyboard.h -- a keyboard that delivers bytes: UTF-8 text whose control
// bytes are the line editor's keys, as a terminal sends them. Called by the
// headless display (standard input) and the fuzz targets' display, so both
// read keys the same way; what each character means is keys.h's.
#pragma once

#include "platform/cp437.h"

// The decoding state between bytes: a character may span several.
struct ByteKeyboard {
  Utf8Reader Utf8;
  char Bytes[4] = {};  // the character's bytes so far
  int Length = 0;
};

// Takes one byte; the key it completes (keys.h's KeyOf of the character, no
// Ctrl held), or KeyNone: no character yet, a byte that is not valid UTF-8, a
// character code page 437 lacks, or a control character that is no key.
int KeyOfByte(ByteKeyboard& keyboard, unsigned char byte);
