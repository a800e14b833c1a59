// main.cpp -- the entry of both executables; they differ only in the display
// backend linked with them.
#include "app/program.h"
#include "platform/display.h"

int main(int argc, char** argv) {
  DisplayParseArguments(argc, argv);
  RunProgram();
}
