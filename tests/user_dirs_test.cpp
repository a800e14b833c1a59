// user_dirs_test.cpp -- the Pictures folder of a program started from the
// desktop, from user-dirs.dirs files written here: "$HOME/..." and absolute
// values, quotes and escapes, comments and the last setting, the file's
// place under XDG_CONFIG_HOME, and every way it falls back to the home folder;
// a user-dirs.dirs that is no such file (a named pipe, a device, a folder, a
// huge file) read as a missing one, at once.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temp_folder.h"
#include "window/user_dirs.h"

namespace {

struct DirsCase {
  const char* Name;
  std::string File;      // user-dirs.dirs under <home>/.config; "" for none
  const char* Expected;  // relative to the home folder: "" is home itself
};
std::ostream& operator<<(std::ostream& out, const DirsCase& c) { return out << c.Name; }

// A home folder with a .config and the folders the cases name.
class HomeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"/.config", "/Pictures", "/Bilder", "/My \"Pics\"", "/elsewhere"})
      std::filesystem::create_directories(home + name);
  }

  void WriteDirs(const std::string& config, const std::string& text) {
    std::filesystem::create_directories(config);
    std::ofstream(config + "/user-dirs.dirs") << text;
  }

  TempFolder folder{"biorhythm-userdirs"};
  std::string home = folder.Path.string();
};

class UserDirs : public HomeFolder, public ::testing::WithParamInterface<DirsCase> {};

// The file as xdg-user-dirs-update writes it, then by hand.
const DirsCase Cases[] = {
    {"HomeRelative", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
     "/Pictures"},
    {"Translated", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/Bilder"},
    {"EscapedQuote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/My \"Pics\""},
    {"LastSettingCounts", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/Pictures"},
    {"IndentedWithCarriageReturn", "  XDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n", "/Bilder"},
    {"CommentedOut", "#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""},
    {"OtherKeyOnly", "XDG_PICTURES_DIRS=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"$HOME/Bilder\"\n", ""},
    {"DisabledAsHome", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/"},
    {"MissingFolder", "XDG_PICTURES_DIR=\"$HOME/Photos\"\n", ""},
    {"RelativeValueIgnored", "XDG_PICTURES_DIR=\"Pictures\"\n", ""},
    {"HomeLookalikeIgnored", "XDG_PICTURES_DIR=\"$HOMEPictures\"\n", ""},
    {"UnquotedIgnored", "XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
    {"UnclosedQuoteIgnored", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""},
    {"NoFile", "", ""},
};

TEST_P(UserDirs, NamesThePicturesFolderOrHome) {
  if (!GetParam().File.empty()) WriteDirs(home + "/.config", GetParam().File);
  EXPECT_EQ(PicturesFolder(home.c_str(), nullptr, nullptr), home + GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Files, UserDirs, ::testing::ValuesIn(Cases),
                         [](const auto& c) { return std::string(c.param.Name); });

// An absolute value, and the file under XDG_CONFIG_HOME, not ~/.config.
TEST_F(UserDirs, AbsoluteValueAndConfigHome) {
  WriteDirs(home + "/.config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  WriteDirs(home + "/conf", "XDG_PICTURES_DIR=\"" + home + "/elsewhere\"\n");
  EXPECT_EQ(PicturesFolder(home.c_str(), (home + "/conf").c_str(), nullptr), home + "/elsewhere");
  // An empty XDG_CONFIG_HOME is unset.
  EXPECT_EQ(PicturesFolder(home.c_str(), "", nullptr), home + "/Bilder");
}

// The environment's XDG_PICTURES_DIR counts only where the file says nothing.
TEST_F(UserDirs, EnvironmentWhereTheFileIsSilent) {
  std::string elsewhere = home + "/elsewhere";
  EXPECT_EQ(PicturesFolder(home.c_str(), nullptr, elsewhere.c_str()), elsewhere);
  EXPECT_EQ(PicturesFolder(home.c_str(), nullptr, "relative"), home);
  WriteDirs(home + "/.config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(PicturesFolder(home.c_str(), nullptr, elsewhere.c_str()), home + "/Bilder");
}

// ---- A user-dirs.dirs that is not a regular file ----

// What PicturesFolder gave in a child process, and how far the child's
// resident memory grew meanwhile.
struct ChildAnswer {
  std::string Folder;
  long GrowthKiB = 0;
};

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// PicturesFolder in a child process, which has a few seconds and (but under
// AddressSanitizer, whose shadow fills the address space) 1 GiB of address
// space; nullopt when it did not answer in that time or died. A read that
// blocks, or one that takes /dev/zero in, fails the case instead of the run.
std::optional<ChildAnswer> PicturesFolderInChild(const std::string& home, const std::string& pictures) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    alarm(3);
    rlimit addressSpace{1L << 30, 1L << 30};
    if (!dlsym(RTLD_DEFAULT, "__asan_init")) setrlimit(RLIMIT_AS, &addressSpace);
    long before = PeakResidentKiB();
    std::string answer = PicturesFolder(home.c_str(), nullptr, pictures.c_str());
    answer = std::to_string(PeakResidentKiB() - before) + " " + answer;
    _exit(write(fds[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  std::size_t space = answer.find(' ');
  return ChildAnswer{answer.substr(space + 1), std::stol(answer.substr(0, space))};
}

struct OddFileCase {
  const char* Name;
  void (*Make)(const std::string& path);  // makes <home>/.config/user-dirs.dirs
};
std::ostream& operator<<(std::ostream& out, const OddFileCase& c) { return out << c.Name; }

// A file of the right form whose text is 1 MiB: its first line names Bilder.
void MakeHugeFile(const std::string& path) {
  std::ofstream out(path);
  out << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n" << std::string(1 << 20, '#') << "\n";
}

const OddFileCase OddFiles[] = {
    {"NamedPipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"LinkToDevZero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    {"LargerThan64KiB", MakeHugeFile},
};

class OddDirsFile : public HomeFolder, public ::testing::WithParamInterface<OddFileCase> {};

// Each is read as a missing file: the environment's folder is taken, at once
// and without taking in more than the limit's worth of the file.
TEST_P(OddDirsFile, CountsAsMissing) {
  GetParam().Make(home + "/.config/user-dirs.dirs");
  std::optional<ChildAnswer> taken = PicturesFolderInChild(home, home + "/elsewhere");
  ASSERT_TRUE(taken) << "PicturesFolder did not answer within 3 s, or died";
  EXPECT_EQ(taken->Folder, home + "/elsewhere");
  EXPECT_LT(taken->GrowthKiB, 16 * 1024) << "the resident memory grew by " << taken->GrowthKiB << " KiB";
}

INSTANTIATE_TEST_SUITE_P(Files, OddDirsFile, ::testing::ValuesIn(OddFiles),
                         [](const auto& c) { return std::string(c.param.Name); });

// The limit is on size, not on form: a file just under it is read.
TEST_F(UserDirs, FileJustUnderTheLimitIsRead) {
  std::string text = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  WriteDirs(home + "/.config", text + std::string(64 * 1024 - text.size() - 1, '#') + "\n");
  EXPECT_EQ(PicturesFolder(home.c_str(), nullptr, nullptr), home + "/Bilder");
}

}  // namespace
