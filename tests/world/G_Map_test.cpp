// Map file: size, physics code conversion, queries beyond the grid, cell coverage, damaged files.
#include <gtest/gtest.h>

#include "Classes/Data/G_Map.h"
#include "Classes/Tools/G_Rect.h"
#include "plat/Renderer.h"
#include "tests/world/WorldFiles.h"
#include "tools/formats/MapFormat.h"

using Tamsk::G_Map;
using TamskFormats::MapDesc;

namespace {
// Fixture for the map tests. A map is written from a description and then loaded through the G_Map
// constructor by its id.
class MapTest : public tamsk_test::WorldFiles {
protected:
    // A map whose physics layer is all zero except the codes given (row by row).
    void putMap(int id, int cols, int rows, int tile, std::vector<uint8_t> physics = {}) {
        MapDesc m;
        m.columns = cols;
        m.rows = rows;
        m.tileWidth = m.tileHeight = tile;
        m.tileLayer1.assign(static_cast<size_t>(cols * rows), 0xEE); // must be skipped, not read as physics
        m.tileLayer2.assign(static_cast<size_t>(cols * rows), 0x07);
        // May be shorter than the grid; the cells that are not given read back as 0.
        m.physics = std::move(physics);
        put(std::to_string(id) + ".gamemux", TamskFormats::writeMap(m));
    }
};

// Stands in for the real renderer and stores each rectangle's two corners, so the overlay can be
// checked without a screen.
struct RecordingRenderer : plat::Renderer {
    std::vector<std::pair<plat::Vec2, plat::Vec2>> rects;
    void drawRect(plat::Vec2 origin, plat::Vec2 dest) override { rects.emplace_back(origin, dest); }
};
} // namespace

TEST_F(MapTest, SizeAndPhysicsCodes) {
    // 40 * 32 = 1280 wide, 15 * 32 = 480 high and 40 * 15 = 600 cells. The twenty codes fill the
    // start of row 0.
    putMap(3, 40, 15, 32, {1, 2, 3, 7, 10, 12, 5, 20, 17, 0, 4, 6, 8, 9, 11, 13, 14, 15, 16, 255});
    G_Map map(3);
    EXPECT_EQ(map.getMap_W(), 1280);
    EXPECT_EQ(map.getMap_H(), 480);
    EXPECT_EQ(map.getPhyDataLength(), 600u);
    // Codes 1 and 2 stay, 3 becomes 4, 7 becomes 8, 10 becomes 16 and 12 becomes 1. The other
    // codes up to 16 turn into 0, while 17, 20 and 255 are stored as they are.
    const int expected[] = {1, 2, 4, 8, 16, 1, 0, 20, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(map.getPhyData(i), expected[i]) << "cell " << i;
    EXPECT_EQ(map.getPhyData(599), 0);

    struct Query { int col; bool block, danger, dead; };
    // Bits 1 and 2 block, bit 8 is danger and bit 16 is dead. So 17 = 16 + 1 is both blocked and
    // dead, and 20 = 16 + 4 is dead only.
    const Query queries[] = {
        {0, true, false, false}, {1, true, false, false}, {2, false, false, false}, // 4 is stored, never asked
        {3, false, true, false}, {4, false, false, true},  {7, false, false, true},   // raw 20: bits 2 and 4
        {8, true, false, true},                                                       // raw 17
    };
    for (const Query& q : queries) {
        EXPECT_EQ(map.isBlockArea(q.col, 0), q.block) << q.col;
        EXPECT_EQ(map.inDangerArea(q.col, 0), q.danger) << q.col;
        EXPECT_EQ(map.inDeadArea(q.col, 0), q.dead) << q.col;
    }
}

TEST_F(MapTest, EverythingBeyondTheGridBlocks) {
    putMap(1, 4, 3, 16);
    G_Map map(1);
    // Valid cells are columns 0 to 3 and rows 0 to 2. The list steps just past each side and then
    // past two at once.
    const int outside[][2] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-5, 7}};
    for (const auto& c : outside) {
        EXPECT_EQ(map.getTilePhyEnv(c[0], c[1]), 1);
        EXPECT_TRUE(map.isBlockArea(c[0], c[1]));
    }
    EXPECT_FALSE(map.isBlockArea(3, 2));
    // 12 = 4 * 3 is the first index past the grid. Access by index logs an assert and answers 0,
    // unlike the query by column and row, which answers 1 and so blocks.
    EXPECT_EQ(map.getPhyData(12), 0);
    EXPECT_TRUE(log_.contains("Assert failed: phyData != NULL && index >= 0 && (unsigned int)index < phyDataLength"));
    EXPECT_EQ(map.getPhyData(-1), 0);
}

