// DesktopHost_test.cpp: tamsk-play in a virtual display (Xvfb) with SDL's dummy audio, played
// through SDL's own event queue: keys alone lead from the main menu into a level and raise the
// scope; the mouse lowers it and raises it again at the pointer. What the window shows is then
// compared with the headless runner's frame for the touches the host delivered. A black frame or
// a non-zero exit fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/common/PngFile.h"
#include "hosts/desktop/core/XdgDirs.h"
#include "tests/content/ContentTool.h"
#include "tests/support/TempDir.h"

namespace {

using tamsk_test::runCommand;
using tamsk_test::shellQuote;

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kPlay = std::string(TAMSK_BINARY_DIR) + "/hosts/desktop/tamsk-play";

// Why tamsk-play cannot run in a virtual display here; empty when it can.
std::string cannotPlay() {
    if (!std::filesystem::exists(kPlay))
        return "tamsk-play is not built (no SDL2)";
    if (runCommand("command -v xvfb-run >/dev/null").status != 0)
        return "xvfb-run is not installed";
    return "";
}

// What tamsk-play runs with here: SDL's dummy audio and the XDG folders under dir. Leak checks stay
// with the in-process tests: the display and D-Bus libraries SDL loads keep allocations to the end,
// and the unloaded GL driver's frames cannot be told from ours.
std::string playEnvironment(const tamsk_test::TempDir& dir) {
    return "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + shellQuote(dir.file("config")) +
           " XDG_DATA_HOME=" + shellQuote(dir.file("data"));
}
// tamsk-play with args in a 1280x800 virtual display.
tamsk_test::RunResult play(const tamsk_test::TempDir& dir, const std::string& args) {
    return runCommand(playEnvironment(dir) + " xvfb-run -a -s '-screen 0 1280x800x24' " + shellQuote(kPlay) + " " + args);
}

TEST(DesktopHost, KeysAndMouseUnderXvfbMatchTheHeadlessFrame) {
    if (const std::string why = cannotPlay(); !why.empty())
        GTEST_SKIP() << why;
    tamsk_test::TempDir dir;

    std::ofstream events(dir.file("events.txt"));
    events << "# Enter presses whatever default button each screen has, until the level runs.\n";
    for (int f = 380; f < 760; f += 4)
        events << f << " key Return\n";
    events << "800 key Z\n"                                    // the scope up (no pointer yet: at the middle)
              "810 key D down\n830 key D up\n"                 // steer right
              "840 key Space\n"                                // one shot
              "850 key Up down\n858 key Up up\n"               // steer up (an arrow key)
              "860 padaxis leftx 32767\n864 padaxis leftx 0\n" // a gamepad's stick steers too
              "866 pad a down\n868 pad a up\n"                 // and its A fires
              "870 mouse move 260 200\n880 click 260 200 right\n" // scope down
              "872 pad left down\n876 pad removed\n"             // the d-pad held as the pad goes
              "900 click 300 180\n"                               // scope up again where the mouse is
              "905 focus 0\n915 focus 1\n"                        // away and back: the game pauses meanwhile
              "920 key F12\n"                                     // a screenshot into the pictures folder
              "922 key -\n"; // music a step quieter, kept in the settings
    events.close();
    // The window is compared at frame 903: later the host's own notices (screenshot, volume) show.
    // A damaged settings file from an earlier run, and a pictures folder named the XDG way.
    std::filesystem::create_directories(dir.file("config/tamsk"));
    std::ofstream(dir.file("config/tamsk/settings.ini")) << "music_volume = loud\n";
    std::ofstream(dir.file("config/user-dirs.dirs"))
        << "XDG_PICTURES_DIR=\"" << dir.file("pictures") << "\"\n";

    auto desk = play(dir, "--size 800x480 --date 20260301 --frames 940 --events " + shellQuote(dir.file("events.txt")) +
                              " --record " + shellQuote(dir.file("rec.txt")) + " --screenshot 903:" +
                              shellQuote(dir.file("window.png")));
    ASSERT_EQ(desk.status, 0) << desk.output;
    EXPECT_NE(desk.output.find("settings.ini: line 1"), std::string::npos)
        << "the damaged file was not reported";
    EXPECT_TRUE(std::filesystem::exists(dir.file("config/tamsk/settings.ini.bad")));
    const std::string settings = slurp(dir.file("config/tamsk/settings.ini"));
    EXPECT_NE(settings.find("music_volume = 95"), std::string::npos) << settings;
    bool shot = false;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("pictures")))
        shot |= e.path().filename().string().rfind("tamsk-", 0) == 0 && e.path().extension() == ".png";
    EXPECT_TRUE(shot) << "F12 saved no screenshot";

    // The screens passed, as the host logged them from the controls query.
    const std::string log = slurp(dir.file("data/tamsk/tamsk-play.log"));
    EXPECT_NE(log.find("tamsk-play: screen 3, default button"), std::string::npos)
        << "the main menu's button";
    for (const char* screen : {"screen 4, default button", "screen 5, default button",
                               "screen 6, default button", "screen 7, level, scoped"})
        EXPECT_NE(log.find(std::string("tamsk-play: ") + screen), std::string::npos) << screen;
    // The pointer hides while only keys play and shows again when the mouse moves at frame 870.
    const size_t hidden = log.find("mouse pointer hidden"), shown = log.find("mouse pointer shown", hidden);
    EXPECT_NE(hidden, std::string::npos) << log;
    EXPECT_NE(shown, std::string::npos) << log;

    const std::string rec = slurp(dir.file("rec.txt"));
    EXPECT_NE(rec.find("# tamsk-play recording: --frames 940 --size 800x480 --date 20260301 --no-more-games"),
              std::string::npos)
        << rec;
    EXPECT_NE(rec.find("840 down 12 "), std::string::npos) << "Space did not hold the trigger:\n" << rec;
    EXPECT_NE(rec.find("810 down 11 "), std::string::npos) << "D did not take the stick:\n" << rec;
    EXPECT_NE(rec.find("860 down 11 "), std::string::npos) << "the pad's stick did not steer:\n" << rec;
    EXPECT_NE(rec.find("866 down 12 "), std::string::npos) << "the pad's A did not fire:\n" << rec;
    EXPECT_NE(rec.find("872 down 11 "), std::string::npos) << "the d-pad did not steer:\n" << rec;
    EXPECT_NE(rec.find("876 up 11 "), std::string::npos) << "the d-pad stayed held with the pad gone:\n" << rec;
    EXPECT_NE(rec.find("900 down 0 300 180"), std::string::npos) << "the click was no finger:\n" << rec;
    EXPECT_NE(rec.find("905 background\n"), std::string::npos) << "losing focus did not pause:\n" << rec;
    EXPECT_NE(rec.find("915 foreground\n"), std::string::npos) << rec;

    auto head = runCommand(shellQuote(std::string(TAMSK_BINARY_DIR) + "/hosts/headless/tamsk-run") +
                           " --quiet --frames 940 --date 20260301 --no-more-games --script " +
                           shellQuote(dir.file("rec.txt")) +
                           " --screenshot 903:" + shellQuote(dir.file("headless.png")));
    ASSERT_EQ(head.status, 0) << head.output;

    int w = 0, h = 0, hw = 0, hh = 0;
    std::vector<uint8_t> window, headless;
    ASSERT_TRUE(hostcommon::readPng(dir.file("window.png"), w, h, window));
    ASSERT_TRUE(hostcommon::readPng(dir.file("headless.png"), hw, hh, headless));
    ASSERT_EQ(w, hw);
    ASSERT_EQ(h, hh);
    long long sum = 0, brightness = 0, off = 0;
    for (size_t i = 0; i < window.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(window[i + c] - headless[i + c]);
            sum += d;
            off += d > 8;
            brightness += window[i + c];
        }
    const double pixels = static_cast<double>(w) * h;
    EXPECT_GT(brightness / (pixels * 3), 20.0) << "the window showed a black frame";
    EXPECT_LT(sum / (pixels * 3), 1.0) << "mean difference per channel";
    EXPECT_LT(off / (pixels * 3), 0.005) << "share of channels off by more than 8";
}

