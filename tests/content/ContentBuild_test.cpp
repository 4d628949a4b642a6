// The resource folder built from content/: every file is there, reads through the game's own
// readers to the source values and parses to its layout exactly; builds are deterministic.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Data/G_BaseData.h"
#include "Classes/Data/G_ConfigData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Data/G_Map.h"
#include "Classes/Data/G_SceneData.h"
#include "Classes/Data/G_ScriptData.h"
#include "Classes/UI/UI_Data.h"
#include "plat/Clock.h"
#include "plat/FileUtils.h"
#include "tests/content/ContentTool.h"
#include "tests/support/LogCapture.h"

namespace tamsk_test {
namespace {

namespace fs = std::filesystem;

// The files this content makes; later content adds to them.
const char* const EXPECTED_FILES[] = {
    "GameRes/weapon.bin", "GameRes/armour.bin", "GameRes/level.bin", "GameRes/0.gameres",
    "GameRes/5.gameres",  "GameRes/show.gameshowi", "GameRes/show.xy", "GameRes/0.gifac", "GameRes/0.omd",
    "GameRes/2.gameres",  "GameRes/3.gameres", "GameRes/4.gameres", "GameRes/7.gameres",
    "GameRes/0.gamepoints", "GameRes/0.gamemux", "GameRes/0.gametxt1", "GameRes/0.gametxt2",
};

// Reads the built folder through the game, with the record and the UI data made afresh.
class BuiltResources : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(builtResDir())) << "build the tamsk_res target first";
        oldRoot_ = plat::FileUtils::instance().resourceRoot();
        oldWritable_ = plat::FileUtils::instance().writablePath();
        plat::FileUtils::instance().setResourceRoot(builtResDir() + "/");
        plat::FileUtils::instance().setWritablePath(save_.path());
        plat::setDateProvider([](void*) { return 20261223; }, nullptr);
        Tamsk::G_HeroData::destroyShared();
        Tamsk::UI_Data::purgeShared();
    }
    void TearDown() override {
        Tamsk::G_HeroData::destroyShared();
        Tamsk::UI_Data::purgeShared();
        plat::setDateProvider(nullptr, nullptr);
        plat::FileUtils::instance().setResourceRoot(oldRoot_);
        plat::FileUtils::instance().setWritablePath(oldWritable_);
    }
    Json source(const std::string& rel) { return readJson(sourceDir() + "/" + rel); }

private:
    TempDir save_;
    std::string oldRoot_, oldWritable_;
};

TEST_F(BuiltResources, EveryFileIsThereAndTheFoldersTheGameLooksIn) {
    for (const char* f : EXPECTED_FILES) EXPECT_TRUE(fs::is_regular_file(builtResDir() + "/" + f)) << f;
    for (const char* d : {"GameRes", "uiRes", "music"}) EXPECT_TRUE(fs::is_directory(builtResDir() + "/" + d)) << d;
}

// The inspector reads with bounds checks and insists the layout ends where the file does: a
// clean report for every file means no read of the game would run past the end.
TEST_F(BuiltResources, EveryFileParsesToItsLayoutWithoutPastTheEndReads) {
    std::vector<std::string> files;
    for (const auto& [rel, bytes] : folderBytes(builtResDir())) files.push_back(builtResDir() + "/" + rel);
    ASSERT_GE(files.size(), std::size(EXPECTED_FILES));
    Json report;
    RunResult r = runInspect(files, report);
    ASSERT_TRUE(report.is_array()) << r.output;
    for (const Json& f : report) {
        EXPECT_NE(f.value("kind", ""), "unknown") << f.dump();
        EXPECT_FALSE(f.contains("damaged")) << f.dump();
        EXPECT_FALSE(f.contains("error")) << f.dump();
    }
    EXPECT_EQ(r.status, 0);
}

