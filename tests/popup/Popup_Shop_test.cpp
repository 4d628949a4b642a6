// Popup_Shop_test.cpp: the weapon and armour shops: buying with enough and too little money,
// equipping what is owned, the list rows, scrolling and flinging, the panes' transitions and
// layouts that are damaged or missing.
#include "Classes/Popup/Popup_Armour.h"
#include "Classes/Popup/Popup_Weapon.h"

#include <fstream>

#include "tests/popup/ShopWorld.h"
#include "tests/support/SavedFile.h"

using namespace Tamsk;
using namespace tamsk_test;

namespace {

// The buy button acts on the selected weapon, so purchases here take two taps. With ten weapons
// the rows read from the top 9, 8, 7, 0, 1 and so on, which is why row numbers and weapon numbers
// differ throughout these tests.
class WeaponShopTest : public ShopWorld {
protected:
    // Centre y of list row r while the list is at offset 0.
    static int rowY(int r) { return LIST_T + ROW_H / 2 + ROW_H * r; }
    // Taps row r and then the buy/equip button.
    void selectAndBuy(Popup_Weapon& p, int row) {
        // The row centre is right for offset 0 and 16-pixel rows: row 4 is at 100 + 8 + 64 = 172.
        // A list that has been scrolled puts another row under the same point.
        tap(p, LIST_L + 50, rowY(row));
        tap(p, BUY_X, BUY_Y);
    }
};

// Adds nothing to the world; it gives the armour tests a suite of their own. Armour has no list,
// so a single tap on its button is enough.
class ArmourShopTest : public ShopWorld {};

} // namespace

TEST_F(WeaponShopTest, BuyingNeedsThePriceAndSavesButDoesNotEquip) {
    buildShopWorld();
    Popup_Weapon p;
    // Row 4 shows weapon 1, priced 2000.
    const struct { int money, left; bool owned; } cases[] = {{2000, 0, true}, {1999, 1999, false}, {5000, 3000, true}};
    // The three sums are the exact price, one coin less and more than enough, so a comparison that
    // is off by one fails in one of the first two cases.
    for (const auto& c : cases) {
        // Each case needs a hero without weapon 1. reload() replaces the shared hero and the
        // fixture's pointer to it, so the money has to be set afterwards.
        reload();
        hero->money = c.money;
        show(p);
        selectAndBuy(p, 4);
        // The selection stays on weapon 1 even when the purchase is refused.
        EXPECT_EQ(p.getSelected(), 1);
        EXPECT_EQ(hero->money, c.left) << c.money;
        EXPECT_EQ(hero->weaponOwned[1], c.owned) << c.money;
        EXPECT_EQ(hero->curWeapon, 0) << "buying does not equip";
        if (c.owned) {
            // A bought weapon has its full durability, 100 + 1 for weapon 1 in this world's table.
            EXPECT_EQ(hero->weaponDurability[1], 101);
            // The purchase was written at once: the next start of the game has it.
            reload();
            EXPECT_TRUE(hero->weaponOwned[1]);
            EXPECT_EQ(hero->money, c.left);
        }
        // Without this the next reload() would read the record with weapon 1 already owned; the
        // button would then equip it, and the case with 1999 coins would fail.
        std::remove(G_HeroData::recordPath().c_str());
    }
}

