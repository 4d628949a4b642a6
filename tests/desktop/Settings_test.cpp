// Settings_test.cpp: the settings file round trip, a damaged file replaced by the defaults (and
// kept aside), and a file written only when something changed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "hosts/desktop/core/Settings.h"
#include "tests/support/TempDir.h"

namespace {

using desktop::Settings;
using desktop::SettingsFile;

// Reads in binary so the bytes come back unaltered. A file that cannot be opened gives an empty
// string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Must differ from the defaults: saving it has to count as a change, or the
// write-only-when-changed test would find no file. The negative windowX checks that a sign
// survives the file.
Settings changed() {
    Settings s;
    s.windowW = 1280;
    s.windowH = 720;
    s.positioned = true;
    s.windowX = -40;
    s.windowY = 25;
    s.fullscreen = true;
    s.vsync = true;
    s.musicVolume = 35;
    s.effectsVolume = 0;
    s.muted = true;
    s.keys["fire"] = {"Left Ctrl", "Space"};
    // The key name is the same character that separates names from values in the file, so the
    // reader must split at the first one only.
    s.keys["volume_up"] = {"="};
    return s;
}

TEST(Settings, RoundTripThroughTheFile) {
    tamsk_test::TempDir dir;
    // Nothing in the test creates deep/er, so the save has to cope with folders that are not there
    // yet.
    const std::string path = dir.file("deep/er/settings.ini");
    SettingsFile file(path);
    std::string problem;
    EXPECT_EQ(file.load(&problem), Settings()) << "no file gives the defaults";
    EXPECT_TRUE(problem.empty());
    ASSERT_TRUE(file.save(changed(), nullptr));

    // A second object is used so the values can only come from the disk, not from what the first
    // one remembers.
    SettingsFile again(path);
    const Settings back = again.load(&problem);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(back, changed());
    EXPECT_EQ(back.keys.at("fire"), (std::vector<std::string>{"Left Ctrl", "Space"}));
    EXPECT_NE(readAll(path).find("music_volume = 35"), std::string::npos) << "the file stays readable";
}

TEST(Settings, WritesOnlyWhenSomethingChanged) {
    tamsk_test::TempDir dir;
    const std::string path = dir.file("settings.ini");
    SettingsFile file(path);
    // With no file present this load yields the defaults, which makes the save that follows a save
    // of unchanged settings.
    file.load(nullptr);
    ASSERT_TRUE(file.save(Settings(), nullptr));
    struct stat st {};
    EXPECT_NE(stat(path.c_str(), &st), 0) << "unchanged defaults wrote a file";

    ASSERT_TRUE(file.save(changed(), nullptr));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Touch the file by hand; an unchanged save must leave the hand edit's bytes alone.
    { std::ofstream(path, std::ios::app) << "# a note\n"; }
    // The added comment line must not alter the loaded values. The save then sees no difference;
    // if it rewrote the file anyway, the note would be lost.
    SettingsFile reread(path);
    EXPECT_EQ(reread.load(nullptr), changed());
    ASSERT_TRUE(reread.save(changed(), nullptr));
    EXPECT_NE(readAll(path).find("# a note"), std::string::npos);
}

TEST(Settings, ADamagedFileGivesTheDefaultsAndIsSetAside) {
    // Each text is wrong in its own way: a malformed or out-of-range value, an unknown name, an
    // empty key list, a missing coordinate, no separator, or plain binary.
    const char* damaged[] = {
        "window_size = 800 by 480\n",
        "music_volume = 101\n",
        "music_volume = 7x\n",
        "fullscreen = maybe\n",
        "colour = blue\n",
        "key_jump = J\n",
        "key_fire = \n",
        "just some words\n",
        "window_position = 10\n",
        "\x01\x02\xff\xfe binary",
    };
    for (const char* text : damaged) {
        tamsk_test::TempDir dir;
        const std::string path = dir.file("settings.ini");
        { std::ofstream(path, std::ios::binary) << "music_volume = 20\n" << text; }
        SettingsFile file(path);
        std::string problem;
        EXPECT_EQ(file.load(&problem), Settings()) << text;
        EXPECT_NE(problem.find("line 2"), std::string::npos) << problem;
        ASSERT_TRUE(file.save(Settings(), nullptr)) << "the defaults replace a damaged file";
        Settings back;
        EXPECT_TRUE(desktop::parseSettings(readAll(path), back, nullptr));
        EXPECT_NE(readAll(path + ".bad").find("music_volume = 20"), std::string::npos)
            << "the damaged file is kept";
    }
}

TEST(Settings, EmptyAndCommentOnlyFilesAreTheDefaults) {
    // Starting from changed values shows that parsing resets what the text does not mention. From
    // plain defaults the check would pass even if nothing were reset.
    Settings s = changed();
    EXPECT_TRUE(desktop::parseSettings("", s, nullptr));
    EXPECT_EQ(s, Settings());
    EXPECT_TRUE(desktop::parseSettings("# only a comment\n\n   \n", s, nullptr));
    EXPECT_EQ(s, Settings());
}

} // namespace
