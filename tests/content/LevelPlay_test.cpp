// The built levels played through the whole game: each loads, starts on a tap, wakes its first
// enemies and draws them over its map, with nothing missing on the way.
#include <gtest/gtest.h>

#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/States/C_GameStateMgr.h"
#include "api/tamsk.h"
#include "hosts/headless/lib/TestHost.h"
#include "tests/content/ContentTool.h"

namespace tamsk_test {
namespace {

// Every level of the campaign and of the challenges (scenes 0 to 31): one scene that never wakes
// anyone leaves its level unplayable, so none is left out.
constexpr int LEVELS = 16;

class LevelPlay : public ::testing::TestWithParam<int> {};

TEST(LevelPlayTable, HoldsTheLevelsTheScenesAreCountedFor) {
    EXPECT_EQ(readJson(sourceDir() + "/tables/levels.json")["levels"].size(), size_t(LEVELS));
}

TEST_P(LevelPlay, LevelStartsAndWakesItsEnemiesOverTheMap) {
    const int levels = LEVELS;
    {
        const int scene = GetParam();
        SCOPED_TRACE("scene " + std::to_string(scene));
        headless::TestHost::Options o;
        o.resourceDir = builtResDir() + "/";
        headless::TestHost host(o);
        host.setAllMethods(0, 0, 1);
        ASSERT_EQ(host.start(), TAMSK_OK);
        host.step(120);
        // As the level select and the armory leave the record before entering a level.
        Tamsk::G_HeroData::getShared()->curLevel = scene % levels;
        Tamsk::G_HeroData::getShared()->challengeMode = scene >= levels ? 1 : 0;
        Tamsk::G_GameData::getShared()->enterLevel();
        host.step(120);
        host.tap(400, 240);
        host.step(60);
        ASSERT_EQ(Tamsk::C_GameStateMgr::getShared()->getCurStateId(), Tamsk::GAME_STATE_RUNNING);
        Tamsk::C_ObjMgr* actors = Tamsk::G_GameData::getShared()->getObjMgr();
        EXPECT_GE(actors->getActivatedObjCount(10), 1) << "the first wave is up";

        // The frame shows the map (not one flat colour) behind the HUD.
        int32_t w = 0, h = 0, stride = 0;
        const uint8_t* px = tamsk_framebuffer(&w, &h, &stride);
        ASSERT_NE(px, nullptr);
        int distinct = 0;
        uint32_t last = 0;
        for (int y = 100; y < h - 80; y += 7)
            for (int x = 120; x < w - 120; x += 13) {
                uint32_t c = px[y * stride + x * 4] << 16 | px[y * stride + x * 4 + 1] << 8 | px[y * stride + x * 4 + 2];
                distinct += c != last;
                last = c;
            }
        EXPECT_GT(distinct, 200);
        for (const std::string& line : host.logLines()) {
            EXPECT_EQ(line.find("Assert failed"), std::string::npos) << line;
            // A fresh player has no record yet; anything else that fails to open is missing content.
            if (line.find("record.sav") == std::string::npos) {
                EXPECT_EQ(line.find("fail"), std::string::npos) << line;
            }
        }
        host.shutdown();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelPlay, ::testing::Range(0, 2 * LEVELS));

} // namespace
} // namespace tamsk_test
