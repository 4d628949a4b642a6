// XdgDirs_test.cpp: the user's folders found the XDG way, screenshot names that never overwrite,
// the log kept with its previous run and written a whole line at a time, and a save folder held
// by one game at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/desktop/core/XdgDirs.h"
#include "tests/support/TempDir.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets an environment variable for one scope.
class Env {
  public:
    Env(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            had_ = true, old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~Env() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(XdgDirs, FoldersFollowTheEnvironmentAndTheUserDirsFile) {
    tamsk_test::TempDir dir;
    Env home("HOME", dir.path() + "home");
    {
        Env config("XDG_CONFIG_HOME", "relative/ignored");
        EXPECT_EQ(desktop::configDir(), dir.path() + "home/.config/tamsk");
        EXPECT_EQ(desktop::picturesDir(), dir.path() + "home/Pictures");
    }
    Env config("XDG_CONFIG_HOME", dir.path() + "cfg");
    Env data("XDG_DATA_HOME", dir.path() + "data");
    EXPECT_EQ(desktop::configDir(), dir.path() + "cfg/tamsk");
    EXPECT_EQ(desktop::dataDir(), dir.path() + "data/tamsk");
    std::filesystem::create_directories(dir.path() + "cfg");
    std::ofstream(dir.path() + "cfg/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(desktop::picturesDir(), dir.path() + "home/Bilder");
    // A pictures folder set to the home folder itself means "none": the usual folder is used.
    std::ofstream(dir.path() + "cfg/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/\"\n";
    EXPECT_EQ(desktop::picturesDir(), dir.path() + "home/Pictures");
}

TEST(XdgDirs, ScreenshotsInTheSameSecondGetTheirOwnNames) {
    tamsk_test::TempDir dir;
    const std::time_t when = 1798000000;
    const std::string first = desktop::screenshotPath(dir.path() + ".", when);
    EXPECT_NE(first.find("/tamsk-"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 4), ".png");
    std::ofstream(first) << "x";
    const std::string second = desktop::screenshotPath(dir.path() + ".", when);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.substr(second.size() - 6), "-2.png");
}

TEST(XdgDirs, TheLogKeepsThePreviousRunAndWholeLines) {
    tamsk_test::TempDir dir;
    const std::string path = dir.file("tamsk-play.log");
    std::FILE* first = desktop::openRotatedLog(path);
    ASSERT_TRUE(first);
    std::fprintf(first, "first run\n");
    std::fclose(first);

    std::FILE* second = desktop::openRotatedLog(path);
    ASSERT_TRUE(second);
    std::fprintf(second, "a line\n");
    std::fprintf(second, "half a li");
    // Not closed, as after a kill: the finished line is on disk, the unfinished one is not yet.
    EXPECT_EQ(slurp(path), "a line\n");
    EXPECT_EQ(slurp(path + ".1"), "first run\n");
    std::fclose(second);
}

TEST(XdgDirs, WritableFoldersAreTriedNotGuessed) {
    tamsk_test::TempDir dir;
    EXPECT_TRUE(desktop::makeDirs(dir.file("a/b/c")));
    EXPECT_TRUE(desktop::canWriteIn(dir.file("a/b/c")));
    EXPECT_FALSE(desktop::canWriteIn(dir.file("missing")));
    std::ofstream(dir.file("plain")) << "x";
    EXPECT_FALSE(desktop::makeDirs(dir.file("plain/sub"))) << "a file in the way";
}

// Two games on one save folder: the second is told, the first keeps it; once let go it is free.
TEST(XdgDirs, ASaveFolderIsHeldByOneGameAtATime) {
    tamsk_test::TempDir dir;
    const int first = desktop::holdFolder(dir.path());
    ASSERT_GE(first, 0);
    EXPECT_EQ(desktop::holdFolder(dir.path()), desktop::kFolderBusy);
    close(first);
    const int again = desktop::holdFolder(dir.path());
    EXPECT_GE(again, 0) << "a lock that was let go";
    close(again);
    EXPECT_EQ(desktop::holdFolder(dir.file("missing")), desktop::kFolderUnlockable);
}

} // namespace
