// byte_keyboard.h -- a keyboard that delivers bytes: UTF-8 text whose control
// bytes are the line editor's keys. Called by the headless display (standard
// input) and the fuzz targets' display, so both read keys the same way.
#pragma once

#include "platform/cp437.h"

// The decoding state between bytes: a character may span several.
struct ByteKeyboard {
  Utf8Reader Utf8;
};

// Takes one byte; the key it completes (display.h), or KeyNone: no character
// yet, a byte that is not valid UTF-8, a character code page 437 lacks, or a
// control character that is no key. '\n' and '\r' are Enter; 0x08 and 0x7F
// Backspace; 0x1B Esc; 0x01, 0x04, 0x06, 0x13 Ctrl-A, D, F, S; 0x03 Ctrl-Break;
// every other character its code page 437 code (32..255).
int KeyOfByte(ByteKeyboard& keyboard, unsigned char byte);
