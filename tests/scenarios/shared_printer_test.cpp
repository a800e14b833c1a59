// shared_printer_test.cpp -- one printer, several programs: two
// biorhythm-headless runs printing at once to one file, or to one named pipe
// a reader drains, each put down whole reports; a job waits for another
// program's job that holds the printer, fails with the printer's line when
// that one holds it past the printer's time limit, and ends at once at a
// Ctrl-Break or a close typed during the wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "printer/printer_device.h"
#include "support/device.h"
#include "support/run_headless.h"
#include "support/screen.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// The keys of a run that prints the sample report count times, then says N.
std::string KeysPrinting(int count) {
  std::string keys = "\n";
  for (int i = 0; i < count; ++i) keys += SamplePass("Y") + (i + 1 < count ? "Y\n" : "N\n");
  return keys;
}

// How many whole sample reports text is, end to end; -1 when it is anything else.
long WholeReports(const std::string& text) {
  const std::string report = SampleReport();
  if (report.empty() || text.size() % report.size() != 0) return -1;
  for (std::size_t at = 0; at < text.size(); at += report.size())
    if (text.compare(at, report.size(), report) != 0) return -1;
  return static_cast<long>(text.size() / report.size());
}

// A named pipe's reader, as a spooler is: it holds the pipe open for reading
// and writing (so that it never sees an end between two programs' jobs) and
// keeps what comes until it is stopped.
class PipeReader {
 public:
  explicit PipeReader(const std::string& path) : Fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {
    Reader = std::thread([this] { Drain(); });
  }
  ~PipeReader() { Stop(); }
  bool Opened() const { return Fd >= 0; }
  // Stops once nothing more is waiting; what it read.
  std::string Stop() {
    Stopping = true;
    if (Reader.joinable()) Reader.join();
    if (Fd >= 0) close(Fd);
    Fd = -1;
    return Read;
  }

 private:
  void Drain() {
    char chunk[65536];
    for (;;) {
      pollfd in{Fd, POLLIN, 0};
      int ready = Fd < 0 ? 0 : poll(&in, 1, 50);
      if (ready == 1) {
        ssize_t n = read(Fd, chunk, sizeof chunk);
        if (n > 0) Read.append(chunk, static_cast<std::size_t>(n));
      } else if (Stopping) {
        return;
      }
    }
  }
  int Fd;
  std::atomic<bool> Stopping{false};
  std::string Read;
  std::thread Reader;
};

// ---- Two programs at once ----

struct SharedPrinter {
  const char* Name;
  bool NamedPipe;  // a named pipe a reader drains, else a regular file
};
std::ostream& operator<<(std::ostream& out, const SharedPrinter& p) { return out << p.Name; }

const SharedPrinter SharedPrinters[] = {{"File", false}, {"NamedPipe", true}};

class TwoProgramsOnOnePrinter : public ::testing::TestWithParam<SharedPrinter> {};

// 200 reports each, at once: every report arrives whole, none is lost, and
// neither run sees a failure. A report is many writes, so without one job
// holding the printer the two runs' lines interleave.
TEST_P(TwoProgramsOnOnePrinter, EachReportArrivesWhole) {
  constexpr int ReportsEach = 200;
  TempFolder shared("biorhythm-shared");
  const std::string printer = shared.Path.string() + "/printer";
  std::optional<PipeReader> reader;
  if (GetParam().NamedPipe) {
    ASSERT_EQ(mkfifo(printer.c_str(), 0644), 0);
    reader.emplace(printer);
    ASSERT_TRUE(reader->Opened());
  }
  HeadlessOptions options;
  options.Printer = printer;
  options.Frames = false;
  const std::string keys = KeysPrinting(ReportsEach);
  auto first = std::async(std::launch::async, [&] { return RunHeadless(keys, options); });
  auto second = std::async(std::launch::async, [&] { return RunHeadless(keys, options); });
  for (HeadlessRun run : {first.get(), second.get()}) {
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(static_cast<int>(run.Reads().size()), 1 + 5 * ReportsEach) << "a run stopped early";
  }
  std::string printed = reader ? reader->Stop() : ReadWholeFile(printer);
  EXPECT_EQ(WholeReports(printed), 2 * ReportsEach)
      << printed.size() << " bytes printed, not " << 2 * ReportsEach << " whole reports";
}