// The button's entries are 0 for buy, 1 for equip and 5 for equipped. Pressing adds 3 to the first
// two and leaves the equipped one as it is. The money would cover weapon 9 at 10000, so an
// accidental purchase would show in the balance.
TEST_F(WeaponShopTest, ButtonOfAnOwnedWeaponEquipsItAndChangesNothingOnceEquipped) {
    buildShopWorld();
    Popup_Weapon p;
    hero->weaponOwned[7] = true;
    hero->money = 50000;
    show(p);
    // Row 0 is weapon 9 (not owned), row 2 weapon 7 (owned), row 3 weapon 0 (owned, equipped).
    const struct { int row, weapon, entry, pressedEntry; } rows[] = {{0, 9, 0, 3}, {2, 7, 1, 4}, {3, 0, 5, 5}};
    for (const auto& r : rows) {
        tap(p, LIST_L + 50, rowY(r.row));
        EXPECT_EQ(p.getSelected(), r.weapon);
        EXPECT_EQ(p.getBuyButtonEntry(), r.entry) << r.weapon;
        // The press is checked between began and ended, which tap() can't do. The finger then
        // slides to an empty place before lifting, so that looking at the pressed picture neither
        // buys weapon 9 nor equips weapon 7.
        p.doTouchBegan(finger(BUY_X, BUY_Y));
        EXPECT_EQ(p.getBuyButtonEntry(), r.pressedEntry) << r.weapon;
        p.doTouchMoved(finger(300, 30));
        p.doTouchEnded(finger(300, 30));
    }
    // The equipped weapon's button changes nothing.
    tap(p, BUY_X, BUY_Y);
    EXPECT_EQ(hero->curWeapon, 0);
    EXPECT_EQ(hero->money, 50000);
    // The owned one's equips it, and costs nothing.
    tap(p, LIST_L + 50, rowY(2));
    tap(p, BUY_X, BUY_Y);
    EXPECT_EQ(hero->curWeapon, 7);
    EXPECT_EQ(savedNow().curWeapon, 7) << "equipping was not saved";
    EXPECT_EQ(p.getBuyButtonEntry(), 5);
    EXPECT_EQ(hero->money, 50000);
    EXPECT_FALSE(hero->weaponOwned[9]);
    // Out-of-table numbers are ignored.
    p.doBuyWeapon(-1);
    // The table holds weapons 0 to 9, so -1 and 10 are the nearest numbers outside either end.
    p.doBuyWeapon(10);
    EXPECT_EQ(hero->curWeapon, 7);
}

TEST_F(WeaponShopTest, ListRowsShowTheOrderMarksAndClipping) {
    buildShopWorld();
    Popup_Weapon p;
    hero->weaponOwned[8] = true;
    hero->curWeapon = 8;
    show(p);
    // The row is tapped before the list is moved, because rowY() holds for offset 0.
    tap(p, LIST_L + 50, rowY(1)); // select weapon 8
    p.setListOffset(-8);           // row 0 half above the list
    frame(p);
    const auto bgs = drawsOfPicture("weapon_bg");
    // At offset -8 row r covers y 92 + 16r to 108 + 16r. Row 6 starts at 188 and still shows; row
    // 7 would start at 204, below the list's end at 200.
    ASSERT_EQ(bgs.size(), 8u) << "seven rows reach into the list, plus the large picture's";
    // Row 0 (y 100): only its lower half, from the list's top.
    const auto b0 = QuadRecorder::box(bgs[0].quad);
    // Recorded quads measure y upwards from the bottom of the 480-pixel screen, so 480 - y turns
    // an edge into a design y counted from the top.
    EXPECT_FLOAT_EQ(480 - b0.t, LIST_T);
    EXPECT_FLOAT_EQ(480 - b0.b, LIST_T + 8);
    EXPECT_FLOAT_EQ(b0.r - b0.l, 64);
    // The last row drawn ends at the list's bottom.
    EXPECT_FLOAT_EQ(480 - QuadRecorder::box(bgs[6].quad).b, LIST_T + LIST_H);
    // Selection overlay and equipped mark on row 1 (weapon 8), owned marks on rows 1 and 3.
    const auto sel = drawsOfPicture("weapon_sel");
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_FLOAT_EQ(centre(sel[0]).y, rowY(1) - 8);
    const auto eq = drawsOfPicture("equipped");
    ASSERT_EQ(eq.size(), 1u);
    // Weapon cells are 24 wide and centred in the list at x 140, so their right edge is at 152.
    EXPECT_FLOAT_EQ(QuadRecorder::box(eq[0].quad).r, LIST_L + LIST_W / 2 + 12) << "right edge on the cell's";
    std::vector<float> owned;
    // Collects the top edge of each owned mark. Row 1 now starts at 124 - 8 - 8 = 108 and row 3 at
    // 140; row 3 is weapon 0, which the hero owns from the start.
    for (const auto& d : drawsOfPicture("login_received")) owned.push_back(480 - QuadRecorder::box(d.quad).t);
    EXPECT_EQ(owned, (std::vector<float>{float(rowY(1) - 8 - 8), float(rowY(3) - 8 - 8)}));
    // The large picture: the selected weapon's cell (24 x 16) at block 5's centre, unclipped.
    int large = 0;
    // The weapon cells in the list have the same size, so the large picture is told apart by its
    // position.
    for (const auto& d : drawsOf(WEAPON_W, WEAPON_H))
        if (centre(d).x == 600 && centre(d).y == 150) ++large;
    EXPECT_EQ(large, 1);
}

