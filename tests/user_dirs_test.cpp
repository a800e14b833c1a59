// user_dirs_test.cpp -- the Pictures folder of a program started from the
// desktop, from user-dirs.dirs files written here: "$HOME/..." and absolute
// values, quotes and escapes, comments and the last setting, the file's
// place under XDG_CONFIG_HOME, and every way it falls back to the home folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

class UserDirs : public ::testing::TestWithParam<DirsCase> {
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

}  // namespace