TEST_F(BuiltResources, TablesReadThroughTheRecordAsTheSourcesSay) {
    Json weapons = source("tables/weapons.json")["weapons"];
    Json armours = source("tables/armour.json")["armours"];
    Json levels = source("tables/levels.json")["levels"];
    LogCapture log;
    Tamsk::G_HeroData* h = Tamsk::G_HeroData::getShared();
    ASSERT_EQ(h->getWeaponNum(), static_cast<int>(weapons.size()));
    ASSERT_EQ(h->getArmourNum(), static_cast<int>(armours.size()));
    ASSERT_EQ(h->getLevelNum(), static_cast<int>(levels.size()));
    for (int i = 0; i < h->getWeaponNum(); ++i) {
        const Json& w = weapons[i];
        EXPECT_EQ(h->getWeaponData(i, 0), i);
        EXPECT_EQ(h->getWeaponData(i, 1), w["damage"].get<int>());
        EXPECT_EQ(h->getWeaponData(i, 2), w["critical"].get<int>());
        EXPECT_EQ(h->getWeaponData(i, 3), w["fireInterval"].get<int>());
        EXPECT_EQ(h->getWeaponData(i, 4), w["magazine"].get<int>());
        EXPECT_EQ(h->getWeaponData(i, 5), w["durability"].get<int>());
        EXPECT_EQ(h->getWeaponData(i, 6), w["automatic"].get<bool>() ? 1 : 0);
        EXPECT_EQ(h->getWeaponData(i, 7), w["price"].get<int>());
        for (int k = 0; k < 4; ++k) EXPECT_EQ(h->getWeaponData(i, 8 + k), w["ratings"][k].get<int>());
    }
    for (int i = 0; i < h->getArmourNum(); ++i) {
        EXPECT_EQ(h->getArmourData(i, 1), armours[i]["durability"].get<int>());
        EXPECT_EQ(h->getArmourData(i, 2), armours[i]["price"].get<int>());
    }
    for (int i = 0; i < h->getLevelNum(); ++i) {
        EXPECT_EQ(h->getLevelData(i, 1), levels[i]["killTarget"].get<int>());
        EXPECT_EQ(h->getLevelData(i, 2), levels[i]["timeLimit"].get<int>() * 30); // seconds become frames
        EXPECT_EQ(h->getLevelData(i, 3), levels[i]["difficulty"].get<int>());
        EXPECT_EQ(h->getLevelData(i, 4), levels[i]["reward"].get<int>());
    }
    // The shipped tables make the record of the full game.
    EXPECT_EQ(h->recordSize(), 322u);
    EXPECT_FALSE(log.contains("Assert failed")) << log.lines().front();
}

TEST_F(BuiltResources, ConfigDataGivesEveryLevelAndChallengeItsScene) {
    Json config = source("config.json");
    const int levels = static_cast<int>(source("tables/levels.json")["levels"].size());
    Tamsk::G_ConfigData data;
    ASSERT_TRUE(data.isLoaded());
    EXPECT_EQ(data.getSceneCount(), 2 * levels);
    EXPECT_EQ(data.getAnimCount(), config["animationCount"].get<int>());
    EXPECT_EQ(data.getSheetCount(), config["sheetCount"].get<int>());
    for (int s = 0; s < data.getSceneCount(); ++s) {
        std::vector<int> expected;
        if (config["sceneAnimations"].contains(std::to_string(s)))
            expected = config["sceneAnimations"][std::to_string(s)].get<std::vector<int>>();
        ASSERT_EQ(data.getSceneAnimCount(s), static_cast<int>(expected.size())) << "scene " << s;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(data.getSceneAnimId(s, static_cast<int>(i)), expected[i]);
    }
    const std::map<std::string, int> types = {{"enemy", 10}, {"hostage", 11}, {"box", 12}, {"none", 101}};
    ASSERT_EQ(data.getClassCount(), static_cast<int>(config["classes"].size()));
    for (int k = 0; k < data.getClassCount(); ++k)
        EXPECT_EQ(data.getClassActorType(static_cast<short>(k)), types.at(config["classes"][k]["type"].get<std::string>()));
}

