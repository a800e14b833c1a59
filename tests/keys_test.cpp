// keys_test.cpp -- what a key means (console/keys.h), for every backend at
// once: typed characters, named keys with and without Ctrl, the control
// characters a terminal sends; and how the key queue cuts a paste.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_queue.h"
#include "console/keys.h"

namespace {

struct KeyCase {
  const char* Key;
  bool Ctrl;
  int Expected;
};

const KeyCase KeyCases[] = {
    // Typed characters: code page 437 codes; those the set lacks are none.
    {"a", false, 'a'},
    {"A", false, 'A'},
    {" ", false, ' '},
    {"~", false, '~'},
    {"\xC3\xA9", false, 130},      // é
    {"\xC3\x9F", false, 225},      // ß
    {"\xE2\x8C\x82", false, 127},  // the house
    {"\xC3\xB8", false, KeyNone},  // ø
    {"\xE2\x82\xAC", false, KeyNone},  // €
    // The control characters a terminal sends for the editing keys.
    {"\r", false, KeyEnter},
    {"\n", false, KeyEnter},
    {"\x08", false, KeyBackspace},
    {"\x7F", false, KeyBackspace},
    {"\x1B", false, KeyEscape},
    {"\x01", false, KeyCtrlA},
    {"\x04", false, KeyCtrlD},
    {"\x06", false, KeyCtrlF},
    {"\x13", false, KeyCtrlS},
    {"\x03", false, KeyBreak},
    {"\t", false, KeyNone},
    {"\x1A", false, KeyNone},
    // Named keys, in either case.
    {"Enter", false, KeyEnter},
    {"enter", false, KeyEnter},
    {"Backspace", false, KeyBackspace},
    {"Escape", false, KeyEscape},
    {"Tab", false, KeyNone},
    {"ArrowLeft", false, KeyNone},
    {"Pause", false, KeyNone},  // Break only with Ctrl
    // With Ctrl: the editing letters and the three ways to break.
    {"a", true, KeyCtrlA},
    {"A", true, KeyCtrlA},
    {"d", true, KeyCtrlD},
    {"f", true, KeyCtrlF},
    {"s", true, KeyCtrlS},
    {"c", true, KeyBreak},
    {"Pause", true, KeyBreak},
    {"pause", true, KeyBreak},
    {"Cancel", true, KeyBreak},
    {"ScrollLock", true, KeyBreak},
    // All else with Ctrl stays the desktop's or the browser's.
    {"v", true, KeyNone},
    {"h", true, KeyNone},
    {"Enter", true, KeyNone},
    {"\xC3\xA9", true, KeyNone},
    // Not one character.
    {"", false, KeyNone},
    {"ab", false, KeyNone},
    {"\xC3", false, KeyNone},          // a cut character
    {"\xFF", false, KeyNone},          // no UTF-8
    {"\xC0\xAF", false, KeyNone},      // an overlong '/'
};

TEST(KeyOf, EachKeyMeansWhatTheConsoleSays) {
  for (const KeyCase& c : KeyCases)
    EXPECT_EQ(KeyOf(c.Key, c.Ctrl), c.Expected) << "key \"" << c.Key << "\", ctrl " << c.Ctrl;
}

std::vector<int> Pasted(const std::string& text) {
  ClearKeys();
  PostPaste(text);
  std::vector<int> keys;
  for (int key; (key = TakeKey()) != KeyNone;) keys.push_back(key);
  return keys;
}

std::vector<int> Codes(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

std::vector<int> Joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

TEST(PostPaste, LinesEndWithEnterWhateverTheirEnd) {
  EXPECT_EQ(Pasted("ab\r\ncd\ref\ngh"),
            Joined({Codes("ab"), {KeyEnter}, Codes("cd"), {KeyEnter}, Codes("ef"), {KeyEnter}, Codes("gh")}));
  EXPECT_EQ(Pasted("ab\n"), Joined({Codes("ab"), {KeyEnter}}));
  EXPECT_EQ(Pasted("\n\n"), (std::vector<int>{KeyEnter, KeyEnter}));
  EXPECT_TRUE(Pasted("").empty());
}

TEST(PostPaste, ControlCharactersAndCharactersTheSetLacksAreLeftOut) {
  // A tab, a break and an Escape in pasted text are not keys to press.
  EXPECT_EQ(Pasted("a\tb\x03" "c\x1B" "d"), Codes("abcd"));
  EXPECT_EQ(Pasted("Jos\xC3\xA9 S\xC3\xB8ren\xE2\x82\xAC"), (std::vector<int>{'J', 'o', 's', 130, ' ', 'S', 'r', 'e', 'n'}));
}

TEST(PostPaste, EachLineIsCutToWhatALineHolds) {
  std::string longLine(ConsoleLineLength + 30, 'x');
  std::string cutLine(ConsoleLineLength, 'x');
  EXPECT_EQ(Pasted(longLine + "\nyz"), Joined({Codes(cutLine), {KeyEnter}, Codes("yz")}));
  // What is left out is not counted: a line of tabs and letters keeps its
  // first 126 letters.
  std::string tabbed;
  for (std::size_t i = 0; i < ConsoleLineLength + 5; ++i) tabbed += "\tq";
  EXPECT_EQ(Pasted(tabbed), Codes(std::string(ConsoleLineLength, 'q')));
}

TEST(PostPaste, StopsWhereTheQueueIsFull) {
  std::string line(ConsoleLineLength, 'k');
  std::string text;
  for (int i = 0; i < 10; ++i) text += line + "\n";
  std::vector<int> keys = Pasted(text);
  ASSERT_EQ(keys.size(), KeyQueueLimit);
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(keys[i], (i + 1) % (ConsoleLineLength + 1) == 0 ? KeyEnter : 'k') << "key " << i;
  // Keys already waiting count: a paste fills only the room left.
  ClearKeys();
  for (std::size_t i = 0; i + 3 < KeyQueueLimit; ++i) PostKey('a');
  PostPaste("bcdef");
  std::vector<int> rest;
  for (int key; (key = TakeKey()) != KeyNone;) rest.push_back(key);
  ASSERT_EQ(rest.size(), KeyQueueLimit);
  EXPECT_EQ(std::vector<int>(rest.end() - 3, rest.end()), Codes("bcd"));
}

}  // namespace
