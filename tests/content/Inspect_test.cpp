// tamsk-inspect: sources -> tamsk-content -> tamsk-inspect give back the source values; damaged,
// unknown and save files are reported as such.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "tests/content/ContentTool.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/SaveRecord.h"

namespace tamsk_test {
namespace {

namespace fs = std::filesystem;

// One fresh build shared by the round-trip tests.
class InspectRoundTrip : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite, so the costly copy and build
    // are shared. The tests only read the result; one that changed the copy or the output would
    // affect those that run after it, which is why the tests that alter files below make their own
    // SourceCopy.
    static void SetUpTestSuite() {
        copy_ = new SourceCopy();
        // Must come before the build: it adds animation 14, sheet 14 and a replacement for scene
        // 0, whose sources and output files the tests read.
        addHandMadeSources(*copy_);
        RunResult r = runContent(copy_->src(), res());
        ASSERT_EQ(r.status, 0) << r.output;
    }
    static void TearDownTestSuite() {
        // Destroys the SourceCopy together with the TempDir it owns, so no path from res() may be
        // used after this.
        delete copy_;
        copy_ = nullptr;
    }
    static std::string res() { return copy_->out(); }
    // Inspects one built file and returns its report; for a single file that is an object, for
    // several an array. The checks are EXPECT, because GoogleTest's ASSERT macros return without a
    // value and so need a void function.
    static Json inspect(const std::string& rel) {
        Json j;
        RunResult r = runInspect({res() + "/" + rel}, j);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_FALSE(j.contains("damaged")) << j.dump();
        return j;
    }
    // Reads from the scratch copy, not from the real content folder, so the hand-made sources and
    // the config changes made for them are what gets compared.
    static Json source(const std::string& rel) { return copy_->json(rel); }
    static SourceCopy* copy_;
};

SourceCopy* InspectRoundTrip::copy_ = nullptr;

// Source rows equal the inspected rows field by field; the tables add the row number as id.
void expectRows(const Json& source, const Json& inspected, const std::vector<std::string>& skip) {
    // The loop below indexes both lists by the same i, so unequal sizes must stop here. ASSERT
    // leaves only this helper; the calling test goes on with its next line.
    ASSERT_EQ(source.size(), inspected.size());
    for (size_t i = 0; i < source.size(); ++i) {
        EXPECT_EQ(inspected[i]["id"], static_cast<int>(i));
        for (auto it = source[i].begin(); it != source[i].end(); ++it) {
            // Walks the source's fields, so a field that only the inspected row has is not
            // noticed. Keys that start with '_' are skipped, as are those the caller lists.
            if (std::find(skip.begin(), skip.end(), it.key()) != skip.end() || it.key()[0] == '_') continue;
            EXPECT_EQ(inspected[i][it.key()], it.value()) << "row " << i << " " << it.key();
        }
    }
}

TEST_F(InspectRoundTrip, TablesComeBackAsWritten) {
    Json w = inspect("GameRes/weapon.bin");
    EXPECT_EQ(w["kind"], "weapon table");
    expectRows(source("tables/weapons.json")["weapons"], w["weapons"], {"name"});
    expectRows(source("tables/armour.json")["armours"], inspect("GameRes/armour.bin")["armours"], {"name"});
    expectRows(source("tables/levels.json")["levels"], inspect("GameRes/level.bin")["levels"], {});
}

TEST_F(InspectRoundTrip, ConfigDataComesBackAsWritten) {
    Json src = source("config.json");
    Json got = inspect("GameRes/0.gameres");
    EXPECT_EQ(got["animationCount"], src["animationCount"]);
    EXPECT_EQ(got["sheetCount"], src["sheetCount"]);
    // Each level takes two entries in the scene table, so 16 levels give 32 scenes.
    ASSERT_EQ(got["sceneCount"], 2 * source("tables/levels.json")["levels"].size());
    for (size_t s = 0; s < got["scenes"].size(); ++s) {
        // A scene listed in the config must come back exactly as listed, such as [0, 14] for scene
        // 0. The empty array is a placeholder for an unlisted scene, which gets its expected list
        // below.
        Json expected = src["sceneAnimations"].value(std::to_string(s), Json::array());
        if (!src["sceneAnimations"].contains(std::to_string(s))) {
            // A generated scene loads the animations of its actors, each once, in id order.
            std::set<int> used;
            const Json points = inspect("GameRes/" + std::to_string(s) + ".gamepoints");
            // Word 6 of an actor record is its animation number. The set drops repeats and sorts:
            // actors with animations 3, 0 and 3 give [0, 3], and a scene without actors gives an
            // empty array.
            for (const Json& w : points["actors"]) used.insert(w[6].get<int>());
            expected = Json(std::vector<int>(used.begin(), used.end()));
        }
        EXPECT_EQ(got["scenes"][s], expected) << "scene " << s;
    }
    ASSERT_EQ(got["classes"].size(), src["classes"].size());
    for (size_t k = 0; k < src["classes"].size(); ++k) {
        EXPECT_EQ(got["classes"][k]["type"], src["classes"][k]["type"]);
        EXPECT_EQ(got["classes"][k]["flags"], src["classes"][k].value("flags", 0));
    }
}

TEST_F(InspectRoundTrip, AnimationAndSheetComeBackAsWritten) {
    Json src = source("anims/14.json");
    Json got = inspect("GameRes/14.gifac");
    EXPECT_EQ(got["sheets"], src["sheets"]);
    EXPECT_EQ(got["moduleRefs"], src["moduleRefs"]);
    EXPECT_EQ(got["collisionBoxes"], src["collisionBoxes"]);
    EXPECT_EQ(got["attackBoxes"], src["attackBoxes"]);
    ASSERT_EQ(got["frames"].size(), src["frames"].size());
    for (size_t f = 0; f < src["frames"].size(); ++f) {
        const Json& sf = src["frames"][f];
        const Json& gf = got["frames"][f];
        EXPECT_EQ(gf["collisionBox"], sf["collisionBox"]);
        EXPECT_EQ(gf["attackBox"], sf["attackBox"]);
        ASSERT_EQ(gf["count"], sf["placements"].size());
        for (size_t k = 0; k < sf["placements"].size(); ++k) {
            const Json& sp = sf["placements"][k];
            // The source nests placements inside their frame, while the built file keeps one flat
            // list in which a frame owns count entries from first on. With first at 4, the frame's
            // second placement (k = 1) is entry 5.
            const Json& gp = got["placements"][gf["first"].get<size_t>() + k];
            EXPECT_EQ(gp["ref"], sp["ref"]);
            EXPECT_EQ(gp["dx"], sp["dx"]);
            EXPECT_EQ(gp["dy"], sp["dy"]);
            EXPECT_EQ(gp["transform"], sp.value("transform", 0));
        }
    }
    ASSERT_EQ(got["actions"].size(), src["actions"].size());
    for (size_t a = 0; a < src["actions"].size(); ++a) {
        const Json& seq = src["actions"][a]["sequence"];
        ASSERT_EQ(got["actions"][a]["sequence"].size(), seq.size());
        for (size_t k = 0; k < seq.size(); ++k) {
            EXPECT_EQ(got["actions"][a]["sequence"][k]["frame"], seq[k]["frame"]);
            // A step that leaves out its duration is expected back with 1, not 0; a missing info
            // comes back as 0.
            EXPECT_EQ(got["actions"][a]["sequence"][k]["duration"], seq[k].value("duration", 1));
            EXPECT_EQ(got["actions"][a]["sequence"][k]["info"], seq[k].value("info", 0));
        }
    }
    Json sheet = inspect("GameRes/14.omd");
    Json ssrc = source("sheets/14.json");
    EXPECT_EQ(sheet["picture"], ssrc["picture"]);
    EXPECT_EQ(sheet["modules"], ssrc["modules"]);
}

TEST_F(InspectRoundTrip, UiLayoutComesBackAsWritten) {
    Json src = source("ui/layout.json");
    Json got = inspect("GameRes/5.gameres");
    ASSERT_EQ(got["forms"].size(), src["forms"].size());
    for (size_t f = 0; f < src["forms"].size(); ++f) {
        const Json& sb = src["forms"][f]["blocks"];
        ASSERT_EQ(got["forms"][f]["blocks"].size(), sb.size());
        for (size_t b = 0; b < sb.size(); ++b)
            for (auto it = sb[b].begin(); it != sb[b].end(); ++it) {
                if (it.key()[0] == '_') continue;
                // A widget's number is not in the layout source, so for a name given as a string
                // the test can only require that some number of 0 or more came back. Other values
                // must be equal.
                const Json& back = got["forms"][f]["blocks"][b][it.key()];
                // Widgets are named in the source and stored by their animation number.
                if (it.value().is_string()) EXPECT_TRUE(back.is_number() && back.get<int>() >= 0) << f << "/" << b;
                else EXPECT_EQ(back, it.value()) << f << "/" << b << " " << it.key();
            }
    }
    Json anims = inspect("GameRes/show.gameshowi");
    EXPECT_EQ(anims["kind"], "UI animations");
}

// Every field a source gives comes back under the same name; fields the source leaves out are
// the writer's defaults and are not compared.
void expectSubset(const Json& source, const Json& got, const std::string& where) {
    // Walks both trees together: objects may have extra fields in got, arrays must match in length
    // and order, and plain values must be equal. where grows with each step, such as "trailers/0/"
    // and a key, so a failure names the exact spot.
    if (source.is_object()) {
        for (auto it = source.begin(); it != source.end(); ++it) {
            if (it.key()[0] == '_') continue;
            // Guards the lookup below: got is const, and operator[] on a const Json must not be
            // given a key that is absent. A value that is no object fails here as well.
            ASSERT_TRUE(got.contains(it.key())) << where << "/" << it.key();
            expectSubset(it.value(), got[it.key()], where + "/" + it.key());
        }
    } else if (source.is_array()) {
        ASSERT_TRUE(got.is_array()) << where;
        ASSERT_EQ(got.size(), source.size()) << where;
        for (size_t i = 0; i < source.size(); ++i) expectSubset(source[i], got[i], where + "/" + std::to_string(i));
    } else {
        EXPECT_EQ(got, source) << where;
    }
}

TEST_F(InspectRoundTrip, WorldFilesComeBackAsWritten) {
    expectSubset(source("base.json"), inspect("GameRes/2.gameres"), "base");
    expectSubset(source("script/choices.json")["choices"], inspect("GameRes/7.gameres")["choices"], "choices");
    Json strings = inspect("GameRes/4.gameres");
    Json keys = inspect("GameRes/3.gameres");
    Json sblocks = source("scene/strings.json")["blocks"];
    Json kblocks = source("scene/keymaps.json")["blocks"];
    ASSERT_EQ(strings["blocks"].size(), sblocks.size());
    for (size_t b = 0; b < sblocks.size(); ++b) EXPECT_EQ(strings["blocks"][b]["strings"], sblocks[b]);
    ASSERT_EQ(keys["blocks"].size(), kblocks.size());
    for (size_t b = 0; b < kblocks.size(); ++b) EXPECT_EQ(keys["blocks"][b]["arrays"], kblocks[b]);

    Json scene = source("scenes/0.json");
    expectSubset(scene["statements"], inspect("GameRes/0.gametxt1")["statements"], "statements");
    // The scene source calls this list dialogue and the inspector calls it groups; the contents
    // are compared in order.
    expectSubset(scene["dialogue"], inspect("GameRes/0.gametxt2")["groups"], "dialogue");
    Json points = inspect("GameRes/0.gamepoints");
    EXPECT_EQ(points["sceneStringIndex"], scene["sceneStringIndex"]);
    EXPECT_EQ(points["keyMapIndex"], scene["keyMapIndex"]);
    expectSubset(scene["trailers"], points["trailers"], "trailers");
    ASSERT_EQ(points["actors"].size(), scene["actors"].size());
    for (size_t i = 0; i < scene["actors"].size(); ++i) {
        const Json& a = scene["actors"][i];
        const Json& w = points["actors"][i];
        // The inspector gives an actor as a bare list of words, so fields are matched by position:
        // 0 class, 1 id, 4 depth, 7 action, 10 to 13 the box.
        EXPECT_EQ(w[0], a["class"]);
        EXPECT_EQ(w[1], a["id"]);
        EXPECT_EQ(w[4], a["depth"]);
        EXPECT_EQ(w[7], a["action"]);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
        // would split the macro's argument at the commas.
        EXPECT_EQ((Json{w[10], w[11], w[12], w[13]}), a["box"]);
    }
    const std::map<char, int> legend = {{'.', 0}, {'#', 1}, {'=', 2}, {'o', 3}, {'!', 7}, {'x', 10}};
    Json map = inspect("GameRes/0.gamemux");
    EXPECT_EQ(map["tileWidth"], scene["map"]["tileWidth"]);
    const Json& rows = scene["map"]["physics"];
    ASSERT_EQ(map["physics"].size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<int> codes;
        // at() throws for a character the legend lacks, so a new kind of cell in the fixture fails
        // the test until it is added above. A row ".#=" becomes 0, 1, 2.
        for (char c : rows[r].get<std::string>()) codes.push_back(legend.at(c));
        EXPECT_EQ(map["physics"][r], codes) << "row " << r;
    }
}

TEST_F(InspectRoundTrip, SaveRecordReadsAgainstItsTables) {
    std::vector<int32_t> weaponFull, armourFull;
    const Json weapons = source("tables/weapons.json")["weapons"];
    const Json armours = source("tables/armour.json")["armours"];
    for (const Json& w : weapons) weaponFull.push_back(w["durability"].get<int>());
    for (const Json& a : armours) armourFull.push_back(a["durability"].get<int>());
    // Built from the same tables the inspector is given later: the full durabilities set the
    // number of weapons and armours, and 16 is the number of levels. Fields not changed below,
    // such as the 200 bullets, must come back as newPlayerRecord sets them.
    TamskFormats::SaveRecord rec = TamskFormats::newPlayerRecord(weaponFull, armourFull, 16, 20261223);
    rec.money = 123456;
    rec.levelStars[3] = 2;
    rec.weaponOwned[4] = true;
    rec.curWeapon = 4;
    TempDir save;
    const std::string path = save.write("record.sav", TamskFormats::writeSaveRecord(rec));

    Json got;
    // runInspect pastes the extra text into the shell command unquoted, so the path has to be
    // quoted here.
    RunResult r = runInspect({path}, got, "--tables " + shellQuote(res()));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(got["kind"], "save record");
    EXPECT_EQ(got["size"], 322);
    EXPECT_EQ(got["money"], 123456);
    EXPECT_EQ(got["bullets"], 200);
    EXPECT_EQ(got["levelStars"][0], 0);
    EXPECT_EQ(got["levelStars"][3], 2);
    EXPECT_EQ(got["levelStars"][15], -1);
    EXPECT_EQ(got["weapons"][4]["owned"], true);
    EXPECT_EQ(got["weapons"][4]["durability"], weaponFull[4]);
    EXPECT_EQ(got["curWeapon"], 4);
    EXPECT_EQ(got["loginDate"], 20261223);
    EXPECT_EQ(got["dailyStats"][3], 1);

    // Without the tables the layout cannot be known; with a short file it is damaged.
    Json noTables;
    EXPECT_EQ(runInspect({path}, noTables).status, 1);
    EXPECT_NE(noTables["damaged"].get<std::string>().find("--tables"), std::string::npos);
    std::vector<uint8_t> bytes = TamskFormats::writeSaveRecord(rec);
    // Cuts 22 bytes off the 322 of the full record. The copy goes into a subfolder so that it can
    // keep the name record.sav.
    bytes.resize(300);
    const std::string shortPath = save.write("short/record.sav", bytes);
    Json shortRec;
    EXPECT_EQ(runInspect({shortPath}, shortRec, "--tables " + shellQuote(res())).status, 1);
    EXPECT_NE(shortRec["damaged"].get<std::string>().find("the file ends at byte 300"), std::string::npos)
        << shortRec.dump();
}

TEST(InspectReports, WideOffsetsTravelInASpritePositionFileThatCoversTheAnimation) {
    SourceCopy copy;
    addHandMadeSources(copy);
    Json anim = copy.json("anims/14.json");
    anim["frames"][3]["placements"][0]["dx"] = 300; // beyond the packed word's nine bits
    copy.put("anims/14.json", anim);
    RunResult r = runContent(copy.src(), copy.out());
    ASSERT_EQ(r.status, 0) << r.output;
    Json xy;
    ASSERT_EQ(runInspect({copy.out() + "/GameRes/14.xy"}, xy).status, 0) << xy.dump();
    ASSERT_EQ(xy["placements"], 7);
    ASSERT_EQ(xy["positions"].size(), 7u);
    // The changed offset belongs to the last of the 7 placements, at index 6. Entry 0 below has an
    // ordinary offset, which shows that the file lists all placements, not just the wide ones.
    EXPECT_EQ(xy["positions"][6], (Json{300, -32}));
    EXPECT_EQ(xy["positions"][0], (Json{-16, -80}));

    // Cut short, the file no longer covers the animation beside it.
    std::vector<unsigned char> bytes = folderBytes(copy.out() + "/GameRes")["14.xy"];
    // A position takes 8 bytes, so 16 bytes hold 2. The file is written back in place, because the
    // inspector compares it with the 14.gifac beside it.
    bytes.resize(16);
    TamskFormats::writeFile(copy.out() + "/GameRes/14.xy", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    Json cut;
    EXPECT_EQ(runInspect({copy.out() + "/GameRes/14.xy"}, cut).status, 1);
    EXPECT_NE(cut.value("damaged", "").find("holds 2 positions but 14.gifac has 7 placements"), std::string::npos)
        << cut.dump();
}

// Cut and scrambled copies of every shipped file: each is reported (read or damaged), and the
// inspector itself never fails under the sanitizers.
TEST(InspectReports, CutAndScrambledFilesAreReportedNeverCrash) {
    TempDir dir;
    std::vector<std::string> files;
    int n = 0;
    for (const auto& [rel, bytes] : folderBytes(builtResDir())) {
        // The file keeps its name, and a numbered folder keeps the copies apart, since the
        // inspector goes by the name to tell the kind of file.
        const std::string name = std::filesystem::path(rel).filename().string();
        // A file of 10 bytes gives the cuts 0, 1, 2, 3, 5, 3, 5 and 9; repeats do no harm. For an
        // empty file size() - 1 wraps to a huge number, which the check below skips along with any
        // other cut that would not shorten the file.
        std::vector<size_t> cuts = {0, 1, 2, 3, 5, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1};
        for (size_t cut : cuts) {
            if (cut >= bytes.size()) continue;
            std::vector<unsigned char> v(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            files.push_back(dir.write("cut" + std::to_string(n++) + "/" + name, v));
        }
        // For 10 bytes the places are 0, 1, 5 and 10 / 4 * 3 = 6, as the division rounds down
        // first.
        for (size_t at : {size_t(0), size_t(1), bytes.size() / 2, bytes.size() / 4 * 3}) {
            if (at >= bytes.size()) continue;
            std::vector<unsigned char> v = bytes;
            v[at] = 0xFF;
            // Together the two bytes read as 0x7FFF, or 32767, in little-endian order, which makes
            // a count or an offset there very large. The check keeps the write inside the copy.
            if (at + 1 < v.size()) v[at + 1] = 0x7F;
            files.push_back(dir.write("flip" + std::to_string(n++) + "/" + name, v));
        }
    }
    // folderBytes returns an empty map for a folder it cannot open, so without this check a
    // missing build would let the test pass with nothing tested.
    ASSERT_GT(files.size(), 100u);
    // In batches: one shell command line holds at most 128 KiB.
    size_t damaged = 0, reported = 0;
    for (size_t from = 0; from < files.size(); from += 500) {
        std::vector<std::string> batch(files.begin() + static_cast<long>(from),
                                       files.begin() + static_cast<long>(std::min(files.size(), from + 500)));
        Json got;
        RunResult r = runInspect(batch, got, "");
        // Exit status 1 says "some file is damaged"; anything else would be the inspector failing.
        EXPECT_EQ(r.status, 1);
        ASSERT_TRUE(got.is_array()) << r.output.substr(0, 400);
        EXPECT_EQ(got.size(), batch.size());
        reported += got.size();
        for (const Json& f : got) damaged += f.contains("damaged") ? 1 : 0;
    }
    EXPECT_EQ(reported, files.size());
    // Not every copy has to be damaged, since a changed byte may still be a readable value. The
    // bound shows that the inspector does notice most of the harm.
    EXPECT_GT(damaged, files.size() / 2);
}

TEST(InspectReports, DamagedUnknownAndUnreadableFilesAreNamedAsSuch) {
    TempDir dir;
    // A weapon table cut inside its third row.
    const std::string cut = dir.write("weapon.bin", {3, 0, 0, 0, 1, 0, 0, 0});
    const std::string unknown = dir.write("notes.txt", {'h', 'i'});
    const std::string trailing = dir.write("armour.bin", {0, 0, 0, 0, 9});
    const std::string badPicture = dir.write("logo.gifppic", {1, 2, 3, 4});
    Json got;
    // The missing file comes last and the bad ones before it; each must still get its own entry,
    // in the order of the arguments.
    RunResult r = runInspect({cut, unknown, trailing, badPicture, dir.file("missing.gamemux")}, got);
    EXPECT_EQ(r.status, 1);
    ASSERT_TRUE(got.is_array());
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0]["kind"], "weapon table");
    // The first four bytes are the count, 3, and the next four are column 0 of weapon 0, so column
    // 1 is the first value the file does not have.
    EXPECT_NE(got[0]["damaged"].get<std::string>().find("while reading weapon 0, column 1"), std::string::npos)
        << got[0].dump();
    EXPECT_EQ(got[1]["kind"], "unknown");
    EXPECT_NE(got[2]["damaged"].get<std::string>().find("1 bytes follow the end of the armour table"), std::string::npos);
    EXPECT_NE(got[3]["damaged"].get<std::string>().find("neither a PNG nor a JPEG"), std::string::npos);
    EXPECT_EQ(got[4]["error"], "cannot be read");

    // The messages also reach the terminal, one line per bad file.
    RunResult text = runCommand("sh -c " + shellQuote(shellQuote(inspectTool()) + " " + shellQuote(unknown) + " 2>&1 >/dev/null"));
    // In the command above, 2>&1 comes before >/dev/null, so standard error goes to the pipe and
    // standard output is thrown away. A match here therefore proves that the line was written to
    // standard error.
    EXPECT_NE(text.output.find("notes.txt: unknown kind of file"), std::string::npos) << text.output;

    // --kind reads a file under another name.
    Json forced;
    // The quotes inside the extra text keep the two words one shell argument. The file's 2 bytes
    // are less than one pair of 8 bytes, hence the message.
    EXPECT_EQ(runInspect({unknown}, forced, "--kind 'sprite positions'").status, 1);
    EXPECT_NE(forced["damaged"].get<std::string>().find("not a whole number of (dx, dy) pairs"), std::string::npos);
}

} // namespace
} // namespace tamsk_test
