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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "console/keys.h"
#include "platform/command_line.h"
#include "platform/exit_codes.h"
#include "platform/output_files.h"
#include "platform/standard_streams.h"
#include "printer/printer.h"
#include "values/values.h"

namespace {

constexpr int UsageWidth = 80;             // columns of the usage line, wrapped
const char* const DesktopPrinter = "|lp";  // the system's default printer

// --help's lines of the program's own options.
const char* const ProgramHelpOptions =
    "  --printer DEST  the printer: a file, link, named pipe or device (default:\n"
    "                  the file LPT1 in the current folder), appended to; or\n"
    "                  |COMMAND: each report is sent to a new run of COMMAND\n"
    "                  (through /bin/sh -c) on its standard input, one print job\n"
    "                  each; --printer '|lp' prints on the default printer\n"
    "                  ('|lp -d NAME' on another); - is standard output. A\n"
    "                  printer that takes no byte for 10 s, or a command that\n"
    "                  fails, fails the report (\"Printer not ready\")\n"
    "  --desktop       as started from the desktop menu: reports go to the\n"
    "                  default printer (--printer '|lp', unless --printer is\n"
    "                  given)\n";

// The second and third forms of the usage: the values for scripts. Each on
// one line: help2man takes no wrapped line into the manual's synopsis.
const char* const ValuesUsage[] = {
    "--born YYYY-MM-DD --month YYYY-MM [OPTION]...",
    "--batch FILE [OPTION]...",
};
const char* const ValuesHelp =
    "Values for scripts (nothing is opened; the options above but --printer are\n"
    "not used):\n"
    "  --born YYYY-MM-DD\n"
    "                  the birth date, with --month YYYY-MM the month: one row a\n"
    "                  day of the month, checked as the program's questions check\n"
    "                  them\n"
    "  --name NAME     the person's name (UTF-8), in the rows and the report\n"
    "  --batch FILE    many people: CSV rows of name, born and month (YYYY-MM-DD,\n"
    "                  YYYY-MM) under a header row name,born,month; - reads\n"
    "                  standard input. A bad row is reported by its line number\n"
    "                  and skipped; the others are written, then exit code 1\n"
    "  --format FORMAT\n"
    "                  csv (the default: a header row, then date, weekday, age in\n"
    "                  days and each rhythm's phase, class letter, word and chart\n"
    "                  level), json (one document, format_version 1), jsonl (one\n"
    "                  object a day) or report (the printed report's bytes)\n"
    "  --output FILE   where the rows go (default -, standard output); a file is\n"
    "                  made whole or not at all\n"
    "  --printer DEST  also prints each person's report, one job each\n"
    "  --charts DIR    also saves each person's chart as DIR/NNNN-NAME.png, NNNN\n"
    "                  the row's number, NAME the name's letters and digits\n"
    "Each option's value may follow it as --option=VALUE; -- ends the options.\n";
const char* const ValuesExamples =
    "Example: a month for a spreadsheet, as july.csv:\n"
    "  NAME --born 1955-11-20 --month 1994-07 --output july.csv\n"
    "\n"
    "Example: the days the physical rhythm is high, with jq:\n"
    "  NAME --born 1955-11-20 --month 1994-07 --format jsonl |\n"
    "    jq -r 'select(.physical.class == \"A\") | .date'\n"
    "\n"
    "Example: every report of a class printed, one job each:\n"
    "  NAME --batch class.csv --printer '|lp' --output /dev/null\n";

// Where an option's value "-" writes: standard output, by a name every
// writer of a file can open.
const char* const StandardOutputName = "/dev/stdout";

// Everything the command line asks for.
struct CommandLine {
  std::string PrinterPath;  // --printer; empty: the printer's default
  bool Desktop = false;     // --desktop
  ValuesRequest Values;     // the values' options
  bool ValuesAsked = false; // one of them was given
  std::vector<std::pair<const DisplayOption*, const char*>> Backend;  // the backend's, as given
};

// One of the program's options: its name, its value's word, and the field it
// sets: a text of the command line, a flag, or one of the values' texts.
struct ProgramOption {
  const char* Name;
  const char* Value;  // null: a flag
  std::string CommandLine::*Text = nullptr;
  bool CommandLine::*Flag = nullptr;
  std::string ValuesRequest::*ValuesText = nullptr;
  bool Writes = false;  // names an output, of which "-" is standard output
};

const ProgramOption ProgramOptions[] = {
    {"--printer", "DEST", &CommandLine::PrinterPath, nullptr, nullptr, true},
    {"--desktop", nullptr, nullptr, &CommandLine::Desktop},
    {"--born", "YYYY-MM-DD", nullptr, nullptr, &ValuesRequest::Born},
    {"--month", "YYYY-MM", nullptr, nullptr, &ValuesRequest::Month},
    {"--name", "NAME", nullptr, nullptr, &ValuesRequest::Name},
    {"--batch", "FILE", nullptr, nullptr, &ValuesRequest::Batch},
    {"--format", "FORMAT", nullptr, nullptr, &ValuesRequest::Format},
    {"--output", "FILE", nullptr, nullptr, &ValuesRequest::Output},
    {"--charts", "DIR", nullptr, nullptr, &ValuesRequest::Charts},
};
// The options in the interactive form's usage line; the others are the values'.
constexpr std::size_t InteractiveOptions = 2;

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

// The usage's word for an option: "[--frames DIR]".
std::string UsageWord(const char* name, const char* value) {
  return std::string("[") + name + (value ? std::string(" ") + value : "") + "]";
}

// "Usage: NAME [...] ..." and the values' "  or: NAME ..." lines, each
// wrapped under its first word, with their newlines.
std::string UsageText() {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < InteractiveOptions; ++i)
    words.push_back(UsageWord(ProgramOptions[i].Name, ProgramOptions[i].Value));
  for (const DisplayOption* option = DisplayOptions; option->Name; ++option)
    words.push_back(UsageWord(option->Name, option->Value));
  words.insert(words.end(), {"[--help]", "[--version]"});
  std::string head = std::string("Usage: ") + DisplayProgramName;
  std::string text = Wrapped(head, words, head.size() + 1);
  for (const char* form : ValuesUsage) text += std::string("   or: ") + DisplayProgramName + " " + form + "\n";
  return text;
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
  std::printf("\n%s", ValuesHelp);
  if (*DisplayHelpKeys) std::printf("\nKeys:\n%s%s", LineEditorKeysHelp, DisplayHelpKeys);
  if (*DisplayHelpAfter) std::printf("\n%s", DisplayHelpAfter);
  std::string examples = ValuesExamples;
  for (std::size_t at; (at = examples.find("NAME ")) != std::string::npos;)
    examples.replace(at, 4, DisplayProgramName);
  std::printf("\n%s", examples.c_str());
  std::printf("\n%s", ExitCodesHelp().c_str());
  ExitAfterPrinting(DisplayProgramName);
}

