// printer_test.cpp -- the printer channel on real files, devices and pipes:
// field widths, appending, immediate writes, failures and recovery.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "printer/printer.h"
#include "support/device.h"
#include "support/scripted_display.h"
#include "support/temp_folder.h"

namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempFolder("printer-test");
    path = dir + "/LPT1";
    InitPrinter();
    SetPrinterPath(path);
  }
  void TearDown() override {
    PrinterEndJob();
    std::filesystem::remove_all(dir);
  }
  std::string Printed() const { return ReadWholeFile(path); }

  std::string dir;
  std::string path;
};

struct FieldCase {
  const char* Name;
  std::function<void()> write;
  std::string Bytes;
};

const FieldCase FieldCases[] = {
    {"text padded on the left", [] { PrintText("ab", 5); }, "   ab"},
    {"text never cut", [] { PrintText("abcdef", 3); }, "abcdef"},
    {"text width 0", [] { PrintText("abc"); }, "abc"},
    {"text with trailing blanks", [] { PrintText("Day  ", 7); }, "  Day  "},
    {"number", [] { PrintInteger(14103, 7); }, "  14103"},
    {"negative number", [] { PrintInteger(-42, 5); }, "  -42"},
    {"number wider than its field", [] { PrintInteger(-2147483647 - 1, 3); }, "-2147483648"},
    {"number width 0", [] { PrintInteger(7); }, "7"},
    {"character", [] { PrintChar('A', 3); }, "  A"},
    {"character width 0", [] { PrintChar('*'); }, "*"},
    {"line end", [] { PrintLineEnd(); }, "\r\n"},
    // Code page 437 in, UTF-8 out; the field counts characters.
    {"text above 126 as UTF-8", [] { PrintText("Jos\x82", 6); }, "  Jos\xC3\xA9"},
    {"box drawing as UTF-8", [] { PrintText("\xC9\xCD\xBB", 4); }, " \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
    {"character above 126", [] { PrintChar('\x81', 2); }, " \xC3\xBC"},
};

TEST_F(PrinterTest, FieldsAreRightAligned) {
  for (const FieldCase& c : FieldCases) {
    std::filesystem::remove(path);
    PrinterBeginJob();
    c.write();
    PrinterEndJob();
    EXPECT_EQ(Printed(), c.Bytes) << c.Name;
    EXPECT_FALSE(PrinterFailed()) << c.Name;
  }
}

TEST_F(PrinterTest, EveryWriteReachesTheDeviceAtOnce) {
  PrinterBeginJob();
  PrintText("Name: ");
  EXPECT_EQ(Printed(), "Name: ");
  PrintText("Sample");
  PrintLineEnd();
  EXPECT_EQ(Printed(), "Name: Sample\r\n");
  PrinterEndJob();
}

TEST_F(PrinterTest, JobsAppendAndKeepWhatWasPrintedBefore) {
  std::ofstream(path, std::ios::binary) << "earlier\r\n";
  for (int job = 1; job <= 2; ++job) {
    PrinterBeginJob();
    PrintText("job");
    PrintInteger(job, 2);
    PrintLineEnd();
    PrinterEndJob();
  }
  EXPECT_EQ(Printed(), "earlier\r\njob 1\r\njob 2\r\n");
}

TEST_F(PrinterTest, NothingIsOpenedUntilTheFirstByte) {
  PrinterBeginJob();
  PrinterEndJob();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(PrinterFailed());
}

TEST_F(PrinterTest, AFullDeviceFailsTheJobAndTheNextJobStartsClean) {
  SetPrinterPath("/dev/full");
  PrinterBeginJob();
  PrintText("lost");
  EXPECT_TRUE(PrinterFailed());
  PrintLineEnd();
  PrinterEndJob();
  EXPECT_TRUE(PrinterFailed());  // still readable after the job's end
  SetPrinterPath(path);
  PrinterBeginJob();
  EXPECT_FALSE(PrinterFailed());
  PrintText("ok");
  PrinterEndJob();
  EXPECT_EQ(Printed(), "ok");
}

// A link into a folder that does not exist: the job fails; writes after the
// failure are skipped even once the folder appears; the next job works.
TEST_F(PrinterTest, AFailedJobSkipsItsRestAndTheNextJobRecovers) {
  std::string target = dir + "/spool/out";
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  PrinterBeginJob();
  PrintText("first");
  EXPECT_TRUE(PrinterFailed());
  std::filesystem::create_directory(dir + "/spool");
  PrintText("skipped");
  PrintLineEnd();
  PrinterEndJob();
  EXPECT_FALSE(std::filesystem::exists(target));
  PrinterBeginJob();
  PrintText("second");
  PrinterEndJob();
  EXPECT_FALSE(PrinterFailed());
  EXPECT_EQ(ReadWholeFile(target), "second");
}

TEST_F(PrinterTest, ANamedPipeWithNoReaderFailsWithoutHanging) {
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  alarm(10);  // a hang here kills the test instead of the suite
  PrinterBeginJob();
  PrintText("nobody reads this");
  alarm(0);
  EXPECT_TRUE(PrinterFailed());
  PrinterEndJob();
}

// A reader that goes away: what it read stays read, the rest is a failure,
// and the process is not killed by SIGPIPE.
TEST_F(PrinterTest, APipeWhoseReaderLeavesFailsAfterWhatItTook) {
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterBeginJob();
  PrintText("line 1");
  PrintLineEnd();
  EXPECT_FALSE(PrinterFailed());
  char got[64] = {};
  ASSERT_EQ(read(reader, got, sizeof got), 8);
  EXPECT_EQ(std::string(got, 8), "line 1\r\n");
  close(reader);
  PrintText("line 2");
  EXPECT_TRUE(PrinterFailed());
  PrinterEndJob();
}

// A job that fails in the middle of a line leaves the paper there; the next
// job ends that line first, so that it starts at the start of one. A job that
// failed at a line start owes nothing. Two ways for a pipe to fail: its
// reader leaves, or it stops reading (the test display's wait gives up at once).
struct MidLineCase {
  const char* Name;
  bool ReaderLeaves;   // else the pipe is left full
  const char* Before;  // what the failed job got through
  const char* Owed;    // what the next job starts with
};

const MidLineCase MidLineCases[] = {
    {"reader leaves mid-line", true, "half a ", "\r\n"},
    {"reader leaves at a line start", true, "a line\r\n", ""},
    {"pipe stops mid-line", false, "half a ", "\r\n"},
    {"pipe stops at a line start", false, "a line\r\n", ""},
};

std::string DrainPipe(int reader) {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = read(reader, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

TEST_F(PrinterTest, AJobAfterOneThatFailedMidLineStartsWithALineEnd) {
  for (const MidLineCase& c : MidLineCases) {
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // One page of pipe, filled but for room for exactly what gets through.
    ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096);
    int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    const std::string fill(4096 - std::strlen(c.Before), 'f');
    ASSERT_EQ(write(filler, fill.data(), fill.size()), static_cast<ssize_t>(fill.size()));
    close(filler);

    PrinterBeginJob();
    PrintText(c.Before);
    EXPECT_FALSE(PrinterFailed()) << c.Name;
    EXPECT_EQ(DrainPipe(reader), fill + c.Before) << c.Name;
    if (c.ReaderLeaves) {
      close(reader);
      reader = -1;
    } else {
      int refill = open(path.c_str(), O_WRONLY | O_NONBLOCK);
      const std::string full(4096, 'f');
      ASSERT_EQ(write(refill, full.data(), full.size()), 4096) << c.Name;
      close(refill);
    }
    int waitsBefore = scripted::WritableWaits();
    PrintText("lost");
    EXPECT_TRUE(PrinterFailed()) << c.Name;
    // A full pipe is waited for (and given up on); a pipe without reader fails at once.
    EXPECT_EQ(scripted::WritableWaits() - waitsBefore, c.ReaderLeaves ? 0 : 1) << c.Name;
    PrinterEndJob();

    if (reader >= 0) DrainPipe(reader);
    else reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    PrinterBeginJob();
    PrintText("next");
    PrintLineEnd();
    PrinterEndJob();
    EXPECT_FALSE(PrinterFailed()) << c.Name;
    EXPECT_EQ(DrainPipe(reader), std::string(c.Owed) + "next\r\n") << c.Name;
    close(reader);
  }
}

// A command that closes its input mid-line drops the job whole (it is
// stopped, so it prints nothing): no line end is owed to the next job, which
// starts with its own first byte even on a device that keeps what it takes.
TEST_F(PrinterTest, ACommandThatFailedMidLineOwesNoLineEnd) {
  const std::string closed = dir + "/closed";
  // It takes the half line first: a command that closed its input before the
  // first byte would fail the job at once, not mid-line.
  SetPrinterPath("|head -c 11 >/dev/null; exec 0<&-; touch '" + closed + "'; exec sleep 600");
  PrinterBeginJob();
  PrintText("half a line");
  EXPECT_FALSE(PrinterFailed());
  // Until the command has closed its input.
  for (int i = 0; i < 10000 && access(closed.c_str(), F_OK) != 0; ++i) usleep(1000);
  ASSERT_EQ(access(closed.c_str(), F_OK), 0) << "the command did not start";
  PrintText("lost");
  EXPECT_TRUE(PrinterFailed());
  PrinterEndJob();

  SetPrinterPath(path);
  PrinterBeginJob();
  PrintText("next");
  PrintLineEnd();
  PrinterEndJob();
  EXPECT_FALSE(PrinterFailed());
  EXPECT_EQ(Printed(), "next\r\n");
}

TEST_F(PrinterTest, AFolderAsTheDeviceIsAFailure) {
  std::filesystem::create_directory(path);
  PrinterBeginJob();
  PrintChar('x');
  EXPECT_TRUE(PrinterFailed());
  PrinterEndJob();
}

}  // namespace
