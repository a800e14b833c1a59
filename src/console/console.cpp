// console.cpp -- the console: text cursor, the line editor with its echo on
// graphics page 0, number/text/character reads, Delay, Ctrl-Break. Touches
// only page 0's pixels (framebuffer.h), the display seam and standard output.
// What it echoes and writes reaches the seam as text too (DisplayText). The
// keys come from its key queue (key_queue.h), which the backends fill.
#include "console/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/key_queue.h"
#include "console/keys.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/framebuffer.h"

namespace {

// Faithful: only a number's first 32 characters count (a line's length is
// ConsoleLineLength), so that every answer reads as it always did: a year
// typed as 36 zeros and 1955 reads as 0 and is refused, where a reader with
// no cut would take 1955, and a script's answers get the charts they got.
constexpr std::size_t MaxTokenLength = 32;  // characters of a number token that count
constexpr char CarriageReturn = 13;
constexpr char LineFeed = 10;

struct ConsoleRecord {
  int Column = 1;             // text cursor, 1..80
  int Row = 1;                // text cursor, 1..25
  std::string Line;           // the line being read, CR LF included
  std::size_t LinePos = 0;    // next unread character of line
  std::string Previous;       // the last line typed, for Ctrl-D and Ctrl-F
  int16_t Error = 0;          // the input/output error state
  bool BreakPending = false;  // Ctrl-Break seen during a Delay
};

ConsoleRecord Console;

// ---- Echo on page 0 ----

// Faithful: the echo always goes to page 0, whichever page is shown, so what
// is typed while the title or the chart is up is out of sight.
void PaintCell(unsigned char ch) {
  if (!GraphicsOpen()) return;
  PaintGlyphCell(0, 8 * (Console.Column - 1), 8 * (Console.Row - 1), ch, ConsoleColour, 0);
}

// Page 0 moves up one text row; the bottom row becomes blank.
void ScrollPageZero() {
  if (!GraphicsOpen()) return;
  uint8_t* pixels = PagePixels(0);
  constexpr int rowBytes = 8 * ScreenWidth;
  std::memmove(pixels, pixels + rowBytes, PageBytes - rowBytes);
  std::memset(pixels + PageBytes - rowBytes, 0, rowBytes);
}

void NewRow() {
  Console.Column = 1;
  if (Console.Row < ConsoleRows) ++Console.Row;
  else ScrollPageZero();
}

void EchoChar(unsigned char ch) {
  PaintCell(ch);
  if (++Console.Column > ConsoleColumns) NewRow();
}

void CursorBack() {
  if (Console.Column > 1) --Console.Column;
  else if (Console.Row > 1) {
    Console.Column = ConsoleColumns;
    --Console.Row;
  }
}

// ---- Halting ----

// Faithful: Ctrl-Break echoes a caret and a C, ends the line and ends the
// program with exit code 255; the screen is left as it is, so that the last
// frame and the transcript show where the user broke off, and a script that
// tells a break from a normal end by the code still can.
[[noreturn]] void HandleBreak() {
  DisplayText(TextKind::Typed, 0, "^C");
  DisplayText(TextKind::LineEnd, 0, "");
  if (GraphicsOpen()) {
    EchoChar('^');
    EchoChar('C');
    NewRow();
  } else {
    std::fputs("^C\n", stdout);
  }
  Halt(255);
}

void CheckBreak() {
  if (Console.BreakPending) HandleBreak();
}

// ---- The line editor ----

// The next key, those typed ahead first; the echo of the keys taken so far
// is presented before the wait.
int NextTypedKey() {
  int key;
  while ((key = TakeKey()) == KeyNone) DisplayWait(-1, -1);
  return key;
}

void AppendChar(std::string& typed, char ch) {
  if (typed.size() >= ConsoleLineLength) return;
  typed.push_back(ch);
  EchoChar(static_cast<unsigned char>(ch));
  DisplayText(TextKind::Typed, 0, Utf8FromCp437(std::string(1, ch)));
}

void RubOut(std::string& typed) {
  if (typed.empty()) return;
  typed.pop_back();
  CursorBack();
  PaintCell(' ');
  DisplayText(TextKind::RubOut, 0, "");
}

void RecallPrevious(std::string& typed, bool all) {
  do {
    if (typed.size() >= Console.Previous.size()) return;
    AppendChar(typed, Console.Previous[typed.size()]);
  } while (all && typed.size() < ConsoleLineLength);
}

// Applies one editing key; true when the line is complete.
bool EditLine(std::string& typed, int key) {
  switch (key) {
    case KeyEnter: return true;
    case KeyBreak: HandleBreak();  // never returns: it ends the program (Halt 255)
    case KeyClosed: Halt(255);
    case KeyBackspace:
    case KeyCtrlS: RubOut(typed); break;
    case KeyEscape:
    case KeyCtrlA:
      while (!typed.empty()) RubOut(typed);
      break;
    case KeyCtrlD: RecallPrevious(typed, false); break;
    case KeyCtrlF: RecallPrevious(typed, true); break;
    default:
      // Faithful: every character of the set from the blank up, 127 (the
      // house) included; other control keys are ignored. A character is one
      // byte of the line, so Ctrl-D and Ctrl-F recall characters.
      if (key >= FirstCharacterKey && key <= LastCharacterKey) AppendChar(typed, static_cast<char>(key));
      break;
  }
  return false;
}

// Takes a new line from the keyboard (type-ahead first) into the input line.
void TakeLine() {
  DisplayWaitBegins(WaitKind::Read, 0);
  std::string typed;
  while (!EditLine(typed, NextTypedKey())) {}
  NewRow();
  DisplayText(TextKind::LineEnd, 0, "");
  Console.Previous = typed;
  Console.Line = typed + CarriageReturn + LineFeed;
  Console.LinePos = 0;
}

bool LineUsedUp() { return Console.LinePos >= Console.Line.size(); }

char PeekChar() {
  if (LineUsedUp()) TakeLine();
  return Console.Line[Console.LinePos];
}

// ---- Number tokens ----

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal: up to 32 bits, taken as a 32-bit signed pattern ($FFFFFFFF = -1).
bool ParseHex(const std::string& digits, uint32_t& value) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

// Faithful: a decimal magnitude must fit 2147483647, whatever the sign, so
// the lowest 32-bit value written in decimal is a bad number (it reads as 0),
// so that every answer reads as it always did and a script's answers get
// the messages and charts they got.
bool ParseDecimal(const std::string& digits, uint32_t& value) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > 2147483647u) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

