// The resource folder built from content/: every file is there, reads through the game's own
// readers to the source values and parses to its layout exactly; builds are deterministic.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
        if (config["sceneAnimations"].contains(std::to_string(s))) {
            expected = config["sceneAnimations"][std::to_string(s)].get<std::vector<int>>();
        } else {
            // A generated scene loads the animations of its actors, each once, in id order.
            Tamsk::G_SceneData scene(s);
            std::set<int> used;
            for (int a = 0; a < scene.getActorCount(); ++a) used.insert(scene.getActorRecord(a)[6]);
            expected.assign(used.begin(), used.end());
        }
        ASSERT_EQ(data.getSceneAnimCount(s), static_cast<int>(expected.size())) << "scene " << s;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(data.getSceneAnimId(s, static_cast<int>(i)), expected[i]);
    }
    const std::map<std::string, int> types = {{"enemy", 10}, {"hostage", 11}, {"box", 12}, {"none", 101}};
    ASSERT_EQ(data.getClassCount(), static_cast<int>(config["classes"].size()));
    for (int k = 0; k < data.getClassCount(); ++k)
        EXPECT_EQ(data.getClassActorType(static_cast<short>(k)), types.at(config["classes"][k]["type"].get<std::string>()));
}

TEST_F(BuiltResources, UiLayoutHasEveryFormOfTheGame) {
    Json layout = source("ui/layout.json");
    Tamsk::UI_Data* ui = Tamsk::UI_Data::getShared();
    ASSERT_EQ(ui->getFCnt(), static_cast<int>(layout["forms"].size()));
    for (int f = 0; f < ui->getFCnt(); ++f) EXPECT_EQ(ui->getBCnt(f), static_cast<int>(layout["forms"][f]["blocks"].size()));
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

// A build as on a machine where nothing has run before: its own empty home and XDG folders and
// no runtime folder, so that any library keeping state for the user (a sound system client, a
// cache) has to make it anew, as it does the first time.
RunResult runContentAsNewUser(const std::string& home, const std::string& out) {
    fs::create_directories(home);
    const std::string h = shellQuote(home);
    return runCommand("env -u XDG_RUNTIME_DIR HOME=" + h + " XDG_CONFIG_HOME=" + h + "/.config XDG_CACHE_HOME=" + h +
                      "/.cache XDG_DATA_HOME=" + h + "/.local/share XDG_STATE_HOME=" + h + "/.local/state " +
                      shellQuote(contentTool()) + " --src " + shellQuote(sourceDir()) + " --out " + shellQuote(out));
}

// Names of the files two folders do not share byte for byte.
std::vector<std::string> differingFiles(const std::map<std::string, std::vector<unsigned char>>& a,
                                        const std::map<std::string, std::vector<unsigned char>>& b) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        if (other == b.end() || other->second != bytes) out.push_back(name);
    }
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) out.push_back(name);
    return out;
}

TEST(ContentDeterminism, TwoBuildsOfTheSameSourcesAreByteIdentical) {
    TempDir dir;
    RunResult a = runContentAsNewUser(dir.file("home-a"), dir.file("a"));
    RunResult b = runContentAsNewUser(dir.file("home-b"), dir.file("b"));
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    auto first = folderBytes(dir.file("a"));
    auto second = folderBytes(dir.file("b"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(differingFiles(first, second), std::vector<std::string>{});
    // The build inside the normal build ran with the developer's own, long used home.
    EXPECT_EQ(differingFiles(first, folderBytes(builtResDir())), std::vector<std::string>{});
    // Nothing is kept for the user: a first run and a later one start from the same place.
    for (const char* home : {"home-a", "home-b"}) {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(dir.file(home)))
            left.push_back(entry.path().lexically_relative(dir.file(home)).string());
        EXPECT_EQ(left, std::vector<std::string>{}) << home;
    }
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