// Weapon 9 is unowned and odd, so it has a price of 10000 and the badge; weapon 8 is unowned and
// even, so it has a price alone; weapon 0 is owned and has neither.
TEST_F(WeaponShopTest, DetailPaneShowsPriceBadgeAndRatingsOfTheSelectedWeapon) {
    buildShopWorld();
    Popup_Weapon p;
    show(p);
    const struct { int row, weapon; bool price, badge; } cases[] = {
        {0, 9, true, true}, {1, 8, true, false}, {3, 0, false, false}};
    for (const auto& c : cases) {
        tap(p, LIST_L + 50, rowY(c.row));
        frame(p);
        EXPECT_EQ(digits(FONT0_H, 250), c.price ? std::to_string(weaponPrice(c.weapon)) : "") << c.weapon;
        EXPECT_EQ(shopModuleAt(510, 260) >= 0, c.price) << "price tag";
        EXPECT_EQ(shopModuleAt(710, 110) >= 0, c.badge) << "automatic-fire badge";
        // The table rates weapon w as (w % 4, 1, 2, 3), and a bar shows the module with the number
        // of its rating. Weapon 9 therefore gives 1, 1, 2, 3 and weapon 8 gives 0, 1, 2, 3.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(shopModuleAt(460, 310 + 30 * i), i == 0 ? c.weapon % 4 : i) << "bar " << i;
    }
    // The money head of the strip's form is drawn too.
    hero->money = 4321;
    frame(p);
    EXPECT_EQ(digits(FONT1_H, 460), "4321");
}

// The expected spring steps fit the larger of 15 pixels and a fifth of the distance, stopping at
// the limit. From -200 the distance to -60 is 140, so the steps are 28, 22, 18 and then 15,
// because a fifth of 72 is less than 15. The fling steps fit a cut to 70 percent each frame,
// rounded towards zero.
TEST_F(WeaponShopTest, ListSpringsBackAndFlingsSlowDown) {
    buildShopWorld();
    Popup_Weapon p;
    // Lowest offset: 100 - 10 rows of 16 = -60.
    const struct { const char* name; int offset, fling; std::vector<int> path; } cases[] = {
        {"below the top", 40, 0, {25, 10, 0, 0}},
        {"past the end", -100, 0, {-85, -70, -60, -60}},
        {"far past the end", -200, 0, {-172, -150, -132, -117}},
        {"fling", -10, -20, {-30, -44, -53, -59, -63, -60, -60}},
        {"fling downwards", -40, 20, {-20, -6, 3, 0}},
        {"still", -30, 0, {-30, -30}},
    };
    // In the fling case the list overshoots to -63 and comes back to -60, where it stays: the rest
    // of the fling doesn't carry it past the end again.
    for (const auto& c : cases) {
        show(p);
        p.setListOffset(c.offset);
        p.setFling(c.fling);
        std::vector<int> path;
        for (size_t i = 0; i < c.path.size(); ++i) {
            p.updtPopup();
            path.push_back(p.getListOffset());
        }
        EXPECT_EQ(path, c.path) << c.name;
    }
    // A fling of 20 a frame moves 20, 14, 9, 6, 4, 2, 1 and then stops.
    show(p);
    // The steps add up to 56, so the list ends at -3, still between -60 and 0, and no spring step
    // mixes with the fling.
    p.setListOffset(-59);
    p.setFling(20);
    std::vector<int> steps;
    for (int i = 0, last = -59; i < 9; ++i) {
        p.updtPopup();
        steps.push_back(p.getListOffset() - last);
        last = p.getListOffset();
    }
    EXPECT_EQ(steps, (std::vector<int>{20, 14, 9, 6, 4, 2, 1, 0, 0}));
    // Nothing moves while a finger holds the list or while a transition runs.
    show(p);
    // Offset 30 lies past the top and would spring to 15 in the next update, so a value that stays
    // at 30 shows that the movement is held back.
    p.doTouchBegan(finger(LIST_L + 50, 190));
    p.setListOffset(30);
    p.updtPopup();
    EXPECT_EQ(p.getListOffset(), 30);
    p.doTouchEnded(finger(LIST_L + 50, 190));
    p.setPopupState(3);
    p.setListOffset(30);
    p.updtPopup();
    EXPECT_EQ(p.getListOffset(), 30);
}

