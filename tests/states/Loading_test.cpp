// The loading screen through the whole game: its stages at their fixed frames for a new scene and
// for a replay, the bar, the breathing prompt and the tip, the tap that starts play, its music,
// and damaged or missing level files.
#include <gtest/gtest.h>

#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Ctrl/C_SceneMgr.h"
#include "Classes/Ctrl/G_Camera.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/States/ST_Loading.h"
#include "Classes/Tools/G_FloatTipMgr.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Tools.h"
#include "tests/states/MenuFixture.h"
#include "tools/formats/ConfigWriter.h"
#include "tools/formats/MapFormat.h"
#include "tools/formats/SceneFormat.h"

namespace {

using namespace Tamsk;

// Fixture that puts a small but complete level into the resource store before each test: the
// pictures of the loading screen, a config, and the actor and map files of scene 1. A test enters
// loading with enterLoading, moves on with stepTo and reads the scene and animation managers to
// see what has been loaded so far. Tests that need bad data overwrite the same file names before
// they start the game.
class Loading : public tamsk_test::MenuWorld {
protected:
    static constexpr int kScene = 1;

    void SetUp() override {
        picture("common_bg.gifjpic", 64, 48);
        picture("loading_slot.gifppic", 580, 30);
        picture("loading_bar.gifppic", 200, 20);
        picture("loading_enter.gifppic", 120, 24);
        picture("loading_tips.gifppic", 300, 60); // six tips of 10 rows each
        TamskFormats::ConfigDesc config;
        config.animCount = 4;
        // The outer index is the scene and the inner numbers are animation ids, so scene 1 owns
        // animations 1 and 2 while 3 belongs to scene 2. The loading tests rely on this split to
        // show that another scene's animations stay out.
        config.sceneAnims = {{0}, {1, 2}, {3}};
        putGame("0.gameres", TamskFormats::writeConfigData(config));
        TamskFormats::SceneDesc scene;
        scene.actors = {{10, 1, 2, 3}, {11, 4, 5, 6}};
        putGame(std::to_string(kScene) + ".gamepoints", TamskFormats::writeScene(scene));
        TamskFormats::MapDesc map;
        map.columns = 20;
        map.rows = 10;
        map.tileWidth = map.tileHeight = 50;
        putGame(std::to_string(kScene) + ".gamemux", TamskFormats::writeMap(map));
    }
    void putGame(const std::string& name, const std::vector<uint8_t>& bytes) {
        res_.put("GameRes/" + name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    // The game up to the menu's first frame, then a request for the scene as the armory makes it.
    ST_Loading* enterLoading(int scene = kScene) {
        // The menu must have run a frame before the level is requested, and the request takes
        // effect in the next step. The state check is an EXPECT because an ASSERT cannot be used
        // in a function that returns a value.
        start(1, 0);
        host->step(1);
        G_GameData::getShared()->setLoadLevel(scene, G_GameData::LOAD_MODE_NEW);
        host->step(1);
        EXPECT_EQ(current(), GAME_STATE_LOADING);
        return static_cast<ST_Loading*>(states()->getGameState(GAME_STATE_LOADING));
    }
    // Runs frames up to an exact progress. It goes forward only: a target already passed ends the
    // loop at once and fails the assert, as does progress that jumps over the target. The assert
    // leaves just this helper, so the calling test carries on after a failure.
    void stepTo(ST_Loading* st, int progress) {
        while (st->getProgress() < progress) host->step(1);
        ASSERT_EQ(st->getProgress(), progress);
    }
    C_SceneMgr* scenes() const { return G_GameData::getShared()->getSceneMgr(); }
    C_AnimMgr* anims() const { return G_GameData::getShared()->getAnimMgr(); }
};

TEST_F(Loading, NewSceneLoadsStageByStageAtItsFixedFrames) {
    ST_Loading* st = enterLoading();
    EXPECT_EQ(st->getProgress(), 0);
    // A scene loaded before (as a level left over would be) stays until stage 30.
    scenes()->loadRes(0, 0);
    // Kept for its address alone. From stage 30 the manager no longer holds this scene, so the
    // pointer is compared at 29 and not used after that.
    G_SceneData* before = scenes()->getSceneData();
    stepTo(st, 29);
    EXPECT_EQ(scenes()->getSceneData(), before);
    host->step(1);
    EXPECT_EQ(scenes()->getSceneData(), nullptr);

    // Each row names a progress value and what must exist by then. Pairs such as 39 and 40, or 69
    // and 70, pin a stage to its very frame: absent on the one before, present on the next.
    struct Stage {
        int progress;
        bool scene, script, map, anims;
    } stages[] = {
        {39, false, false, false, false}, {40, true, false, false, false}, {49, true, false, false, false},
        {50, true, true, false, false},   {60, true, true, true, false},   {69, true, true, true, false},
        {70, true, true, true, true},     {100, true, true, true, true},
    };
    // The rows must stay in rising order, since stepTo cannot go back.
    for (const Stage& s : stages) {
        stepTo(st, s.progress);
        EXPECT_EQ(scenes()->getSceneData() != nullptr, s.scene) << s.progress;
        EXPECT_EQ(scenes()->getScriptData() != nullptr, s.script) << s.progress;
        EXPECT_EQ(scenes()->getMap() != nullptr, s.map) << s.progress;
        EXPECT_EQ(anims()->getAnim(1) != nullptr, s.anims) << s.progress;
    }
    EXPECT_EQ(scenes()->getSceneData()->getActorCount(), 2);
    // 20 columns of 50 pixels give 1000, which shows that the map file itself was read.
    EXPECT_EQ(scenes()->getMap()->getMap_W(), 1000);
    EXPECT_NE(anims()->getAnim(2), nullptr);
    EXPECT_EQ(anims()->getAnim(3), nullptr); // another scene's
    EXPECT_EQ(current(), GAME_STATE_LOADING);
}

TEST_F(Loading, OnlyATapInsideTheScreenAfterTheBarIsFullStartsPlay) {
    ST_Loading* st = enterLoading();
    stepTo(st, 99);
    // The tap comes while progress is 99 and the next step makes it 100. The request must still be
    // unset then, so an early tap is dropped rather than remembered.
    host->tap(400, 240); // one frame too early
    host->step(1);
    EXPECT_EQ(st->getProgress(), 100);
    EXPECT_FALSE(st->isEnterRequested());
    for (int i = 0; i < 50; ++i) host->step(1); // waits as long as it takes
    EXPECT_EQ(current(), GAME_STATE_LOADING);
    // The pulse is 0 on the frame that reaches 100 and grows by one a frame after it, hence 50
    // after 50 frames.
    EXPECT_EQ(st->getPulse(), 50);

    // The edges of the screen are outside; a press alone is not a tap.
    const float outside[][2] = {{0, 240}, {800, 240}, {400, 0}, {400, 480}, {-5, 100}};
    for (const auto& p : outside) {
        host->tap(p[0], p[1]);
        EXPECT_FALSE(st->isEnterRequested()) << p[0] << "," << p[1];
    }
    // This touch stays down through the back key and the setup below; the lift at (1, 1), just
    // inside the corner, finishes it. The request therefore comes from the lift and its position,
    // not from the press.
    press(400, 240);
    slide(410, 250);
    EXPECT_FALSE(st->isEnterRequested());
    host->key(TAMSK_KEY_BACK);
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_LOADING);

    G_HeroData* hero = G_HeroData::getShared();
    // Kills, health, camera and tip are all given leftover values first, so that the checks after
    // entry prove a reset and not just untouched defaults.
    hero->kills = 7;
    hero->heroHp = 20;
    G_Camera* camera = G_GameData::getShared()->getCamera();
    camera->setCamera_Next_LT(300, 200);
    G_FloatTipMgr::getShared()->add(0, 100, 100); // a tip left over from the last level
    lift(1, 1);
    EXPECT_TRUE(st->isEnterRequested());
    host->step(1); // play is entered in this same frame
    EXPECT_EQ(current(), GAME_STATE_RUNNING);
    EXPECT_EQ(hero->kills, 0);
    EXPECT_EQ(G_FloatTipMgr::getShared()->getCount(), 0);
    EXPECT_EQ(hero->heroHp, G_HeroData::HP_MAX);
    EXPECT_FALSE(camera->isLocked());
    EXPECT_FLOAT_EQ(camera->getNextL(), 0);
    EXPECT_FLOAT_EQ(camera->getCameraL(), 0);
    EXPECT_EQ(G_GameData::getShared()->loadMode, G_GameData::LOAD_MODE_NEW);
    EXPECT_EQ(st->getProgress(), 0); // left
}

TEST_F(Loading, AReplayOnlyRebuildsTheActorsButStillTakesTheBarAndATap) {
    ST_Loading* st = enterLoading();
    stepTo(st, 100);
    host->tap(400, 240);
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_RUNNING);
    // These addresses are the evidence for the replay: if the scene, map or animation were
    // rebuilt, the later comparisons would be expected to differ.
    G_SceneData* scene = scenes()->getSceneData();
    G_Map* map = scenes()->getMap();
    Animation* anim = anims()->getAnim(1);

