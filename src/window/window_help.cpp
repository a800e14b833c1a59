// window_help.cpp -- the window program's part of --help, as data
// (command_line.h); its one option, --terminal, is terminal_handoff.cpp's.
// Touches nothing.
#include "platform/command_line.h"

// Supplies the window program's wording for --help as constant strings: its name, an introduction,
// the key list and a closing part. Nothing is computed here; the code that prints the help reads
// them through the extern names. A const at namespace scope stays local to its file unless an
// extern declaration comes first, so the include matters.
const char* const DisplayProgramName = "biorhythm";

// Lines are broken by hand to fit 80 columns, so reworded text has to be wrapped again.
const char* const DisplayHelpAbout =
    "Charts a month of biorhythms in a window. Type a name, a birth date (month,\n"
    "day, year: 11 20 1955) and a month (month, year: 7 1994); the program draws the\n"
    "physical (23-day), emotional (28-day) and intellectual (33-day) rhythms of\n"
    "every day of that month. Answer Y to print the month as a table, then N to\n"
    "\"Would you like another?\" to quit.\n"
    "\n"
    "The report goes to the printer LPT1: the file LPT1 in the current folder,\n"
    "appended to, never overwritten. To print on paper make LPT1 a link to a\n"
    "printer device (ln -s /dev/usb/lp0 LPT1) or a named pipe read by lp, or use\n"
    "--printer.\n";

// Descriptions start after 24 characters; a key list too long for that, such as the Ctrl+C line,
// puts its description on the next line. F12, Ctrl+F5, F11 and Alt+Enter repeat entries of
// CommandKeys in window_commands.cpp, so change both together.
const char* const DisplayHelpKeys =
    "  Ctrl+C, Ctrl+Pause, Ctrl+ScrollLock\n"
    "                        Ctrl-Break: end the program (exit code 255), as closing\n"
    "                        the window does\n"
    "  Ctrl+V, Shift+Insert  paste the clipboard; the middle button pastes the\n"
    "                        selection: line by line, each cut to 126 characters\n"
    "  Alt+Enter, F11        full screen on or off\n"
    "  F12, Ctrl+F5          save the screen as biorhythm-NNNN.png in the current\n"
    "                        folder; no earlier picture is overwritten. With\n"
    "                        --desktop, in the Pictures folder (the XDG user\n"
    "                        directory, else the home folder), and the title\n"
    "                        tells where each picture went\n";

const char* const DisplayHelpAfter = "";
