// person.cpp -- a person and month for the values: the ISO forms read, the
// dialogs' checks and messages, RunState set as a chart pass sets it, and the
// month's rows from the rhythm folder's own walk. Touches RunState.
#include "values/person.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "dialogs/dialogs.h"
#include "platform/cp437.h"
#include "state/runstate.h"

namespace {

// Digits where the pattern has a '9', its other characters as they are;
// each run of digits read as a number into values, in order.
bool ReadPattern(const std::string& text, const char* pattern, int32_t* values) {
  if (text.size() != std::strlen(pattern)) return false;
  int field = -1;
  bool inNumber = false;
  for (std::size_t at = 0; pattern[at]; ++at) {
    if (pattern[at] != '9') {
      if (text[at] != pattern[at]) return false;
      inNumber = false;
      continue;
    }
    if (text[at] < '0' || text[at] > '9') return false;
    if (!inNumber) values[++field] = 0;
    inNumber = true;
    values[field] = values[field] * 10 + (text[at] - '0');
  }
  return true;
}

// The first of a check's failed messages on one line; empty: none failed.
std::string FirstFailure(const std::vector<EntryMessage>& failed) {
  return failed.empty() ? std::string() : MessageOnOneLine(failed.front());
}

// A character of a name in code page 437: a control character stands for
// itself (a list's name may hold a line break), any other must be in the set.
int NameCode(char32_t c) { return c > 0 && c < 32 ? static_cast<int>(c) : Cp437FromUnicode(c); }

std::string ReadName(const std::string& utf8, std::string& name) {
  Utf8Reader reader;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    const std::size_t length = Utf8CharacterLength(utf8, at);
    int32_t c = Utf8Incomplete;
    for (std::size_t i = 0; i < length && at + i < utf8.size(); ++i)
      c = Utf8Feed(reader, static_cast<unsigned char>(utf8[at + i]));
    if (c == Utf8Incomplete) return "not UTF-8 text";
    at += length - 1;
    const int code = NameCode(static_cast<char32_t>(c));
    if (code < 0) return "the PC character set has no " + utf8.substr(at + 1 - length, length);
    name.push_back(static_cast<char>(code));
    ++characters;
  }
  // The name line holds no more, so no dialog ever took a longer name.
  if (characters > ConsoleLineLength)
    return "longer than the " + std::to_string(ConsoleLineLength) + " characters of the name line";
  return {};
}

std::string ReadBorn(const std::string& text, Person& person) {
  int32_t values[3];
  if (!ReadPattern(text, "9999-99-99", values)) return "not a date of the form YYYY-MM-DD";
  person.BirthYear = values[0];
  person.BirthMonth = values[1];
  person.BirthDay = values[2];
  return FirstFailure(BirthDateFailures(person.BirthMonth, person.BirthDay, person.BirthYear));
}

std::string ReadMonth(const std::string& text, Person& person) {
  int32_t values[2];
  if (!ReadPattern(text, "9999-99", values)) return "not a month of the form YYYY-MM";
  person.ChartYear = values[0];
  person.ChartMonth = values[1];
  return FirstFailure(ChartMonthFailures(person.ChartMonth, person.ChartYear));
}

std::string Labelled(const char* label, const std::string& value, const std::string& why) {
  return why.empty() ? why : std::string(label) + " " + value + ": " + why;
}

// "Friday  " without the blanks that line up the report's columns.
std::string Trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

}  // namespace

std::string ReadPerson(const std::string& name, const std::string& born, const std::string& month,
                       const PersonLabels& labels, Person& person) {
  person = Person{};
  // In the dialogs' order: the name, the birth date, the chart month.
  std::string why = ReadName(name, person.Name);
  if (!why.empty()) return std::string(labels.Name) + ": " + why;
  why = Labelled(labels.Born, born, ReadBorn(born, person));
  if (!why.empty()) return why;
  return Labelled(labels.Month, month, ReadMonth(month, person));
}

void EnterPerson(const Person& person) {
  RunState.PersonName = person.Name;
  RunState.BirthMonth = person.BirthMonth;
  RunState.BirthDay = person.BirthDay;
  RunState.BirthYear = person.BirthYear;
  TakeBirthDate();
  RunState.ChartMonth = person.ChartMonth;
  RunState.ChartYear = person.ChartYear;
  TakeChartMonth();
}

int MonthRows(DayRow (&rows)[MaxMonthDays]) {
  const int days = RunState.DaysInMonth;
  for (int day = 1; day <= days; ++day) {
    DayRow& row = rows[day - 1];
    row.Day = day;
    row.Weekday = Trimmed(RunState.WeekdayName);
    row.Age = RunState.DayCount;
    for (int r = 0; r < RhythmCount; ++r) {
      const RhythmInfo& info = RhythmTable[r];
      const PhaseClass phaseClass = ClassifyPhase(static_cast<Rhythm>(r), RunState.*info.Phase);
      row.Rhythms[r] = {RunState.DayCount >= 0, RunState.*info.Phase, RunState.*info.Class, phaseClass.Level};
    }
    AdvanceDay();
  }
  return days;
}

std::string NameUtf8(const Person& person) { return Utf8FromCp437(person.Name); }

std::string IsoDate(int32_t year, int32_t month, int32_t day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(year), static_cast<int>(month),
                static_cast<int>(day));
  return text;
}

std::string IsoMonth(int32_t year, int32_t month) { return IsoDate(year, month, 1).substr(0, 7); }