    G_GameData::getShared()->replayLevel();
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_LOADING);
    EXPECT_EQ(G_GameData::getShared()->loadMode, G_GameData::LOAD_MODE_REPLAY);
    // A new scene file would show if anything were read again.
    putGame(std::to_string(kScene) + ".gamepoints", TamskFormats::writeScene({}));
    int frames = 0;
    while (st->getProgress() < 100) {
        host->tap(400, 240); // ignored while loading
        host->step(1);
        ++frames;
        EXPECT_EQ(scenes()->getSceneData(), scene);
        EXPECT_EQ(scenes()->getMap(), map);
    }
    // A replay has almost nothing to load, yet progress still climbs by one a frame from 0 to 100.
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(scenes()->getSceneData()->getActorCount(), 2);
    EXPECT_EQ(anims()->getAnim(1), anim);
    host->tap(400, 240);
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_RUNNING);
    // Replay mode lasts for one load; entering play puts the mode back to new.
    EXPECT_EQ(G_GameData::getShared()->loadMode, G_GameData::LOAD_MODE_NEW);
}

TEST_F(Loading, PaintsTheBarThePromptAndTheTip) {
    ST_Loading* st = enterLoading();
    // The frame of the change paints at progress 0: an empty bar.
    EXPECT_TRUE(frame->of("loading_bar").empty());
    // The list is in paint order: background, slot, tip. Neither the bar nor the prompt is painted
    // at progress 0.
    EXPECT_EQ(frame->order(), (std::vector<std::string>{"common_bg", "loading_slot", "loading_tips"}));
    const int tip = st->getTipIndex();
    ASSERT_GE(tip, 0);
    ASSERT_LT(tip, 6);
    const auto* tips = frame->of("loading_tips")[0];
    EXPECT_FLOAT_EQ(tips->h(), 10);
    EXPECT_FLOAT_EQ(tips->w(), 300);
    EXPECT_FLOAT_EQ(tips->cx(), 400);
    EXPECT_FLOAT_EQ(tips->cy(), 430);
    EXPECT_NEAR(tips->v0, tip / 6.0f, 1.0f / 60); // within a row of the tip's first
    EXPECT_FLOAT_EQ(frame->of("loading_slot")[0]->cy(), 380);

    for (int p : {1, 37, 99, 100}) {
        stepTo(st, p);
        auto bar = frame->of("loading_bar");
        ASSERT_EQ(bar.size(), 1u) << p;
        // The picture is 200 wide, so progress 37 shows 74 pixels and 99 shows 198. The left edge
        // stays at 116, which makes the bar grow to the right.
        EXPECT_FLOAT_EQ(bar[0]->w(), 200 * p / 100) << p;
        EXPECT_FLOAT_EQ(bar[0]->l, 116);
        EXPECT_FLOAT_EQ(bar[0]->cy(), 379);
        EXPECT_EQ(frame->of("loading_enter").empty(), p < 100) << p;
    }
    // The prompt breathes: opacity and brightness v = sin(pulse * pi / 45) * 125 + 130.
    struct Breath {
        // The fraction is cut off, not rounded: pulse 22 gives 124.9 + 130 = 254.9, so 254, and
        // pulse 67 gives 130 - 124.9 = 5.1, so 5. A full breath takes 90 frames and the value
        // stays above zero.
        int pulse, v;
    } breaths[] = {{0, 130}, {22, 254}, {45, 130}, {67, 5}};
    for (const Breath& b : breaths) {
        while (st->getPulse() < b.pulse) host->step(1);
        auto enter = frame->of("loading_enter");
        ASSERT_EQ(enter.size(), 1u);
        EXPECT_EQ(enter[0]->alpha, b.v) << b.pulse;
        EXPECT_FLOAT_EQ(enter[0]->cx(), 400);
        EXPECT_FLOAT_EQ(enter[0]->cy(), 330);
    }
}