TEST_F(BuiltResources, SampleAnimationAndSheetLoadAsWritten) {
    Json anim = source("anims/0.json");
    std::unique_ptr<Tamsk::AnimData> data(Tamsk::AnimData::loadData("GameRes/0.gifac"));
    ASSERT_TRUE(data);
    const Json& frames = anim["frames"];
    for (size_t f = 0; f < frames.size(); ++f) {
        int first = -1, count = -1;
        ASSERT_TRUE(data->getFramePlacements(static_cast<int>(f), &first, &count));
        EXPECT_EQ(count, static_cast<int>(frames[f]["placements"].size()));
    }
    const Json& actions = anim["actions"];
    for (size_t a = 0; a < actions.size(); ++a) {
        ASSERT_EQ(data->getSequenceLength(static_cast<int>(a)), static_cast<int>(actions[a]["sequence"].size()));
        uint16_t frameWord = 0, info = 0;
        ASSERT_TRUE(data->getSequenceEntry(static_cast<int>(a), 0, &frameWord, &info));
        EXPECT_EQ(frameWord & 0x3FF, actions[a]["sequence"][0]["frame"].get<int>());
        EXPECT_EQ((frameWord >> 10) & 0x1F, actions[a]["sequence"][0]["duration"].get<int>());
    }
    int16_t box[4];
    ASSERT_TRUE(data->getFrameBox(0, false, box));
    EXPECT_EQ(box[1], anim["collisionBoxes"][0][1].get<int>());

    Json sheet = source("sheets/0.json");
    Tamsk::G_AnimMLG mlg;
    LogCapture log; // the sample's picture comes with the art
    ASSERT_TRUE(mlg.initWithFile("GameRes/0.omd"));
    EXPECT_EQ(mlg.moduleCount, static_cast<int>(sheet["modules"].size()));
    EXPECT_STREQ(mlg.getPictureName(), sheet["picture"].get<std::string>().c_str());
    EXPECT_EQ(mlg.getModuleWidth(1), sheet["modules"][1]["width"].get<int>());
}

TEST_F(BuiltResources, UiLayoutHasEveryFormOfTheGame) {
    Json layout = source("ui/layout.json");
    Tamsk::UI_Data* ui = Tamsk::UI_Data::getShared();
    ASSERT_EQ(ui->getFCnt(), static_cast<int>(layout["forms"].size()));
    for (int f = 0; f < ui->getFCnt(); ++f) EXPECT_EQ(ui->getBCnt(f), static_cast<int>(layout["forms"][f]["blocks"].size()));
}

TEST_F(BuiltResources, SampleSceneLoadsThroughTheLevelReaders) {
    Json scene = source("scenes/0.json");
    LogCapture log;
    Tamsk::G_Map map(0);
    const Json& rows = scene["map"]["physics"];
    ASSERT_EQ(map.getRows(), static_cast<int>(rows.size()));
    ASSERT_EQ(map.getColumns(), static_cast<int>(rows[0].get<std::string>().size()));
    EXPECT_EQ(map.getMap_W(), map.getColumns() * scene["map"]["tileWidth"].get<int>());
    EXPECT_EQ(map.getMap_H(), map.getRows() * scene["map"]["tileHeight"].get<int>());
    for (int r = 0; r < map.getRows(); ++r) {
        const std::string row = rows[r].get<std::string>();
        for (int c = 0; c < map.getColumns(); ++c) {
            EXPECT_EQ(map.isBlockArea(c, r), row[c] == '#' || row[c] == '=') << c << "," << r;
            EXPECT_EQ(map.inDangerArea(c, r), row[c] == '!') << c << "," << r;
            EXPECT_EQ(map.inDeadArea(c, r), row[c] == 'x') << c << "," << r;
        }
    }

    Tamsk::G_SceneData data(0);
    const Json& actors = scene["actors"];
    ASSERT_EQ(data.getActorCount(), static_cast<int>(actors.size()));
    for (int i = 0; i < data.getActorCount(); ++i) {
        const short* w = data.getActorRecord(i);
        const Json& a = actors[i];
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w[0], a["class"].get<int>());
        EXPECT_EQ(w[1], a["id"].get<int>());
        EXPECT_NE(w[2] & 2, 0) << "every sample actor spawns";
        EXPECT_EQ(w[6], a["anim"].get<int>());
        EXPECT_EQ(w[8], a["x"].get<int>());
        EXPECT_EQ(w[9], a["y"].get<int>());
        if (a.contains("params")) {
            ASSERT_EQ(data.getActorWordCount(i), Tamsk::G_SceneData::ACTOR_RECORD_READ_WORDS);
            EXPECT_EQ(w[15], a["params"]["health"].get<int>());
            EXPECT_EQ(w[23], a["params"].value("hostage", -1));
        }
    }
    EXPECT_EQ(data.getTrailerCount(), static_cast<int>(scene["trailers"].size()));
    EXPECT_EQ(data.getSceneStringCount(), static_cast<int>(source("scene/strings.json")["blocks"][0].size()));
    EXPECT_EQ(data.getKeyMapArrayCount(), static_cast<int>(source("scene/keymaps.json")["blocks"][0].size()));

    Tamsk::G_ScriptData script(0);
    ASSERT_EQ(script.getDialogueGroups().size(), scene["dialogue"].size());
    const std::string first = scene["dialogue"][0]["first"][0].get<std::string>();
    const std::vector<char>& text = script.getDialogueGroups()[0].firstTexts.at(0);
    ASSERT_EQ(text.size(), first.size() + 2);
    EXPECT_EQ(std::string(text.begin(), text.begin() + static_cast<long>(first.size())), first);
    ASSERT_EQ(script.getStatements().size(), scene["statements"].size());
    EXPECT_EQ(script.getStatements()[0].words.size(), scene["statements"][0]["words"].size());
    Json choices = source("script/choices.json")["choices"];
    ASSERT_EQ(script.getChoices().size(), choices.size());
    EXPECT_EQ(script.getChoices()[0].options.size(), choices[0]["options"].size());
    EXPECT_FALSE(log.contains("Assert failed")) << log.lines().back();
}

