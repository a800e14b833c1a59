// driver_test.cpp -- the chart loop as a user drives it: the closing question's
// answers, the end of input, and a report that the printer could not take.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/run_headless.h"
#include "support/screen.h"

namespace {

const int QuestionRight = static_cast<int>(ClosingQuestion.size()) * 8 - 1;
const int MessageRight = static_cast<int>(PrinterMessage.size()) * 8 - 1;


std::string TitleThen(const std::string& keys) { return "\n" + keys; }

// The closing question's page: the question, perhaps the printer's message,
// and nothing else.
bool IsClosingQuestion(const Frame& frame) {
  return ShowsClosingQuestion(frame) &&
         frame.Lit(0, 0, 639, 199) == frame.Lit(0, 40, QuestionRight, 47) + frame.Lit(0, 60, MessageRight, 67);
}

// Which of the trace's reads wait on the closing question.
std::vector<std::size_t> QuestionReads(const HeadlessRun& run) {
  std::vector<std::size_t> result;
  for (std::size_t i : run.Reads())
    if (IsClosingQuestion(run.FrameAt(i))) result.push_back(i);
  return result;
}

// The first read after trace line index that is not on the closing question.
std::size_t NextReadAfter(const HeadlessRun& run, std::size_t index) {
  for (std::size_t i : run.Reads())
    if (i > index && !IsClosingQuestion(run.FrameAt(i))) return i;
  return run.Trace.size();
}

// Pass 1's name prompt: the first read after the title's.
std::size_t FirstNameRead(const HeadlessRun& run) {
  std::vector<std::size_t> reads = run.Reads();
  return reads.size() > 1 ? reads[1] : run.Trace.size();
}

void ExpectSameFrame(const HeadlessRun& run, std::size_t a, std::size_t b) {
  ASSERT_LT(a, run.Trace.size());
  ASSERT_LT(b, run.Trace.size());
  Frame first = run.FrameAt(a), second = run.FrameAt(b);
  EXPECT_TRUE(first.Pixels == second.Pixels)
      << "trace lines " << a << " and " << b << " should show the same name prompt";
}

struct EndingCase {
  const char* Name;
  const char* Answer;
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << '"' << c.Answer << '"'; }

class ClosingAnswerEnds : public ::testing::TestWithParam<EndingCase> {};

TEST_P(ClosingAnswerEnds, WithExitCodeZero) {
  HeadlessRun run = RunHeadless(TitleThen(SamplePass("n") + GetParam().Answer + "\n"));
  EXPECT_EQ(run.ExitCode, 0);
  std::vector<std::size_t> questions = QuestionReads(run);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], run.Reads().back()) << "nothing is read after the answer";
  EXPECT_FALSE(ShowsPrinterMessage(run.FrameAt(questions[0])));
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosingAnswerEnds,
                         ::testing::Values(EndingCase{"Lower", "n"}, EndingCase{"Upper", "N"},
                                           EndingCase{"Word", "no"}),
                         [](const auto& test) { return std::string(test.param.Name); });

struct AnotherCase {
  const char* Name;
  const char* Answer;
  const char* ExtraLine;   // the line an empty answer's discard takes
  std::size_t QuestionReads;
};
void PrintTo(const AnotherCase& c, std::ostream* os) { *os << '"' << c.Answer << '"'; }

class ClosingAnswerContinues : public ::testing::TestWithParam<AnotherCase> {};

// A second pass asks for the name again, on the same prompt as the first.
TEST_P(ClosingAnswerContinues, WithAnotherPass) {
  const AnotherCase& c = GetParam();
  HeadlessRun run = RunHeadless(TitleThen(SamplePass("n") + c.Answer + "\n" + c.ExtraLine + SamplePass("n") + "n\n"));
  EXPECT_EQ(run.ExitCode, 0);
  std::vector<std::size_t> questions = QuestionReads(run);
  ASSERT_EQ(questions.size(), c.QuestionReads + 1) << "the first question's reads, then the second's";
  std::size_t secondName = NextReadAfter(run, questions[0]);
  EXPECT_LT(secondName, questions.back()) << "a name prompt between the two questions";
  ExpectSameFrame(run, FirstNameRead(run), secondName);
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosingAnswerContinues,
                         ::testing::Values(AnotherCase{"Yes", "y", "", 1}, AnotherCase{"OtherLetter", "x", "", 1},
                                           AnotherCase{"BlankFirst", " n", "", 1},
                                           AnotherCase{"Digit", "7", "", 1},
                                           AnotherCase{"EmptyLine", "", "whatever\n", 2}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(ClosingQuestion, EndOfInputEndsWith255) {
  HeadlessRun run = RunHeadless(TitleThen(SamplePass("n")));
  EXPECT_EQ(run.ExitCode, 255);
  ASSERT_FALSE(run.Trace.empty());
  EXPECT_EQ(run.Trace.back().Kind, "exit");
  EXPECT_EQ(run.Trace.back().Value, 255);
  std::vector<std::size_t> questions = QuestionReads(run);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], run.Reads().back());
}

TEST(ClosingQuestion, AfterAPrintedReportNoWarning) {
  HeadlessRun run = RunHeadless(TitleThen(SamplePass("y") + "n\n"));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_FALSE(run.Printed.empty()) << "the report reached LPT1";
  std::vector<std::size_t> questions = QuestionReads(run);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_FALSE(ShowsPrinterMessage(run.FrameAt(questions[0])));
}

// A printer that takes nothing: the question says so, still waits for the
// user, and the next pass runs as usual; its own question has no warning.
TEST(ClosingQuestion, PrinterFailureIsShownAndTheQuestionWaits) {
  HeadlessOptions options;
  options.Printer = "/dev/full";
  HeadlessRun run = RunHeadless(TitleThen(SamplePass("y") + "y\n" + SamplePass("n") + "n\n"), options);
  EXPECT_EQ(run.ExitCode, 0);
  std::vector<std::size_t> questions = QuestionReads(run);
  ASSERT_EQ(questions.size(), 2u) << "each question waited for its answer";
  Frame failed = run.FrameAt(questions[0]);
  EXPECT_TRUE(ShowsPrinterMessage(failed));
  EXPECT_EQ(failed.Lit(0, 48, 639, 59) + failed.Lit(0, 68, 639, 199), 0) << "the message on its own line at y 60";
  EXPECT_TRUE(ShowsClosingQuestion(failed)) << "the question stays as it was";
  std::size_t secondName = NextReadAfter(run, questions[0]);
  EXPECT_LT(secondName, questions[1]);
  ExpectSameFrame(run, FirstNameRead(run), secondName);
  EXPECT_FALSE(ShowsPrinterMessage(run.FrameAt(questions[1]))) << "no report in the second pass";
}

}  // namespace