// Faithful: a number is an optional sign and decimal digits, or a dollar
// sign and hexadecimal digits in either case ($7C4 is 1988).
bool ParseToken(const std::string& token, int32_t& result) {
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
  uint32_t magnitude = 0;
  bool ok = at < token.size() && token[at] == '$' ? ParseHex(token.substr(at + 1), magnitude)
                                                  : ParseDecimal(token.substr(at), magnitude);
  if (!ok) return false;
  // Two's complement negation, so -$80000000 stays the lowest value.
  result = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

// Consumes the run of characters above 32 ahead; returns its first 32.
std::string TakeToken() {
  std::string token;
  while (!LineUsedUp() && static_cast<unsigned char>(Console.Line[Console.LinePos]) > 32) {
    if (token.size() < MaxTokenLength) token.push_back(Console.Line[Console.LinePos]);
    ++Console.LinePos;
  }
  return token;
}

}  // namespace

// ---- The interface ----

void InitConsole() {
  Console = ConsoleRecord{};
  ClearKeys();
}

void GotoXY(int column, int row) {
  if (column < 1 || column > ConsoleColumns || row < 1 || row > ConsoleRows) return;
  Console.Column = column;
  Console.Row = row;
}

int WhereX() { return Console.Column; }
int WhereY() { return Console.Row; }

// Faithful: while the error state is set, every read returns at once and takes
// nothing (a number reads 0, text empty, a character the end-of-file
// character, a discard nothing) and a console line written is lost; only
// IOResult clears it. A bad number leaves the rest of its line unread, the
// next entry's first input.
int32_t ReadInteger() {
  CheckBreak();
  if (Console.Error != 0) return 0;
  while (static_cast<unsigned char>(PeekChar()) <= 32) ++Console.LinePos;
  int32_t value = 0;
  if (!ParseToken(TakeToken(), value)) {
    Console.Error = BadNumberError;
    return 0;
  }
  return value;
}

std::string ReadText(std::size_t maxLength) {
  CheckBreak();
  if (Console.Error != 0) return {};
  PeekChar();
  std::string text;
  while (text.size() < maxLength && !LineUsedUp()) {
    char c = Console.Line[Console.LinePos];
    if (c == CarriageReturn || c == LineFeed) break;
    text.push_back(c);
    ++Console.LinePos;
  }
  return text;
}

char ReadChar() {
  CheckBreak();
  if (Console.Error != 0) return EndOfFileChar;
  char c = PeekChar();
  ++Console.LinePos;
  return c;
}

// Faithful: the discard after every entry takes everything up to and
// including the next line end, so after an empty answer (its carriage return
// read as the character) it waits for one more line.
void ReadLineEnd() {
  CheckBreak();
  if (Console.Error != 0) return;
  while (PeekChar() != CarriageReturn) ++Console.LinePos;
  ++Console.LinePos;
  if (!LineUsedUp() && Console.Line[Console.LinePos] == LineFeed) ++Console.LinePos;
}

int16_t IOResult() {
  int16_t code = Console.Error;
  Console.Error = 0;
  return code;
}

void Delay(int ms) {
  // A break waiting to be handled: no further pause before the next read.
  if (Console.BreakPending) return;
  DisplayWaitBegins(WaitKind::Delay, ms);
  // The clock counts microseconds, so a Delay ends when it reaches its
  // deadline and is never short. Keys typed meanwhile stay queued for the
  // next line; a close ends the program at once, a break at the next read.
  int64_t deadline = DisplayNowUs() + int64_t{ms > 0 ? ms : 0} * 1000;
  bool waited = false;
  while (DisplayNowUs() < deadline) {
    if (ClosePosted()) Halt(255);
    if (BreakOrClosePosted()) {
      Console.BreakPending = true;
      return;
    }
    waited = true;
    if (DisplayWait(deadline, -1) == WaitEnd::Deadline) break;
  }
  // Keys posted by the last wait were typed during the Delay too.
  if (waited && ClosePosted()) Halt(255);
  if (waited && BreakOrClosePosted()) Console.BreakPending = true;
}

void WriteConsoleLine(const std::string& text) {
  CheckBreak();
  if (Console.Error != 0) return;
  DisplayText(TextKind::Message, -1, Utf8FromCp437(text));
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Halt(int exitCode) {
  std::fflush(stdout);
  DisplayClose(exitCode);
  std::exit(exitCode);
}