TEST_F(BuiltResources, BaseDataIsReadToItsLastByte) {
    Json base = source("base.json");
    LogCapture log;
    Tamsk::G_BaseData data;
    EXPECT_EQ(data.getBytesRead(), fs::file_size(builtResDir() + "/GameRes/2.gameres"));
    for (int l = 0; l < 3; ++l) EXPECT_EQ(data.getNames(l).size(), base["names"][l].size());
    ASSERT_EQ(data.getStates().size(), base["states"].size());
    EXPECT_EQ(data.getStates()[1].values[1], base["states"][1]["values"][1].get<int>());
    ASSERT_EQ(data.getSkills().size(), base["skills"].size());
    EXPECT_EQ(data.getSkills()[0].props.size(), base["skills"][0]["properties"].size());
    EXPECT_EQ(data.getSkills()[0].states.size(), 2 * base["skills"][0]["states"].size());
    EXPECT_EQ(data.getEquips().size(), base["equipment"].size());
    EXPECT_EQ(data.getGoods().size(), base["goods"].size());
    ASSERT_EQ(data.getJobs().size(), base["jobs"].size());
    EXPECT_EQ(data.getJobs()[0].pairs.size(), 2 * base["jobs"][0]["pairs"].size());
    EXPECT_EQ(data.getRoles().size(), base["roles"].size());
    EXPECT_EQ(data.getDealers().size(), base["dealers"].size());
    ASSERT_EQ(data.getMonsters().size(), base["monsters"].size());
    EXPECT_EQ(data.getMonsters()[0].values[1], base["monsters"][0]["values"][1].get<int>());
    EXPECT_FALSE(log.contains("Assert failed"));
}

TEST(ContentDeterminism, TwoBuildsOfTheSameSourcesAreByteIdentical) {
    TempDir dir;
    RunResult a = runContent(sourceDir(), dir.file("a"));
    RunResult b = runContent(sourceDir(), dir.file("b"));
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    auto first = folderBytes(dir.file("a"));
    auto second = folderBytes(dir.file("b"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // The build inside the normal build came from the same sources.
    EXPECT_EQ(first, folderBytes(builtResDir()));
}

TEST(ContentDeterminism, ARebuildReplacesTheFolderWhole) {
    TempDir dir;
    const std::string out = dir.file("res");
    writeText(out + "/GameRes/stale.bin", "left from an older build");
    RunResult r = runContent(sourceDir(), out);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(out + "/GameRes/stale.bin"));
    EXPECT_TRUE(fs::exists(out + "/GameRes/weapon.bin"));
    EXPECT_FALSE(fs::exists(out + ".partial"));
    EXPECT_FALSE(fs::exists(out + ".previous"));
    // One summary line per kind of file.
    EXPECT_NE(r.output.find("tamsk-content: tables:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("tamsk-content: config data:"), std::string::npos) << r.output;
}

} // namespace
} // namespace tamsk_test
