// Calls into the host: switches present and missing, advertising slots, links and the exit sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Ctrl/SDK_Bridge.h"
#include "hosts/headless/lib/TestHost.h"

namespace {

using headless::TestHost;
using Tamsk::SDK_Bridge;

// Calls the static SDK_Bridge functions against a TestHost and compares two records: the calls the
// host received, with signature and argument or answer, and the lines the bridge logged. Each test
// starts a host and empties both records before the calls it checks, so nothing from start-up is
// counted. A method the host lacks still gets its "start call" line, followed by one with "not
// exit", and a switch then answers true.
TEST(SDK_Bridge, SwitchesAnswerTheHostOrTrueWhenMissing) {
    struct Case {
        const char* method;
        bool (*ask)();
    } switches[] = {{"GetMusicEnabled", &SDK_Bridge::sdk_getMusicEnabled},
                    {"getLogoEnabled", &SDK_Bridge::sdk_getLogoEnabled},
                    {"getMoreGameEnabled", &SDK_Bridge::sdk_getMoreGameEnabled}};
    // Only values above zero mean on: 2 counts like 1, while -1 is off just like 0. In the last
    // row the 0 never reaches the host, so the expected true comes from the method being absent.
    struct Answer {
        bool present;
        int value;
        bool expected;
    } answers[] = {{true, 1, true}, {true, 2, true}, {true, 0, false}, {true, -1, false}, {false, 0, true}};
    TestHost host;
    ASSERT_EQ(host.start(), TAMSK_OK);
    for (const Case& c : switches) {
        for (const Answer& a : answers) {
            if (a.present) {
                host.setMethod(c.method, a.value);
            } else {
                // Each switch has its own method name, so a removal in the last row leaves the
                // next switch's rows alone.
                host.removeMethod(c.method);
            }
            host.clearLog();
            host.clearCalls();
            EXPECT_EQ(c.ask(), a.expected) << c.method << " " << a.present << " " << a.value;
            EXPECT_EQ(host.logLines().front(), std::string("start call ") + c.method);
            EXPECT_EQ(host.logContains(std::string(c.method) + " not exit"), !a.present);
            ASSERT_EQ(host.hostCalls().size(), 1u);
            // A GetMusicEnabled that answers 2 is recorded as "call GetMusicEnabled ()I -> 2", and
            // a removed one as "missing GetMusicEnabled ()I".
            EXPECT_EQ(host.hostCalls()[0], a.present ? std::string("call ") + c.method + " ()I -> " + std::to_string(a.value)
                                                     : std::string("missing ") + c.method + " ()I");
        }
    }
}

TEST(SDK_Bridge, AdvertisingSlotsAndLinksPassTheirNumber) {
    TestHost host;
    host.setAllMethods();
    ASSERT_EQ(host.start(), TAMSK_OK);
    host.clearCalls();
    host.clearLog();
    // The numbers sent are 1, 2, 3, 5 and 6; slot 4 is opened by sdk_exitGame and checked in the
    // exit test.
    for (int slot : {Tamsk::AD_SLOT_MAINMENU, Tamsk::AD_SLOT_PAUSE, Tamsk::AD_SLOT_LEVEL_END, Tamsk::AD_SLOT_SELECTLV,
                     Tamsk::AD_SLOT_UI})
        SDK_Bridge::sdk_openAD(slot);
    SDK_Bridge::sdk_openUrl(Tamsk::URL_TYPE_MOREGAME);
    EXPECT_EQ(host.hostCalls(), (std::vector<std::string>{"call openAD (I)V 1", "call openAD (I)V 2", "call openAD (I)V 3",
                                                          "call openAD (I)V 5", "call openAD (I)V 6",
                                                          "call openUrl (I)V 0"}));
    EXPECT_EQ(host.logCount("start call openAD"), 5);
    EXPECT_EQ(host.logCount("start call openUrl"), 1);
    EXPECT_EQ(host.logCount("not exit"), 0);

    host.removeMethod("openAD");
    host.removeMethod("openUrl");
    host.clearLog();
    SDK_Bridge::sdk_openAD(2);
    SDK_Bridge::sdk_openUrl(Tamsk::URL_TYPE_MOREGAME);
    EXPECT_EQ(host.logLines(), (std::vector<std::string>{"start call openAD", "openAD not exit", "start call openUrl",
                                                         "openUrl not exit"}));
}

TEST(SDK_Bridge, ExitShowsSlotFourThenAsksTheHostAndTheCallbackEndsTheGame) {
    TestHost host;
    host.setAllMethods();
    ASSERT_EQ(host.start(), TAMSK_OK);
    host.step(2);
    host.clearCalls();
    host.clearLog();
    SDK_Bridge::sdk_exitGame();
    EXPECT_EQ(host.hostCalls(), (std::vector<std::string>{"call openAD (I)V 4", "call exitGame ()V"}));
    // The log says sdk_exitGame while the host's method is exitGame, so the two records name this
    // step differently.
    EXPECT_EQ(host.logLines(), (std::vector<std::string>{"start call openAD", "start call sdk_exitGame"}));
    // The host's dialog answers through its exit callback; the game ends at the next frame.
    EXPECT_EQ(host.step(1), TAMSK_OK);
    TestHost::exitCallback();
    EXPECT_EQ(host.step(1), TAMSK_QUIT);

    TestHost bare; // a host with neither method
    // The bridge's static calls name no host, so the first run is closed before bare starts.
    host.shutdown();
    ASSERT_EQ(bare.start(), TAMSK_OK);
    bare.clearLog();
    SDK_Bridge::sdk_exitGame();
    EXPECT_EQ(bare.logLines(), (std::vector<std::string>{"start call openAD", "openAD not exit", "start call sdk_exitGame",
                                                         "sdk_exitGame not exit"}));
    EXPECT_EQ(bare.step(1), TAMSK_OK); // nothing ends without the host
}

} // namespace
