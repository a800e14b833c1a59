// terminal_input.cpp -- the terminal's input decoder (terminal_input.h).
// Touches only the decoder's record.
#include "terminal/terminal_input.h"

#include "console/keys.h"

namespace {

constexpr unsigned char Esc = 0x1B;
constexpr unsigned char CtrlZ = 0x1A;
// What bracketed paste puts around a pasted text (ECMA-48 sequences).
const std::string PasteBegins = "\x1b[200~";
const std::string PasteEnds = "\x1b[201~";
// A sequence longer than this is garbage, dropped; a paste keeps at most
// this much, far more than the key queue takes from it.
constexpr std::size_t SequenceLimit = 32;
constexpr std::size_t PasteLimit = std::size_t{1} << 20;

void AddKey(std::vector<TerminalEvent>& events, int key) {
  if (key != KeyNone) events.push_back({TerminalEvent::Key, key, {}});
}

// A byte outside any sequence.
void TextByte(TerminalInput& input, unsigned char byte, std::vector<TerminalEvent>& events) {
  if (byte == Esc) {
    input.At = TerminalInput::Escape;
    input.Held.assign(1, static_cast<char>(byte));
  } else if (byte == CtrlZ) {
    events.push_back({TerminalEvent::Suspend, KeyNone, {}});
  } else {
    AddKey(events, KeyOfByte(input.Keyboard, byte));
  }
}

// A byte after ESC: "[" or "O" start a sequence, anything else shows that
// the ESC was the Escape key (typed before it, or Alt held with it).
void EscapeByte(TerminalInput& input, unsigned char byte, std::vector<TerminalEvent>& events) {
  if (byte == '[' || byte == 'O') {
    input.At = TerminalInput::Sequence;
    input.Held.push_back(static_cast<char>(byte));
    return;
  }
  input.At = TerminalInput::Text;
  AddKey(events, KeyOf("Escape", false));
  TextByte(input, byte, events);
}

// A sequence ends at its final byte (0x40..0x7E; after "O", the next byte).
// Of all a terminal sends, only the keypad's Enter and a paste's start are
// ours.
void SequenceByte(TerminalInput& input, unsigned char byte, std::vector<TerminalEvent>& events) {
  input.Held.push_back(static_cast<char>(byte));
  bool ss3 = input.Held[1] == 'O';
  if (!ss3 && (byte < 0x40 || byte > 0x7E) && input.Held.size() < SequenceLimit) return;
  input.At = TerminalInput::Text;
  if (input.Held == PasteBegins) {
    input.At = TerminalInput::Pasting;
    input.Held.clear();
  } else if (input.Held == "\x1bOM") {
    AddKey(events, KeyOf("Enter", false));
  }
}

void PasteByte(TerminalInput& input, unsigned char byte, std::vector<TerminalEvent>& events) {
  if (input.Held.size() == PasteLimit) input.Held.erase(PasteLimit - PasteEnds.size());  // keeps its end in sight
  input.Held.push_back(static_cast<char>(byte));
  if (input.Held.size() < PasteEnds.size() || input.Held.compare(input.Held.size() - PasteEnds.size(), PasteEnds.size(), PasteEnds) != 0)
    return;
  input.Held.resize(input.Held.size() - PasteEnds.size());
  events.push_back({TerminalEvent::Paste, KeyNone, input.Held});
  input.Held.clear();
  input.At = TerminalInput::Text;
}

}  // namespace

std::vector<TerminalEvent> DecodeTerminalInput(TerminalInput& input, const std::string& bytes) {
  std::vector<TerminalEvent> events;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    switch (input.At) {
      case TerminalInput::Text: TextByte(input, byte, events); break;
      case TerminalInput::Escape: EscapeByte(input, byte, events); break;
      case TerminalInput::Sequence: SequenceByte(input, byte, events); break;
      case TerminalInput::Pasting: PasteByte(input, byte, events); break;
    }
  }
  return events;
}

bool EscapeHeld(const TerminalInput& input) { return input.At == TerminalInput::Escape; }

std::vector<TerminalEvent> EscapeAlone(TerminalInput& input) {
  std::vector<TerminalEvent> events;
  if (!EscapeHeld(input)) return events;
  input.At = TerminalInput::Text;
  input.Held.clear();
  AddKey(events, KeyOf("Escape", false));
  return events;
}
