// console.h -- the keyboard as typed lines with their echo on graphics page 0,
// the text cursor, timed waits, Ctrl-Break, and the text lines of the fatal
// start-up messages. Called by the program folders (app, dialogs, output,
// title). Reads share one input/output error state: while it is set, every
// read does nothing and returns at once (0, empty text, 26, nothing consumed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int ConsoleColumns = 80;
// Faithful: a typed line holds 126 characters, CR LF not counted; those
// beyond are ignored, echo and all: the PC console's line buffer, 128 bytes
// with the line end, which every entry's answer fits. The key queue, a
// paste's cut and the page take it from here.
constexpr std::size_t ConsoleLineLength = 126;
constexpr int ConsoleRows = 25;
constexpr uint8_t ConsoleColour = 7;  // light grey: the echo's colour
constexpr char EndOfFileChar = 26;
constexpr int16_t BadNumberError = 106;

// Start-up: cursor at column 1, row 1, no input, no error, Ctrl-Break armed.
void InitConsole();
// Moves the text cursor (column 1..80, row 1..25); outside the grid: ignored.
void GotoXY(int column, int row);
int WhereX();
int WhereY();
// Reads a whole number: skips codes <= 32 (taking lines as needed), then one
// token; a bad token reads 0 and sets the error state to 106.
int32_t ReadInteger();
// Reads the characters up to the line end (which stays), at most maxLength.
std::string ReadText(std::size_t maxLength = 255);
// Reads one character, a carriage return included.
char ReadChar();
// Discards everything up to and including the next line end.
void ReadLineEnd();
// Returns the input/output error state and resets it to 0.
int16_t IOResult();
// Waits ms milliseconds; keys typed meanwhile feed the next line.
void Delay(int ms);
// Writes one line on standard output (before the graphics mode is open).
void WriteConsoleLine(const std::string& text);
// Ends the process with this exit code: closes the display, then exits.
[[noreturn]] void Halt(int exitCode);
