// console_test.cpp -- the console against the scripted keyboard: number,
// text and character reads, the line editor checked on page 0's pixels, the
// error state, Delay's type-ahead, Ctrl-Break and the end of input.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/cp437.h"
#include "platform/framebuffer.h"
#include "graphics/graph.h"
#include "support/frames.h"
#include "support/screen.h"
#include "support/scripted_display.h"

namespace {

// What the process leaves behind when it ends: page 0's first two console
// rows and the code the display was closed with.
void PrintScreenAtExit() {
  // Runs as an exit handler, after the display was closed, and writes to standard error because
  // that is the stream EXPECT_EXIT matches its pattern against.
  Frame page = CapturePage(0);
  std::fprintf(stderr, "row1=[%s] row2=[%s] closed=%d\n", ConsoleRow(page, 1).c_str(),
               ConsoleRow(page, 2).c_str(), scripted::ClosedWith());
}

// Gives each test a fresh scripted display, an open graphics screen and a console with the cursor
// at column 1, row 1. Tests queue keys first and read afterwards, since a read that runs out of
// keys ends the process.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the rest because the tests count waits and read the clock from zero.
    scripted::Reset();
    InitGraphState();
    ASSERT_GE(RegisterBGIdriver(EgaVgaDriverData), 0);
    int16_t driver = DetectDriver, mode = 0;
    DetectGraph(driver, mode);
    // Overrides whatever detection reported, so the tests run in the 640 x 200 mode: 25 rows of
    // 8-pixel cells, with further pages for the tests that draw off page 0.
    driver = EgaDriver;
    mode = EgaLoMode;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
    ASSERT_TRUE(GraphicsOpen());
    InitConsole();
  }

  // Reads one line as text and discards its end.
  std::string ReadLine() {
    // ReadText leaves the line end in place; without the discard the next ReadText would return an
    // empty string at once.
    std::string text = ReadText();
    ReadLineEnd();
    return text;
  }
};

// ---- Whole numbers ----

struct NumberCase {
  const char* Name;
  std::string Keys;
  std::vector<int32_t> Values;  // successive ReadInteger results
  // Once a token is bad, the remaining Values must be 0: those reads return without taking
  // anything.
  int16_t Error;                // IOResult after them
  std::string Rest;             // what ReadText finds afterwards
};

// One more character makes 32, the part of a token that counts: 31 zeros, "1" and "23456789" are
// 40 characters and read as 1. Stays above NumberCases, whose initialisers use it.
const std::string Zeros31(31, '0');

// $7C4 is 7 x 256 + 12 x 16 + 4 = 1988. In decimal the range is symmetric, -2147483647 to
// 2147483647; the lowest 32-bit value is accepted only as the pattern $80000000. After "12 abc
// 1990" the third read returns 0 because of the error, so " 1990" is still there for Rest.
const NumberCase NumberCases[] = {
    {"three numbers, a bad one between", "12 abc 1990\n", {12, 0, 0}, 106, " 1990"},
    {"hexadecimal", "$7C4\n", {1988}, 0, ""},
    {"hexadecimal, lower case", "$7c4\n", {1988}, 0, ""},
    {"lowest 32-bit value in decimal", "-2147483648\n", {0}, 106, ""},
    {"highest 32-bit value", "2147483647\n", {2147483647}, 0, ""},
    {"above the highest", "2147483648\n", {0}, 106, ""},
    {"lowest but one", "-2147483647\n", {-2147483647}, 0, ""},
    {"plus sign", "+5\n", {5}, 0, ""},
    {"minus zero", "-0\n", {0}, 0, ""},
    {"leading zeros", "007\n", {7}, 0, ""},
    {"dollar alone", "$\n", {0}, 106, ""},
    {"sign alone", "+\n", {0}, 106, ""},
    {"two signs", "--1\n", {0}, 106, ""},
    {"signed hexadecimal", "-$10\n", {-16}, 0, ""},
    // Hexadecimal is a 32-bit pattern, as the classic runtime reads it.
    {"hexadecimal wraps to 32 bits", "$FFFFFFFF\n", {-1}, 0, ""},
    {"hexadecimal lowest value", "$80000000\n", {INT32_MIN}, 0, ""},
    {"hexadecimal above 32 bits", "$100000000\n", {0}, 106, ""},
    {"not a hex digit", "$7G\n", {0}, 106, ""},
    {"letters after digits", "12abc\n", {0}, 106, ""},
    {"C-style hexadecimal", "0x10\n", {0}, 106, ""},
    {"exponent", "1e3\n", {0}, 106, ""},
    {"next character stays", "1 2\n", {1}, 0, " 2"},
    {"empty lines and blanks skipped", "\n\n   \n  42  x\n", {42}, 0, "  x"},
    {"token split by a line end", "19\n90\n", {19, 90}, 0, ""},
    // A 40-character token: only its first 32 count, the rest is consumed.
    {"40-character token", Zeros31 + "1" + "23456789\n", {1}, 0, ""},
    {"bad characters past the 32nd", Zeros31 + "5" + "abcdefgh next\n", {5}, 0, " next"},
    {"bad character within the 32", Zeros31 + "x" + "1\n", {0}, 106, ""},
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.Name; }

