// key_floods.cpp -- the key floods table (key_floods.h).
#include "support/key_floods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "console/keys.h"
#include "support/device.h"

namespace {

// Parses the key flood table into KeyFlood cases and converts their keys to the forms a run takes.
// ReadKeyFloods splits a row at '|', expands the key notation with Keys and keeps the keys of the
// pause as codes, while those before and after it become plain bytes through Bytes. HeadlessInput
// joins the three into one input stream with marks for the pause. EchoedLines works the other way,
// rebuilding finished lines from display events.
std::string Trimmed(const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  return start == std::string::npos ? "" : text.substr(start, end - start + 1);
}

// Keeps empty parts: "a||b" split at "|" gives "a", "" and "b", and an empty text gives one empty
// part, so ReadKeyFloods can rely on the column count.
std::vector<std::string> Split(const std::string& text, const std::string& between) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(between, start)) != std::string::npos; start = at + between.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The keys of a column: "\n" Enter, "^C" Ctrl-Break, "^Z" a close, "{N c}" c N times.
std::vector<int> Keys(const std::string& column) {
  std::vector<int> keys;
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (column.compare(i, 2, "\\n") == 0) {
      keys.push_back(KeyEnter);
      ++i;
    } else if (column.compare(i, 2, "^C") == 0) {
      keys.push_back(KeyBreak);
      ++i;
    } else if (column.compare(i, 2, "^Z") == 0) {
      keys.push_back(KeyClosed);
      ++i;
    } else if (column[i] == '{') {
      // The end is looked for past the repeated character, so that character may itself be a blank
      // or '}': in "{3 }}" the blank is at 2, the key at 3 and the end at 4, giving three '}'
      // keys.
      std::size_t blank = column.find(' ', i), end = column.find('}', blank + 2);
      keys.insert(keys.end(), std::stoul(column.substr(i + 1, blank - i - 1)),
                  static_cast<unsigned char>(column[blank + 1]));
      i = end;
    } else {
      keys.push_back(static_cast<unsigned char>(column[i]));
    }
  }
  return keys;
}

std::string Bytes(const std::vector<int>& keys) {
  std::string bytes;
  for (int key : keys) bytes.push_back(key == KeyEnter ? '\n' : static_cast<char>(key));
  return bytes;
}

}  // namespace

std::vector<KeyFlood> ReadKeyFloods() {
  std::ifstream table(TestDataPath("key_floods.txt"));
  std::vector<KeyFlood> floods;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> columns = Split(line, "|");
    if (columns.size() != 6) {
      ADD_FAILURE() << "key_floods.txt: not six columns: " << line;
      continue;
    }
    KeyFlood flood;
    flood.Name = Trimmed(columns[0]);
    flood.Before = Bytes(Keys(Trimmed(columns[1])));
    flood.During = Keys(Trimmed(columns[2]));
    flood.After = Bytes(Keys(Trimmed(columns[3])));
    // stoi skips leading blanks, so this column needs no trimming; text that is not a number
    // throws.
    flood.ExitCode = std::stoi(columns[4]);
    // Split would turn an empty column into one empty line; the check keeps LinesAfter empty
    // instead.
    if (!Trimmed(columns[5]).empty())
      for (const std::string& read : Split(Trimmed(columns[5]), ";")) flood.LinesAfter.push_back(read);
    floods.push_back(flood);
  }
  return floods;
}

std::vector<std::string> EchoedLines(const std::vector<std::pair<std::string, std::string>>& texts) {
  std::vector<std::string> lines;
  std::string line;
  // A rubout on an empty line matches no branch and is ignored, so it cannot reach back into a
  // finished line.
  for (const auto& [kind, text] : texts) {
    if (kind == "typed") line += text;
    else if (kind == "rubout" && !line.empty()) line.pop_back();
    else if (kind == "line-end") {
      lines.push_back(Trimmed(line));
      line.clear();
    }
  }
  // Text after the last "line-end" is left out: that line was not finished.
  return lines;
}

std::string HeadlessInput(const KeyFlood& flood) {
  std::string input = flood.Before;
  for (int key : flood.During) {
    if (key == KeyClosed) {
      input += '\xFF';
      continue;
    }
    input += '\xFE';
    input.push_back(key == KeyEnter ? '\n' : static_cast<char>(key));
  }
  return input + flood.After;
}

std::string CaseName(const KeyFlood& flood) {
  std::string name;
  for (char c : flood.Name)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

std::size_t LinesIn(const std::string& typed) { return std::count(typed.begin(), typed.end(), '\n'); }