TEST_F(WeaponShopTest, AListAreaTallerThanTenRowsRestsAtTheTop) {
    buildShopWorld(Options{{"weapon_bg"}});
    // Rows of 8 pixels: ten of them (80) fit in the 100-pixel list.
    writePicture("weapon_bg", std::vector<uint32_t>(8, UI_WHITE), 8, "uiRes/");
    // The cache is emptied after the new file is written and before the popup is constructed, so
    // that the popup measures the 8-pixel picture. The row height check below stops the test if it
    // did not.
    plat::TextureCache::instance().removeAllTextures();
    Popup_Weapon p;
    ASSERT_EQ(p.getRowHeight(), 8);
    show(p);
    // The usual lower limit would be 100 - 80 = 20 here, which is below the top. Offset 0 has to
    // stay put instead of being pulled to 20, and both other offsets return to 0.
    const struct { int offset; std::vector<int> path; } cases[] = {
        {0, {0, 0, 0}}, {30, {15, 0, 0}}, {-30, {-15, 0, 0}}};
    for (const auto& c : cases) {
        p.setListOffset(c.offset);
        std::vector<int> path;
        for (size_t i = 0; i < c.path.size(); ++i) {
            p.updtPopup();
            path.push_back(p.getListOffset());
        }
        EXPECT_EQ(path, c.path) << c.offset;
    }
}

TEST_F(WeaponShopTest, DraggingMovesTheListByTheFingerInDesignPixels) {
    buildShopWorld();
    G_Config::initScreenInfo(1600, 960); // twice the design size
    Popup_Weapon p;
    show(p);
    // This touch is built in screen pixels: (200, 380) is the design point (100, 190), inside the
    // list. A drag that forgot the scale would move the list by 30 instead of 15.
    plat::Touch t(0, 100 * 2, 190 * 2);
    ASSERT_TRUE(p.doTouchBegan(&t));
    EXPECT_TRUE(p.isDragging());
    t.moveTo(200, 190 * 2 - 30); // 15 design pixels up
    p.doTouchMoved(&t);
    EXPECT_EQ(p.getListOffset(), -15);
    EXPECT_EQ(p.getFling(), -15);
    t.moveTo(200, 2 * 470); // off the list: the drag ends, the list does not follow
    p.doTouchMoved(&t);
    EXPECT_FALSE(p.isDragging());
    EXPECT_EQ(p.getListOffset(), -15);
    p.doTouchEnded(&t);
    // The last move inside the list left a fling of -15, and leaving the list did not clear it, so
    // one update takes the offset from -15 to -30.
    p.updtPopup(); // the fling carries on
    EXPECT_EQ(p.getListOffset(), -30);
}