class NumberTest : public ConsoleTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTest, ReadsTokens) {
  const NumberCase& c = GetParam();
  scripted::TypeKeys(c.Keys);
  for (std::size_t i = 0; i < c.Values.size(); ++i) EXPECT_EQ(ReadInteger(), c.Values[i]) << "read " << i;
  EXPECT_EQ(IOResult(), c.Error);
  // Asking for the error also clears it, and that has to happen before ReadText, which returns an
  // empty string while the error is set.
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadText(), c.Rest);
  // Holds although the line end was not discarded: Enter has moved the whole line from the
  // keyboard into the console's own buffer.
  EXPECT_EQ(scripted::KeysLeft(), 0u);
}

// GoogleTest accepts only letters, digits and underscores in a test name, so the readable names go
// through TestName. They must stay distinct after that.
INSTANTIATE_TEST_SUITE_P(Cases, NumberTest, ::testing::ValuesIn(NumberCases),
                         [](const auto& testCase) { return TestName(testCase.param.Name); });

TEST_F(ConsoleTest, LeftOverInputFeedsTheNextEntry) {
  scripted::TypeKeys("7 x 1955 trailing\n11 20\n");
  EXPECT_EQ(ReadInteger(), 7);
  EXPECT_EQ(ReadInteger(), 0);
  EXPECT_EQ(ReadInteger(), 0);  // the error is set: nothing is taken
  ReadLineEnd();                // nor discarded
  EXPECT_EQ(IOResult(), BadNumberError);
  EXPECT_EQ(ReadInteger(), 1955);
  EXPECT_EQ(ReadInteger(), 0);  // "trailing"
  EXPECT_EQ(IOResult(), BadNumberError);
  ReadLineEnd();
  EXPECT_EQ(ReadInteger(), 11);
  EXPECT_EQ(ReadInteger(), 20);
  // One wait for each line typed, not for each read: the second comes when 11 is asked for and the
  // first line has been discarded.
  EXPECT_EQ(scripted::Waits().size(), 2u);
}

TEST_F(ConsoleTest, EmptyLinesAtANumberMoveTheCursorDownAndWaitAgain) {
  scripted::TypeKeys("\n\n7\n");
  EXPECT_EQ(ReadInteger(), 7);
  ASSERT_EQ(scripted::Waits().size(), 3u);
  for (const scripted::Wait& w : scripted::Waits()) EXPECT_EQ(w.Kind, WaitKind::Read);
  // Three Enters, two on empty lines and one after 7, move the cursor from row 1 to row 4.
  EXPECT_EQ(WhereY(), 4);
  EXPECT_EQ(WhereX(), 1);
}

// ---- Text, characters, line ends ----

TEST_F(ConsoleTest, TextStopsAtTheLineEndOrTheFieldLength) {
  scripted::TypeKeys("ABCDEF\n");
  EXPECT_EQ(ReadText(3), "ABC");
  EXPECT_EQ(ReadText(), "DEF");
  EXPECT_EQ(ReadText(), "");  // the line end stays
  ReadLineEnd();
  EXPECT_EQ(scripted::Waits().size(), 1u);
}

TEST_F(ConsoleTest, AnEmptyAnswerReadsCarriageReturnAndTheDiscardTakesAnotherLine) {
  scripted::TypeKeys("\nno\n");
  // On an empty line ReadChar consumes the line end itself, so the discard that follows has to
  // fetch a new line and swallows "no".
  EXPECT_EQ(ReadChar(), 13);
  ReadLineEnd();
  EXPECT_EQ(scripted::Waits().size(), 2u);
  EXPECT_EQ(scripted::KeysLeft(), 0u);
}

