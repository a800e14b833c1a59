// formats.cpp -- the values' formats (formats.h): the rows from person.h, the
// report from output/report.h through the printer's capture. JSON is built
// with nlohmann-json, whose numbers do not depend on the locale. Touches
// RunState through person.h and the report.
#include "values/formats.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "output/report.h"
#include "printer/printer.h"
#include "values/csv.h"

namespace {

using Json = nlohmann::ordered_json;

// The rhythms' names as the columns and keys have them, in RhythmTable's order.
const char* const RhythmKeys[RhythmCount] = {"physical", "emotional", "intellectual"};
// The cells of a rhythm, after its key: physical_phase, ...
const char* const RhythmCells[] = {"phase", "class", "word", "level"};

// Cells a spreadsheet would take as a formula, begun by one of these, get a
// leading apostrophe, which the spreadsheet shows as text and does not run.
constexpr const char* FormulaStarts = "=+-@";

std::string GuardedCell(const std::string& text) {
  if (!text.empty() && std::string_view(FormulaStarts).find(text.front()) != std::string_view::npos)
    return "'" + text;
  return text;
}

void AppendNumber(std::string& out, int32_t value) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendCsvHeader(std::string& out) {
  out += "name,born,date,weekday,age";
  for (const char* rhythm : RhythmKeys)
    for (const char* cell : RhythmCells) out += std::string(",") + rhythm + "_" + cell;
  out += "\r\n";
}

// A rhythm's four cells; empty before the birth date, but for its word.
void AppendCsvRhythm(std::string& out, const RhythmDay& day) {
  out.push_back(',');
  if (day.Born) AppendNumber(out, day.Phase);
  out.push_back(',');
  if (day.Born) out.push_back(day.Class);
  out.push_back(',');
  out += ClassWords(day.Born ? day.Class : NoClass);
  out.push_back(',');
  if (day.Born) AppendNumber(out, day.Level);
}

void AppendCsvPerson(const Person& person, std::string& out) {
  // The cells every row of the person repeats, made once.
  std::string lead;
  AppendCsvCell(lead, GuardedCell(NameUtf8(person)));
  lead += "," + IsoDate(person.BirthYear, person.BirthMonth, person.BirthDay) + ",";
  const std::string month = IsoMonth(person.ChartYear, person.ChartMonth) + "-";
  DayRow rows[MaxMonthDays];
  const int count = MonthRows(rows);
  for (int i = 0; i < count; ++i) {
    const DayRow& row = rows[i];
    out += lead;
    out += month;
    if (row.Day < 10) out.push_back('0');
    AppendNumber(out, row.Day);
    out.push_back(',');
    out += row.Weekday;
    out.push_back(',');
    AppendNumber(out, row.Age);
    for (const RhythmDay& day : row.Rhythms) AppendCsvRhythm(out, day);
    out += "\r\n";
  }
}

Json RhythmJson(const RhythmDay& day) {
  Json rhythm;
  rhythm["phase"] = day.Born ? Json(day.Phase) : Json(nullptr);
  rhythm["class"] = day.Born ? Json(std::string(1, day.Class)) : Json(nullptr);
  rhythm["word"] = ClassWords(day.Born ? day.Class : NoClass);
  rhythm["level"] = day.Born ? Json(day.Level) : Json(nullptr);
  return rhythm;
}

// One day as an object; for JSON lines with the version and the person first.
Json DayJson(const Person& person, const DayRow& row, bool alone) {
  Json day;
  if (alone) {
    day["format_version"] = ValuesFormatVersion;
    day["name"] = NameUtf8(person);
    day["born"] = IsoDate(person.BirthYear, person.BirthMonth, person.BirthDay);
  }
  day["date"] = IsoDate(person.ChartYear, person.ChartMonth, row.Day);
  day["weekday"] = row.Weekday;
  day["age"] = row.Age;
  for (int r = 0; r < RhythmCount; ++r) day[RhythmKeys[r]] = RhythmJson(row.Rhythms[r]);
  return day;
}

void AppendJsonPerson(const Person& person, bool first, std::string& out) {
  Json object;
  object["name"] = NameUtf8(person);
  object["born"] = IsoDate(person.BirthYear, person.BirthMonth, person.BirthDay);
  object["month"] = IsoMonth(person.ChartYear, person.ChartMonth);
  object["days"] = Json::array();
  DayRow rows[MaxMonthDays];
  const int count = MonthRows(rows);
  for (int i = 0; i < count; ++i) object["days"].push_back(DayJson(person, rows[i], false));
  out += first ? "\n" : ",\n";
  out += object.dump();
}

void AppendJsonLines(const Person& person, std::string& out) {
  DayRow rows[MaxMonthDays];
  const int count = MonthRows(rows);
  for (int i = 0; i < count; ++i) out += DayJson(person, rows[i], true).dump() + "\n";
}

// The report's bytes as the printer would take them.
void AppendReport(std::string& out) {
  PrinterCapture(&out);
  PrintMonthlyReport();
  PrinterCapture(nullptr);
}

}  // namespace

bool ValuesFormatNamed(const std::string& name, ValuesFormat& format) {
  const struct {
    const char* Name;
    ValuesFormat Format;
  } names[] = {{"", ValuesFormat::Csv},
               {"csv", ValuesFormat::Csv},
               {"json", ValuesFormat::Json},
               {"jsonl", ValuesFormat::Jsonl},
               {"report", ValuesFormat::Report}};
  for (const auto& entry : names) {
    if (name != entry.Name) continue;
    format = entry.Format;
    return true;
  }
  return false;
}

void AppendValuesStart(ValuesFormat format, std::string& out) {
  if (format == ValuesFormat::Csv) AppendCsvHeader(out);
  if (format == ValuesFormat::Json)
    out += "{\"format_version\":" + std::to_string(ValuesFormatVersion) + ",\"people\":[";
}

void AppendValuesEnd(ValuesFormat format, std::string& out) {
  if (format == ValuesFormat::Json) out += "\n]}\n";
}

void AppendPersonValues(ValuesFormat format, const Person& person, bool first, std::string& out) {
  EnterPerson(person);
  switch (format) {
    case ValuesFormat::Csv: AppendCsvPerson(person, out); break;
    case ValuesFormat::Json: AppendJsonPerson(person, first, out); break;
    case ValuesFormat::Jsonl: AppendJsonLines(person, out); break;
    case ValuesFormat::Report: AppendReport(out); break;
  }
}
