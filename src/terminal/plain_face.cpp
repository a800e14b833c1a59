// plain_face.cpp -- the program's text as plain lines (plain_face.h). The
// words are the page's (src/web/page.js): each step's texts in the order
// drawn, "Press Enter to begin." after the title, the chart as its table,
// the end from the table of exit codes. Touches only the face's record.
#include "terminal/plain_face.h"

#include <algorithm>
#include <sstream>

#include "platform/class_words.h"
#include "platform/exit_codes.h"

namespace {

const char* const TitleDone = "Press Enter to begin.";

std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// What the report's letters mean: "A high, B above the median, ...".
std::string LetterLegend() {
  std::string line;
  for (const ClassAndWords* entry = ClassWordTable; entry->Words; ++entry)
    if (entry->Letter != ' ') line += std::string(line.empty() ? "" : ", ") + entry->Letter + " " + entry->Words;
  return line + ".";
}

// The legend after the caption: whose letters a day's line gives, in order,
// and what each letter means.
std::string Legend(const std::vector<std::string>& headings) {
  std::string line = "Each day's letters:";
  for (std::size_t i = 1; i < headings.size(); ++i) line += (i == 1 ? " " : ", ") + headings[i];
  return line + "; " + LetterLegend();
}

// "Day 1: A D A (high, low, high)": the date first, then the letters the
// report prints for the day, then their words.
std::string DayLine(const std::string& heading, const std::vector<std::string>& cells) {
  std::string letters, words;
  for (std::size_t i = 1; i < cells.size(); ++i) {
    char letter = LetterOfWords(cells[i]);
    letters += std::string(i == 1 ? "" : " ") + (letter ? letter : '?');
    words += (i == 1 ? "" : ", ") + cells[i];
  }
  return heading + " " + cells[0] + ": " + letters + " (" + words + ")";
}

// "Day 1: A D A.": a day of a line of several, its letters alone.
std::string ShortDay(const std::string& heading, const std::vector<std::string>& cells) {
  std::string line = heading + " " + cells[0] + ":";
  for (std::size_t i = 1; i < cells.size(); ++i) {
    char letter = LetterOfWords(cells[i]);
    line += std::string(" ") + (letter ? letter : '?');
  }
  return line + ".";
}

// The lines besides the days': the caption, the legend and the question.
constexpr std::size_t LinesBesideDays = 3;

// How many days a line takes: one, with its words, where the whole chart
// fits the terminal's height (rows; 0: unknown); else as few as make it fit,
// their letters alone (the legend says the words). A screen reader in a
// terminal reads what the screen holds, so a chart that scrolls past loses
// its first days (GNOME Terminal gives 24 rows).
std::size_t DaysALine(std::size_t days, int rows) {
  if (rows <= 0 || days + LinesBesideDays <= static_cast<std::size_t>(rows)) return 1;
  std::size_t room = static_cast<std::size_t>(rows) > LinesBesideDays ? rows - LinesBesideDays : 1;
  return std::max<std::size_t>(2, (days + room - 1) / room);
}

// A table's text (display.h's TextKind::Table) as the face's lines, for a
// terminal of this height (0: unknown).
std::vector<std::string> TableLines(const std::string& text, int rows) {
  std::vector<std::string> lines = Split(text, '\n');
  if (lines.empty()) return {};
  std::vector<std::string> out{lines[0]};
  if (lines.size() < 2) return out;
  std::vector<std::string> headings = Split(lines[1], '\t');
  std::string heading = headings.empty() ? "" : headings[0];
  out.push_back(Legend(headings));
  std::vector<std::vector<std::string>> days;
  for (std::size_t r = 2; r < lines.size(); ++r)
    if (std::vector<std::string> cells = Split(lines[r], '\t'); !cells.empty()) days.push_back(cells);
  std::size_t perLine = DaysALine(days.size(), rows);
  for (std::size_t first = 0; first < days.size(); first += perLine) {
    if (perLine == 1) {
      out.push_back(DayLine(heading, days[first]));
      continue;
    }
    std::string line;
    for (std::size_t d = first; d < std::min(days.size(), first + perLine); ++d)
      line += (line.empty() ? "" : " ") + ShortDay(heading, days[d]);
    out.push_back(line);
  }
  return out;
}

// Takes back the last character of UTF-8 text.
void DropLastCharacter(std::string& text) {
  while (!text.empty()) {
    bool continuation = (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80;
    text.pop_back();
    if (!continuation) return;
  }
}

}  // namespace

std::string PlainText(PlainFace& face, TextKind kind, const std::string& utf8) {
  switch (kind) {
    case TextKind::Drawn: {
      std::string text = Trimmed(utf8);
      if (!text.empty()) face.Step.push_back(text);
      return {};
    }
    case TextKind::Typed:
      face.Typed += utf8;
      face.MidLine = true;
      return utf8;
    case TextKind::RubOut:
      if (face.Typed.empty()) return {};
      DropLastCharacter(face.Typed);
      return "\b \b";
    case TextKind::LineEnd:
      face.Typed.clear();
      face.MidLine = false;
      return "\n";
    case TextKind::Table: face.Chart = TableLines(utf8, face.Rows); return {};
    case TextKind::Message: return {};  // the console writes it on standard output itself
    case TextKind::Printed:
      face.Step.push_back("The report was printed: " + utf8 + " lines. " + LetterLegend());
      return {};
  }
  return {};
}

std::string PlainWaitBegins(PlainFace& face, WaitKind kind) {
  // At the chart its table stands for what it draws; of its texts the
  // question alone is said, last.
  std::vector<std::string> lines = face.Chart;
  if (face.Chart.empty()) lines = face.Step;
  else if (!face.Step.empty()) lines.push_back(face.Step.back());
  face.Step.clear();
  face.Chart.clear();
  bool read = kind == WaitKind::Read;
  if (read && face.Reads++ == 0) lines.push_back(TitleDone);
  if (lines.empty()) return {};
  std::string out = face.MidLine ? "\n" : "";
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) out += lines[i] + "\n";
  if (read) {
    face.Prompt = lines.back();
    face.MidLine = true;
    return out + lines.back() + " ";
  }
  face.MidLine = false;
  return out + lines.back() + "\n";
}

std::string PlainPromptAgain(const PlainFace& face) {
  if (face.Prompt.empty()) return {};
  return face.Prompt + " " + face.Typed;
}

std::string PlainEnd(PlainFace& face, int exitCode) {
  std::string out = face.MidLine ? "\n" : "";
  for (const std::string& line : face.Step) out += line + "\n";
  face.Step.clear();
  face.MidLine = false;
  return out + EndSentence(exitCode) + "\n";
}

std::string EndSentence(int exitCode) {
  const ExitMeaning* meaning = ExitMeaningOf(exitCode);
  std::string code = "exit code " + std::to_string(exitCode);
  if (meaning && meaning->Ended) return std::string(meaning->Ended) + " (" + code + ").";
  return "The program ended with " + code + ".";
}