TEST_F(ConsoleTest, OneCharacterAnswerDiscardsTheRestOfItsLine) {
  scripted::TypeKeys("yes\nnext\n");
  EXPECT_EQ(ReadChar(), 'y');
  ReadLineEnd();
  EXPECT_EQ(scripted::Waits().size(), 1u);
  EXPECT_EQ(ReadLine(), "next");
}

// ---- The error state ----

TEST_F(ConsoleTest, WhileTheErrorIsSetEveryReadReturnsAtOnce) {
  scripted::TypeKeys("abc\n9 rest\n");
  EXPECT_EQ(ReadInteger(), 0);
  // Only the first line has been taken so far; the seven keys of "9 rest" and its Enter are still
  // queued.
  std::size_t keysLeft = scripted::KeysLeft();
  EXPECT_EQ(ReadInteger(), 0);
  EXPECT_EQ(ReadText(), "");
  EXPECT_EQ(ReadChar(), EndOfFileChar);
  ReadLineEnd();
  ReadLineEnd();
  EXPECT_EQ(scripted::KeysLeft(), keysLeft);
  EXPECT_EQ(scripted::Waits().size(), 1u);
  EXPECT_EQ(IOResult(), BadNumberError);
  EXPECT_EQ(IOResult(), 0);
  // Nothing was consumed: the first line's end is still there.
  EXPECT_EQ(ReadChar(), 13);
  EXPECT_EQ(ReadInteger(), 9);
  EXPECT_EQ(ReadLine(), " rest");
}

// ---- The line editor, on page 0 ----

struct EditCase {
  const char* Name;
  int Column, Row;                  // where typing starts
  std::string Keys;                 // one or more lines
  std::string Text;                 // the last line as read
  // Given without trailing blanks; a row absent from the map must be empty, so stray echo anywhere
  // on the page fails the case.
  std::map<int, std::string> Rows;  // page 0's text rows; the others blank
  int EndColumn, EndRow;            // the cursor afterwards
};