TEST_F(WeaponShopTest, TapsPressAndClickOnlyWhereSomethingIs) {
    // Three weapons use rows 0 to 2 (weapons 9, 8, 7); rows below them are empty.
    buildShopWorld(Options{{}, 3, 4});
    Popup_Weapon p;
    show(p);
    const struct { const char* name; int x, y, selected, pressed, clicks; } cases[] = {
        {"row 1", LIST_L + 50, rowY(1), 8, -1, 1},
        {"row 3, beyond the rows in use", LIST_L + 50, rowY(3), 8, -1, 0},
        {"row 2", LIST_L + 50, rowY(2), 7, -1, 1},
        {"far below the rows", LIST_L + 50, rowY(5) + 10, 7, -1, 0},
        {"outside everything", 300, 30, 7, -1, 0},
        {"close", CLOSE_X, CLOSE_Y, 7, 0, 1},
        {"buy", BUY_X, BUY_Y, 7, 1, 1},
    };
    // The cases build on each other: a touch that chooses nothing must leave the selection of an
    // earlier case, so their order matters. Rows are chosen when the finger goes down;
    // getPressed() gives 0 for close, 1 for buy and -1 for no button.
    for (const auto& c : cases) {
        audio.clear();
        p.doTouchBegan(finger(c.x, c.y));
        EXPECT_EQ(p.getSelected(), c.selected) << c.name;
        EXPECT_EQ(p.getPressed(), c.pressed) << c.name;
        EXPECT_EQ(soundCount("ef_button1"), c.clicks) << c.name;
        p.doTouchMoved(finger(300, 30)); // slide off before lifting: no choice
        p.doTouchEnded(finger(300, 30));
    }
    // Weapons beyond the table can be looked at but not bought.
    hero->money = 100000;
    // Weapon 7 is still selected, but the table has rows for 0 to 2, so there is no price to pay
    // and the money must stay. The frame after it draws the detail pane for such a weapon.
    tap(p, BUY_X, BUY_Y);
    EXPECT_EQ(hero->money, 100000);
    frame(p);
    EXPECT_TRUE(p.checkPopupState(2));
    // Sliding onto a button clicks once; the close button closes and reopening starts afresh.
    p.setListOffset(-20);
    audio.clear();
    p.doTouchBegan(finger(300, 30));
    p.doTouchMoved(finger(CLOSE_X, CLOSE_Y));
    // Moving 2 pixels stays on the same button, so it must not click a second time.
    p.doTouchMoved(finger(CLOSE_X + 2, CLOSE_Y));
    EXPECT_EQ(soundCount("ef_button1"), 1);
    p.doTouchEnded(finger(CLOSE_X + 2, CLOSE_Y));
    EXPECT_TRUE(p.checkPopupState(3));
    closeFully(p);
    show(p);
    EXPECT_EQ(p.getSelected(), 0);
    EXPECT_EQ(p.getListOffset(), 0);
}

