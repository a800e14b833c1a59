// terminal_handoff.cpp -- --terminal and the no-display fallback
// (terminal_handoff.h), and the window's command line: its options and their
// help lines (command_line.h). Touches /proc/self (the executable and its
// arguments) and, once, the process image (execv).
#include "window/terminal_handoff.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace {

const char* const TerminalProgram = "biorhythm-terminal";

// Beside this executable (a build folder, or the package's bin), then in the
// folders the install put it in.
std::vector<std::string> TerminalCandidates() {
  std::vector<std::string> candidates;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string path(self, static_cast<std::size_t>(n));
    candidates.push_back(path.substr(0, path.rfind('/') + 1) + TerminalProgram);
  }
  candidates.push_back(std::string(BIORHYTHM_INSTALL_BINDIR) + "/" + TerminalProgram);
  candidates.push_back(std::string(BIORHYTHM_INSTALL_LIBEXECDIR) + "/biorhythm/" + TerminalProgram);
  return candidates;
}

// The arguments this process was started with, as the kernel keeps them:
// they go on to the terminal program unchanged (it takes --terminal too).
std::vector<std::string> OwnArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\0', at);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return arguments;
}

// Replaces the process with the terminal program; returns why it could not.
std::string ExecTerminal() {
  std::vector<std::string> arguments = OwnArguments();
  if (arguments.empty()) return "cannot read its own arguments";
  int why = ENOENT;
  for (const std::string& candidate : TerminalCandidates()) {
    if (access(candidate.c_str(), X_OK) != 0) continue;
    arguments[0] = candidate;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(candidate.c_str(), argv.data());
    why = errno;
  }
  return std::string("cannot run ") + TerminalProgram + ": " + std::strerror(why);
}

}  // namespace

void RunInTerminalInstead() {
  if (!isatty(0)) return;
  std::fprintf(stderr, "%s: no display could be opened; running in this terminal (%s --terminal)\n",
               DisplayProgramName, DisplayProgramName);
  std::string failed = ExecTerminal();
  std::fprintf(stderr, "%s: %s\n", DisplayProgramName, failed.c_str());
}

const DisplayOption DisplayOptions[] = {{"--terminal", nullptr}, {nullptr, nullptr}};

const char* const DisplayHelpOptions =
    "  --terminal      run in the terminal of standard input and output instead of\n"
    "                  a window (biorhythm-terminal: see its --help)\n";

// --terminal: the whole line was read and found right; the terminal program
// reads it again.
std::string DisplaySetOption(const std::string&, const char*) { return ExecTerminal(); }