INSTANTIATE_TEST_SUITE_P(Printers, TwoProgramsOnOnePrinter, ::testing::ValuesIn(SharedPrinters),
                         [](const auto& p) { return std::string(p.param.Name); });

// ---- A printer another program holds ----

// Another program's job holds the printer file (its lock, as this program
// takes it) and has put down a line of its own.
struct OtherJob {
  explicit OtherJob(const std::string& path) : Fd(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {
    EXPECT_EQ(flock(Fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(write(Fd, Line, sizeof Line - 1), static_cast<ssize_t>(sizeof Line - 1));
  }
  ~OtherJob() { End(); }
  void End() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
  }
  static constexpr char Line[] = "another program's job\r\n";
  int Fd;
};

// A run printing to a file another program's job holds.
class PrinterHeldByAnotherProgram : public ::testing::Test {
 protected:
  PrinterHeldByAnotherProgram() { options.Printer = printer; }
  TempFolder shared{"biorhythm-shared"};
  const std::string printer = shared.Path.string() + "/printer";
  OtherJob other{printer};
  HeadlessOptions options;
};

// The report waits for the other job's end, then follows it, whole, and the
// run goes on as after any report.
TEST_F(PrinterHeldByAnotherProgram, TheReportWaitsForItsEndThenFollowsIt) {
  auto start = Clock::now();
  auto run = std::async(std::launch::async, [&] { return RunHeadless(KeysPrinting(1), options); });
  ASSERT_EQ(run.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout)
      << "the run did not wait for the other job";
  EXPECT_EQ(ReadWholeFile(printer), OtherJob::Line) << "the report did not wait for the other job's end";
  other.End();
  HeadlessRun done = run.get();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(done.ExitCode, 0);
  EXPECT_FALSE(ShowsPrinterMessage(ClosingQuestionFrame(done)));
  EXPECT_EQ(ReadWholeFile(printer), OtherJob::Line + SampleReport());
  EXPECT_LT(ms, PrinterStallLimitMs / 2) << "the report was not printed at the other job's end";
}

// Held past the printer's time limit: that report fails with the printer's
// line, having put down nothing, and the run goes on to N.
TEST_F(PrinterHeldByAnotherProgram, PastTheTimeLimitTheReportFails) {
  options.TimeoutSeconds = 60;
  auto start = Clock::now();
  HeadlessRun run = RunHeadless(KeysPrinting(1), options);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(run.ExitCode, 0);
  Frame question = ClosingQuestionFrame(run);
  EXPECT_TRUE(ShowsClosingQuestion(question));
  EXPECT_TRUE(ShowsPrinterMessage(question));
  EXPECT_EQ(ReadWholeFile(printer), OtherJob::Line);
  EXPECT_GE(ms, PrinterStallLimitMs);
  EXPECT_LE(ms, PrinterStallLimitMs + 5000);
  EXPECT_EQ(run.Err, "");
}

// A Ctrl-Break or a close, marked as typed during the wait (--wait-marks),
// ends the wait and the run at once, as at a stalled printer; nothing
// reaches the printer, and no waiter is left behind to take the printer
// once the other job lets it go.
struct BrokenWait {
  const char* Name;
  std::string Keys;  // typed after the pass
};
std::ostream& operator<<(std::ostream& out, const BrokenWait& c) { return out << c.Name; }

const BrokenWait BrokenWaits[] = {{"CtrlBreak", "\xFE\x03"}, {"Close", "\xFF"}};

class WaitForAHeldPrinter : public PrinterHeldByAnotherProgram, public ::testing::WithParamInterface<BrokenWait> {};

TEST_P(WaitForAHeldPrinter, EndsAtOnceAtABreakOrAClose) {
  options.ExtraArgs = {"--wait-marks"};
  auto start = Clock::now();
  HeadlessRun run = RunHeadless("\n" + SamplePass("Y") + GetParam().Keys, options);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(run.ExitCode, 255);
  EXPECT_LT(ms, 1000) << "the wait for the printer did not end at once";
  other.End();
  int fd = open(printer.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "something of the run holds the printer";
  close(fd);
  EXPECT_EQ(ReadWholeFile(printer), OtherJob::Line);
  EXPECT_EQ(run.Err, "");
}

INSTANTIATE_TEST_SUITE_P(Keys, WaitForAHeldPrinter, ::testing::ValuesIn(BrokenWaits),
                         [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
