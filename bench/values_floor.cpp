// values_floor.cpp -- the least the values for scripts can cost: a plain loop
// over a list of plain names (no quotes, no checks) that writes the same CSV
// bytes as biorhythm-headless --batch, with the days counted by std::chrono
// and the classes looked up in the rhythm tables, into one big buffer.
// bench/values_figures.py runs it against the program and compares the bytes.
// Usage: values_floor LIST > rows.csv
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "rhythm/rhythm.h"

namespace {

using namespace std::chrono;

void Number(std::string& out, long value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void TwoDigits(std::string& out, unsigned value) {
  out.push_back(static_cast<char>('0' + value / 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

year_month_day ReadDate(const std::string& text) {
  return year{std::stoi(text.substr(0, 4))} / month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))} /
         day{text.size() > 8 ? static_cast<unsigned>(std::stoi(text.substr(8, 2))) : 1u};
}

void Person(std::string& out, const std::string& name, const std::string& born, const std::string& chartMonth) {
  const sys_days birth = ReadDate(born);
  const year_month_day first = ReadDate(chartMonth);
  const unsigned length = static_cast<unsigned>((year_month_day_last{first.year() / first.month() / last}).day());
  const std::string lead = name + "," + born + "," + chartMonth + "-";
  for (unsigned d = 1; d <= length; ++d) {
    const sys_days date = first.year() / first.month() / day{d};
    const long age = (date - birth).count();
    out += lead;
    TwoDigits(out, d);
    out.push_back(',');
    const std::string dayName = WeekdayNameTable[std::chrono::weekday{date}.iso_encoding() - 1];
    out += dayName.substr(0, dayName.find_last_not_of(' ') + 1);
    out.push_back(',');
    Number(out, age);
    for (int r = 0; r < RhythmCount; ++r) {
      const PhaseClass c = ClassifyPhase(static_cast<Rhythm>(r), static_cast<int32_t>(age % RhythmTable[r].Period));
      const bool alive = age >= 0;
      out.push_back(',');
      if (alive) Number(out, age % RhythmTable[r].Period);
      out.push_back(',');
      if (alive) out.push_back(c.Letter);
      out.push_back(',');
      out += ClassWords(alive ? c.Letter : NoClass);
      out.push_back(',');
      if (alive) Number(out, c.Level);
    }
    out += "\r\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: values_floor LIST\n");
    return 2;
  }
  std::ifstream list(argv[1]);
  std::string line, out;
  std::getline(list, line);  // the header row
  out += "name,born,date,weekday,age";
  for (const char* r : {"physical", "emotional", "intellectual"})
    for (const char* cell : {"phase", "class", "word", "level"}) out += std::string(",") + r + "_" + cell;
  out += "\r\n";
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t a = line.find(','), b = line.find(',', a + 1);
    Person(out, line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1));
    if (out.size() >= (1 << 16)) {
      if (write(STDOUT_FILENO, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return 1;
      out.clear();
    }
  }
  return write(STDOUT_FILENO, out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 1;
}
