// Script_test.cpp: input scripts read, written back and read again to the same events; bad lines
// refused with their number; the hash telling states apart.
#include <gtest/gtest.h>

#include "hosts/headless/lib/Script.h"

namespace {

using headless::ScriptEvent;

// The text yields 14 events: the tap gives two, the touch lines for frames 7 to 9 four, and the
// eight lines from key back to size one each; comment and blank lines give none. That is why index
// 3 is the move, 5 the cancel and 13 the size change.
TEST(InputScript, EveryVerbWritesBackToTheSameEvents) {
    const std::string text =
        "# a comment line\n"
        "3 tap 10 20\n"
        "7 down 0 1.5 2.25   # trailing comment\n"
        "8 move 0 3.1 4 1 300.75 200\n"
        "9 up 1 300.75 200\n"
        "9 cancel 0 3.1 4\n"
        "\n"
        "10 key back\n11 key menu\n12 background\n13 foreground\n14 focus 0\n15 focus 1\n16 exit\n17 size 1280 768\n";
    std::vector<ScriptEvent> events;
    ASSERT_TRUE(headless::parseScriptText(text, events));
    ASSERT_EQ(events.size(), 14u);
    EXPECT_EQ(events[5].phase, TAMSK_TOUCH_CANCELLED);
    EXPECT_EQ(events[13].width, 1280);
    EXPECT_EQ(events[13].height, 768);
    // A tap is finger 0 down in its frame and up in the next.
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].phase, TAMSK_TOUCH_BEGAN);
    EXPECT_EQ(events[1].frame, 4);
    EXPECT_EQ(events[1].phase, TAMSK_TOUCH_ENDED);
    EXPECT_EQ(events[3].fingers.size(), 2u);
    EXPECT_EQ(events[3].fingers[1].id, 1);
    EXPECT_FLOAT_EQ(events[3].fingers[1].x, 300.75f);

    std::string written;
    // Each event is written with its own frame, so the tap comes back as a down line for frame 3
    // and an up line for frame 4. The written text therefore differs from the input, and the
    // events are compared instead.
    for (const ScriptEvent& e : events) written += headless::formatEvent(e, e.frame) + "\n";
    std::vector<ScriptEvent> again;
    ASSERT_TRUE(headless::parseScriptText(written, again)) << written;
    ASSERT_EQ(again.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(written);
        // The frame has no check of its own below; it is covered by comparing the formatted lines.
        EXPECT_EQ(headless::formatEvent(again[i], again[i].frame), headless::formatEvent(events[i], events[i].frame));
        EXPECT_EQ(again[i].kind, events[i].kind);
        EXPECT_EQ(again[i].phase, events[i].phase);
        EXPECT_EQ(again[i].key, events[i].key);
        EXPECT_EQ(again[i].focus, events[i].focus);
        // This has to be fatal, because the loop below indexes both finger lists by the same
        // count.
        ASSERT_EQ(again[i].fingers.size(), events[i].fingers.size());
        for (size_t f = 0; f < events[i].fingers.size(); ++f) {
            EXPECT_EQ(again[i].fingers[f].id, events[i].fingers[f].id);
            EXPECT_EQ(again[i].fingers[f].x, events[i].fingers[f].x); // exactly: a replay must not drift
            EXPECT_EQ(again[i].fingers[f].y, events[i].fingers[f].y);
        }
    }
}

TEST(InputScript, PositionsThatAreNotShortDecimalsComeBackExactly) {
    ScriptEvent e;
    // One third has no finite decimal form, and 479.99997f is the last float below 480, so writing
    // it with six significant digits would turn it into 480.
    e.fingers = {{2, 1.0f / 3.0f, 479.99997f}};
    std::vector<ScriptEvent> back;
    ASSERT_TRUE(headless::parseScriptText(headless::formatEvent(e, 5), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].fingers[0].x, e.fingers[0].x);
    EXPECT_EQ(back[0].fingers[0].y, e.fingers[0].y);
}

TEST(InputScript, BadLinesAreRefusedWithTheirNumber) {
    for (const char* bad : {"5 tap 10", "5 down 0 10", "5 down 0 10 20 1", "5 move", "5 key home", "5 jump",
                            "5 focus", "tap 10 20", "-1 exit", "5 up 0 10 20 x", "5 size 800", "5 size 0 480"}) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(headless::parseScriptText(std::string("1 exit\n") + bad + "\n", events, &error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << bad << ": " << error;
    }
}

TEST(InputScript, HashSeesEveryByteAndTheOrder) {
    headless::Fnv64 a, b, c;
    a.add("ab", 2);
    b.add("ba", 2);
    c.add("ab", 2);
    EXPECT_NE(a.value(), b.value());
    EXPECT_EQ(a.value(), c.value());
    headless::Fnv64 empty;
    EXPECT_EQ(headless::hashText(empty.value()), "cbf29ce484222325"); // the standard FNV-1a 64 basis
    // In FNV-1a a zero byte leaves the XOR step without effect, but the multiplication after it
    // still changes the value.
    c.addU64(0);
    EXPECT_NE(a.value(), c.value()); // zeros count too
}

} // namespace