// One argument as read: an option, its value if it has one, or what is wrong.
struct Argument {
  const ProgramOption* Program = nullptr;  // one of the program's options
  const DisplayOption* Backend = nullptr;  // or one of the backend's
  std::string Name;                        // as given, before any "="
  std::optional<std::string> Value;
  std::string Wrong;  // not empty: why the argument is refused
};

const ProgramOption* ProgramOptionNamed(const std::string& name) {
  for (const ProgramOption& option : ProgramOptions)
    if (name == option.Name) return &option;
  return nullptr;
}

const DisplayOption* BackendOption(const std::string& name) {
  for (const DisplayOption* option = DisplayOptions; option->Name; ++option)
    if (name == option->Name) return option;
  return nullptr;
}

// The value's word of an argument's option; null for one that takes none.
const char* ValueWord(const Argument& argument) {
  if (argument.Program) return argument.Program->Value;
  if (argument.Backend) return argument.Backend->Value;
  return nullptr;
}

// The option at argv[i] with its value, which may be the next argument
// (taken, whatever it says) or follow an "=".
Argument ReadOption(int argc, char** argv, int& i) {
  Argument argument;
  std::string arg = argv[i];
  std::size_t equals = arg.find('=');
  argument.Name = arg.substr(0, equals);
  if (equals != std::string::npos) argument.Value = arg.substr(equals + 1);
  argument.Program = ProgramOptionNamed(argument.Name);
  if (!argument.Program) argument.Backend = BackendOption(argument.Name);
  if (!argument.Program && !argument.Backend) {
    argument.Wrong = "unknown argument " + arg;
  } else if (!ValueWord(argument) && argument.Value) {
    argument.Wrong = argument.Name + " takes no value";
  } else if (ValueWord(argument) && !argument.Value) {
    if (i + 1 < argc) argument.Value = argv[++i];
    else argument.Wrong = argument.Name + " needs a value";
  }
  if (argument.Wrong.empty() && argument.Value && argument.Value->empty())
    argument.Wrong = argument.Name + " needs a value";
  return argument;
}

