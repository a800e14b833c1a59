// output_files_test.cpp -- two outputs told to be one regular file by what
// their names lead to, not by how they are spelt: the same name, a hard link,
// a symbolic link, /dev/fd/N, a name not yet made spelt two ways; and what may
// be shared: devices, pipes, commands, different files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/output_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct SameFileCase {
  const char* Name;
  std::vector<std::string> Paths;  // "@" stands for the test's folder; "#" for /dev/fd/N open on @/file
  int First, Second;               // the pair found; -1: none
};
std::ostream& operator<<(std::ostream& out, const SameFileCase& c) { return out << c.Name; }

const SameFileCase SameFileCases[] = {
    {"SameName", {"@/file", "@/file"}, 0, 1},
    {"HardLink", {"@/file", "@/hard"}, 0, 1},
    {"SymbolicLink", {"@/soft", "@/file"}, 0, 1},
    {"DescriptorOnIt", {"@/file", "#"}, 0, 1},
    {"NotYetMadeSpeltTwoWays", {"@/new", "@/./new"}, 0, 1},
    {"NotYetMadeThroughALinkedFolder", {"@/new", "@/folder-link/new"}, 0, 1},
    {"TwoFiles", {"@/file", "@/other"}, -1, -1},
    {"TheLaterPairOfThree", {"@/other", "@/file", "@/hard"}, 1, 2},
    {"TheEarliestSecondOfFour", {"@/file", "@/other", "@/other", "@/soft"}, 1, 2},
    {"TwoFilesNotYetMade", {"@/new", "@/new2"}, -1, -1},
    {"DevNullTwice", {"/dev/null", "/dev/null"}, -1, -1},
    {"NamedPipeTwice", {"@/fifo", "@/fifo"}, -1, -1},
    {"CommandTwice", {"|lp", "|lp"}, -1, -1},
    {"MissingFolderTwice", {"@/missing/x", "@/missing/x"}, -1, -1},
    {"OneName", {"@/file"}, -1, -1},
};

class SameRegularFileTest : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameRegularFileTest, FindsTheFirstPairThatIsOneFile) {
  TempFolder folder("biorhythm-outputs");
  const std::string at = folder.Path.string();
  folder.Write("file", "report", 6);
  folder.Write("other", "trace", 5);
  ASSERT_EQ(link((at + "/file").c_str(), (at + "/hard").c_str()), 0);
  ASSERT_EQ(symlink("file", (at + "/soft").c_str()), 0);
  ASSERT_EQ(symlink(".", (at + "/folder-link").c_str()), 0);
  ASSERT_EQ(mkfifo((at + "/fifo").c_str(), 0600), 0);
  int open_on_file = open((at + "/file").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(open_on_file, 0);
  std::vector<OutputName> names;
  for (const std::string& path : GetParam().Paths) {
    std::string name = path == "#" ? "/dev/fd/" + std::to_string(open_on_file) : path;
    if (name[0] == '@') name = at + name.substr(1);
    names.push_back({"--option" + std::to_string(names.size()), name});
  }
  auto found = SameRegularFile(names);
  close(open_on_file);
  if (GetParam().First < 0) {
    EXPECT_FALSE(found) << names[found->first].Path << " and " << names[found->second].Path;
  } else {
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, static_cast<std::size_t>(GetParam().First));
    EXPECT_EQ(found->second, static_cast<std::size_t>(GetParam().Second));
  }
  EXPECT_FALSE(fs::exists(at + "/new")) << "looking made a file";
}

INSTANTIATE_TEST_SUITE_P(Names, SameRegularFileTest, ::testing::ValuesIn(SameFileCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// A name relative to the current folder and the same file by its full name.
TEST(SameRegularFile, RelativeAndFullNamesOfOneFile) {
  TempFolder folder("biorhythm-outputs");
  folder.Write("LPT1", "", 0);
  std::string before = fs::current_path().string();
  ASSERT_EQ(chdir(folder.Path.c_str()), 0);
  auto found = SameRegularFile({{"--printer", "LPT1"}, {"--trace", (folder.Path / "LPT1").string()}});
  auto notYet = SameRegularFile({{"--printer", "x"}, {"--trace", (folder.Path / "x").string()}});
  ASSERT_EQ(chdir(before.c_str()), 0);
  EXPECT_TRUE(found);
  EXPECT_TRUE(notYet);
}

}  // namespace
