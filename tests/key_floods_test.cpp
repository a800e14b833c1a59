// key_floods_test.cpp -- the key floods table (tests/data/key_floods.txt)
// through the whole program over the scripted display: the keys of the pause
// are posted during the birth date's Delay, and the run ends in a child
// process (Halt exits), which leaves the lines it read in a file.
#include <gtest/gtest.h>

#include <fstream>

#include "app/program.h"
#include "support/key_floods.h"
#include "support/scripted_display.h"
#include "support/temp_folder.h"

namespace {

constexpr int BirthDatePauseMs = 5000;
std::string LinesFile;

void WriteEchoedLines() {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const scripted::Text& text : scripted::Texts()) {
    const char* kind = text.Kind == TextKind::Typed     ? "typed"
                       : text.Kind == TextKind::RubOut  ? "rubout"
                       : text.Kind == TextKind::LineEnd ? "line-end"
                                                        : "other";
    texts.emplace_back(kind, text.Utf8);
  }
  std::ofstream out(LinesFile);
  for (const std::string& line : EchoedLines(texts)) out << line << "\n";
}

class KeyFloods : public testing::TestWithParam<KeyFlood> {};

TEST_P(KeyFloods, EndAsTheTableSays) {
  const KeyFlood& flood = GetParam();
  TempFolder folder;
  LinesFile = (folder.Path / "lines.txt").string();
  EXPECT_EXIT(
      {
        scripted::Reset();
        scripted::TypeKeys(flood.Before + flood.After);
        scripted::WaitKeysOnlyDuring(BirthDatePauseMs);
        for (int key : flood.During) scripted::PressKeyDuringWait(key);
        scripted::OnClose(WriteEchoedLines);
        RunProgram();
      },
      testing::ExitedWithCode(flood.ExitCode), "");
  std::ifstream in(LinesFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), LinesIn(flood.Before)) << "the lines before the pause were not all read";
  std::vector<std::string> after(lines.begin() + static_cast<std::ptrdiff_t>(LinesIn(flood.Before)), lines.end());
  EXPECT_EQ(after, flood.LinesAfter);
}

std::string NameOfCase(const testing::TestParamInfo<KeyFlood>& flood) { return CaseName(flood.param); }

INSTANTIATE_TEST_SUITE_P(Table, KeyFloods, testing::ValuesIn(ReadKeyFloods()), NameOfCase);

}  // namespace
