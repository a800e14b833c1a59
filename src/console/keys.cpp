// keys.cpp -- what a key means (keys.h): the named keys as a table, the
// control characters as a terminal sends them. Touches nothing.
#include "console/keys.h"

#include "platform/cp437.h"

namespace {

// The keys that are named, not typed, with Ctrl held or not.
struct NamedKey {
  std::string_view Name;
  bool Ctrl;
  int Key;
};

const NamedKey NamedKeys[] = {
    {"Enter", false, KeyEnter}, {"Backspace", false, KeyBackspace}, {"Escape", false, KeyEscape},
    {"a", true, KeyCtrlA},      {"d", true, KeyCtrlD},              {"f", true, KeyCtrlF},
    {"s", true, KeyCtrlS},      {"c", true, KeyBreak},              {"Pause", true, KeyBreak},
    {"Cancel", true, KeyBreak}, {"ScrollLock", true, KeyBreak},
};

// The control characters that are keys: what a terminal sends for them.
int KeyOfControl(char32_t c) {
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
    default: return KeyNone;
  }
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The one character key holds, or Utf8Incomplete when it holds none or more.
int32_t OnlyCharacter(std::string_view key) {
  Utf8Reader reader;
  int32_t character = Utf8Incomplete;
  for (std::size_t i = 0; i < key.size(); ++i) {
    int32_t c = Utf8Feed(reader, static_cast<unsigned char>(key[i]));
    if (c == Utf8Incomplete) continue;
    if (character != Utf8Incomplete || i + 1 != key.size()) return Utf8Incomplete;
    character = c;
  }
  return character;
}

}  // namespace

const char* const LineEditorKeysHelp =
    "  Enter                 end the line\n"
    "  Backspace, Ctrl+S     remove the last character\n"
    "  Esc, Ctrl+A           remove the whole line\n"
    "  Ctrl+D, Ctrl+F        bring back one character, or the rest, of the last line\n";

int KeyOf(std::string_view key, bool ctrl) {
  for (const NamedKey& named : NamedKeys)
    if (ctrl == named.Ctrl && SameLetters(key, named.Name)) return named.Key;
  int32_t character = OnlyCharacter(key);
  if (ctrl || character == Utf8Incomplete) return KeyNone;
  if (character < 0x20 || character == 0x7F) return KeyOfControl(static_cast<char32_t>(character));
  int code = Cp437FromUnicode(static_cast<char32_t>(character));
  return code < 0 ? KeyNone : code;
}
