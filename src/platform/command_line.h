// command_line.h -- the backend's part of the command line: its name, its own
// options and its paragraphs of --help, and where it saves pictures when
// started from the desktop. main() parses the whole line and builds --help;
// each backend defines these (no_options.cpp and no_help.cpp for a display
// that has none of its own). Called by main.cpp only.
#pragma once

#include <string>

// One of the backend's options.
struct DisplayOption {
  const char* Name;         // "--frames"
  const char* Value;        // its value's word in the usage ("DIR"); null: it takes none
  bool WritesFile = false;  // its value names a file the run writes (--trace): main()
                            // refuses two outputs that are one file
};

// The executable's name, for --help, --version and messages ("biorhythm").
extern const char* const DisplayProgramName;
// The backend's options, ended by {nullptr, nullptr}.
extern const DisplayOption DisplayOptions[];
// --help's text of this build: what it does (before the options), the lines
// of its own options, and what follows them and its keys (an example); each
// ends with a newline or is empty.
extern const char* const DisplayHelpAbout;
extern const char* const DisplayHelpOptions;
extern const char* const DisplayHelpAfter;
// The lines of --help's "Keys:" after the line editor's own (keys.h's
// LineEditorKeysHelp): the display's keys for a break, a paste and its own
// commands; empty: the display has no "Keys:" (its keys are bytes).
extern const char* const DisplayHelpKeys;
// Takes one of DisplayOptions (value null for one that takes none): empty when
// done, else why it failed ("cannot write the trace file x: ..."). main().
std::string DisplaySetOption(const std::string& name, const char* value);
// Started from the desktop menu (--desktop): where pictures go is the
// backend's; the printer is main()'s. main(), before DisplayOpen.
void DisplayStartedFromDesktop();
