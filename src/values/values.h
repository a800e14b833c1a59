// values.h -- the non-interactive form: a month's values of one person, or of
// everyone in a list, written for a script or a spreadsheet, with each
// report printed and each chart saved as a picture on request. Nothing is
// opened: no window, no keyboard. Called by main() when its command line asks
// for the form; the program folders it calls are the interactive program's.
#pragma once

#include <string>

// The form's options as main() read them; the form checks them itself.
struct ValuesRequest {
  std::string Born;    // --born YYYY-MM-DD
  std::string Month;   // --month YYYY-MM
  std::string Name;    // --name, UTF-8
  std::string Batch;   // --batch FILE, or "-"; empty: the one person of --born
  std::string Format;  // --format csv, json, jsonl or report; empty: csv
  std::string Output;  // --output FILE, or "-" (the default)
  std::string Charts;  // --charts DIR; empty: no pictures
  std::string Printer; // --printer DEST: each report is printed on it; empty: none
};

// Runs the form and ends the process: exit code 0; 1 when a row of the list
// was bad or a report could not be printed (the rest is still done); 2 for a
// bad request or an output that cannot be written (nothing half-written is
// left). Messages go to standard error under program's name.
[[noreturn]] void RunValues(const ValuesRequest& request, const char* program);