TEST_F(Loading, TheTipIsDrawnAgainAtEveryEntryAndTheMusicStops) {
    const uint64_t seed = 0x5DEECE66DULL;
    G_Tools::setRandomState(seed);
    // Takes the first two numbers of the seeded sequence in advance, as the tips expected at the
    // first and second entry.
    const int first = static_cast<int>(G_Tools::getRandom(6));
    const int second = static_cast<int>(G_Tools::getRandom(6));
    ST_Loading* st = nullptr;
    start(1, 0);
    host->step(1);
    // Forgets the audio calls of the start and the menu, so the list checked below holds just what
    // entering the loading screen did.
    host->clearCalls();
    // Seeded again after the menu's frame, so random numbers used before this point cannot shift
    // the sequence. The second tip matches only if nothing else draws a number between the two
    // entries.
    G_Tools::setRandomState(seed);
    G_GameData::getShared()->setLoadLevel(kScene, G_GameData::LOAD_MODE_NEW);
    host->step(1);
    st = static_cast<ST_Loading*>(states()->getGameState(GAME_STATE_LOADING));
    EXPECT_EQ(st->getTipIndex(), first);
    EXPECT_EQ(host->audioCalls(), std::vector<std::string>{"music.stop keep"});
    EXPECT_EQ(G_Music::getShared()->getCurMusicIndex(), -1);
    stepTo(st, 100);
    host->tap(400, 240);
    host->step(1);
    G_GameData::getShared()->replayLevel();
    host->step(1);
    EXPECT_EQ(st->getTipIndex(), second);
    EXPECT_EQ(st->getProgress(), 0); // entered afresh
}

