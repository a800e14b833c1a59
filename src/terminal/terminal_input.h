// terminal_input.h -- a terminal's input bytes as keys: UTF-8 characters and
// control bytes through the byte keyboard (keys.h's KeyOf decides what each
// means), the Escape key told from the escape sequences other keys send
// (arrows, function keys: no keys of ours), a bracketed paste as one text,
// and Ctrl-Z as a suspend. Pure: touches only the record it is given. Called
// by display_terminal.cpp.
#pragma once

#include <string>
#include <vector>

#include "console/byte_keyboard.h"

// One thing the bytes said.
struct TerminalEvent {
  enum Kind { Key, Paste, Suspend } What;
  int Code = -1;     // Key: the console's key (keys.h)
  std::string Text;  // Paste: the pasted text, as UTF-8
};

// The decoding state between reads: a sequence or a paste may span several.
struct TerminalInput {
  enum State { Text, Escape, Sequence, Pasting } At = Text;
  std::string Held;    // the bytes of the sequence being read, or of the paste
  ByteKeyboard Keyboard;
};

// Takes the bytes of one read; the events they complete, in order.
std::vector<TerminalEvent> DecodeTerminalInput(TerminalInput& input, const std::string& bytes);
// True when an ESC came last and nothing after it yet: the Escape key, or
// the start of a sequence whose next bytes are on their way.
bool EscapeHeld(const TerminalInput& input);
// No byte followed the ESC in time: it was the Escape key.
std::vector<TerminalEvent> EscapeAlone(TerminalInput& input);
