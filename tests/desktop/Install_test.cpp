// Install_test.cpp: `cmake --install` into a temporary prefix gives a game that runs from there
// with no options: the programs find the private library through their run path and the resource
// folder beside themselves; the desktop entry, icons and AppStream metadata are where desktops
// look; the library exports only the C API.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/common/PngFile.h"
#include "tests/content/ContentTool.h"
#include "tests/support/TempDir.h"

namespace {

using tamsk_test::runCommand;
using tamsk_test::shellQuote;
namespace fs = std::filesystem;

bool have(const char* tool) {
    return runCommand(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

TEST(Install, IntoATemporaryPrefixRunsWithoutOptions) {
    tamsk_test::TempDir dir;
    const std::string prefix = dir.file("prefix");
    auto install = runCommand(shellQuote(TAMSK_CMAKE_COMMAND) + " --install " + shellQuote(TAMSK_BINARY_DIR) +
                              " --prefix " + shellQuote(prefix));
    ASSERT_EQ(install.status, 0) << install.output;

    for (const char* file :
         {"bin/tamsk-run", "share/tamsk/res/GameRes/level.bin", "share/applications/tamsk.desktop",
          "share/metainfo/tamsk.metainfo.xml", "share/icons/hicolor/16x16/apps/tamsk.png",
          "share/icons/hicolor/256x256/apps/tamsk.png"})
        EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
    // The library is private (not on the loader's path) and carries its ABI in its name.
    bool privateLib = false;
    for (const auto& e : fs::recursive_directory_iterator(prefix))
        if (e.path().filename() == "libtamsk.so.1")
            privateLib = e.path().parent_path().filename() == "tamsk";
    EXPECT_TRUE(privateLib) << "no lib/.../tamsk/libtamsk.so.1";

    // Each icon is the size its folder says.
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        const std::string icon = prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/tamsk.png";
        ASSERT_TRUE(hostcommon::readPng(icon, w, h, rgba)) << icon;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
    }
    std::ifstream entry(prefix + "/share/applications/tamsk.desktop");
    std::stringstream text;
    text << entry.rdbuf();
    EXPECT_NE(text.str().find("Exec=tamsk-play"), std::string::npos);
    EXPECT_NE(text.str().find("Icon=tamsk"), std::string::npos);
    if (have("desktop-file-validate")) {
        auto valid =
            runCommand("desktop-file-validate " + shellQuote(prefix + "/share/applications/tamsk.desktop"));
        EXPECT_EQ(valid.status, 0) << valid.output;
    }

    // Run from somewhere else, with nothing on the library path: no --res, no LD_LIBRARY_PATH.
    auto run = runCommand("cd / && env -u LD_LIBRARY_PATH " + shellQuote(prefix + "/bin/tamsk-run") +
                          " --quiet --frames 40 --screenshot 39:" + shellQuote(dir.file("shot.png")));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir.file("shot.png")));

    if (fs::exists(prefix + "/bin/tamsk-play") && have("xvfb-run")) {
        // No leak check here: see DesktopHost_test.cpp (the display libraries' allocations).
        auto play =
            runCommand("cd / && env -u LD_LIBRARY_PATH ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "
                       "XDG_CONFIG_HOME=" +
                       shellQuote(dir.file("config")) + " XDG_DATA_HOME=" + shellQuote(dir.file("data")) +
                       " xvfb-run -a -s '-screen 0 1024x768x24' " + shellQuote(prefix + "/bin/tamsk-play") +
                       " --frames 10");
        EXPECT_EQ(play.status, 0) << play.output;
    }

    if (have("nm")) {
        std::string lib;
        for (const auto& e : fs::recursive_directory_iterator(prefix))
            if (e.path().filename() == "libtamsk.so.1")
                lib = e.path().string();
        auto symbols = runCommand("nm -D --defined-only " + shellQuote(lib) + " | awk '{print $3}'");
        ASSERT_EQ(symbols.status, 0);
        std::istringstream lines(symbols.output);
        int count = 0;
        for (std::string s; std::getline(lines, s);) {
            if (s.empty() || s.rfind("TAMSK_", 0) == 0)
                continue; // the version node
            ++count;
            EXPECT_TRUE(s.rfind("tamsk_", 0) == 0 || s.rfind("Java_", 0) == 0) << "exported: " << s;
        }
        EXPECT_GE(count, 13);
    }
}

} // namespace