// Every argument, in order; after "--" each is an operand, which no form takes.
std::vector<Argument> ReadArguments(int argc, char** argv) {
  std::vector<Argument> arguments;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      Argument operand;
      operand.Wrong = "unknown argument " + arg;
      arguments.push_back(operand);
    } else {
      arguments.push_back(ReadOption(argc, argv, i));
    }
  }
  return arguments;
}

// --help and --version, wherever they are, answer before anything is done.
void AnswerHelpOrVersion(const std::vector<Argument>& arguments) {
  for (const Argument& argument : arguments) {
    if (!argument.Wrong.empty() && argument.Value) continue;  // "--version=1" is no --version
    if (argument.Name == "--help") PrintHelp();
    if (argument.Name == "--version") {
      std::printf("%s %s\n", DisplayProgramName, BIORHYTHM_VERSION);
      ExitAfterPrinting(DisplayProgramName);
    }
  }
}

// An output's value "-" is standard output.
std::string OutputValue(const std::string& value) { return value == "-" ? StandardOutputName : value; }

void TakeOption(CommandLine& line, const ProgramOption& option, const std::string& value) {
  if (option.Flag) line.*option.Flag = true;
  if (option.Text) line.*option.Text = option.Writes ? OutputValue(value) : value;
  if (option.ValuesText) {
    line.Values.*option.ValuesText = value;
    line.ValuesAsked = true;
  }
}

// Two outputs that are one regular file would overwrite each other (the
// trace over the report's first bytes): refused before any is opened, with
// both names. The printer counts with its default name when none was given.
void RefuseSharedOutputs(const CommandLine& line) {
  std::vector<OutputName> outputs;
  if (!line.PrinterPath.empty()) outputs.push_back({"--printer", line.PrinterPath});
  else outputs.push_back({"the printer's default", DefaultPrinterPath});
  for (const auto& [option, value] : line.Backend)
    if (option->WritesFile) outputs.push_back({option->Name, value});
  auto shared = SameRegularFile(outputs);
  if (!shared) return;
  const OutputName& first = outputs[shared->first];
  const OutputName& second = outputs[shared->second];
  OptionFailed(second.Option + " " + second.Path + " and " + first.Option + " " + first.Path +
               " are one file: each would overwrite the other");
}

// The form for scripts takes none of the interactive run's own options.
void RefuseInteractiveOptions(const CommandLine& line) {
  if (line.Desktop) UsageError("--desktop is not used with the values for scripts");
  if (!line.Backend.empty())
    UsageError(std::string(line.Backend.front().first->Name) + " is not used with the values for scripts");
}

CommandLine ParseCommandLine(int argc, char** argv) {
  const std::vector<Argument> arguments = ReadArguments(argc, argv);
  AnswerHelpOrVersion(arguments);
  CommandLine line;
  for (const Argument& argument : arguments) {
    if (!argument.Wrong.empty()) UsageError(argument.Wrong);
    if (argument.Program) {
      TakeOption(line, *argument.Program, argument.Value.value_or(""));
    } else {
      const char* value = nullptr;
      if (argument.Value) value = argument.Backend->WritesFile && *argument.Value == "-" ? StandardOutputName
                                                                                          : argument.Value->c_str();
      line.Backend.emplace_back(argument.Backend, value);
    }
  }
  if (line.ValuesAsked) {
    RefuseInteractiveOptions(line);
    return line;
  }
  // Started from the menu, no one sees the current folder: the system's
  // default printer, unless another was asked for.
  if (line.Desktop && line.PrinterPath.empty()) line.PrinterPath = DesktopPrinter;
  RefuseSharedOutputs(line);
  for (const auto& [option, value] : line.Backend) {
    std::string failed = DisplaySetOption(option->Name, value);
    if (!failed.empty()) OptionFailed(failed);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  CommandLine line = ParseCommandLine(argc, argv);
  if (!line.PrinterPath.empty()) SetPrinterPath(line.PrinterPath);
  if (line.ValuesAsked) {
    line.Values.Printer = line.PrinterPath;
    RunValues(line.Values, DisplayProgramName);
  }
  if (line.Desktop) DisplayStartedFromDesktop();
  RunProgram();
}