// The game draws at the size its picture takes in the window, in its own shape: fullscreen 1280 x
// 768 of 1280 x 800 (bars above and below), where the window shows the headless runner's frame
// pixel for pixel once the recorded size change is replayed; in a 1000 x 700 window 1000 x 600.
// SDL's software renderer: Xvfb's GL keeps a fullscreen window's drawable at its first size when
// no window manager runs.
TEST(DesktopHost, TheGameDrawsAtThePixelsItsPictureTakesInItsShape) {
    if (const std::string why = cannotPlay(); !why.empty())
        GTEST_SKIP() << why;
    tamsk_test::TempDir dir;
    std::ofstream(dir.file("events.txt")) << "60 key F11\n";
    auto desk = runCommand("SDL_RENDER_DRIVER=software " + playEnvironment(dir) +
                           " xvfb-run -a -s '-screen 0 1280x800x24' " + shellQuote(kPlay) +
                           " --size 800x480 --date 20260301 --no-music --frames 150 --events " +
                           shellQuote(dir.file("events.txt")) + " --record " + shellQuote(dir.file("rec.txt")) +
                           " --screenshot 140:" + shellQuote(dir.file("window.png")));
    ASSERT_EQ(desk.status, 0) << desk.output;
    const std::string rec = slurp(dir.file("rec.txt"));
    EXPECT_NE(rec.find(" size 1280 768\n"), std::string::npos) << rec;
    EXPECT_EQ(rec.find("0 size"), std::string::npos) << "windowed, the game kept its size:\n" << rec;

    auto head = runCommand(shellQuote(std::string(TAMSK_BINARY_DIR) + "/hosts/headless/tamsk-run") +
                           " --quiet --frames 150 --date 20260301 --no-music --no-more-games --script " +
                           shellQuote(dir.file("rec.txt")) + " --screenshot 140:" + shellQuote(dir.file("headless.png")));
    ASSERT_EQ(head.status, 0) << head.output;
    int w = 0, h = 0, hw = 0, hh = 0;
    std::vector<uint8_t> window, headless;
    ASSERT_TRUE(hostcommon::readPng(dir.file("window.png"), w, h, window));
    ASSERT_TRUE(hostcommon::readPng(dir.file("headless.png"), hw, hh, headless));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 800);
    ASSERT_EQ(hw, 1280);
    ASSERT_EQ(hh, 768);
    long long differing = 0, lit = 0, barsLit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &window[(size_t(y) * w + x) * 4];
            if (y < 16 || y >= 784) {
                barsLit += p[0] | p[1] | p[2];
                continue;
            }
            const uint8_t* q = &headless[(size_t(y - 16) * hw + x) * 4];
            differing += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
            lit += (p[0] | p[1] | p[2]) != 0;
        }
    EXPECT_EQ(differing, 0) << "pixels of the picture that are not the game's own";
    EXPECT_GT(lit, 1280 * 768 / 4) << "the window showed a (nearly) black frame";
    EXPECT_EQ(barsLit, 0) << "the bars are black";

    // A window left at another shape last time: the game keeps its own, between bars. (With
    // vsync asked for, which a virtual display may not have: the game plays either way.)
    std::filesystem::create_directories(dir.file("config/tamsk"));
    std::ofstream(dir.file("config/tamsk/settings.ini")) << "window_size = 1000x700\nvsync = yes\n";
    auto again = runCommand("SDL_RENDER_DRIVER=software " + playEnvironment(dir) +
                            " xvfb-run -a -s '-screen 0 1280x800x24' " + shellQuote(kPlay) +
                            " --date 20260301 --no-music --frames 5 --record " + shellQuote(dir.file("rec2.txt")));
    ASSERT_EQ(again.status, 0) << again.output;
    const std::string rec2 = slurp(dir.file("rec2.txt"));
    EXPECT_NE(rec2.find("--size 1000x600 "), std::string::npos) << rec2;
    EXPECT_EQ(rec2.find(" size "), std::string::npos) << rec2;
    const std::string log = slurp(dir.file("data/tamsk/tamsk-play.log"));
    EXPECT_NE(log.find("tamsk-play: vsync "), std::string::npos) << log;
}

