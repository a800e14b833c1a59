// window_help.cpp -- the window program's part of the command line and of
// --help, as data (display.h): it has no options of its own. Touches nothing.
#include "platform/display.h"

const char* const DisplayProgramName = "biorhythm";

const DisplayOption DisplayOptions[] = {{nullptr, nullptr}};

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

const char* const DisplayHelpOptions = "";

const char* const DisplayHelpAfter =
    "Keys:\n"
    "  Enter                 end the line\n"
    "  Backspace, Ctrl+S     remove the last character\n"
    "  Esc, Ctrl+A           remove the whole line\n"
    "  Ctrl+D, Ctrl+F        bring back one character, or the rest, of the last line\n"
    "  Ctrl+C, Ctrl+Pause, Ctrl+ScrollLock\n"
    "                        Ctrl-Break: end the program (exit code 255), as closing\n"
    "                        the window does\n"
    "  Alt+Enter, F11        full screen on or off\n"
    "  F12, Ctrl+F5          save the screen as biorhythm-NNNN.png in the current\n"
    "                        folder; no earlier picture is overwritten. With\n"
    "                        --desktop, in the Pictures folder (the XDG user\n"
    "                        directory, else the home folder), and the title\n"
    "                        tells where each picture went\n"
    "\n"
    "Exit codes: 0 when you decline another chart; 1 when no window can be opened\n"
    "(no X or Wayland session: DISPLAY and WAYLAND_DISPLAY unset); 255 after\n"
    "Ctrl-Break or closing the window.\n";
