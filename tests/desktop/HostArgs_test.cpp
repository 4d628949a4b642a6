// HostArgs_test.cpp: command-line numbers are read strictly, so a typo is an error, not a 0.
#include <gtest/gtest.h>

#include "hosts/common/HostArgs.h"

namespace {

// Range here is -10 to 1000, so 1001 is refused for being one past the top, and the twenty-digit
// number for not fitting a long at all.
TEST(HostArgs, NumbersAreWholeAndInRange) {
    struct Case {
        const char* text;
        bool ok;
        long value;
    };
    const Case cases[] = {{"0", true, 0},   {"600", true, 600}, {"-3", true, -3},
                          {"", false, 0},   {"12x", false, 0},  {" 5", false, 0},
                          {"5 ", false, 0}, {"+5", false, 0},   {"1e3", false, 0},
                          {"-", false, 0},  {"1001", false, 0}, {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        // 77 is not an expected value in the table, so finding it afterwards shows that a refused
        // text left the output alone.
        long v = 77;
        EXPECT_EQ(hostcommon::parseLong(c.text, -10, 1000, v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, 77) << "a refused value was written: " << c.text;
    }
}

TEST(HostArgs, SizesAreWidthByHeight) {
    int w = 0, h = 0;
    EXPECT_TRUE(hostcommon::parseSize("1280x720", 16, 16384, w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // 8x8 is well formed but under the minimum of 16, and 1280X720 fails because the separator
    // must be a small x.
    for (const char* bad : {"1280", "1280x", "x720", "1280X720", "8x8", "1280x720x3", "-800x480"})
        EXPECT_FALSE(hostcommon::parseSize(bad, 16, 16384, w, h)) << bad;
}

} // namespace