TEST_F(WeaponShopTest, PanesSlideInAndPartAgainAndTouchesAreSwallowedMeanwhile) {
    buildShopWorld();
    Popup_Weapon p;
    // While the popup is closed it draws nothing and does not take touches, so they remain free
    // for the screen below. During a transition it takes them without acting on them.
    EXPECT_FALSE(p.drawPopup());
    EXPECT_FALSE(p.doTouchBegan(finger(BUY_X, BUY_Y)));
    EXPECT_TRUE(rec.draws.empty());
    p.setPopupState(1);
    // Left pane block 2 is centred at (200, 260) at rest, right pane block 4 at (600, 260).
    struct Seen { int dim; float left, right; };
    std::vector<Seen> seen;
    // Records the dimming and the x of both panes for one drawn frame; -1 stands for not found.
    // Weapon 0 is selected and owned, so no price tag, which is also centred at y 260, gets in the
    // way.
    auto look = [&] {
        rec.clear();
        p.drawPopup();
        Seen s{rec.fills.empty() ? -1 : PopupRecorder::transparency(rec.fills[0]), -1, -1};
        for (const auto& d : drawsOf(SHOP_SHEET_W, SHOP_SHEET_H)) {
            const plat::Vec2 c = centre(d);
            if (c.y == 260 && c.x < 400 && s.left < 0) s.left = c.x;
            if (c.y == 260 && c.x >= 400 && s.right < 0) s.right = c.x;
        }
        seen.push_back(s);
    };
    look();
    EXPECT_EQ(seen.back().dim, 255);
    EXPECT_FLOAT_EQ(seen.back().left, -200);
    EXPECT_FLOAT_EQ(seen.back().right, 1000);
    // Touches during the opening do nothing and are taken.
    hero->money = 100000;
    EXPECT_TRUE(p.doTouchBegan(finger(LIST_L + 50, rowY(0))));
    EXPECT_TRUE(p.doTouchEnded(finger(LIST_L + 50, rowY(0))));
    EXPECT_EQ(p.getSelected(), 0);
    p.updtPopup();
    p.updtPopup();
    look();
    // The opening takes 8 steps. After two, 6/8 of the way is left: the dimming is 135 + 75 = 210
    // and the left pane is 400 * 6 / 8 = 300 pixels from its place.
    EXPECT_EQ(seen.back().dim, 180 * 6 / 8 + 75);
    EXPECT_FLOAT_EQ(seen.back().left, 200 - 300);
    while (!p.checkPopupState(2)) p.updtPopup();
    look();
    EXPECT_EQ(seen.back().dim, 75);
    EXPECT_FLOAT_EQ(seen.back().left, 200);
    EXPECT_FLOAT_EQ(seen.back().right, 600);
    p.setPopupState(3);
    p.updtPopup();
    look();
    // Closing runs the same path backwards: one step gives 22 + 75 = 97, with integer division,
    // and moves the pane 50 pixels.
    EXPECT_EQ(seen.back().dim, 180 * 1 / 8 + 75);
    EXPECT_FLOAT_EQ(seen.back().left, 200 - 50);
    EXPECT_TRUE(p.doTouchBegan(finger(BUY_X, BUY_Y)));
    EXPECT_TRUE(p.doTouchEnded(finger(BUY_X, BUY_Y)));
    EXPECT_EQ(hero->money, 100000);
    closeFully(p);
    EXPECT_FALSE(p.updtPopup());
}

