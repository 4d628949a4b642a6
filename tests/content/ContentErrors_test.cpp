// Bad sources stop tamsk-content with the file, the place and what is wrong, and leave the
// resource folder exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/content/ContentTool.h"

namespace tamsk_test {
namespace {

namespace fs = std::filesystem;

// Runs the content tool on scratch copies of the real sources, spoiled on purpose, and checks its
// exit status, its output and the folder it leaves. A row of the table pairs a function that
// damages the copy with text the output must contain. The parameterised test makes a new copy for
// a row, plants an old output file, spoils the copy, runs the tool and checks the result. Two
// plain tests cover what the table does not: several problems in one run, and bad arguments. A
// row's name becomes part of a test name, so it must stay unique once punctuation turns into
// underscores.
struct BadSource {
    const char* name;
    std::function<void(const SourceCopy&)> spoil;
    const char* message; // the line the tool must print
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failure
// shows the case's name; without it the report would dump the struct's bytes.
void PrintTo(const BadSource& bad, std::ostream* os) { *os << bad.name; }

// Returns by value, so the eleventh-weapon case appends an independent copy, not a reference into
// the array that is about to grow.
Json weapon(const Json& w) { return w; }

// Hand-made sources of the kinds the level art otherwise makes (a scene, an animation).
Json fixture(const std::string& name) { return readJson(std::string(TAMSK_SOURCE_DIR) + "/tests/content/fixtures/" + name); }

// Each message is looked for as a substring, so a row may stop before the end of the tool's line.
// Row indexes in a place start at 0, but the syntax error's line and column start at 1: after four
// spaces, {"killTarget": 5 fills columns 5 to 20, the first comma is column 21 and the second, the
// error, is column 22.
const BadSource CASES[] = {
    {"syntax error",
     [](const SourceCopy& s) { writeText(s.file("tables/levels.json"), "{\n  \"levels\": [\n    {\"killTarget\": 5,,}\n"); },
     "tables/levels.json: line 3, column 22: syntax error"},
    {"missing field",
     [](const SourceCopy& s) {
         Json j = s.json("tables/weapons.json");
         // A field that is gone has no place of its own, so the place expected is the row,
         // /weapons/3, and the message names the field.
         j["weapons"][3].erase("price");
         s.put("tables/weapons.json", j);
     },
     "tables/weapons.json: /weapons/3: missing field \"price\""},
    {"wrong type",
     [](const SourceCopy& s) {
         Json j = s.json("tables/levels.json");
         j["levels"][2]["reward"] = "plenty";
         s.put("tables/levels.json", j);
     },
     "tables/levels.json: /levels/2/reward: expected a whole number, found a string"},
    {"fractional number",
     [](const SourceCopy& s) {
         Json j = s.json("tables/armour.json");
         j["armours"][1]["durability"] = 12.5;
         s.put("tables/armour.json", j);
     },
     "tables/armour.json: /armours/1/durability: expected a whole number, found a fractional number"},
    {"eleventh weapon",
     [](const SourceCopy& s) {
         Json j = s.json("tables/weapons.json");
         j["weapons"].push_back(weapon(j["weapons"][0]));
         s.put("tables/weapons.json", j);
     },
     "tables/weapons.json: /weapons: 11 weapons, but the game is built for exactly 10 (the shop's list and the "
     "lottery's prizes name weapons 0 to 9)"},
    // Fewer rows than the game names would show weapons that do not exist and pay prizes of nothing.
    {"ninth weapon missing",
     [](const SourceCopy& s) {
         Json j = s.json("tables/weapons.json");
         // Drops both row 8 and row 9, so 8 rows, 0 to 7, remain.
         j["weapons"].erase(j["weapons"].begin() + 8, j["weapons"].end());
         s.put("tables/weapons.json", j);
     },
     "tables/weapons.json: /weapons: 8 weapons, but the game is built for exactly 10"},
    {"a single armour",
     [](const SourceCopy& s) {
         Json j = s.json("tables/armour.json");
         j["armours"].erase(j["armours"].begin() + 1, j["armours"].end());
         s.put("tables/armour.json", j);
     },
     "tables/armour.json: /armours: 1 armour, but the game is built for exactly 4"},
    {"fifteen levels",
     [](const SourceCopy& s) {
         Json j = s.json("tables/levels.json");
         j["levels"].erase(j["levels"].begin() + 15);
         s.put("tables/levels.json", j);
     },
     "tables/levels.json: /levels: 15 levels, but the game is built for exactly 16"},
    {"seventeenth level",
     [](const SourceCopy& s) {
         Json j = s.json("tables/levels.json");
         // The argument is an element of the array that grows; std::vector::push_back allows this
         // and copies the element correctly even when it has to move its storage.
         j["levels"].push_back(j["levels"][15]);
         s.put("tables/levels.json", j);
     },
     "tables/levels.json: /levels: 17 levels, but the game is built for exactly 16 (the level maps, their icons "
     "and the save record hold 16)"},
    {"fifth armour",
     [](const SourceCopy& s) {
         Json j = s.json("tables/armour.json");
         j["armours"].push_back(j["armours"][3]);
         s.put("tables/armour.json", j);
     },
     "tables/armour.json: /armours: 5 armours, but the game is built for exactly 4"},
    {"magazine of 0",
     [](const SourceCopy& s) {
         Json j = s.json("tables/weapons.json");
         j["weapons"][6]["magazine"] = 0;
         s.put("tables/weapons.json", j);
     },
     "tables/weapons.json: /weapons/6/magazine: 0 is out of range (1 to 10)"},
    {"time limit of 0",
     [](const SourceCopy& s) {
         Json j = s.json("tables/levels.json");
         // -1 stands for a level without a limit, so 0 gets a message of its own that points to
         // -1, not the usual range text.
         j["levels"][0]["timeLimit"] = 0;
         s.put("tables/levels.json", j);
     },
     "tables/levels.json: /levels/0/timeLimit: 0 is not a time limit; write -1 for a level without one"},
    {"misspelt field",
     [](const SourceCopy& s) {
         Json j = s.json("tables/weapons.json");
         j["weapons"][0]["dammage"] = 3;
         s.put("tables/weapons.json", j);
     },
     "tables/weapons.json: /weapons/0/dammage: unknown field \"dammage\""},
    {"missing source",
     [](const SourceCopy& s) { fs::remove(s.file("tables/armour.json")); },
     "tables/armour.json: /: missing source file"},
    {"misspelt source name",
     [](const SourceCopy& s) { fs::rename(s.file("config.json"), s.file("configs.json")); },
     "configs.json: /: not a source the content tool knows"},
    {"animation beyond the config's count",
     [](const SourceCopy& s) {
         Json j = s.json("config.json");
         // The braces make the JSON array [0, 70]. Entry 0 is in range and entry 1 is not, hence
         // the place /sceneAnimations/3/1.
         j["sceneAnimations"]["3"] = {0, 70};
         s.put("config.json", j);
     },
     "config.json: /sceneAnimations/3/1: 70 is out of range (0 to 13)"},
    {"scene index beyond the levels",
     [](const SourceCopy& s) {
         Json j = s.json("config.json");
         // Two scenes per level make 2 x 16 = 32 scenes, numbered 0 to 31, so "32" is the first
         // key past the end. The key is at fault here, not the array under it.
         j["sceneAnimations"]["32"] = {0};
         s.put("config.json", j);
     },
     "config.json: /sceneAnimations/32: \"32\" is not a scene index (0 to 31"},
    {"unknown actor type",
     [](const SourceCopy& s) {
         Json j = s.json("config.json");
         j["classes"][1]["type"] = "dragon";
         s.put("config.json", j);
     },
     "config.json: /classes/1/type: expected one of \"enemy\", \"hostage\", \"box\", \"none\""},
    {"placement of a module the animation does not reference",
     [](const SourceCopy& s) {
         Json c = s.json("config.json");
         // Id 14 lies just past the real config's animations 0 to 13. Raising the count to 15
         // brings it within range, which leaves the placement's bad reference as the problem under
         // test.
         c["animationCount"] = 15;
         s.put("config.json", c);
         Json j = fixture("anim.json");
         j["frames"][1]["placements"][0]["ref"] = 9;
         s.put("anims/14.json", j);
     },
     "anims/14.json: /frames/1/placements/0/ref: 9 is out of range (0 to 2)"},
    {"scene beyond the level table",
     [](const SourceCopy& s) { s.put("scenes/40.json", fixture("scene.json")); },
     "scenes/40.json: /: scene 40 is beyond the 32 scenes of the level table"},
    {"actor of a class the config does not have",
     [](const SourceCopy& s) {
         Json j = fixture("scene.json");
         j["actors"][2]["class"] = 9;
         s.put("scenes/0.json", j);
     },
     "scenes/0.json: /actors/2/class: class 9 is not in the config's class table"},
    {"actor id used twice",
     [](const SourceCopy& s) {
         Json j = fixture("scene.json");
         j["actors"][1]["id"] = 1;
         s.put("scenes/0.json", j);
     },
     "scenes/0.json: /actors/1/id: actor id 1 is used twice"},
    {"linked hostage that is not there",
     [](const SourceCopy& s) {
         Json j = fixture("scene.json");
         // A hostage link is an actor id of the same scene, not a position in the list, so 77 is
         // looked up among the ids.
         j["actors"][2]["params"]["hostage"] = 77;
         s.put("scenes/0.json", j);
     },
     "scenes/0.json: /actors/2/params/hostage: no actor of this scene has the id 77"},
    // The game wakes enemies in thirds: a hand-made scene with fewer than three never starts.
    {"hand-made scene with two enemies that spawn",
     [](const SourceCopy& s) {
         Json j = fixture("scene.json");
         // Takes "spawn" from actors 2 to 5 and leaves 2 enemies that have it, one short of the 3
         // needed. The bound 6 must fit the fixture: indexing past the end of a non-const Json
         // array adds rows to it and does not fail.
         for (int i = 2; i < 6; ++i) j["actors"][i]["flags"] = Json::array();
         s.put("scenes/0.json", j);
     },
     "scenes/0.json: /actors: 2 enemies with the flag \"spawn\"; the game wakes enemies in thirds, so a scene "
     "needs at least 3"},
    {"hand-made scene of raw records with one enemy",
     [](const SourceCopy& s) {
         Json j = fixture("scene.json");
         // Actors can also be plain lists of words, the first being the class and the second the
         // id. Rows 0 and 2 share a class but differ in the third word; rows 0 and 1 share the
         // third word but differ in class. One of the three must count as a spawning enemy.
         j["actors"] = Json::parse(R"([{"words": [0, 1, 2, 0, 0, 0, 0, 0, 100, 300]},
             {"words": [1, 2, 2, 0, 0, 0, 0, 0, 200, 300]}, {"words": [0, 3, 0, 0, 0, 0, 0, 0, 300, 300]}])");
         s.put("scenes/0.json", j);
     },
     "scenes/0.json: /actors: 1 enemy with the flag \"spawn\""},
    {"ragged map row",
     [](const SourceCopy& s) {
         Json j = fixture("scene.json");
         j["map"]["physics"][4] = "....";
         s.put("scenes/0.json", j);
     },
     "scenes/0.json: /map/physics/4: 4 cells, but row 0 has 25"},
    {"unknown map cell",
     [](const SourceCopy& s) {
         Json j = fixture("scene.json");
         // This column is counted from 0: three dots stand before the '?'. The syntax error's
         // column counts from 1.
         j["map"]["physics"][0] = "...?.....................";
         s.put("scenes/0.json", j);
     },
     "scenes/0.json: /map/physics/0: column 3: '?' is not a physics cell"},
    {"scene-string block that does not exist",
     [](const SourceCopy& s) {
         Json j = fixture("scene.json");
         j["sceneStringIndex"] = 4;
         s.put("scenes/0.json", j);
     },
     "scenes/0.json: /sceneStringIndex: scene/strings.json has 1 block"},
    {"animation without a source",
     [](const SourceCopy& s) {
         Json j = s.json("config.json");
         // A count of 16 brings animation 15 into range; otherwise the case would meet the range
         // check, as 70 does above, and not the check for a source file.
         j["animationCount"] = 16;
         j["sceneAnimations"]["5"] = {0, 15};
         s.put("config.json", j);
     },
     "config.json: /sceneAnimations/5/1: animation 15 has no source anims/15.json"},
    {"sheet without a source",
     [](const SourceCopy& s) {
         Json c = s.json("config.json");
         c["sheetCount"] = 16;
         c["animationCount"] = 15;
         s.put("config.json", c);
         Json j = fixture("anim.json");
         j["sheets"] = {0, 15};
         s.put("anims/14.json", j);
     },
     "anims/14.json: /sheets/1: sheet 15 has no source sheets/15.json"},
    // Level layouts the scope could not play: posts the aim never reaches, figures inside each other.
    {"posts only at the map's edges",
     [](const SourceCopy& s) {
         Json j = s.json("levelart/levels.json");
         // y grows downwards, so the roof at 320 rises above the ground at 520. It covers x from
         // 40 to 40 + 920 = 960, which leaves the ground free at 0 to 40 and 960 to 1000, both
         // outside the scope's 60 to 940.
         j["levels"][0]["platforms"] = Json::parse(R"([{"kind": "ground", "x": 0, "w": 1000, "y": 520, "enemies": 3},
             {"kind": "roof", "x": 40, "w": 920, "y": 320, "enemies": 0}])");
         s.put("levelart/levels.json", j);
     },
     "levelart/levels.json: /levels/0: platform 0 has no room to stand within the scope's reach (60 to 940): taller "
     "buildings or the map's edge cover it"},
    {"posts crowded into a gap",
     [](const SourceCopy& s) {
         Json j = s.json("levelart/levels.json");
         // The roofs cover 0 to 480 and 560 to 560 + 440 = 1000, so three posts share the 80
         // pixels between them. This gap is within the scope's reach; the spacing is what fails.
         j["levels"][0]["platforms"] = Json::parse(R"([{"kind": "ground", "x": 0, "w": 1000, "y": 520, "enemies": 3},
             {"kind": "roof", "x": 0, "w": 480, "y": 320, "enemies": 0},
             {"kind": "roof", "x": 560, "w": 440, "y": 320, "enemies": 0}])");
         s.put("levelart/levels.json", j);
     },
     "levelart/levels.json: /levels/0: platform 0: 3 posts leave 18 pixels between figures on the stretch from 480 "
     "to 560; they need 28 (fewer enemies or more free room)"},
    // Every picture the game opens must be made; a lost picture would leave a screen blank.
    {"the title screen's picture removed",
     [](const SourceCopy& s) {
         Json j = s.json("pictures/menu.json");
         Json kept = Json::array();
         for (const Json& p : j["pictures"])
             if (p["file"] != "uiRes/cover.gifjpic") kept.push_back(p);
         // Assigned only after the loop, because the loop walks j["pictures"] itself.
         j["pictures"] = kept;
         s.put("pictures/menu.json", j);
     },
     "uiRes/cover.gifjpic: /: the game opens this file (picture of the title screen), but no source makes it"},
    {"a crosshair removed",
     [](const SourceCopy& s) {
         Json j = s.json("pictures/play.json");
         // The picture is found by file name, so its position does not matter. If the source no
         // longer held that name, nothing would be spoiled and the status check would fail.
         Json kept = Json::array();
         for (const Json& p : j["pictures"])
             if (p["file"] != "uiRes/snipe_3.gifppic") kept.push_back(p);
         j["pictures"] = kept;
         s.put("pictures/play.json", j);
     },
     "uiRes/snipe_3.gifppic: /: the game opens this file (picture of the crosshairs)"},
    {"UI layout without the game's forms",
     [](const SourceCopy& s) {
         Json j = s.json("ui/layout.json");
         j["forms"].erase(j["forms"].begin() + 5, j["forms"].end());
         s.put("ui/layout.json", j);
     },
     "ui/layout.json: /forms: 5 forms, expected 13 to 32767"},
};

