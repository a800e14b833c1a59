// keys.h -- what a key means: the console's key codes, and the one function
// that turns a key as a device gives it (a typed character, or a named key
// with Ctrl held or not) into one of them. Every backend calls it: a backend
// only turns its device's events into characters and key names. Touches
// nothing.
#pragma once

#include <string_view>

// The console's key codes: typed characters as their code page 437 codes
// (32..255: ASCII, then the accented letters, symbols and box-drawing
// characters of the PC's set), and these.
constexpr int FirstCharacterKey = 32;  // codes from here to 255 are typed characters
constexpr int LastCharacterKey = 255;
constexpr int KeyNone = -1;  // no key (none waits, or a character the set lacks)
constexpr int KeyEnter = 0x0D;
constexpr int KeyBackspace = 0x08;
constexpr int KeyEscape = 0x1B;
constexpr int KeyCtrlA = 0x01;
constexpr int KeyCtrlD = 0x04;
constexpr int KeyCtrlF = 0x06;
constexpr int KeyCtrlS = 0x13;
constexpr int KeyBreak = 0x03;    // Ctrl-Break
constexpr int KeyClosed = 0x100;  // the window was closed / input ended (PostClose)

// The console's key for a key as a device gives it, or KeyNone. key is one
// character as UTF-8 ("a", "é", "\r", "\x01") or a key's name as the web's
// KeyboardEvent.key spells it ("Enter", "Backspace", "Escape", "Pause",
// "Cancel", "ScrollLock"; names and letters in either case); ctrl: Ctrl was
// held. Without Ctrl a character of code page 437 is its code, and a control
// character is what a terminal sends for its key (CR and LF Enter, BS and DEL
// Backspace, ESC Escape, ^A ^D ^F ^S the editing keys, ^C Ctrl-Break; the rest
// nothing). With Ctrl, A, D, F and S are the editing keys and C, Pause,
// Cancel and ScrollLock Ctrl-Break; all else with Ctrl is no key, so that the
// desktop's and the browser's shortcuts stay theirs.
int KeyOf(std::string_view key, bool ctrl);

// --help's lines for the line editor's keys, as every keyboard types them
// (Enter, Backspace, Esc and the Ctrl editing keys). main.cpp.
extern const char* const LineEditorKeysHelp;
