// main.cpp -- the entry of every build; they differ only in the display
// backend linked with them. The command line is the backend's to read; what
// it asks of the program (the printer) is handed on from here.
#include "app/program.h"
#include "platform/display.h"
#include "printer/printer.h"

int main(int argc, char** argv) {
  ProgramOptions options = DisplayParseArguments(argc, argv);
  if (!options.PrinterPath.empty()) SetPrinterPath(options.PrinterPath);
  RunProgram();
}