TEST_F(Loading, DamagedOrMissingLevelFilesStillReachTheTap) {
    const std::vector<uint8_t> junk = {0xFF, 0xFF, 0x7F, 0x00, 0x80, 0xFF, 0x01};
    // Replaces the good files from SetUp under the same names, so scene 1 now has files that exist
    // but do not parse, while scene 9 covers files that are absent.
    putGame(std::to_string(kScene) + ".gamepoints", junk);
    putGame(std::to_string(kScene) + ".gamemux", junk);
    putGame(std::to_string(kScene) + ".gametxt1", junk);
    // Scene 9 has no files and lies beyond the config's scene lists.
    for (int scene : {kScene, 9}) {
        ST_Loading* st = enterLoading(scene);
        stepTo(st, 100);
        host->tap(400, 240);
        host->step(1);
        EXPECT_EQ(current(), GAME_STATE_RUNNING) << scene;
        // Ends this game so that the next scene begins from a new start.
        host.reset();
    }
}

TEST_F(Loading, MissingPicturesDrawNothingAndLoadingGoesOn) {
    // Two kinds of bad picture: an empty file, and one that stops after the first four bytes of
    // the PNG signature. Both must be in place before the game starts.
    res_.put("uiRes/loading_bar.gifppic", {});
    res_.put("uiRes/loading_tips.gifppic", {0x89, 'P', 'N', 'G'});
    ST_Loading* st = enterLoading();
    stepTo(st, 100);
    EXPECT_TRUE(frame->of("loading_bar").empty());
    EXPECT_TRUE(frame->of("loading_tips").empty());
    // The prompt's picture is intact and still appears, so one bad picture does not hold back the
    // others.
    EXPECT_EQ(frame->of("loading_enter").size(), 1u);
    EXPECT_TRUE(host->logContains("Assert failed: load image failed"));
    host->tap(400, 240);
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_RUNNING);
}

} // namespace
