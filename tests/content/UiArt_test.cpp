// The built pictures and UI layout: every picture the game names decodes, every form's blocks
// lie on the screen, and every UI animation frame a block shows is drawn on the screen from a
// module inside its sheet picture, at the offsets the game takes from show.xy.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

#include "plat/TextureCache.h"
#include "tests/content/ContentTool.h"

namespace tamsk_test {
namespace {

class UiArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        RunResult r = runContent(sourceDir(), res());
        ASSERT_EQ(r.status, 0) << r.output;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string res() { return dir_->file("res"); }
    static Json inspect(const std::string& rel) {
        Json j;
        RunResult r = runInspect({res() + "/" + rel}, j);
        EXPECT_EQ(r.status, 0) << rel << ": " << r.output;
        return j;
    }
    static std::vector<unsigned char> bytes(const std::string& rel) {
        std::ifstream in(res() + "/" + rel, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Decodes a picture by its content as the game does; {0, 0} when it does not decode.
    static std::pair<int, int> pictureSize(const std::string& rel, bool* png = nullptr) {
        std::vector<unsigned char> b = bytes(rel);
        if (png) *png = b.size() > 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
        plat::Texture2D* t = plat::TextureCache::decode(b.data(), b.size(), rel);
        if (!t) return {0, 0};
        std::pair<int, int> size(t->getPixelsWide(), t->getPixelsHigh());
        t->release();
        return size;
    }
    static TempDir* dir_;
};
TempDir* UiArt::dir_ = nullptr;

std::vector<std::string> numbered(const std::string& stem, int from, int to, const std::string& ext) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(stem + std::to_string(i) + ext);
    return out;
}

// Every picture the screens, popups and the HUD load by name (under uiRes/).
std::vector<std::string> gamePictures() {
    std::vector<std::string> names = {
        "logo.gifppic", "cover.gifjpic", "common_bg.gifjpic", "loading_slot.gifppic", "loading_bar.gifppic",
        "loading_enter.gifppic", "loading_tips.gifppic", "level_info.gifppic", "level_star.gifppic",
        "level_wait_open.gifppic", "weapon_bg.gifppic", "weapon.gifppic", "bar_dur.gifppic", "turn_table.gifppic",
        "turn_point.gifppic", "weapon_sel.gifppic", "equipped.gifppic", "login_received.gifppic", "login_bg.gifppic",
        "login_closing.gifppic", "login_get1.gifppic", "over_bg.gifppic", "over_b1.gifppic", "over_b2.gifppic",
        "about_str.gifppic", "b_cancel.gifppic", "dlg_head1.gifppic", "dlg_head2.gifppic", "dlg_deco1.gifppic",
        "dlg_deco2.gifppic", "dlg_skip.gifppic", "def_shield.gifppic", "daily_bg.gifppic", "daily_get_1.gifppic",
        "daily_get_2.gifppic", "daily_get_3.gifppic", "daily_close.gifppic", "achi_bg.gifppic", "achi_close.gifppic",
        "bar_hp.gifppic", "bar_mp.gifppic", "swap.gifppic", "finger.gifppic", "snipe_bg.gifppic", "effect_hurt.gifppic"};
    for (auto list : {numbered("cg_", 0, 8, ".gifppic"), numbered("cover_name", 0, 2, ".gifppic"),
                      numbered("cover_b_", 0, 8, ".gifppic"), numbered("num", 1, 7, ".gifppic"),
                      numbered("help_", 1, 3, ".gifjpic"), numbered("bigmap_bg", 1, 3, ".gifjpic"),
                      numbered("level_circle_", 0, 2, ".gifppic"), numbered("level_icon_", 0, 2, ".gifppic"),
                      numbered("snipe_", 0, 4, ".gifppic"), numbered("shoot_effect", 0, 3, ".gifppic"),
                      numbered("tips_", 0, 2, ".gifppic")})
        names.insert(names.end(), list.begin(), list.end());
    return names;
}

TEST_F(UiArt, EveryPictureTheGameNamesDecodesInItsFormat) {
    for (const std::string& name : gamePictures()) {
        bool png = false;
        std::pair<int, int> size = pictureSize("uiRes/" + name, &png);
        EXPECT_GT(size.first, 0) << name << " is missing or does not decode";
        // ".gifppic" pictures need their alpha channel, so they must be PNG.
        if (name.find(".gifppic") != std::string::npos) {
            EXPECT_TRUE(png) << name;
        } else {
            EXPECT_FALSE(png) << name;
        }
    }
}

TEST_F(UiArt, PicturesHaveTheShapesTheirReadersCutThemInto) {
    struct Case {
        const char* name;
        int columns;  // the reader divides the width by this
        int rows;     // and the height by this
        int minCell;  // smallest sensible cell edge
    };
    const Case cases[] = {
        {"weapon.gifppic", 2, 5, 40},      {"loading_tips.gifppic", 1, 6, 16}, {"level_circle_0.gifppic", 3, 1, 20},
        {"level_circle_1.gifppic", 3, 1, 20}, {"level_circle_2.gifppic", 3, 1, 20}, {"level_info.gifppic", 1, 16, 16},
        {"num1.gifppic", 10, 1, 8},        {"num2.gifppic", 10, 1, 8},          {"num3.gifppic", 10, 1, 8},
        {"num4.gifppic", 11, 1, 8},        {"num5.gifppic", 14, 1, 8},          {"num6.gifppic", 10, 1, 8},
        {"num7.gifppic", 11, 1, 8},        {"shoot_effect0.gifppic", 4, 1, 16}, {"shoot_effect1.gifppic", 6, 1, 16},
        {"shoot_effect2.gifppic", 4, 1, 16}, {"shoot_effect3.gifppic", 6, 1, 16},
    };
    for (const Case& c : cases) {
        std::pair<int, int> size = pictureSize(std::string("uiRes/") + c.name);
        EXPECT_EQ(size.first % c.columns, 0) << c.name << " width " << size.first;
        EXPECT_EQ(size.second % c.rows, 0) << c.name << " height " << size.second;
        EXPECT_GE(size.first / c.columns, c.minCell) << c.name;
        EXPECT_GE(size.second / c.rows, c.minCell) << c.name;
    }
    // Full-screen pictures cover the design screen.
    for (const char* name : {"cover.gifjpic", "common_bg.gifjpic", "help_1.gifjpic", "bigmap_bg1.gifjpic"})
        EXPECT_EQ(pictureSize(std::string("uiRes/") + name), std::make_pair(800, 480)) << name;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

TEST_F(UiArt, EveryBlockAndEveryFrameItShowsLiesOnTheScreen) {
    Json layout = inspect("GameRes/5.gameres");
    Json anims = inspect("GameRes/show.gameshowi");
    Json xy = inspect("GameRes/show.xy");
    ASSERT_GE(layout["forms"].size(), 13u);
    const int sheetCount = anims["sheetCount"].get<int>();
    // Sheets and the size of their pictures.
    std::vector<Json> sheets;
    std::vector<std::pair<int, int>> sheetPictures;
    for (int s = 0; s < sheetCount; ++s) {
        sheets.push_back(inspect("GameRes/" + std::to_string(s) + ".umd"));
        sheetPictures.push_back(pictureSize("GameRes/" + sheets.back()["picture"].get<std::string>() + ".gifppic"));
        EXPECT_GT(sheetPictures.back().first, 0) << "picture of sheet " << s;
    }
    const Json& positions = xy["positions"];
    const Json& animList = anims["animations"];
    for (size_t f = 0; f < layout["forms"].size(); ++f) {
        const Json& blocks = layout["forms"][f]["blocks"];
        ASSERT_GE(blocks.size(), 1u);
        const int ox = blocks[0]["left"].get<int>(), oy = blocks[0]["top"].get<int>();
        for (size_t b = 1; b < blocks.size(); ++b) {
            const Json& bl = blocks[b];
            // The block on the 800 x 480 screen (the game centres the 240 x 320 layout canvas).
            Rect r{bl["left"].get<int>() - ox + 280, bl["top"].get<int>() - oy + 80, bl["width"].get<int>(),
                   bl["height"].get<int>()};
            const std::string where = "form " + std::to_string(f) + " block " + std::to_string(b);
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 800 && r.y + r.h <= 480)
                << where << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            const int anim = bl["anim"].get<int>(), action = bl["action"].get<int>();
            if (anim < 0) continue;
            ASSERT_LT(anim, static_cast<int>(animList.size())) << where;
            const Json& a = animList[static_cast<size_t>(anim)];
            ASSERT_GE(action, 0) << where << " names an animation without an action";
            ASSERT_LT(action, static_cast<int>(a["actions"].size())) << where;
            const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
            for (const Json& entry : a["actions"][static_cast<size_t>(action)]["sequence"]) {
                const Json& frame = a["frames"][entry["frame"].get<size_t>()];
                for (int p = frame["first"].get<int>(); p < frame["first"].get<int>() + frame["count"].get<int>(); ++p) {
                    ASSERT_LT(static_cast<size_t>(p), positions.size()) << where << ": show.xy is too short";
                    const Json& ref = a["moduleRefs"][a["placements"][static_cast<size_t>(p)]["ref"].get<size_t>()];
                    const int sheet = ref["sheet"].get<int>(), module = ref["module"].get<int>();
                    ASSERT_LT(sheet, sheetCount) << where;
                    const Json& m = sheets[static_cast<size_t>(sheet)]["modules"][static_cast<size_t>(module)];
                    const int mx = m["x"].get<int>(), my = m["y"].get<int>();
                    const int mw = m["width"].get<int>(), mh = m["height"].get<int>();
                    EXPECT_LE(mx + mw, sheetPictures[static_cast<size_t>(sheet)].first) << where;
                    EXPECT_LE(my + mh, sheetPictures[static_cast<size_t>(sheet)].second) << where;
                    // Drawn where the game puts it: the anchor plus the show.xy offset.
                    const int dx = positions[static_cast<size_t>(p)][0].get<int>();
                    const int dy = positions[static_cast<size_t>(p)][1].get<int>();
                    EXPECT_TRUE(cx + dx >= 0 && cy + dy >= 0 && cx + dx + mw <= 800 && cy + dy + mh <= 480)
                        << where << " draws a " << mw << "x" << mh << " module at " << cx + dx << "," << cy + dy;
                    // Pictures are centred on their block (widgets are authored that way).
                    EXPECT_LE(std::abs(cx + dx + mw / 2 - cx), 12) << where;
                }
            }
        }
    }
}

// Blocks the screens draw or hit-test must carry what those screens need.
TEST_F(UiArt, ScreensFindTheBlocksTheyUse) {
    Json layout = inspect("GameRes/5.gameres");
    Json anims = inspect("GameRes/show.gameshowi");
    struct Need {
        int form;
        std::vector<int> animated;  // blocks drawn: they need an animation
        int minEntries;             // entries the held ones need in their action (0: any)
        std::vector<int> held;
    };
    const Need needs[] = {
        {0, {2, 3}, 0, {}},
        {1, {2, 3, 4, 5, 10, 11, 13, 20, 21}, 2, {14, 16, 17}},
        {1, {}, 11, {12}},
        {2, {}, 2, {6}},
        {3, {2, 3, 4, 5}, 2, {8}},
        {3, {}, 4, {7}},
        {4, {3, 4, 11, 12, 31}, 2, {10}},
        {4, {}, 3, {5}},
        {5, {2, 3, 6, 7, 8, 9, 18, 19, 27, 28, 29}, 2, {10, 11, 12, 13, 16, 17}},
        {5, {}, 4, {5}},
        {6, {2, 4, 10, 11}, 11, {6, 7, 8, 9}},
        {6, {}, 6, {14}},
        {6, {}, 2, {13}},
        {7, {2, 3, 8, 9, 10, 11}, 4, {4, 5, 6, 7}},
        {7, {}, 6, {16, 17, 18, 19}},
        {8, {2, 3, 6}, 10, {5}},
        {8, {}, 2, {7}},
        {9, {1, 5, 6, 7}, 2, {8, 9}},
        {11, {1}, 2, {5, 6}},
        {12, {1, 3, 4, 5}, 4, {2}},
        {12, {}, 2, {8}},
    };
    for (const Need& n : needs) {
        const Json& blocks = layout["forms"][static_cast<size_t>(n.form)]["blocks"];
        auto animOf = [&](int b) -> const Json* {
            if (static_cast<size_t>(b) >= blocks.size()) return nullptr;
            int anim = blocks[static_cast<size_t>(b)]["anim"].get<int>();
            return anim < 0 ? nullptr : &anims["animations"][static_cast<size_t>(anim)];
        };
        for (int b : n.animated) EXPECT_TRUE(animOf(b)) << "form " << n.form << " block " << b;
        for (int b : n.held) {
            const Json* a = animOf(b);
            ASSERT_TRUE(a) << "form " << n.form << " block " << b;
            int action = blocks[static_cast<size_t>(b)]["action"].get<int>();
            EXPECT_GE(static_cast<int>((*a)["actions"][static_cast<size_t>(action)]["sequence"].size()), n.minEntries)
                << "form " << n.form << " block " << b;
        }
    }
    // The level select places one icon slot per icon, levels and the two coming-soon icons.
    EXPECT_GE(layout["forms"][4]["blocks"].size(), 32u);
    // The armory hub reads blocks up to 29.
    EXPECT_GE(layout["forms"][5]["blocks"].size(), 30u);
}

// The result windows print their numbers on blocks 2 to 4 beside labels painted into the panel:
// each label must stand on the row of its number, not a row lower.
TEST_F(UiArt, ResultPanelLabelsStandOnTheRowsOfTheirNumbers) {
    Json layout = inspect("GameRes/5.gameres");
    Json anims = inspect("GameRes/show.gameshowi");
    Json xy = inspect("GameRes/show.xy");
    for (int form : {9, 11}) {
        SCOPED_TRACE("form " + std::to_string(form));
        const Json& blocks = layout["forms"][static_cast<size_t>(form)]["blocks"];
        const int ox = blocks[0]["left"].get<int>() - 280, oy = blocks[0]["top"].get<int>() - 80;
        auto rect = [&](int b) {
            const Json& bl = blocks[static_cast<size_t>(b)];
            return Rect{bl["left"].get<int>() - ox, bl["top"].get<int>() - oy, bl["width"].get<int>(),
                        bl["height"].get<int>()};
        };
        // The panel's picture: the first placement of block 1's first frame.
        const Rect panel = rect(1);
        const Json& a = anims["animations"][blocks[1]["anim"].get<size_t>()];
        const Json& frame = a["frames"][a["actions"][0]["sequence"][0]["frame"].get<size_t>()];
        const int p = frame["first"].get<int>();
        const Json& ref = a["moduleRefs"][a["placements"][static_cast<size_t>(p)]["ref"].get<size_t>()];
        const Json sheet = inspect("GameRes/" + std::to_string(ref["sheet"].get<int>()) + ".umd");
        const Json& m = sheet["modules"][ref["module"].get<size_t>()];
        const std::string picture = "GameRes/" + sheet["picture"].get<std::string>() + ".gifppic";
        std::vector<unsigned char> b = bytes(picture);
        plat::Texture2D* t = plat::TextureCache::decode(b.data(), b.size(), picture);
        ASSERT_TRUE(t);
        const int left = panel.x + panel.w / 2 + xy["positions"][static_cast<size_t>(p)][0].get<int>();
        const int top = panel.y + panel.h / 2 + xy["positions"][static_cast<size_t>(p)][1].get<int>();
        // Light label pixels on a screen row, left of the numbers.
        const int mx = m["x"].get<int>(), my = m["y"].get<int>(), mw = m["width"].get<int>(), mh = m["height"].get<int>();
        auto labelPixels = [&](int y, int toX) {
            int n = 0;
            for (int x = panel.x + 10; x < toX; ++x) {
                const int px = mx + x - left, py = my + y - top;
                if (px < mx || py < my || px >= mx + mw || py >= my + mh) continue;
                const uint8_t* c = &t->pixels()[static_cast<size_t>((py * t->getPixelsWide() + px) * 4)];
                if (c[3] > 200 && c[0] > 200 && c[1] > 200 && c[2] > 180) ++n;
            }
            return n;
        };
        // The label's middle: the mean row of its light pixels within half a row spacing.
        for (int nb = 2; nb <= 4; ++nb) {
            const Rect r = rect(nb);
            const int mid = r.y + r.h / 2;
            long rows = 0, count = 0;
            for (int y = mid - 17; y <= mid + 17; ++y) {
                const int n = labelPixels(y, r.x);
                rows += long(n) * y;
                count += n;
            }
            if (count <= 20) {
                ADD_FAILURE() << "no label beside block " << nb << " (row " << mid << ")";
                continue;
            }
            EXPECT_NEAR(double(rows) / double(count), mid, 5) << "the label of block " << nb;
        }
        t->release();
    }
}

// The level map's panel paints its labels (target, reward) at linesLeft of its picture; every level's
// description, drawn from block 6's left edge, must end before them or the two overprint.
TEST_F(UiArt, LevelDescriptionsEndBeforeThePanelLabels) {
    // The value labels are drawn in every row of the description picture, right of the text:
    // a description that ran under them would cross the clear gap left before them.
    int labelsLeft = -1;
    const Json pictures = readJson(sourceDir() + "/pictures/levels.json");
    for (const Json& p : pictures["pictures"])
        if (p["file"].get<std::string>() == "uiRes/level_info.gifppic")
            labelsLeft = static_cast<int>(p["params"]["labels"][0]["x"].get<double>());
    ASSERT_GT(labelsLeft, 8) << "no labels in the level description picture";
    std::vector<unsigned char> b = bytes("uiRes/level_info.gifppic");
    plat::Texture2D* t = plat::TextureCache::decode(b.data(), b.size(), "level_info");
    ASSERT_TRUE(t);
    const int levels = static_cast<int>(readJson(sourceDir() + "/tables/levels.json")["levels"].size());
    const int w = t->getPixelsWide(), rowH = t->getPixelsHigh() / levels;
    for (int row = 0; row < levels; ++row) {
        int right = -1, inGap = 0, labelInk = 0;
        for (int y = row * rowH; y < (row + 1) * rowH; ++y)
            for (int x = 0; x < w; ++x) {
                if (t->pixels()[static_cast<size_t>((y * w + x) * 4 + 3)] <= 40) continue;
                if (x < labelsLeft - 8) right = std::max(right, x);
                else if (x < labelsLeft - 1) ++inGap;
                else ++labelInk;
            }
        EXPECT_GT(right, 0) << "level " << row + 1 << " has no description";
        EXPECT_GT(labelInk, 0) << "level " << row + 1 << " has no value labels";
        EXPECT_EQ(inGap, 0) << "the description of level " << row + 1 << " runs under the labels";
    }
    t->release();
}

} // namespace
} // namespace tamsk_test