// A second game on the same save folder says so and stops before it opens a window (checked
// without a display: the system's message box has none to open on, so it cannot wait for a click).
TEST(DesktopHost, ASecondGameOnTheSameRecordSaysSoAndStops) {
    if (!std::filesystem::exists(kPlay))
        GTEST_SKIP() << "tamsk-play is not built (no SDL2)";
    tamsk_test::TempDir dir;
    const std::string saves = dir.file("data/tamsk");
    ASSERT_TRUE(desktop::makeDirs(saves));
    const int held = desktop::holdFolder(saves);
    ASSERT_GE(held, 0);
    const tamsk_test::RunResult r =
        runCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + playEnvironment(dir) + " " + shellQuote(kPlay) + " --frames 30");
    close(held);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Tamsk is already running"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(saves + "/record.sav")) << "the second game wrote the record";
}

// The exit question asked in the window (--ask-in-window; the same as when no system dialog can
// open): each answer takes it away, a click and the pad's B keep playing, the pad's A quits.
// While the question is up a back key answers it instead of reaching the game, so each "key back"
// in the recording shows the answer before it let the game have the keys again.
TEST(DesktopHost, TheExitQuestionInTheWindowIsAnsweredByKeysClicksAndThePad) {
    if (const std::string why = cannotPlay(); !why.empty())
        GTEST_SKIP() << why;
    tamsk_test::TempDir dir;
    std::ofstream(dir.file("events.txt")) << "440 key Return\n"  // the daily reward collected: the main menu
                                             "470 key Escape\n"  // leave? asked
                                             "480 click 400 240\n" // no
                                             "490 key Escape\n"
                                             "500 pad b down\n502 pad b up\n" // no
                                             "510 key Escape\n"
                                             "530 pad a down\n532 pad a up\n" // yes
                                             "600 key Escape\n";               // never delivered
    auto run = play(dir, "--size 800x480 --date 20260301 --frames 700 --ask-in-window --events " +
                             shellQuote(dir.file("events.txt")) + " --record " + shellQuote(dir.file("rec.txt")));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string rec = slurp(dir.file("rec.txt"));
    for (const char* line : {"\n470 key back\n", "\n490 key back\n", "\n510 key back\n"})
        EXPECT_NE(rec.find(line), std::string::npos) << "missing" << line << "in:\n" << rec;
    EXPECT_EQ(rec.find("\n480 down"), std::string::npos) << "the click reached the game:\n" << rec;
    EXPECT_EQ(rec.find("\n600 "), std::string::npos) << "the game went on after the pad's yes:\n" << rec;
}

