// main.cpp -- the entry of every build; they differ only in what is linked
// around it. Each links its display backend; the web page swaps more: its
// printer device is the sheet of paper (printer_device_web.cpp, for the file
// descriptor or command), its command line the empty one (no_options.cpp,
// no_help.cpp), and it has no PNG or temporary files (native_files). The
// command line is read here: the program's own options (--printer,
// --desktop, --help, --version), and the backend's own (command_line.h's
// DisplayOptions), which are handed to it as they come.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/command_line.h"
#include "platform/exit_codes.h"
#include "platform/output_files.h"
#include "platform/standard_streams.h"
#include "printer/printer.h"

namespace {

constexpr int UsageWidth = 80;             // columns of the usage line, wrapped
const char* const DesktopPrinter = "|lp";  // the system's default printer

// The program's options beside the backend's: the usage's words and --help's
// lines.
const char* const ProgramUsage[] = {"[--printer DEST]", "[--desktop]"};
const char* const ProgramHelpOptions =
    "  --printer DEST  the printer: a file, link, named pipe or device (default:\n"
    "                  the file LPT1 in the current folder), appended to; or\n"
    "                  |COMMAND: each report is sent to a new run of COMMAND\n"
    "                  (through /bin/sh -c) on its standard input, one print job\n"
    "                  each; --printer '|lp' prints on the default printer\n"
    "                  ('|lp -d NAME' on another). A printer that takes no byte\n"
    "                  for 10 s, or a command that fails, fails the report\n"
    "                  (\"Printer not ready\")\n"
    "  --desktop       as started from the desktop menu: reports go to the\n"
    "                  default printer (--printer '|lp', unless --printer is\n"
    "                  given)\n";

struct ProgramOptions {
  std::string PrinterPath;  // --printer; empty: the printer's default
  bool Desktop = false;     // --desktop
};

// Words wrapped to UsageWidth columns: the first line after head, the others
// indented by indent columns; with its newline.
std::string Wrapped(const std::string& head, const std::vector<std::string>& words, std::size_t indent) {
  std::string text = head;
  std::size_t lineLength = head.size();
  for (const std::string& word : words) {
    if (lineLength + 1 + word.size() > UsageWidth && lineLength > indent) {
      text += "\n" + std::string(indent, ' ');
      lineLength = indent;
    } else if (lineLength > 0) {
      text += " ";
      ++lineLength;
    }
    text += word;
    lineLength += word.size();
  }
  return text + "\n";
}

// The words of text, split at blanks. Not with an istringstream: the web
// build links this file, and the stream library doubled its .wasm (115.9 to
// 225.8 KB, 50.6 to 88.2 KB gzip).
std::vector<std::string> WordsOf(const std::string& text) {
  const char* const blanks = " \t\n";
  std::vector<std::string> words;
  std::size_t at = text.find_first_not_of(blanks);
  while (at != std::string::npos) {
    std::size_t end = text.find_first_of(blanks, at);
    words.push_back(text.substr(at, end - at));
    at = text.find_first_not_of(blanks, end);
  }
  return words;
}

// "Usage: NAME [...] ..." wrapped under its first word, with its newline.
std::string UsageText() {
  std::vector<std::string> words(std::begin(ProgramUsage), std::end(ProgramUsage));
  for (const DisplayOption* option = DisplayOptions; option->Name; ++option)
    words.push_back(std::string("[") + option->Name + (option->Value ? std::string(" ") + option->Value : "") + "]");
  words.insert(words.end(), {"[--help]", "[--version]"});
  std::string head = std::string("Usage: ") + DisplayProgramName;
  return Wrapped(head, words, head.size() + 1);
}

// --help's list of exit codes (exit_codes.h), a code and its meaning a line.
std::string ExitCodesHelp() {
  constexpr std::size_t indent = 7;
  std::string text = "Exit codes:\n";
  for (const ExitMeaning* meaning = ExitMeanings; meaning->Help; ++meaning) {
    std::string code = "  " + std::to_string(meaning->Code);
    code.resize(indent - 1, ' ');
    text += Wrapped(code, WordsOf(meaning->Help), indent);
  }
  return text;
}

[[noreturn]] void UsageError(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s", DisplayProgramName, why.c_str(), UsageText().c_str());
  std::exit(2);
}

// An option that could not be carried out (an output file that cannot be
// written): its reason alone, for the argument itself was right.
[[noreturn]] void OptionFailed(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", DisplayProgramName, why.c_str());
  std::exit(2);
}

[[noreturn]] void PrintHelp() {
  std::printf("%s\n%s\n", UsageText().c_str(), DisplayHelpAbout);
  std::printf("Options:\n%s%s  --help, --version\n", ProgramHelpOptions, DisplayHelpOptions);
  if (*DisplayHelpAfter) std::printf("\n%s", DisplayHelpAfter);
  std::printf("\n%s", ExitCodesHelp().c_str());
  ExitAfterPrinting(DisplayProgramName);
}

const DisplayOption* BackendOption(const std::string& name) {
  for (const DisplayOption* option = DisplayOptions; option->Name; ++option)
    if (name == option->Name) return option;
  return nullptr;
}

// The value of the option at argv[i], which is taken; a usage error when
// there is none (an empty one is none for the printer).
const char* TakeValue(int argc, char** argv, int& i) {
  if (i + 1 >= argc) UsageError(std::string(argv[i]) + " needs a value");
  return argv[++i];
}

// --help and --version, wherever they are, answer before anything is done.
void AnswerHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") PrintHelp();
    if (arg == "--version") {
      std::printf("%s %s\n", DisplayProgramName, BIORHYTHM_VERSION);
      ExitAfterPrinting(DisplayProgramName);
    }
    if (arg == "--printer" || (BackendOption(arg) && BackendOption(arg)->Value)) ++i;  // a value, whatever it says
  }
}

