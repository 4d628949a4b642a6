// RunnerOptions_test.cpp: tamsk-run's command line as a script writer meets it: help and version
// on standard output, a bad option or number named with status 2, a missing or incomplete resource
// folder and a screenshot frame never reached as failures (status 1), and --save keeping the save
// folder between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/content/ContentTool.h"
#include "tests/support/TempDir.h"

namespace {

using tamsk_test::runCommand;
using tamsk_test::shellQuote;

std::string runner() {
    return shellQuote(std::string(TAMSK_BINARY_DIR) + "/hosts/headless/tamsk-run");
}
std::string res() {
    return " --res " + shellQuote(tamsk_test::builtResDir());
}

TEST(RunnerOptions, HelpVersionAndBadCommandLines) {
    auto help = runCommand(runner() + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: tamsk-run"), std::string::npos);
    auto version = runCommand(runner() + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.output.find("(C ABI "), std::string::npos) << version.output;

    struct Bad {
        const char* args;
        const char* named;
    };
    const Bad bad[] = {
        {"--frobnicate", "'--frobnicate'"},
        {"--frames 10x", "--frames"},
        {"--frames -1", "--frames"},
        {"--size 800", "--size"},
        {"--date tomorrow", "--date"},
        {"--screenshot shot.png", "--screenshot"},
        {"--frames", "--frames needs a value"},
    };
    for (const Bad& b : bad) {
        auto r = runCommand(runner() + res() + " " + b.args);
        EXPECT_EQ(r.status, 2) << b.args;
        EXPECT_NE(r.output.find(b.named), std::string::npos) << b.args << ": " << r.output;
    }
}

TEST(RunnerOptions, MissingResourcesAndUnreachedScreenshotsFail) {
    tamsk_test::TempDir dir;
    auto none = runCommand(runner() + " --res " + shellQuote(dir.file("nowhere")) + " --frames 5");
    EXPECT_EQ(none.status, 1);
    // A folder with everything but the level table names exactly that.
    std::filesystem::copy(tamsk_test::builtResDir(), dir.file("res"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.file("res/GameRes/level.bin"));
    auto partial = runCommand(runner() + " --res " + shellQuote(dir.file("res")) + " --frames 5");
    EXPECT_EQ(partial.status, 1);
    EXPECT_NE(partial.output.find("GameRes/level.bin"), std::string::npos) << partial.output;
    EXPECT_EQ(partial.output.find("uiRes"), std::string::npos)
        << "named more than is missing: " << partial.output;

    auto late =
        runCommand(runner() + res() + " --quiet --frames 5 --screenshot 4:" + shellQuote(dir.file("a.png")) +
                   " --screenshot 9:" + shellQuote(dir.file("b.png")));
    EXPECT_EQ(late.status, 1) << late.output;
    EXPECT_NE(late.output.find("frame 9"), std::string::npos) << late.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("a.png")));
}

TEST(RunnerOptions, ASaveFolderIsKeptBetweenRuns) {
    tamsk_test::TempDir dir;
    std::ofstream(dir.file("collect.txt")) << "430 tap 615 300\n";
    const std::string save = " --save " + shellQuote(dir.file("save/"));
    auto first = runCommand(runner() + res() + save + " --quiet --frames 500 --script " +
                            shellQuote(dir.file("collect.txt")));
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(std::filesystem::exists(dir.file("save/record.sav"))) << "the login reward saved nothing";
    const auto size = std::filesystem::file_size(dir.file("save/record.sav"));
    // The second run starts from that record: the calendar was collected today, so no popup waits
    // for the tap and the record is the one left behind.
    auto second = runCommand(runner() + res() + save + " --quiet --frames 450");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(std::filesystem::file_size(dir.file("save/record.sav")), size);
}

} // namespace