// Since 80 is not a multiple of 26, the second row starts with 'c' rather than 'a', and a lost or
// doubled character at the wrap shows up as shifted letters.
std::string Alphabet(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// Ctrl-D and Ctrl-F copy from the previous line at the current position, so a typed J replaces H
// and Ctrl-F adds ELLO. With 127 letters the last is refused, the backspace removes the 126th and
// Z takes its place. On row 25 both the wrap and the Enter scroll, so "AB" ends on row 23.
// Literals are split after \x13 because a hexadecimal escape would also swallow the D.
const EditCase EditCases[] = {
    {"plain line at the name prompt", 25, 4, "Sample\n", "Sample", {{4, std::string(24, ' ') + "Sample"}}, 1, 5},
    {"backspace blanks the cell", 1, 1, "ABC\bD\b\n", "AB", {{1, "AB"}}, 1, 2},
    {"delete byte is backspace", 1, 1, "AB\x7f\n", "A", {{1, "A"}}, 1, 2},
    {"ctrl-s is backspace", 1, 1, "ABC\x13" "D\n", "ABD", {{1, "ABD"}}, 1, 2},
    {"backspace on an empty line", 1, 1, "\b\bA\n", "A", {{1, "A"}}, 1, 2},
    {"escape removes all", 1, 1, "ABC\x1bXY\n", "XY", {{1, "XY"}}, 1, 2},
    {"ctrl-a removes all", 1, 1, "ABCDE\x01Z\n", "Z", {{1, "Z"}}, 1, 2},
    {"other control characters ignored", 1, 1, "A\x02\x07\tB\x1a\x1f\n", "AB", {{1, "AB"}}, 1, 2},
    {"wraps after column 80", 78, 1, "ABCDE\n", "ABCDE", {{1, std::string(77, ' ') + "ABC"}, {2, "DE"}}, 1, 3},
    {"backspace across the wrap", 79, 1, "ABCD\b\b\bX\n", "AX", {{1, std::string(78, ' ') + "AX"}}, 1, 3},
    {"at most 126 characters", 1, 1, Alphabet(130) + "\n", Alphabet(126),
     {{1, Alphabet(80)}, {2, Alphabet(126).substr(80)}}, 1, 3},
    {"backspace makes room again", 1, 1, Alphabet(127) + "\bZ\n", Alphabet(125) + "Z",
     {{1, Alphabet(80)}, {2, (Alphabet(125) + "Z").substr(80)}}, 1, 3},
    {"ctrl-d brings back one character", 1, 1, "HELLO\n\x04\x04\n", "HE", {{1, "HELLO"}, {2, "HE"}}, 1, 3},
    {"ctrl-f brings back the rest", 1, 1, "HELLO\nJ\x06\n", "JELLO", {{1, "HELLO"}, {2, "JELLO"}}, 1, 3},
    {"nothing beyond the previous line", 1, 1, "HI\n\x06\x04\x04Q\n", "HIQ", {{1, "HI"}, {2, "HIQ"}}, 1, 3},
    {"ctrl-f after escape", 1, 1, "HELLO\nXY\x1b\x06\n", "HELLO", {{1, "HELLO"}, {2, "HELLO"}}, 1, 3},
    // Codes above 126 (Jos\x82 M\x81ller: José Müller; box drawing) are
    // characters like any other: one cell, one place of the 126.
    {"characters above 126", 1, 1, "Jos\x82 M\x81ller \xC9\xCD\xBB\n", "Jos\x82 M\x81ller \xC9\xCD\xBB",
     {{1, "Jos\x82 M\x81ller \xC9\xCD\xBB"}}, 1, 2},
    {"at most 126 characters above 126", 1, 1, std::string(130, '\x82') + "\n", std::string(126, '\x82'),
     {{1, std::string(80, '\x82')}, {2, std::string(46, '\x82')}}, 1, 3},
    {"ctrl-d and ctrl-f bring back characters above 126", 1, 1, "\x8E\x99\x9A\n\x04X\x06\n", "\x8EX\x9A",
     {{1, "\x8E\x99\x9A"}, {2, "\x8EX\x9A"}}, 1, 3},
    {"enter on row 25 scrolls", 1, 24, "TOP\nBOTTOM\n", "BOTTOM", {{23, "TOP"}, {24, "BOTTOM"}}, 1, 25},
    {"wrap on row 25 scrolls", 79, 25, "ABC\n", "ABC", {{23, std::string(78, ' ') + "AB"}, {24, "C"}}, 1, 25},
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.Name; }

class EditTest : public ConsoleTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTest, EchoesOnPageZero) {
  const EditCase& c = GetParam();
  GotoXY(c.Column, c.Row);
  scripted::TypeKeys(c.Keys);
  std::string text;
  // Reads one line for each Enter in Keys and keeps the last; the earlier ones provide the
  // previous line that Ctrl-D and Ctrl-F copy from.
  for (char k : c.Keys)
    if (k == '\n') text = ReadLine();
  EXPECT_EQ(text, c.Text);
  Frame page = CapturePage(0);
  for (int row = 1; row <= ConsoleRows; ++row) {
    auto expected = c.Rows.find(row);
    EXPECT_EQ(ConsoleRow(page, row), expected == c.Rows.end() ? "" : expected->second) << "row " << row;
  }
  EXPECT_EQ(WhereX(), c.EndColumn);
  EXPECT_EQ(WhereY(), c.EndRow);
  // A listener's copy of the last line, rebuilt from the text the display
  // got (characters added, rubbed out one at a time, lines ended), is the
  // line read, in UTF-8.
  std::vector<std::string> heard(1);
  // Each line end opens a new empty entry, so after the final Enter the line just read is the last
  // but one.
  for (const scripted::Text& t : scripted::Texts()) {
    ASSERT_EQ(t.Page, 0);
    if (t.Kind == TextKind::Typed) heard.back() += t.Utf8;
    if (t.Kind == TextKind::LineEnd) heard.emplace_back();
    if (t.Kind == TextKind::RubOut) {
      // Guards the back() and pop_back() below, which are undefined on an empty string.
      ASSERT_FALSE(heard.back().empty()) << "a rub-out with nothing to rub out";
      while ((heard.back().back() & 0xC0) == 0x80) heard.back().pop_back();
      // Removes the lead byte, or a plain ASCII character, once the continuation bytes are gone:
      // for C3 A9 the loop drops A9 and this drops C3.
      heard.back().pop_back();
    }
  }
  // The size is unsigned, so with fewer than two entries the subtraction below would wrap round.
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[heard.size() - 2], Utf8FromCp437(c.Text));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditTest, ::testing::ValuesIn(EditCases),
                         [](const auto& testCase) { return TestName(testCase.param.Name); });