class ContentErrors : public ::testing::TestWithParam<BadSource> {};

TEST_P(ContentErrors, StopWithFilePlaceAndReasonAndWriteNothing) {
    const BadSource& bad = GetParam();
    SourceCopy copy;
    // A folder from an earlier good build must survive a failed one untouched.
    writeText(copy.out() + "/GameRes/weapon.bin", "earlier build");
    bad.spoil(copy);
    RunResult r = runContent(copy.src(), copy.out());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(std::string("tamsk-content: ") + bad.message), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("nothing was written"), std::string::npos) << r.output;
    auto after = folderBytes(copy.out());
    // Ends the test on failure, because after.begin() below must not be read from an empty map.
    // The count of 1 also shows that no file was added.
    ASSERT_EQ(after.size(), 1u);
    const std::string earlier = "earlier build";
    EXPECT_EQ(after.begin()->second, std::vector<unsigned char>(earlier.begin(), earlier.end()));
    // This path is a sibling of the output folder, not inside it, so folderBytes above would not
    // notice it.
    EXPECT_FALSE(fs::exists(copy.out() + ".partial"));
}

INSTANTIATE_TEST_SUITE_P(Sources, ContentErrors, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<BadSource>& info) {
                             // GoogleTest accepts letters, digits and underscores in a parameter's
                             // name and needs the names to differ. "magazine of 0" becomes
                             // "magazine_of_0"; names that differ only in punctuation would
                             // collide.
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c) n += std::isalnum(*c) ? *c : '_';
                             return n;
                         });