TEST_F(WeaponShopTest, DamagedLayoutMissingPicturesAndEmptyTablesDoNotCrash) {
    const struct { const char* name; Options o; } cases[] = {
        {"form 6 cut after block 4", Options{{}, 10, 4, 4}},
        {"no row picture", Options{{"weapon_bg", "weapon", "equipped"}, 10, 4}},
        {"no weapons in the table", Options{{}, 0, 4}},
        {"no layout file", Options{{}, 10, 4, 14, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework runs these once per test, so the loop calls them itself to give each
        // case a fresh world.
        TearDown();
        SetUp();
        // The capture has to start before the world is built, or messages logged while loading
        // would be missed.
        LogCapture log;
        buildShopWorld(c.o);
        Popup_Weapon p;
        show(p);
        // Slides over the list, buy and close heights at x 90 to 120. The close button is at x
        // 755, so none of these touches closes the popup, and isPopup() must still hold at the
        // end.
        for (int y : {rowY(0), rowY(5), BUY_Y, CLOSE_Y}) {
            p.doTouchBegan(finger(LIST_L + 50, y));
            p.doTouchMoved(finger(BUY_X, y));
            p.doTouchEnded(finger(BUY_X, y));
        }
        p.doTouchBegan(nullptr);
        p.doTouchMoved(nullptr);
        p.doTouchEnded(nullptr);
        // An offset past the top makes the frames run the spring code as well, even with no rows
        // or no row picture to measure.
        p.setListOffset(50);
        for (int i = 0; i < 5; ++i) frame(p);
        p.doBuyWeapon(0);
        EXPECT_TRUE(p.isPopup());
        // The message is expected just for the case that leaves pictures out; a cut or absent
        // layout must not produce it.
        EXPECT_EQ(log.contains("load image failed"), !c.o.skipPictures.empty());
    }
}

TEST_F(ArmourShopTest, BuyingTakesThePriceOwnsAndSavesButDoesNotEquip) {
    buildShopWorld();
    Popup_Armour p;
    const struct { int armour, money, left; bool owned; } cases[] = {
        {1, 1000, 0, true}, {2, 1499, 1499, false}, {3, 2000, 0, true}};
    for (const auto& c : cases) {
        // The record is removed before the reload, so that each case starts without earlier
        // purchases and the file check below sees what this case wrote.
        std::remove(G_HeroData::recordPath().c_str());
        reload();
        hero->money = c.money;
        show(p);
        // Prices are 500 * (j + 1), so armour 2 costs 1500 and 1499 is one coin short.
        tap(p, armourButtonX(c.armour), ARMOUR_BUTTON_Y);
        EXPECT_EQ(hero->money, c.left) << c.armour;
        EXPECT_EQ(hero->armourOwned[static_cast<size_t>(c.armour)], c.owned) << c.armour;
        EXPECT_EQ(hero->curArmour, 0);
        // The durability is 50 in the refused case too: it is full before the armour is owned.
        EXPECT_EQ(hero->armourDurability[static_cast<size_t>(c.armour)], 50);
        // Quitting the game now keeps the purchase; a refused one writes nothing.
        EXPECT_EQ(std::ifstream(G_HeroData::recordPath()).good(), c.owned) << c.armour;
        if (!c.owned) continue;
        reload();
        EXPECT_TRUE(hero->armourOwned[static_cast<size_t>(c.armour)]) << c.armour;
        EXPECT_EQ(hero->money, c.left) << c.armour;
    }
}

// The entries are 0 for buy, 1 for equip and 2 for equipped, and pressing adds 3 to each. Unlike
// in the weapon shop, the equipped button has a pressed picture of its own, 5.
TEST_F(ArmourShopTest, ButtonsShowOwnershipEquipmentAndPressAndEquipOwnedArmour) {
    buildShopWorld();
    Popup_Armour p;
    hero->armourOwned[2] = true;
    show(p);
    audio.clear();
    auto buttons = [&] {
        frame(p);
        std::vector<int> e;
        for (int i = 0; i < 4; ++i) e.push_back(shopModuleAt(armourButtonX(i), ARMOUR_BUTTON_Y));
        return e;
    };
    EXPECT_EQ(buttons(), (std::vector<int>{2, 0, 1, 0}));
    // Prices only under armour not owned; each picture held on its own entry.
    EXPECT_EQ(digits(FONT0_H, 290), std::to_string(armourPrice(1)) + std::to_string(armourPrice(3)));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shopModuleAt(160 + 150 * i, 210), i);
    p.doTouchBegan(finger(armourButtonX(2), ARMOUR_BUTTON_Y));
    EXPECT_EQ(buttons(), (std::vector<int>{2, 0, 4, 0}));
    p.doTouchMoved(finger(armourButtonX(0), ARMOUR_BUTTON_Y));
    EXPECT_EQ(buttons(), (std::vector<int>{5, 0, 1, 0}));
    // Moving 3 pixels within the button keeps it pressed without a new click, so the count stays
    // at 2: one for the first press and one for sliding onto button 0.
    p.doTouchMoved(finger(armourButtonX(0) + 3, ARMOUR_BUTTON_Y));
    EXPECT_EQ(soundCount("ef_button1"), 2);
    // The button under the finger at the lift is the one that acts, even though the finger left it
    // and came back.
    p.doTouchMoved(finger(armourButtonX(2), ARMOUR_BUTTON_Y));
    p.doTouchEnded(finger(armourButtonX(2), ARMOUR_BUTTON_Y));
    EXPECT_EQ(hero->curArmour, 2);
    EXPECT_EQ(savedNow().curArmour, 2) << "equipping was not saved";
    EXPECT_EQ(buttons(), (std::vector<int>{1, 0, 2, 0}));
    // The test does not set the money, so this is the hero's starting sum, untouched by equipping.
    EXPECT_EQ(hero->money, 1000);
}

TEST_F(ArmourShopTest, BackButtonClosesAndThePanelDropsInAndOut) {
    buildShopWorld();
    Popup_Armour p;
    EXPECT_FALSE(p.doTouchBegan(finger(BACK_X, BACK_Y)));
    p.setPopupState(1);
    // Draws afresh and returns the y of the panel's block at x 110, or -1 when there is none. It
    // also refills the recorder, so the dimming checks after it read the same frame.
    auto bgY = [&] {
        rec.clear();
        p.drawPopup();
        for (const auto& d : drawsOf(SHOP_SHEET_W, SHOP_SHEET_H))
            if (centre(d).x == 110) return centre(d).y;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(bgY(), 110 - 480) << "from above";
    EXPECT_EQ(PopupRecorder::transparency(rec.fills[0]), 255);
    while (!p.checkPopupState(2)) p.updtPopup();
    EXPECT_FLOAT_EQ(bgY(), 110);
    EXPECT_EQ(PopupRecorder::transparency(rec.fills[0]), 75);
    // The strip is drawn without a title: no title bar blocks 2, 3.
    EXPECT_EQ(shopModuleAt(50, 310), -1);
    EXPECT_GE(shopModuleAt(730, 40), 0);
    audio.clear();
    p.doTouchBegan(finger(BACK_X, BACK_Y));
    EXPECT_EQ(soundCount("ef_button1"), 1);
    p.doTouchEnded(finger(BACK_X, BACK_Y));
    EXPECT_TRUE(p.checkPopupState(3));
    // Four of the eight steps move the panel 480 * 4 / 8 = 240 pixels. It leaves downwards, going
    // on in the direction it came from.
    for (int i = 0; i < 4; ++i) p.updtPopup();
    EXPECT_FLOAT_EQ(bgY(), 110 + 240) << "halfway down";
    // The starting 1000 coins would pay for armour 1 exactly, so the refusal comes from the
    // transition and not from a lack of money.
    EXPECT_TRUE(p.doTouchBegan(finger(armourButtonX(1), ARMOUR_BUTTON_Y)));
    EXPECT_TRUE(p.doTouchEnded(finger(armourButtonX(1), ARMOUR_BUTTON_Y)));
    EXPECT_FALSE(hero->armourOwned[1]);
    closeFully(p);
    EXPECT_FALSE(p.drawPopup());
}

TEST_F(ArmourShopTest, ThreeArmoursUseTheirBlocksOnlyAndDamagedDataDoesNotCrash) {
    buildShopWorld(Options{{}, 10, 3});
    {
        // The inner block destroys this popup before TearDown() takes its world apart.
        Popup_Armour p;
        hero->money = 100000;
        show(p);
        frame(p);
        EXPECT_EQ(shopModuleAt(160 + 150 * 3, 210), -1);
        EXPECT_EQ(shopModuleAt(armourButtonX(3), ARMOUR_BUTTON_Y), -1);
        EXPECT_EQ(shopModuleAt(armourButtonX(2), ARMOUR_BUTTON_Y), 0);
        // The layout still has a place for a fourth button, but without a fourth armour the tap is
        // taken and has no effect.
        tap(p, armourButtonX(3), ARMOUR_BUTTON_Y);
        EXPECT_EQ(hero->money, 100000);
        p.doBuyArmour(3);
        p.doBuyArmour(-1);
        EXPECT_EQ(hero->money, 100000);
    }
    TearDown();
    SetUp();
    // No armour rows and no layout file together: the popup must open, take touches and draw with
    // nothing to place.
    buildShopWorld(Options{{}, 10, 0, 14, false});
    Popup_Armour p;
    show(p);
    tap(p, armourButtonX(0), ARMOUR_BUTTON_Y);
    p.doTouchMoved(nullptr);
    p.doTouchEnded(nullptr);
    frame(p);
    EXPECT_TRUE(p.isPopup());
}