// 127 is the house, not a rub-out: the window and the headless runner map
// their Delete or Backspace to KeyBackspace before the console sees them.
TEST_F(ConsoleTest, CodeOneTwentySevenIsACharacter) {
  // PressKey delivers the code itself; the byte 7F given to TypeKeys arrives as a backspace, as
  // the "delete byte" case in EditCases shows.
  scripted::PressKey(127);
  scripted::TypeKeys("\n");
  EXPECT_EQ(ReadLine(), "\x7F");
  EXPECT_TRUE(CellShows(CapturePage(0), 0, 0, 127, ConsoleColour));
}

TEST_F(ConsoleTest, EchoGoesToPageZeroWhateverPageIsShown) {
  SetVisualPage(2);
  SetActivePage(2);
  scripted::TypeKeys("y\n");
  EXPECT_EQ(ReadChar(), 'y');
  EXPECT_EQ(ConsoleRow(CapturePage(0), 1), "y");
  EXPECT_EQ(CapturePage(2).Lit(0, 0, ScreenWidth - 1, ScreenHeight - 1), 0);
}

TEST_F(ConsoleTest, EchoPaintsTheWholeCell) {
  SetActivePage(0);
  SetColor(15);
  // Fills the first text row with white: on a black page, an echo that drew just the glyph's own
  // pixels would look the same as one that paints the whole cell.
  for (int y = 0; y < 8; ++y) Line(0, y, 639, y);
  scripted::TypeKeys("AB\b\n");
  EXPECT_EQ(ReadLine(), "A");
  Frame page = CapturePage(0);
  EXPECT_TRUE(CellShows(page, 0, 0, 'A', ConsoleColour));  // no white left around the glyph
  EXPECT_EQ(page.Lit(8, 0, 15, 7), 0);      // the blank erased the white
  // Only the first two cells, 16 pixels wide, were touched; the other 624 x 8 pixels must still be
  // white.
  EXPECT_EQ(page.Count(15, 16, 0, 639, 7), (640 - 16) * 8);
}

TEST_F(ConsoleTest, PositionsOutsideTheGridAreIgnored) {
  // Starts away from column 1, row 1, so that a refused position can be told from one that sends
  // the cursor home.
  GotoXY(10, 5);
  for (auto [column, row] : {std::pair{0, 5}, {81, 1}, {1, 26}, {5, 0}, {-1, -1}}) GotoXY(column, row);
  EXPECT_EQ(WhereX(), 10);
  EXPECT_EQ(WhereY(), 5);
  GotoXY(80, 25);
  EXPECT_EQ(WhereX(), 80);
  EXPECT_EQ(WhereY(), 25);
}

// ---- Delay and the keyboard buffer ----

TEST_F(ConsoleTest, KeysPressedDuringADelayFeedTheNextLine) {
  // These keys arrive while Delay is waiting and the next ones at the read, so "ABC" also proves
  // that the two sources join in order.
  scripted::TypeKeysDuringWait("AB");
  scripted::TypeKeys("C\n");
  Delay(5000);
  EXPECT_EQ(scripted::Now(), 5000);  // the keys did not shorten it
  EXPECT_EQ(ReadLine(), "ABC");
  ASSERT_EQ(scripted::Waits().size(), 2u);
  EXPECT_EQ(scripted::Waits()[0].Kind, WaitKind::Delay);
  EXPECT_EQ(scripted::Waits()[0].Ms, 5000);
  EXPECT_EQ(scripted::Waits()[0].At, 0);
  EXPECT_EQ(scripted::Waits()[1].Kind, WaitKind::Read);
  EXPECT_EQ(scripted::Waits()[1].At, 5000);
  EXPECT_EQ(ConsoleRow(CapturePage(0), 1), "ABC");
}

TEST_F(ConsoleTest, AnEnterTypedAheadEndsTheLineWithoutTheKeyboard) {
  // Both lines arrive in the first Delay and must survive the second. ReadInteger stops at the
  // first Enter and leaves "34" buffered for the next line.
  scripted::TypeKeysDuringWait("12\n34\n");
  Delay(1000);
  Delay(3000);
  EXPECT_EQ(scripted::Now(), 4000);
  EXPECT_EQ(ReadInteger(), 12);
  ReadLineEnd();
  EXPECT_EQ(ReadInteger(), 34);
  EXPECT_EQ(scripted::KeysLeft(), 0u);
}