TEST_F(MapTest, AddingCoversOneRowLessThanClearing) {
    putMap(2, 5, 5, 32);
    G_Map map(2);
    // Left, top, right and bottom in map units. With tiles of 32 the edge at 64 falls on column 2
    // and row 2, which adding leaves out: it marks columns 0 and 1 in rows 0 and 1.
    const int box[4] = {0, 0, 64, 64};
    map.map_addPhyData(box, 8);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(map.inDangerArea(c, r), c < 2 && r < 2) << c << "," << r;

    const Tamsk::G_Rect all(0, 0, 160, 160);
    map.map_addPhyData(&all, 8 | 1);
    // Clearing the same box takes columns 0 and 1 but rows 0 to 2, one row more than adding. Only
    // bit 8 is removed, so the blocking bit set along with it must remain.
    map.map_delPhyData(box, 8);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(map.inDangerArea(c, r), !(c < 2 && r < 3)) << c << "," << r;
            EXPECT_TRUE(map.isBlockArea(c, r)); // other bits stay
        }

    // Narrower than a tile inside one column: nothing; partly off the grid: only cells inside.
    G_Map fresh(2);
    // From 5 to 20 both edges lie in column 0, so no column is covered although the box is five
    // rows high.
    const int narrow[4] = {5, 0, 20, 160};
    fresh.map_addPhyData(narrow, 16);
    // The box starts above and left of the grid and ends far to the right. Its bottom at 32 leaves
    // row 0 as the only row inside, and the columns are limited to 0 to 4.
    const int offGrid[4] = {-64, -64, 1000, 32};
    fresh.map_addPhyData(offGrid, 16);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(fresh.inDeadArea(c, r), r == 0) << c << "," << r;
    fresh.map_delPhyData(offGrid, 16);
    // The cast picks the overload that takes an array, since a bare null would fit the rectangle
    // overload too. A null box is ignored.
    fresh.map_delPhyData(static_cast<const int*>(nullptr), 16);
    for (int c = 0; c < 5; ++c) EXPECT_FALSE(fresh.inDeadArea(c, 0));
}

TEST_F(MapTest, OverlayOutlinesEveryMarkedCell) {
    // Three of the six cells hold a code other than 0 after conversion, so three outlines are
    // expected, in row order.
    putMap(4, 3, 2, 10, {1, 0, 7, 0, 20, 0});
    G_Map map(4);
    RecordingRenderer rec;
    plat::Renderer::setCurrent(&rec);
    // The overlay belongs to the physics layer, so asking for a tile layer must draw no rectangle.
    map.draw(G_Map::MAP_DRAW_LAYER_TILE1);
    EXPECT_TRUE(rec.rects.empty());
    map.draw(5, 0, G_Map::MAP_DRAW_LAYER_PHY);
    // The current renderer is a shared pointer to a local object here, so it is reset before the
    // checks, which may leave the test early.
    plat::Renderer::setCurrent(nullptr);
    ASSERT_EQ(rec.rects.size(), 3u);
    // Cell (2, 0) less the camera's left of 5, drawn y-up on the 480-high screen.
    EXPECT_FLOAT_EQ(rec.rects[1].first.x, 15.f);
    // The cell covers 0 to 10 from the top of the map, which turns into 480 - 10 = 470 up to 480
    // when y points up.
    EXPECT_FLOAT_EQ(rec.rects[1].first.y, 470.f);
    EXPECT_FLOAT_EQ(rec.rects[1].second.x, 25.f);
    EXPECT_FLOAT_EQ(rec.rects[1].second.y, 480.f);
}

TEST_F(MapTest, DamagedMapsLoadWithoutAGridAndBlockEverywhere) {
    struct Case { const char* name; std::vector<uint8_t> bytes; short width, height; };
    MapDesc ok;
    ok.columns = 10;
    ok.rows = 10;
    const std::vector<uint8_t> full = TamskFormats::writeMap(ok);
    MapDesc negative;
    negative.columns = -3;
    negative.rows = 4;
    MapDesc zeroTile;
    zeroTile.columns = 2;
    zeroTile.rows = 2;
    zeroTile.tileWidth = 0;
    // A readable header still gives the size, 10 * 32 = 320, even when the grid is cut short.
    // Negative columns, a zero tile width or a cut header give 0 by 0. In no case is a partial
    // grid kept.
    const Case cases[] = {
        {"empty", {}, 0, 0},
        {"header only", cut(full, 8), 320, 320},
        {"last physics row missing", cut(full, full.size() - 10), 320, 320},
        {"negative columns", TamskFormats::writeMap(negative), 0, 0},
        {"zero tile width", TamskFormats::writeMap(zeroTile), 0, 0},
        {"two bytes", {0x00, 0x05}, 0, 0},
    };
    for (const Case& c : cases) {
        put("9.gamemux", c.bytes);
        log_.clear();
        G_Map map(9);
        EXPECT_EQ(map.getMap_W(), c.width) << c.name;
        EXPECT_EQ(map.getMap_H(), c.height) << c.name;
        EXPECT_FALSE(map.hasPhyData()) << c.name;
        // Without a grid the query has nothing to look up and answers as it does beyond the edge:
        // blocked.
        EXPECT_TRUE(map.isBlockArea(0, 0)) << c.name;
        const int box[4] = {0, 0, 64, 64};
        // Adding, clearing and drawing must all notice that there is no grid and do nothing.
        map.map_addPhyData(box, 8);
        map.map_delPhyData(box, 8);
        map.map_showPhyRect();
        EXPECT_TRUE(log_.contains("G_Map: map GameRes/9.gamemux")) << c.name;
    }
    G_Map missing(77);
    EXPECT_EQ(missing.getMap_W(), 0);
    EXPECT_TRUE(missing.isBlockArea(0, 0));
    EXPECT_TRUE(log_.contains("map GameRes/77.gamemux is missing"));
}
