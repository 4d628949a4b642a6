// CAbiFailure_test.cpp: a failure inside the library (here an exception thrown by a C++ host's own
// callback, as memory running out would throw) never crosses the C ABI: init fails cleanly, a
// frame ends the game, and the next run starts as if nothing had happened.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "Classes/States/C_GameStateMgr.h"
#include "api/tamsk.h"
#include "plat/Director.h"
#include "tests/support/TempDir.h"

namespace {

std::string g_throwIn;  // the host method that throws
int g_lines = 0;        // log lines naming the failure

int32_t throwingCall(void*, const char*, const char* method, const char*, const int32_t*, int32_t, int32_t* result) {
    if (g_throwIn == method) throw std::bad_alloc();
    if (result) *result = 1;
    return 1;
}

void countingLog(void*, const char* line) {
    if (std::string(line).find("failed inside the library") != std::string::npos) ++g_lines;
}

struct FailingHost {
    tamsk_config config() const {
        tamsk_config c{};
        c.abi_version = TAMSK_ABI_VERSION;
        c.width = 800;
        c.height = 480;
        c.resource_dir = res.c_str();
        c.writable_dir = save.c_str();
        c.host.call_static = &throwingCall;
        c.host.log = &countingLog;
        return c;
    }
    std::string res = std::string(TAMSK_BINARY_DIR) + "/res/";
    tamsk_test::TempDir dir; // the runs' saves, apart from every other test's
    std::string save = dir.path();
};

TEST(CAbiFailure, AnExceptionInsideInitOrAFrameStaysInside) {
    FailingHost run;
    struct Case {
        const char* method; // which host method throws, and when it is first asked
        bool duringInit;
    };
    // The music switch is read while the game is made; the more-games switch when the menu opens.
    const Case cases[] = {{"GetMusicEnabled", true}, {"getMoreGameEnabled", false}};
    for (const Case& c : cases) {
        g_throwIn = c.method;
        g_lines = 0;
        tamsk_config config = run.config();
        int rc = TAMSK_OK;
        EXPECT_NO_THROW(rc = tamsk_init(&config)) << c.method;
        if (c.duringInit) {
            EXPECT_EQ(rc, TAMSK_ERR_INTERNAL) << c.method;
            EXPECT_EQ(tamsk_frame(), TAMSK_ERR_STATE) << "nothing may be left running";
        } else {
            ASSERT_EQ(rc, TAMSK_OK) << c.method;
            int frame = TAMSK_OK;
            for (int i = 0; i < 600 && frame == TAMSK_OK; ++i) EXPECT_NO_THROW(frame = tamsk_frame());
            EXPECT_EQ(frame, TAMSK_QUIT) << c.method;
            EXPECT_EQ(tamsk_quit_requested(), 1);
            EXPECT_EQ(tamsk_frame(), TAMSK_QUIT) << "a failed run only says so";
            EXPECT_NO_THROW(tamsk_shutdown());
        }
        EXPECT_EQ(g_lines, 1) << c.method;
        // The next run is whole.
        g_throwIn.clear();
        config = run.config();
        ASSERT_EQ(tamsk_init(&config), TAMSK_OK) << c.method;
        // Nothing of the failed run is held over: the state machine is a new one, in the scene.
        Tamsk::C_GameStateMgr* mgr = Tamsk::C_GameStateMgr::getShared();
        ASSERT_NE(mgr, nullptr);
        EXPECT_EQ(mgr->getCurStateId(), Tamsk::GAME_STATE_NONE) << c.method;
        EXPECT_EQ(mgr->getNextStateId(), Tamsk::GAME_STATE_LOGO) << c.method;
        ASSERT_NE(mgr->getParent(), nullptr) << c.method;
        EXPECT_EQ(mgr->getParent()->getParent(), plat::Director::instance().getRunningScene()) << c.method;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(tamsk_frame(), TAMSK_OK);
        tamsk_shutdown();
    }
}

} // namespace
