// headless_help.cpp -- the headless runner's part of the command line, as
// data (command_line.h): its name, its options and its paragraphs of --help.
// display_headless.cpp takes the options. Touches nothing.
#include "platform/command_line.h"

// WriteFailed in recorder.cpp puts this name before its message on standard error.
// DisplayHelpAfter spells the name out again, so a rename has to reach that text too.
const char* const DisplayProgramName = "biorhythm-headless";

// The row of null pointers ends the list, so new options go above it. A null second field marks an
// option that takes no value, as --wait-marks does.
const DisplayOption DisplayOptions[] = {{"--frames", "DIR"},
                                        {"--trace", "FILE", true},
                                        {"--transcript", "FILE", true},
                                        {"--wait-marks", nullptr},
                                        {nullptr, nullptr}};

// A hex escape runs on through every hex digit after it, so the character following \xa9 or \x9c
// must not be 0-9 or a-f; here a blank and a comma end them.
const char* const DisplayHelpAbout =
    "Runs the biorhythm program without a window, for scripts and tests. Standard\n"
    "input is the keyboard, as UTF-8 text: each character of the PC character set\n"
    "(code page 437: ASCII, accented letters such as \xc3\xa9 and \xc3\x9c, ...) is\n"
    "typed; characters it lacks and bytes that are not UTF-8 are ignored. A newline\n"
    "or carriage return is Enter; 0x08 or 0x7F Backspace; 0x1B Esc; 0x01, 0x04,\n"
    "0x06, 0x13 Ctrl-A, D, F, S; 0x03 Ctrl-Break. The end of standard input is the\n"
    "window being closed (exit code 255); standard input that cannot be read (a\n"
    "folder) ends the run with exit code 2. Waits take no time: the clock is\n"
    "virtual, and keys are typed only when a line is wanted (but see --wait-marks).\n";

// These formats are built in recorder.cpp and must change together with it. RecordWait at 1500000
// microseconds for a 250 ms delay, writing the third frame, gives "1500 delay 250 0003.png".
const char* const DisplayHelpOptions =
    "  --frames DIR    make DIR and write the shown page as DIR/NNNN.png, from 0001,\n"
    "                  at each pause, each line read and at exit: 640 x 200 pixels,\n"
    "                  8-bit indexed, a pixel's palette index its EGA colour number\n"
    "  --trace FILE    one line for each of those moments, <ms> on the virtual\n"
    "                  clock: \"<ms> delay <ms> NNNN.png\", \"<ms> read NNNN.png\" or\n"
    "                  \"<ms> exit <code> NNNN.png\" (no file name without --frames)\n"
    "  --transcript FILE  the program's text as it is written, one line each, in\n"
    "                  UTF-8: \"drawn <page> <text>\" (drawn on a page),\n"
    "                  \"typed <characters>\" (the echo of typing), \"rubout\",\n"
    "                  \"line-end\", \"message <line>\" (on standard output), and\n"
    "                  \"table <page> <caption>\" followed by \"row <cells>\" lines\n"
    "                  (headings first, cells between tabs): the chart in words\n"
    "  --wait-marks    two bytes that UTF-8 never holds type during a pause or a\n"
    "                  wait on a busy printer: 0xFE before a key types it during\n"
    "                  the wait then running, 0xFF closes the window during it (at\n"
    "                  a read, 0xFE is skipped and 0xFF closes); a pause with no\n"
    "                  mark ahead runs out\n";

// Its keys are bytes, told in DisplayHelpAbout.
const char* const DisplayHelpKeys = "";

// The doubled backslashes leave \n for the shell's printf to turn into line ends. Frames are
// numbered by moment, so one more pause or read before the chart would move it from 0010.png to
// 0011.png.
const char* const DisplayHelpAfter =
    "Example: a chart and its report, as frames/0010.png and LPT1:\n"
    "  printf '\\nSample\\n11 20 1955\\n7 1994\\nY\\nN\\n' |\n"
    "    biorhythm-headless --frames frames\n";
