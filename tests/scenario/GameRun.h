// GameRun.h: one run of the whole game over the shipped resource folder, driven like a player
// would: every input goes through the C ABI and is kept, with its frame, as a script that replays
// the run exactly. Taps aim at the rectangles the game itself reads from its UI data.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Button.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/Tools/G_Tools.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Data.h"
#include "Classes/UI/UI_Mgr.h"
#include "hosts/headless/lib/Script.h"
#include "hosts/headless/lib/TestHost.h"

namespace tamsk_test {

inline std::string shippedResources() { return std::string(TAMSK_BINARY_DIR) + "/res/"; }

class GameRun {
public:
    // Window size in pixels; the game stretches its 800 x 480 design space over it.
    explicit GameRun(int width = 800, int height = 480) {
        // A run starts from what a fresh process has: no UI data yet, the generator unseeded.
        Tamsk::UI_Data::purgeShared();
        Tamsk::G_Tools::setRandomState(Tamsk::G_Tools::RANDOM_INITIAL_STATE);
        headless::TestHost::Options o;
        o.resourceDir = shippedResources();
        o.width = width;
        o.height = height;
        host = std::make_unique<headless::TestHost>(o);
        host->setAllMethods(1, 1, 1);
    }
    ~GameRun() {
        host.reset();
        Tamsk::UI_Data::purgeShared();
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool start() { return host->start() == TAMSK_OK; }
    int frame() const { return host->framesRun(); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            host->step(1);
            statesSeen.insert(current());
            stateOfFrame.push_back(current());
        }
    }
    // Steps until the condition holds, at most limit frames; whether it came.
    bool stepUntil(const std::function<bool()>& done, int limit = 1500) {
        for (int i = 0; i < limit && !done(); ++i) step(1);
        return done();
    }
    bool stepUntilState(Tamsk::GAME_STATE_ID id, int limit = 1500) {
        return stepUntil([&] { return current() == id; }, limit);
    }

    void deliver(const headless::ScriptEvent& e) {
        headless::ScriptEvent kept = e;
        kept.frame = frame();
        script.push_back(kept);
        host->deliver(e);
    }
    void touch(int phase, int id, float x, float y) {
        headless::ScriptEvent e;
        e.kind = headless::ScriptEvent::Touches;
        e.phase = phase;
        e.fingers = {headless::Finger{id, x, y}};
        deliver(e);
    }
    // Down in this frame, up in the next, like a finger of a player; then settle frames.
    void tap(float x, float y, int settle = 4, int id = 0) {
        touch(TAMSK_TOUCH_BEGAN, id, x, y);
        step(1);
        touch(TAMSK_TOUCH_ENDED, id, x, y);
        step(settle);
    }
    void key(int code, int settle = 4) {
        headless::ScriptEvent e;
        e.kind = headless::ScriptEvent::Key;
        e.key = code;
        deliver(e);
        step(settle);
    }

    // The rectangle of a UI block, null when the shipped layout lacks it.
    static const Tamsk::G_Rect* block(int form, int id) {
        Tamsk::UI_Block* b = Tamsk::UI_Mgr::getShared()->getBlock(form, id);
        return b ? b->getBlockRect() : nullptr;
    }
    // Taps the centre of a block; false (and a test failure naming it) when it is missing.
    bool tapBlock(int form, int id, int settle = 4) {
        const Tamsk::G_Rect* r = block(form, id);
        EXPECT_TRUE(r && r->getRectW() > 0 && r->getRectH() > 0) << "no UI block " << form << "/" << id;
        if (!r || r->getRectW() <= 0 || r->getRectH() <= 0) return false;
        tap(r->getRectL() + r->getRectW() / 2.0f, r->getRectT() + r->getRectH() / 2.0f, settle);
        return true;
    }
    bool tapButton(const Tamsk::G_Button* b, const char* what, int settle = 4) {
        EXPECT_TRUE(b) << "no button " << what;
        if (!b) return false;
        const Tamsk::G_Rect& r = b->getTouchArea();
        EXPECT_GT(r.getRectW(), 0) << "button " << what << " has no touch area";
        tap(r.getRectL() + r.getRectW() / 2.0f, r.getRectT() + r.getRectH() / 2.0f, settle);
        return true;
    }

    static Tamsk::C_GameStateMgr* states() { return Tamsk::C_GameStateMgr::getShared(); }
    static Tamsk::GAME_STATE_ID current() {
        return states() ? states()->getCurStateId() : Tamsk::GAME_STATE_NONE;
    }
    uint64_t hash() const { return headless::stateHash(*host); }

    std::unique_ptr<headless::TestHost> host;
    std::vector<headless::ScriptEvent> script; // everything delivered, frames counted from the start
    std::set<int> statesSeen;                   // after each frame stepped
    std::vector<int> stateOfFrame;              // the state after each frame stepped, in order
};

} // namespace tamsk_test