// ---- Ending the process ----

// A break pressed during a Delay ends it at once, and later delays do not wait.
TEST_F(ConsoleTest, CtrlBreakDuringADelayEndsIt) {
  scripted::PressKeyDuringWait(KeyBreak);
  Delay(3000);
  EXPECT_EQ(scripted::Now(), 0);
  Delay(1000);
  EXPECT_EQ(scripted::Now(), 0);
  EXPECT_EQ(scripted::Waits().size(), 1u) << "the break is pending: no further pause";
}

struct EndingCase {
  const char* Name;
  // Runs outside EXPECT_EXIT, so it must not end the process itself; only the ending step may.
  std::function<void()> before;  // keys and steps before the one that ends the process
  std::function<void()> ending;
  int ExitCode;
  // Brackets and carets are escaped because they are special in a regular expression.
  const char* AtExit;            // what PrintScreenAtExit writes, as a regular expression
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.Name; }

// A break echoes ^C and a break during a Delay takes effect at the next read; a closed window
// echoes nothing and ends the process inside the Delay. The end of input echoes nothing either, so
// the rows tell apart endings that share exit code 255.
const EndingCase EndingCases[] = {
    {"ctrl-break while typing echoes a caret and C",
     [] {
       scripted::TypeKeys("AB");
       scripted::PressKey(KeyBreak);
       // With more keys queued, a missed break would let ReadText return, instead of reaching the
       // end of input, which also exits with 255.
       scripted::TypeKeys("never\n");
     },
     [] { ReadText(); }, 255, "row1=\\[AB\\^C\\] row2=\\[\\] closed=255"},
    {"ctrl-break during a delay exits at the next read",
     [] {
       scripted::PressKeyDuringWait(KeyBreak);
       scripted::TypeKeys("5\n");
       Delay(3000);
       // A second Delay with the break pending must not lose it.
       Delay(1000);
     },
     [] { ReadInteger(); }, 255, "row1=\\[\\^C\\] row2=\\[\\] closed=255"},
    {"ctrl-break is handled while the error is set",
     [] {
       scripted::TypeKeys("x\n");
       // Sets the error, after which reads normally return at once; the break must still be
       // noticed. Enter has moved the cursor down, so ^C lands on row 2.
       ReadInteger();
       scripted::PressKeyDuringWait(KeyBreak);
       Delay(100);
     },
     [] { ReadChar(); }, 255, "row1=\\[x\\] row2=\\[\\^C\\] closed=255"},
    {"the end of input while typing",
     [] { scripted::TypeKeys("AB"); }, [] { ReadText(); }, 255, "row1=\\[AB\\] row2=\\[\\] closed=255"},
    {"a window closed during a delay", [] { scripted::PressKeyDuringWait(KeyClosed); }, [] { Delay(1000); }, 255,
     "row1=\\[\\] row2=\\[\\] closed=255"},
    {"halt closes the display with its code", [] {}, [] { Halt(3); }, 3, "row1=\\[\\] row2=\\[\\] closed=3"},
};

// GoogleTest runs suites whose names end in DeathTest before the others, so the ending of the name
// matters.
class ConsoleDeathTest : public ConsoleTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ConsoleDeathTest, EndsTheProcess) {
  const EndingCase& c = GetParam();
  c.before();
  // The exit handler is registered inside the statement, so it belongs to the child process alone,
  // and before the ending step, which does not return. If that step did return, the test would
  // fail.
  EXPECT_EXIT(
      {
        std::atexit(PrintScreenAtExit);
        c.ending();
      },
      ::testing::ExitedWithCode(c.ExitCode), c.AtExit);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleDeathTest, ::testing::ValuesIn(EndingCases),
                         [](const auto& testCase) { return TestName(testCase.param.Name); });

TEST_F(ConsoleTest, ConsoleLinesGoToStandardOutput) {
  ::testing::internal::CaptureStdout();
  // The text is passed without a newline; WriteConsoleLine adds it, as the expected output shows.
  WriteConsoleLine("Graphics error: Graphics hardware not detected");
  WriteConsoleLine("Program Aborted...");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Graphics error: Graphics hardware not detected\nProgram Aborted...\n");
}

}  // namespace