// With --keep-running the game plays on while the window has no focus; a press held as it loses
// focus, the mouse's or a touch screen's finger, is let go there, so moving on drags nothing.
TEST(DesktopHost, APressHeldAsTheWindowLosesFocusIsLetGoWhenPlayingOn) {
    if (const std::string why = cannotPlay(); !why.empty())
        GTEST_SKIP() << why;
    for (const bool finger : {false, true}) {
        SCOPED_TRACE(finger ? "a finger" : "the mouse");
        tamsk_test::TempDir dir;
        auto press = [&](const char* phase) { return std::string(finger ? "finger " : "mouse ") + phase + (finger ? " 3" : ""); };
        std::ofstream(dir.file("events.txt")) << "20 " << press("down") << " 400 240\n"
                                              << "25 focus 0\n"
                                              << "30 " << press("move") << " 450 250\n"
                                              << "35 " << press("up") << " 450 250\n";
        auto run = play(dir, "--size 800x480 --frames 45 --keep-running --events " +
                                 shellQuote(dir.file("events.txt")) + " --record " + shellQuote(dir.file("rec.txt")));
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string rec = slurp(dir.file("rec.txt"));
        const size_t down = rec.find("\n20 down 0 "), focus = rec.find(" focus 0");
        ASSERT_NE(down, std::string::npos) << rec;
        ASSERT_NE(focus, std::string::npos) << rec;
        const size_t up = rec.find(" cancel 0 ", down);
        EXPECT_LT(up, focus) << "the press was not cancelled as the focus went:\n" << rec;
        EXPECT_EQ(rec.find(" move 0 ", focus), std::string::npos) << "it dragged on:\n" << rec;
    }
}

} // namespace