TEST(ContentErrorsAll, EveryProblemOfARunIsListed) {
    SourceCopy copy;
    Json w = copy.json("tables/weapons.json");
    w["weapons"][0]["magazine"] = 0;
    w["weapons"][9]["critical"] = 101;
    copy.put("tables/weapons.json", w);
    Json l = copy.json("tables/levels.json");
    l["levels"][4]["difficulty"] = 9;
    copy.put("tables/levels.json", l);
    RunResult r = runContent(copy.src(), copy.out());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("/weapons/0/magazine"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/weapons/9/critical: 101 is out of range (0 to 100)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/levels/4/difficulty: 9 is out of range (1 to 3)"), std::string::npos) << r.output;
    // The total catches a problem reported twice, or a follow-up error that one of the three sets
    // off.
    EXPECT_NE(r.output.find("3 problems in the sources"), std::string::npos) << r.output;
    // No earlier folder was planted in this test, so the failed run must not create one.
    EXPECT_FALSE(fs::exists(copy.out()));
}

TEST(ContentErrorsAll, MissingSourceFolderAndBadArguments) {
    TempDir dir;
    RunResult r = runContent(dir.file("nowhere"), dir.file("res"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("the source folder does not exist"), std::string::npos) << r.output;
    // Calls the tool directly, because runContent supplies both options with values, and here
    // --src has none. Status 2 sets a wrong command line apart from faulty sources, which give 1.
    RunResult usage = runCommand(shellQuote(contentTool()) + " --src");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("usage: tamsk-content"), std::string::npos);
}

} // namespace
} // namespace tamsk_test
