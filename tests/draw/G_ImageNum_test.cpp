// Digit fonts: cell lookup, number layout by anchor, gaps for missing characters, the shared table.
#include <gtest/gtest.h>

#include <cstring>

#include "Classes/Tools/G_ImageNum.h"
#include "tests/draw/DrawFixture.h"
#include "tests/support/LogCapture.h"

using Tamsk::G_ImageNum;
using tamsk_test::Picture;

namespace {

// Cell k of every font is a 10 x 12 block coloured by k, so a pixel tells which cell was drawn.
uint32_t cellColour(int k) { return uint32_t(20 + k * 15) << 24 | uint32_t(255 - k * 15) << 16 | 100u << 8 | 255u; }

class ImageNum : public tamsk_test::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        const char* names[7] = {"num1", "num2", "num3", "num4", "num5", "num6", "num7"};
        const int cells[7] = {10, 10, 10, 11, 14, 10, 11};
        for (int f = 0; f < 7; ++f) {
            Picture pic(cells[f] * 10, 12, 0);
            for (int k = 0; k < cells[f]; ++k) pic.fillRect(k * 10, 0, k * 10 + 10, 12, cellColour(k));
            res_.putPng(std::string("uiRes/") + names[f] + ".gifppic", pic);
        }
        G_ImageNum::initImageNum();
    }
    // The cell drawn around (x, y), or -1 for background.
    int cellAt(int x, int y) {
        plat::Color4B p = frame().pixel(x, y);
        if (p.b != 100) return -1;
        return (p.r - 20) / 15;
    }
    // Cells across a row of text: samples the middle of each 10-unit slot from x.
    std::vector<int> cellsFrom(int x, int y, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(cellAt(x + 10 * i + 5, y));
        return out;
    }
};

} // namespace

TEST_F(ImageNum, CellsAndLookup) {
    G_ImageNum* f4 = G_ImageNum::getFont(4);
    ASSERT_NE(f4, nullptr);
    EXPECT_EQ(f4->getCharW(), 10);
    EXPECT_EQ(f4->getCharH(), 12);
    EXPECT_EQ(f4->getCharAt('+'), 10);
    EXPECT_EQ(f4->getCharAt('/'), 13);
    EXPECT_EQ(f4->getCharAt('x'), -1);
    EXPECT_EQ(G_ImageNum::getFont(5)->getCharAt('0'), 9);
    EXPECT_EQ(G_ImageNum::getFont(7), nullptr);
}

TEST_F(ImageNum, CentredNumberSpansItsCellsAndReturnsTheWidth) {
    EXPECT_EQ(G_ImageNum::drawImageNum(0, 123, 100, 50, 18, 1.0f), 30);
    tamsk_test::PixelBounds b = drawn();
    EXPECT_EQ(b.l, 85); EXPECT_EQ(b.r, 115);
    EXPECT_EQ(b.t, 44); EXPECT_EQ(b.b, 56); // 12 high, centred on 50
    EXPECT_EQ(cellsFrom(85, 50, 3), (std::vector<int>{1, 2, 3}));
}

TEST_F(ImageNum, AnchorsMoveTheTextAroundThePosition) {
    struct Case { int anchor; int l, t; };
    const Case cases[] = {
        {9, 200, 100}, {17, 200, 94}, {18, 185, 94}, {20, 170, 94},
        {33, 200, 88}, {36, 170, 88}, {0, 200, 94}, // no vertical bit: centred on y
    };
    for (const Case& c : cases) {
        frame().clear();
        G_ImageNum::drawImageNum(1, "456", 200, 100, c.anchor, 1.0f);
        tamsk_test::PixelBounds b = drawn();
        EXPECT_EQ(b.l, c.l) << c.anchor;
        EXPECT_EQ(b.t, c.t) << c.anchor;
        EXPECT_EQ(b.r - b.l, 30) << c.anchor;
    }
}

TEST_F(ImageNum, MissingCharactersLeaveAGap) {
    EXPECT_EQ(G_ImageNum::drawImageNum(0, "1x3", 0, 20, 9, 1.0f), 30);
    EXPECT_EQ(cellsFrom(0, 26, 3), (std::vector<int>{1, -1, 3}));
    frame().clear();
    G_ImageNum::drawImageNum(4, "+5", 0, 20, 9, 1.0f);
    EXPECT_EQ(cellsFrom(0, 26, 2), (std::vector<int>{10, 5}));
    frame().clear();
    G_ImageNum::drawImageNum(5, "10", 0, 20, 9, 1.0f); // zero is the last cell of this font
    EXPECT_EQ(cellsFrom(0, 26, 2), (std::vector<int>{0, 9}));
}

TEST_F(ImageNum, ScaleWidensCellsAndFontOutsideTheTableDrawsNothing) {
    EXPECT_EQ(G_ImageNum::drawImageNum(2, 77, 0, 100, 9, 2.0f), 40);
    tamsk_test::PixelBounds b = drawn();
    EXPECT_EQ(b.r - b.l, 40);
    EXPECT_EQ(b.b - b.t, 24);
    frame().clear();
    EXPECT_EQ(G_ImageNum::drawImageNum(7, 5, 0, 0, 9, 1.0f), 0);
    EXPECT_EQ(G_ImageNum::drawImageNum(-1, "5", 0, 0, 9, 1.0f), 0);
    EXPECT_EQ(drawn().count, 0);
}

TEST_F(ImageNum, TwoDecimals) {
    struct Case { float value; const char* text; };
    // The fonts have no '.', so the point shows as a gap one cell wide, as the game's pictures do.
    const Case cases[] = {{12.34f, "12.34"}, {5.07f, "5.07"}, {3.0f, "3.00"}, {-5.07f, "-5.07"}, {-0.5f, "-0.50"}};
    for (const Case& c : cases) {
        frame().clear();
        const int n = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(G_ImageNum::drawImageNum(6, c.value, 0, 50, 9, 1.0f), n * 10) << c.text;
        std::vector<int> expect;
        for (int i = 0; i < n; ++i) expect.push_back(G_ImageNum::getFont(6)->getCharAt(c.text[i]));
        EXPECT_EQ(cellsFrom(0, 56, n), expect) << c.text;
    }
}

TEST_F(ImageNum, SharedFontsComeAndGoOnce) {
    G_ImageNum* first = G_ImageNum::getFont(0);
    G_ImageNum::initImageNum(); // a second call keeps the fonts it has
    EXPECT_EQ(G_ImageNum::getFont(0), first);
    G_ImageNum::releaseImageNum();
    EXPECT_EQ(G_ImageNum::getFont(0), nullptr);
    EXPECT_EQ(G_ImageNum::drawImageNum(0, 1, 0, 0, 9, 1.0f), 0);
    G_ImageNum::releaseImageNum();
}
