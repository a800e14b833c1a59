// terminal_floor.cpp -- the floors the terminal program is measured against
// (bench/terminal_figures.py): the least a program in a terminal costs.
//   terminal_floor echo    raw mode; each byte read is written back at once
//   terminal_floor screen  writes one full 80 x 25 screen of characters in
//                          colour, then waits for a byte
// Touches standard input and output only.
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  struct termios found {};
  bool terminal = tcgetattr(0, &found) == 0;
  struct termios raw = found;
  cfmakeraw(&raw);
  if (terminal) tcsetattr(0, TCSANOW, &raw);
  char byte = 0;
  if (std::strcmp(argv[1], "screen") == 0) {
    std::string screen = "\x1b[H\x1b[2J";
    for (int row = 0; row < 25; ++row) {
      screen += "\x1b[" + std::to_string(row + 1) + ";1H\x1b[3" + std::to_string(row % 8) + "m";
      screen += std::string(80, static_cast<char>('A' + row % 26));
    }
    (void)!write(1, screen.data(), screen.size());
    (void)!read(0, &byte, 1);
  } else {
    while (read(0, &byte, 1) == 1 && byte != 'q') (void)!write(1, &byte, 1);
  }
  if (terminal) tcsetattr(0, TCSANOW, &found);
  return 0;
}
