// Runner_test.cpp: tamsk-run as a developer uses it: a script recorded with --record replays to
// the hash --hash printed for the original run; a run without that input hashes differently; a
// script it cannot read stops it before the game starts, naming the line; --save and --frame-times
// hand over the run's save file and frame times (what the browser test compares against).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/content/ContentTool.h"
#include "tests/support/TempDir.h"

namespace {

using tamsk_test::runCommand;
using tamsk_test::shellQuote;

std::string runner() { return std::string(TAMSK_BINARY_DIR) + "/hosts/headless/tamsk-run"; }

tamsk_test::RunResult runGame(const std::string& args) {
    return runCommand(shellQuote(runner()) + " --res " + shellQuote(tamsk_test::builtResDir()) + " --quiet --hash " +
                      args);
}

std::string hashOf(const std::string& output) {
    std::smatch m;
    return std::regex_search(output, m, std::regex("hash ([0-9a-f]{16})")) ? m[1].str() : "";
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Runner, ARecordingReplaysToTheSameHash) {
    tamsk_test::TempDir dir;
    // Collect the login reward, open the level map, drag it a page on (a two-finger move too).
    std::ofstream(dir.file("play.txt")) << "430 tap 615 300\n470 tap 590 255\n"
                                           "520 down 0 500 150\n521 move 0 300 150 1 10 10\n522 up 0 300 150\n";
    const auto first = runGame("--frames 600 --script " + shellQuote(dir.file("play.txt")) + " --record " +
                               shellQuote(dir.file("rec.txt")));
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_FALSE(hashOf(first.output).empty()) << first.output;

    const std::string recorded = slurp(dir.file("rec.txt"));
    EXPECT_NE(recorded.find("# tamsk-run recording: --frames 600 --size 800x480"), std::string::npos) << recorded;
    // A tap is recorded as what was delivered: finger 0 down and, a frame later, up.
    EXPECT_NE(recorded.find("430 down 0 615 300\n431 up 0 615 300\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("521 move 0 300 150 1 10 10\n"), std::string::npos) << recorded;

    const auto replay = runGame("--frames 600 --script " + shellQuote(dir.file("rec.txt")) + " --record " +
                                shellQuote(dir.file("rec2.txt")));
    ASSERT_EQ(replay.status, 0) << replay.output;
    EXPECT_EQ(hashOf(replay.output), hashOf(first.output));
    EXPECT_EQ(slurp(dir.file("rec2.txt")), recorded);

    const auto idle = runGame("--frames 600");
    ASSERT_EQ(idle.status, 0) << idle.output;
    EXPECT_NE(hashOf(idle.output), hashOf(first.output));
}

TEST(Runner, SaveCopiesTheRecordAndFrameTimesListEveryFrame) {
    tamsk_test::TempDir dir;
    std::ofstream(dir.file("login.txt")) << "430 tap 615 300\n";
    // A stale copy from an earlier run must not survive a run that saved nothing.
    std::ofstream(dir.file("none.sav")) << "stale";
    const auto idle = runGame("--frames 20 --save " + shellQuote(dir.file("none.sav")));
    ASSERT_EQ(idle.status, 0) << idle.output;
    EXPECT_FALSE(std::ifstream(dir.file("none.sav")).good()) << "a run with no save left a file behind";

    const auto played = runGame("--frames 460 --script " + shellQuote(dir.file("login.txt")) + " --save " +
                                shellQuote(dir.file("record.sav")) + " --frame-times " +
                                shellQuote(dir.file("times.txt")));
    ASSERT_EQ(played.status, 0) << played.output;
    const std::string saved = slurp(dir.file("record.sav"));
    EXPECT_FALSE(saved.empty()) << "collecting the login reward saves the record";
    // The copy is the record whose bytes --hash covers: the same run hashes the same.
    const auto again = runGame("--frames 460 --script " + shellQuote(dir.file("login.txt")) + " --save " +
                               shellQuote(dir.file("again.sav")));
    EXPECT_EQ(hashOf(again.output), hashOf(played.output));
    EXPECT_EQ(slurp(dir.file("again.sav")), saved);

    std::istringstream times(slurp(dir.file("times.txt")));
    int lines = 0;
    for (double ms = 0; times >> ms; ++lines) EXPECT_GE(ms, 0.0);
    EXPECT_EQ(lines, 460);
}

TEST(Runner, AScriptItCannotReadStopsItWithTheLine) {
    tamsk_test::TempDir dir;
    std::ofstream(dir.file("bad.txt")) << "# fine\n10 tap 1 2\n20 swipe 3 4\n";
    const auto r = runGame("--frames 5 --script " + shellQuote(dir.file("bad.txt")));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("hash "), std::string::npos) << "the game ran anyway";
}

} // namespace
