// Replay_test.cpp: a player's way through the shipped game (menu, level map, armory, a level, a
// shot, back out) recorded as a script and replayed in the same process: the last frame's pixels,
// the save file and the frame count hash the same, so a recording reproduces a run exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "plat/SoftwareRenderer.h"
#include "tests/scenario/ReplayRoute.h"

namespace {

using namespace Tamsk;
using tamsk_test::GameRun;
using tamsk_test::replay_route::playThrough;

std::vector<unsigned char> saveBytes(const GameRun& run) {
    std::ifstream in(run.host->writableDir() + "record.sav", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The route played once: the script it delivered, its frame count and the hash it ended with
// (callers check HasFatalFailure: a step that did not lead on).
struct Route {
    std::vector<headless::ScriptEvent> script;
    int frames = 0;
    uint64_t hash = 0;
};
Route playRoute() {
    Route route;
    GameRun run;
    if (!run.start()) {
        ADD_FAILURE() << "the game did not start";
        return route;
    }
    std::vector<int> seen;
    playThrough(run, &seen);
    route.script = run.script;
    route.frames = run.frame();
    route.hash = run.hash();
    return route;
}

TEST(Replay, ARecordedRunReplaysToTheSameFrameAndSaveFile) {
    uint64_t recordedHash = 0;
    std::vector<unsigned char> recordedSave;
    std::string scriptText;
    int frames = 0;
    {
        GameRun run;
        ASSERT_TRUE(run.start());
        std::vector<int> seen;
        playThrough(run, &seen);
        if (HasFatalFailure()) return;
        EXPECT_EQ(seen, (std::vector<int>{GAME_STATE_MAINMENU, GAME_STATE_SELECTLV, GAME_STATE_UI, GAME_STATE_LOADING,
                                          GAME_STATE_RUNNING, GAME_STATE_SELECTLV, GAME_STATE_MAINMENU}));
        recordedHash = run.hash();
        recordedSave = saveBytes(run);
        frames = run.frame();
        // Through the script's text, as tamsk-run writes and reads it.
        for (const headless::ScriptEvent& e : run.script) scriptText += headless::formatEvent(e, e.frame) + "\n";
    }
    ASSERT_FALSE(recordedSave.empty()) << "the run saved nothing to compare";

    std::vector<headless::ScriptEvent> script;
    ASSERT_TRUE(headless::parseScriptText(scriptText, script));
    GameRun replay;
    ASSERT_TRUE(replay.start());
    replay.host->run(frames, script);
    EXPECT_EQ(replay.frame(), frames);
    EXPECT_EQ(GameRun::current(), GAME_STATE_MAINMENU);
    EXPECT_EQ(saveBytes(replay), recordedSave);
    EXPECT_EQ(headless::hashText(replay.hash()), headless::hashText(recordedHash)) << scriptText;
}

// A frame keeps the pixels of the frame before where its draws are the same: every frame of the
// route is the very picture it is drawn whole, and the route has frames drawn in part to show it.
// A host copying only the rows tamsk_framebuffer_rows names shows every one of those pictures.
TEST(Replay, EveryFrameOfTheRouteIsThePictureItIsWhenDrawnWhole) {
    const Route route = playRoute();
    if (HasFailure()) return;
    const std::vector<headless::ScriptEvent>& script = route.script;
    const int frames = route.frames;
    // The host's copy: rows copied, frames where it differed from the framebuffer.
    std::vector<uint8_t> copy;
    uint32_t copied = 0;
    long long rowsCopied = 0, rowsShown = 0;
    int copyWrong = 0;
    auto pictures = [&](bool keep) {
        plat::SoftwareRenderer::setSkipRepeats(keep);
        std::vector<uint64_t> out;
        GameRun run;
        if (!run.start()) return out;
        for (int f = 0; f < frames; ++f) {
            for (const headless::ScriptEvent& e : script)
                if (e.frame == f) run.host->deliver(e);
            if (run.host->step(1) != TAMSK_OK) break;
            int32_t w = 0, h = 0, stride = 0;
            const uint8_t* px = tamsk_framebuffer(&w, &h, &stride);
            headless::Fnv64 hash;
            const size_t bytes = size_t(stride) * size_t(h);
            if (px) hash.add(px, bytes);
            out.push_back(hash.value());
            if (!keep || !px) continue;
            const uint32_t serial = tamsk_framebuffer_serial();
            if (serial != copied) {
                int32_t top = -1, bottom = -1;
                tamsk_framebuffer_rows(copied, &top, &bottom);
                if (copy.size() != bytes) copy.assign(bytes, 0);
                if (top < bottom)
                    std::copy(px + size_t(top) * stride, px + size_t(bottom) * stride, copy.begin() + size_t(top) * stride);
                rowsCopied += bottom - top;
                copied = serial;
            }
            rowsShown += h;
            if (!std::equal(copy.begin(), copy.end(), px)) ++copyWrong;
        }
        plat::SoftwareRenderer::setSkipRepeats(true);
        return out;
    };
    const long long partBefore = plat::SoftwareRenderer::partFrames();
    const std::vector<uint64_t> kept = pictures(true);
    const long long part = plat::SoftwareRenderer::partFrames() - partBefore;
    const std::vector<uint64_t> whole = pictures(false);
    ASSERT_EQ(kept.size(), size_t(frames));
    ASSERT_EQ(whole.size(), size_t(frames));
    const auto diff = std::mismatch(kept.begin(), kept.end(), whole.begin());
    EXPECT_EQ(diff.first, kept.end()) << "frame " << (diff.first - kept.begin()) << " differs";
    EXPECT_GT(part, frames / 4) << "few frames were drawn in part";
    EXPECT_EQ(copyWrong, 0) << "frames the host's copy of the changed rows did not show";
    EXPECT_LT(rowsCopied * 3, rowsShown) << "the host copied most rows again";
}

// The window changes its size in the middle of the level: from there on the game draws at the new
// size and reads touches in its pixels, and the run ends as one played at that size from the start
// (the same last frame, save file and frame count).
TEST(Replay, AWindowResizedMidLevelEndsAsARunStartedAtThatSize) {
    std::vector<headless::ScriptEvent> script;
    std::vector<int> states;
    int frames = 0;
    {
        GameRun run;
        ASSERT_TRUE(run.start());
        std::vector<int> seen;
        playThrough(run, &seen);
        if (HasFatalFailure()) return;
        script = run.script;
        states = run.stateOfFrame;
        frames = run.frame();
    }
    const auto level = std::find(states.begin(), states.end(), GAME_STATE_RUNNING);
    ASSERT_NE(level, states.end());
    const int resizeAt = static_cast<int>(level - states.begin()) + 30;
    auto scaled = [](headless::ScriptEvent e) {
        for (headless::Finger& f : e.fingers) {
            f.x *= 1.6f;
            f.y *= 1.5f;
        }
        return e;
    };
    std::vector<headless::ScriptEvent> wide, resized;
    for (const headless::ScriptEvent& e : script) {
        wide.push_back(scaled(e));
        resized.push_back(e.frame < resizeAt ? e : scaled(e));
        ASSERT_FALSE(e.frame == resizeAt - 1 && e.kind == headless::ScriptEvent::Touches &&
                     e.phase == TAMSK_TOUCH_BEGAN) << "a tap across the resize";
    }
    headless::ScriptEvent size;
    size.kind = headless::ScriptEvent::Size;
    size.frame = resizeAt;
    size.width = 1280;
    size.height = 720;
    resized.push_back(size);

    uint64_t expected = 0;
    {
        GameRun atSize(1280, 720);
        ASSERT_TRUE(atSize.start());
        atSize.host->run(frames, wide);
        EXPECT_EQ(GameRun::current(), GAME_STATE_MAINMENU) << "the route at 1280 x 720 went its way";
        expected = atSize.hash();
    }

    GameRun run;
    ASSERT_TRUE(run.start());
    run.host->run(frames, resized);
    EXPECT_EQ(GameRun::current(), GAME_STATE_MAINMENU);
    EXPECT_EQ(headless::hashText(run.hash()), headless::hashText(expected));
}

TEST(Replay, AReplayMissingATapEndsElsewhereAndHashesDifferently) {
    // The same script without its last tap (the level map's back button) stays on the level map.
    const Route route = playRoute();
    if (HasFailure()) return;
    std::vector<headless::ScriptEvent> script = route.script;
    ASSERT_GE(script.size(), 2u);
    script.resize(script.size() - 2);
    GameRun replay;
    ASSERT_TRUE(replay.start());
    replay.host->run(route.frames, script);
    EXPECT_EQ(GameRun::current(), GAME_STATE_SELECTLV);
    EXPECT_NE(replay.hash(), route.hash);
}

} // namespace
