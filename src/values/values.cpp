// values.cpp -- the run of the values for scripts (values.h): the request
// checked, the list read a row at a time, each person's values written, and
// on request each report printed and each chart saved as the program draws
// it. The one program folder that names files: the output, the list and the
// charts' folder, through output_file.h and platform/png.h. Touches RunState,
// the graphics pages (drawn unseen) and the printer channel.
#include "values/values.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "graphics/graph.h"
#include "output/chart.h"
#include "output/report.h"
#include "platform/framebuffer.h"
#include "platform/output_files.h"
#include "platform/png.h"
#include "printer/printer.h"
#include "values/csv.h"
#include "values/formats.h"
#include "values/output_file.h"
#include "values/person.h"

namespace {

// The text written out once it holds this much: a list of any length takes
// the memory of this and one person.
constexpr std::size_t FlushBytes = 1 << 16;
// The most of a name a chart's file name keeps.
constexpr std::size_t ChartNameLength = 40;
const char* const ListHeader[] = {"name", "born", "month"};
const char* const PrinterNotReady = "Printer not ready: the report was not printed completely.";

struct ValuesRun {
  const char* Program;
  ValuesRequest Request;
  ValuesFormat Format = ValuesFormat::Csv;
  OutputFile Output;
  std::string Pending;  // written, not yet out
  bool AnyPerson = false;
  bool Faulted = false;  // a bad row or a failed report: exit code 1 at the end
};

ValuesRun Run;

void Say(const std::string& text) { std::fprintf(stderr, "%s: %s\n", Run.Program, text.c_str()); }

// A fault of the request or of an output: nothing half-written stays.
[[noreturn]] void Fail(const std::string& why) {
  AbandonOutput(Run.Output);
  Say(why);
  std::exit(2);
}

void Flush() {
  std::string why = WriteOutput(Run.Output, Run.Pending);
  if (!why.empty()) Fail(why);
  Run.Pending.clear();
}

// "0007-Ann-Smith.png": the row's number, then the name's ASCII letters and
// digits with one '-' for each run of anything else; no path, no dot.
std::string ChartFileName(int row, const Person& person) {
  std::string safe;
  for (char c : person.Name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (kept) safe.push_back(c);
    else if (!safe.empty() && safe.back() != '-') safe.push_back('-');
    if (safe.size() >= ChartNameLength) break;
  }
  while (!safe.empty() && safe.back() == '-') safe.pop_back();
  char number[16];
  std::snprintf(number, sizeof number, "%04d", row);
  return std::string(number) + (safe.empty() ? "" : "-" + safe) + ".png";
}

// The chart screen as the program draws it, question and all: the picture
// the headless runner's frame shows while the question waits.
void SaveChart(int row, const Person& person) {
  EnterPerson(person);
  DrawChart();
  const std::string path = Run.Request.Charts + "/" + ChartFileName(row, person);
  if (!WriteIndexedPng(path, ShownPixels(), ScreenWidth, ScreenHeight))
    Fail("cannot write the chart " + path + ": " + std::strerror(errno));
}

// One job on the printer, exactly as the program prints it.
void PrintReport(const std::string& where, const Person& person) {
  EnterPerson(person);
  PrintMonthlyReport();
  if (!PrinterFailed()) return;
  Say(where + "the report of " + NameUtf8(person) + " was not printed: " + PrinterNotReady);
  Run.Faulted = true;
}

void DoPerson(int row, const std::string& where, const Person& person) {
  if (!Run.Request.Charts.empty()) SaveChart(row, person);
  AppendPersonValues(Run.Format, person, !Run.AnyPerson, Run.Pending);
  Run.AnyPerson = true;
  if (!Run.Request.Printer.empty()) PrintReport(where, person);
  if (Run.Pending.size() >= FlushBytes) Flush();
}

void DoOnePerson() {
  Person person;
  std::string why = ReadPerson(Run.Request.Name, Run.Request.Born, Run.Request.Month, OptionLabels, person);
  if (!why.empty()) Fail(why);
  DoPerson(1, "", person);
}

bool IsListHeader(const std::vector<std::string>& fields) {
  if (fields.size() != std::size(ListHeader)) return false;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] != ListHeader[i]) return false;
  return true;
}

