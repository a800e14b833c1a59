// byte_keyboard_test.cpp -- bytes of UTF-8 text as the keys the headless
// runner and the fuzz display take: the control bytes of the contract, code
// page 437 codes for its characters, nothing for the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/byte_keyboard.h"
#include "console/keys.h"

namespace {

std::vector<int> Keys(const std::string& bytes) {
  ByteKeyboard keyboard;
  std::vector<int> keys;
  for (unsigned char b : bytes) {
    int key = KeyOfByte(keyboard, b);
    if (key != KeyNone) keys.push_back(key);
  }
  return keys;
}

struct KeyCase {
  const char* Name;
  std::string Bytes;
  std::vector<int> Keys;
};

const KeyCase KeyCases[] = {
    {"ASCII", "Ab 1~", {'A', 'b', ' ', '1', '~'}},
    {"line ends", "\n\r", {KeyEnter, KeyEnter}},
    {"editing keys", std::string("\x08\x7F\x1B\x01\x04\x06\x13\x03", 8),
     {KeyBackspace, KeyBackspace, KeyEscape, KeyCtrlA, KeyCtrlD, KeyCtrlF, KeyCtrlS, KeyBreak}},
    {"other control bytes", std::string("\x00\x02\x07\x09\x1A\x1F", 6), {}},
    {"accented letters", "Jos\xC3\xA9 M\xC3\xBCller", {'J', 'o', 's', 130, ' ', 'M', 129, 'l', 'l', 'e', 'r'}},
    {"the house and the no-break space", "\xE2\x8C\x82\xC2\xA0", {127, 255}},
    {"box drawing", "\xE2\x95\x94\xE2\x95\x90", {201, 205}},
    {"characters the set lacks", "S\xC3\xB8ren \xC4\x9F\xE2\x82\xAC", {'S', 'r', 'e', 'n', ' '}},
    {"a C1 control character", "\xC2\x85x", {'x'}},
    {"invalid UTF-8", "a\xFF" "b\xC3" "c\xED\xA0\x80" "d", {'a', 'b', 'c', 'd'}},
    {"an Enter ends a truncated character", "\xC3\n", {KeyEnter}},
};

TEST(ByteKeyboard, BytesAsKeys) {
  for (const KeyCase& c : KeyCases) EXPECT_EQ(Keys(c.Bytes), c.Keys) << c.Name;
}

}  // namespace