// One backend option as given, to be handed on once the whole line was read.
struct BackendArgument {
  const DisplayOption* Option;
  const char* Value;  // null for an option that takes none
};

// Two outputs that are one regular file would overwrite each other (the
// trace over the report's first bytes): refused before any is opened, with
// both names. The printer counts with its default name when none was given.
void RefuseSharedOutputs(const ProgramOptions& options, const std::vector<BackendArgument>& arguments) {
  std::vector<OutputName> outputs;
  if (!options.PrinterPath.empty()) outputs.push_back({"--printer", options.PrinterPath});
  else outputs.push_back({"the printer's default", DefaultPrinterPath});
  for (const BackendArgument& argument : arguments)
    if (argument.Option->WritesFile) outputs.push_back({argument.Option->Name, argument.Value});
  auto shared = SameRegularFile(outputs);
  if (!shared) return;
  const OutputName& first = outputs[shared->first];
  const OutputName& second = outputs[shared->second];
  OptionFailed(second.Option + " " + second.Path + " and " + first.Option + " " + first.Path +
               " are one file: each would overwrite the other");
}

ProgramOptions ParseCommandLine(int argc, char** argv) {
  AnswerHelpOrVersion(argc, argv);
  ProgramOptions options;
  std::vector<BackendArgument> arguments;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--desktop") {
      options.Desktop = true;
    } else if (arg == "--printer") {
      options.PrinterPath = TakeValue(argc, argv, i);
      if (options.PrinterPath.empty()) UsageError("--printer needs a value");
    } else if (const DisplayOption* option = BackendOption(arg)) {
      arguments.push_back({option, option->Value ? TakeValue(argc, argv, i) : nullptr});
    } else {
      UsageError("unknown argument " + arg);
    }
  }
  // Started from the menu, no one sees the current folder: the system's
  // default printer, unless another was asked for.
  if (options.Desktop && options.PrinterPath.empty()) options.PrinterPath = DesktopPrinter;
  RefuseSharedOutputs(options, arguments);
  for (const BackendArgument& argument : arguments) {
    std::string failed = DisplaySetOption(argument.Option->Name, argument.Value);
    if (!failed.empty()) OptionFailed(failed);
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  ProgramOptions options = ParseCommandLine(argc, argv);
  if (options.Desktop) DisplayStartedFromDesktop();
  if (!options.PrinterPath.empty()) SetPrinterPath(options.PrinterPath);
  RunProgram();
}