int OpenList(const std::string& path) {
  if (path == "-") return STDIN_FILENO;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot read the list " + path + ": " + std::strerror(errno));
  return fd;
}

// A row of the list: its person, or one line saying what is wrong with it.
void DoListRow(int row, int line, const std::vector<std::string>& fields) {
  const std::string where = "line " + std::to_string(line) + ": ";
  if (fields.size() != std::size(ListHeader)) {
    Say(where + std::to_string(fields.size()) + " fields, not 3 (name, born, month)");
    Run.Faulted = true;
    return;
  }
  Person person;
  std::string why = ReadPerson(fields[0], fields[1], fields[2], ColumnLabels, person);
  if (!why.empty()) {
    Say(where + why);
    Run.Faulted = true;
    return;
  }
  DoPerson(row, where, person);
}

void DoList() {
  CsvReader reader;
  reader.Fd = OpenList(Run.Request.Batch);
  std::vector<std::string> fields;
  std::string why;
  int line = 0;
  CsvRead read = ReadCsvRecord(reader, fields, line, why);
  if (read != CsvRead::Record || !IsListHeader(fields))
    Fail("line " + std::to_string(line) + ": the list must begin with the header row name,born,month");
  for (int row = 1;; ++row) {
    read = ReadCsvRecord(reader, fields, line, why);
    if (read == CsvRead::End) break;
    if (read == CsvRead::Record) {
      DoListRow(row, line, fields);
    } else {
      Say("line " + std::to_string(line) + ": " + why);
      Run.Faulted = true;
    }
  }
  if (!reader.Failed.empty()) Fail("cannot read the list " + Run.Request.Batch + ": " + reader.Failed);
}

// The request's options together, before anything is opened.
void CheckRequest() {
  const ValuesRequest& request = Run.Request;
  if (!ValuesFormatNamed(request.Format, Run.Format))
    Fail("--format " + request.Format + ": not one of csv, json, jsonl, report");
  if (!request.Batch.empty()) {
    if (!request.Born.empty() || !request.Month.empty() || !request.Name.empty())
      Fail("--batch takes the names and dates from its list: no --born, --month or --name");
    return;
  }
  if (request.Born.empty() || request.Month.empty()) Fail("the values need both --born and --month (or --batch)");
}

// Two outputs that are one file would overwrite each other.
void RefuseSharedOutput() {
  const std::string& printer = Run.Request.Printer;
  if (Run.Request.Output == "-" || printer.empty()) return;
  if (SameRegularFile({{"--output", Run.Request.Output}, {"--printer", printer}}))
    Fail("--output " + Run.Request.Output + " and --printer " + printer + " are one file: each would overwrite the other");
}

void OpenChartsFolder() {
  const std::string& folder = Run.Request.Charts;
  if (folder.empty()) return;
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
    Fail("cannot write the charts in " + folder + ": not a folder");
  if (failed) Fail("cannot make the charts' folder " + folder + ": " + failed.message());
}

// The graphics pages with nothing shown, and the printer ready, as at start-up.
void StartUnseen() {
  InitGraphUnseen();
  SetTextStyle(DefaultFont, HorizDir, 0);
  InitPrinter();
}

}  // namespace

void RunValues(const ValuesRequest& request, const char* program) {
  Run.Program = program;
  Run.Request = request;
  if (Run.Request.Output.empty()) Run.Request.Output = "-";
  CheckRequest();
  RefuseSharedOutput();
  OpenChartsFolder();
  std::string why = OpenOutput(Run.Request.Output, Run.Output);
  if (!why.empty()) Fail(why);
  StartUnseen();
  AppendValuesStart(Run.Format, Run.Pending);
  if (Run.Request.Batch.empty()) DoOnePerson();
  else DoList();
  AppendValuesEnd(Run.Format, Run.Pending);
  Flush();
  why = FinishOutput(Run.Output);
  if (!why.empty()) Fail(why);
  std::exit(Run.Faulted ? 1 : 0);
}
