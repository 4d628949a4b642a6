// The armory hub through the whole game: the equipment in use with its durability and repair price,
// the stock and prices, the wheel, each button (repairs, purchases, the shops, the lottery, the daily
// tasks, the start of the chosen level), the popups before the hub, the back button and key, and
// missing or damaged data. Most tests use stand-in popups that write down what the hub asks of them;
// one opens the real ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/UI/UI_Mgr.h"
#include "tests/states/SelectWorld.h"
#include "tests/support/SavedFile.h"

namespace {

using namespace Tamsk;
using namespace tamsk_test;

struct PopupLog {
    int opens = 0, updates = 0, draws = 0, touches = 0;
};
std::array<PopupLog, ST_UI::POPUP_COUNT> g_log;
std::array<bool, ST_UI::POPUP_COUNT> g_open{};
std::vector<int> g_order; // which popup was asked, in order
int g_alive = 0;

class StandIn : public ST_UI::HubPopup {
public:
    explicit StandIn(int which) : which_(which) { ++g_alive; }
    ~StandIn() override { --g_alive; }
    void open() override { ++g_log[which_].opens; g_open[which_] = true; }
    bool isOpen() override { return g_open[which_]; }
    bool update() override { ++g_log[which_].updates; g_order.push_back(which_); return isOpen(); }
    bool draw() override { ++g_log[which_].draws; g_order.push_back(which_); return isOpen(); }
    bool touchBegan(plat::Touch*) override { return took(); }
    bool touchMoved(plat::Touch*) override { return took(); }
    bool touchEnded(plat::Touch*) override { return took(); }

private:
    bool took() {
        g_order.push_back(which_);
        if (isOpen()) ++g_log[which_].touches;
        return isOpen();
    }
    int which_;
};

ST_UI::HubPopup* makeStandIn(int which) { return new StandIn(which); }

class ArmoryHub : public SelectWorld {
protected:
    void SetUp() override {
        SelectWorld::SetUp();
        g_log = {};
        g_open = {};
        g_order.clear();
        ST_UI::setPopupMaker(makeStandIn);
    }
    void TearDown() override {
        SelectWorld::TearDown();
        EXPECT_EQ(g_alive, 0);
    }
    // The hub with weapon 1 at half durability and armour 2 at a quarter; one frame has run.
    ST_UI* enterWorn(int money = 10000) {
        startGame();
        hero()->money = money;
        hero()->weaponOwned[1] = true;
        hero()->curWeapon = 1;
        hero()->weaponDurability[1] = 50;
        hero()->armourOwned[2] = true;
        hero()->curArmour = 2;
        hero()->armourDurability[2] = 50;
        hero()->bloodPacks = 3;
        hero()->bullets = 45;
        return enterHub();
    }
    void tapButton(int b) { tapAt(hubButton(b)); }
    const MenuRecorder::Draw* barOf(Box row) const {
        for (const auto* d : drawsOf("bar_dur"))
            if (std::abs(d->t - row.y) < 0.5f) return d;
        return nullptr;
    }
};

TEST_F(ArmoryHub, ShowsTheEquipmentItsWearAndPricesTheStockAndTheStrip) {
    ST_UI* hub = enterWorn(12345);
    EXPECT_EQ(G_Music::getShared()->getCurMusicIndex(), MUSIC_BG_UI);
    EXPECT_EQ(hostCalls("call openAD (I)V 6"), 1);
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(ST_UI::FORM), 1);
    EXPECT_EQ(g_alive, ST_UI::POPUP_COUNT);
    host->step(1);

    ASSERT_EQ(drawsOf("common_bg").size(), 1u);
    EXPECT_NEAR(drawsOf("common_bg")[0]->cx(), 400, 1);
    // Weapon 1 on its background: column 0, row 1 of the grid.
    ASSERT_EQ(drawsNear("weapon_bg", kWeaponSpot.cx(), kWeaponSpot.cy()).size(), 1u);
    const auto weapon = drawsNear("weapon", kWeaponSpot.cx(), kWeaponSpot.cy());
    ASSERT_EQ(weapon.size(), 1u);
    EXPECT_FLOAT_EQ(weapon[0]->w(), 24);
    EXPECT_NEAR(weapon[0]->v0, 16 / 80.0f, 0.01f);
    EXPECT_EQ(moduleAt(kArmourSpot), 2); // armour 2's entry
    // Bars: half and a quarter of the 96-pixel picture, from the blocks' top-left corners.
    ASSERT_NE(barOf(kWeaponBar), nullptr);
    EXPECT_FLOAT_EQ(barOf(kWeaponBar)->l, kWeaponBar.x);
    EXPECT_FLOAT_EQ(barOf(kWeaponBar)->w(), 48);
    ASSERT_NE(barOf(kArmourBar), nullptr);
    EXPECT_FLOAT_EQ(barOf(kArmourBar)->w(), 24);
    // Repair prices beside the bars, left-aligned at three quarters size.
    EXPECT_EQ(digits(0, kWeaponBar.cy(), 160, 260), "1500");
    EXPECT_EQ(digits(0, kArmourBar.cy(), 160, 260), "600");
    const auto priceDigits = drawsNear("num1", 168 + 3, kWeaponBar.cy(), 1);
    ASSERT_EQ(priceDigits.size(), 1u);
    EXPECT_FLOAT_EQ(priceDigits[0]->w(), 6);
    // Stock and prices at their blocks' centres.
    const Box blood = hubButton(10);
    EXPECT_EQ(digits(0, blood.cy(), blood.x, blood.x + blood.w), "3");
    EXPECT_EQ(digits(0, kBulletCount.cy(), kBulletCount.x, kBulletCount.x + kBulletCount.w), "45");
    EXPECT_EQ(digits(0, kBloodPrice.cy(), kBloodPrice.x, kBloodPrice.x + kBloodPrice.w), "5000");
    EXPECT_EQ(digits(0, kBulletPrice.cy(), kBulletPrice.x, kBulletPrice.x + kBulletPrice.w), "2000");
    // Buttons, decorations, the strip with title 2.
    for (int b : {0, 1, 2, 3, 6, 7}) EXPECT_EQ(moduleAt(hubButton(b)), 0) << b;
    for (int b : {8, 9}) EXPECT_EQ(moduleAt(hubButton(b)), 2) << b;
    EXPECT_EQ(moduleAt(hubButton(4)), -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(moduleAt(30 + 40 * i, 450), 2);
    EXPECT_EQ(moduleAt(kTitle), 2);
    EXPECT_EQ(digits(1, kMoney.cy()), "12345");
    EXPECT_EQ(hub->getCounter(), 1);
    // The popups draw last, in their order.
    g_order.clear();
    host->step(1);
    EXPECT_EQ(g_order, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3})); // the frame's updates, then its draws
}

TEST_F(ArmoryHub, TheWheelTurnsOneDegreeAFrameAndShrinksWhilePressed) {
    ST_UI* hub = enterWorn();
    const Box wheel = hubButton(5);
    auto wheelWidth = [&] {
        const auto d = drawsNear("turn_table", wheel.cx(), wheel.cy() - 3, 1);
        return d.size() == 1 ? d[0]->w() : -1.0f;
    };
    EXPECT_NEAR(wheelWidth(), 50, 0.01f); // half size, not turned
    host->step(45);
    EXPECT_EQ(hub->getCounter(), 45);
    EXPECT_NEAR(wheelWidth(), 50 * std::sqrt(2.0f), 0.05f);
    host->step(315);
    EXPECT_NEAR(wheelWidth(), 50, 0.01f); // a full turn in 360 frames
    press(wheel.cx(), wheel.cy());
    host->step(1);
    EXPECT_NEAR(wheelWidth(), 45 * std::cos(3.14159265f / 180) + 45 * std::sin(3.14159265f / 180), 0.05f);
    lift(wheel.cx(), wheel.cy());
    EXPECT_TRUE(g_open[ST_UI::POPUP_LOTTERY]);
    g_open[ST_UI::POPUP_LOTTERY] = false;

    // The start and daily buttons shrink to 0.9 while held.
    press(hubButton(8).cx(), hubButton(8).cy());
    host->step(1);
    const auto start = drawsNear("ui0", hubButton(8).cx(), hubButton(8).cy(), 1);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_NEAR(start[0]->w(), 7.2f, 0.01f);
    slide(hubButton(9).cx(), hubButton(9).cy());
    host->step(1);
    EXPECT_NEAR(drawsNear("ui0", hubButton(8).cx(), hubButton(8).cy(), 1)[0]->w(), 8, 0.01f);
    EXPECT_NEAR(drawsNear("ui0", hubButton(9).cx(), hubButton(9).cy(), 1)[0]->w(), 7.2f, 0.01f);
    EXPECT_EQ(clicks(), 3);
}

TEST_F(ArmoryHub, RepairsArePaidOnTheSpotAndOnlyWhenWornAndAffordable) {
    enterWorn(1000);
    tapButton(1); // the weapon costs 1500
    EXPECT_EQ(hero()->money, 1000);
    EXPECT_EQ(effects("ef_repair"), 0);
    tapButton(3); // the armour 600
    EXPECT_EQ(hero()->money, 400);
    EXPECT_EQ(hero()->armourDurability[2], 200);
    EXPECT_EQ(effects("ef_repair"), 1);
    tapButton(3); // already whole
    EXPECT_EQ(hero()->money, 400);
    EXPECT_EQ(effects("ef_repair"), 1);
    host->step(1);
    EXPECT_FLOAT_EQ(barOf(kArmourBar)->w(), 96);
    EXPECT_EQ(digits(0, kArmourBar.cy(), 160, 260), "0");

    hero()->money = 1500;
    tapButton(1);
    EXPECT_EQ(hero()->money, 0);
    EXPECT_EQ(hero()->weaponDurability[1], 100);
    EXPECT_EQ(effects("ef_repair"), 2);
    host->step(1);
    EXPECT_FLOAT_EQ(barOf(kWeaponBar)->w(), 96);
    EXPECT_EQ(digits(1, kMoney.cy()), "0");
    EXPECT_EQ(clicks(), 4);
}

TEST_F(ArmoryHub, PacksAndBulletsAreBoughtOnlyWithEnoughMoney) {
    struct Case {
        int button, money, moneyAfter, packs, bullets;
    } cases[] = {
        {6, 4999, 4999, 3, 45},
        {6, 5000, 0, 4, 45},
        {7, 1999, 1999, 3, 45},
        {7, 2000, 0, 3, 65},
        {10, 9000, 9000, 3, 45}, // the pack count only clicks
    };
    for (const Case& c : cases) {
        enterWorn(c.money);
        tapButton(c.button);
        EXPECT_EQ(hero()->money, c.moneyAfter) << c.button << " " << c.money;
        EXPECT_EQ(hero()->bloodPacks, c.packs) << c.button << " " << c.money;
        EXPECT_EQ(hero()->bullets, c.bullets) << c.button << " " << c.money;
        EXPECT_EQ(clicks(), 1);
        host.reset();
    }
}

TEST_F(ArmoryHub, EveryRepairAndPurchaseIsOnDiskAtOnce) {
    enterWorn(20000);
    std::remove(G_HeroData::recordPath().c_str());
    G_HeroData* h = hero();
    const struct { int button; const char* what; } steps[] = {
        {1, "weapon repair"}, {3, "armour repair"}, {6, "blood pack"}, {7, "bullets"}};
    for (const auto& s : steps) {
        const int money = h->money;
        tapButton(s.button);
        ASSERT_LT(h->money, money) << s.what << " was not bought";
        const tamsk_test::SavedFile f = tamsk_test::savedNow();
        ASSERT_TRUE(f.read) << s.what << " left no record on disk";
        EXPECT_EQ(f.money, h->money) << s.what;
        EXPECT_EQ(f.bloodPacks, h->bloodPacks) << s.what;
        EXPECT_EQ(f.bullets, h->bullets) << s.what;
        EXPECT_EQ(f.weaponDurability[1], h->weaponDurability[1]) << s.what;
        EXPECT_EQ(f.armourDurability[2], h->armourDurability[2]) << s.what;
    }
    // A refused purchase writes nothing.
    h->money = 0;
    std::remove(G_HeroData::recordPath().c_str());
    tapButton(7);
    EXPECT_FALSE(tamsk_test::savedNow().read);
}

TEST_F(ArmoryHub, TheButtonUnderTheFingerWhenItLiftsIsTheOneThatActs) {
    enterWorn(9000);
    press(hubButton(6).cx(), hubButton(6).cy());
    host->step(1);
    EXPECT_EQ(moduleAt(hubButton(6)), 1);
    slide(hubButton(6).cx() + 5, hubButton(6).cy()); // staying on it: no new click
    slide(hubButton(7).cx(), hubButton(7).cy());
    host->step(1);
    EXPECT_EQ(moduleAt(hubButton(6)), 0);
    EXPECT_EQ(moduleAt(hubButton(7)), 1);
    lift(hubButton(7).cx(), hubButton(7).cy());
    EXPECT_EQ(hero()->money, 7000);
    EXPECT_EQ(hero()->bloodPacks, 3);
    EXPECT_EQ(hero()->bullets, 65);
    EXPECT_EQ(clicks(), 2);

    // Slid off onto nothing: nothing happens.
    press(hubButton(6).cx(), hubButton(6).cy());
    slide(700, 300);
    lift(700, 300);
    EXPECT_EQ(hero()->money, 7000);
    // Slid onto the back button: back wins over the button it left.
    press(hubButton(6).cx(), hubButton(6).cy());
    slide(kBack.cx(), kBack.cy());
    lift(kBack.cx(), kBack.cy());
    EXPECT_EQ(hero()->money, 7000);
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_SELECTLV);
}

TEST_F(ArmoryHub, EachPopupOpensFromItsButtonAndThenTakesEveryTouch) {
    ST_UI* hub = enterWorn(9000);
    const int buttons[ST_UI::POPUP_COUNT] = {0, 2, 5, 9};
    for (int p = 0; p < ST_UI::POPUP_COUNT; ++p) {
        tapButton(buttons[p]);
        EXPECT_EQ(g_log[size_t(p)].opens, 1) << p;
        EXPECT_TRUE(hub->getPopup(p)->isOpen());
        // Behind it the hub's buttons and the back button do nothing.
        tapButton(6);
        tapAt(kBack);
        tapButton(8);
        EXPECT_EQ(hero()->money, 9000);
        EXPECT_EQ(states()->getNextStateId(), GAME_STATE_UI);
        EXPECT_EQ(g_log[size_t(p)].touches, 6) << p;
        g_open[size_t(p)] = false;
    }
    // The popups are asked in their order, the first to take a touch ends it.
    g_open[2] = true;
    g_order.clear();
    press(100, 100);
    EXPECT_EQ(g_order, (std::vector<int>{0, 1, 2}));
    g_open[2] = false;
    g_order.clear();
    press(100, 100);
    slide(110, 100);
    lift(110, 100);
    EXPECT_EQ(g_order, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(clicks(), 4);

    states()->setNextStateId(GAME_STATE_SELECTLV);
    host->step(1);
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(ST_UI::FORM), 0);
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(3), 1); // the level map's strip
}

TEST_F(ArmoryHub, TheRealPopupsOpenOverTheHubAndKeepTheirFormsWhileItLives) {
    ST_UI::setPopupMaker(nullptr);
    ST_UI* hub = enterWorn(9000);
    for (int form : {6, 7, 8}) EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(form), 1) << form;
    const int buttons[ST_UI::POPUP_COUNT] = {0, 2, 5, 9};
    for (int p = 0; p < ST_UI::POPUP_COUNT; ++p) {
        ASSERT_NE(hub->getPopup(p), nullptr);
        EXPECT_FALSE(hub->getPopup(p)->isOpen());
        tapButton(buttons[p]);
        EXPECT_TRUE(hub->getPopup(p)->isOpen()) << p;
        host->step(12);
        tapButton(6); // taken by the open popup
        EXPECT_EQ(hero()->money, 9000) << p;
        EXPECT_EQ(hero()->bloodPacks, 3) << p;
        // Out and in again gives fresh, closed popups.
        states()->setNextStateId(GAME_STATE_SELECTLV);
        host->step(1);
        for (int form : {5, 6, 7, 8}) EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(form), 0) << form;
        hub = enterHub();
    }
}

TEST_F(ArmoryHub, StartEntersTheChosenLevelThroughLoadingInEitherMode) {
    struct Case {
        bool challenge;
        int level, scene;
    } cases[] = {{false, 2, 2}, {true, 2, 8}, {false, 0, 0}};
    for (const Case& c : cases) {
        enterWorn();
        hero()->challengeMode = c.challenge;
        hero()->curLevel = static_cast<short>(c.level);
        tapButton(8);
        EXPECT_EQ(G_GameData::getShared()->curLevelID, c.scene);
        host->step(1);
        EXPECT_EQ(current(), GAME_STATE_LOADING);
        EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(ST_UI::FORM), 0);
        host.reset();
    }
}

TEST_F(ArmoryHub, TheBackButtonReturnsToTheMapAndTheBackKeyDoesNothing) {
    enterWorn();
    host->key(TAMSK_KEY_BACK);
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_UI);
    press(kBack.cx(), kBack.cy());
    host->step(1);
    EXPECT_EQ(moduleAt(kBack), 1);
    lift(kBack.cx(), kBack.cy());
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_SELECTLV);
}

TEST_F(ArmoryHub, MissingTablesPicturesOrFormsDrawLessAndNeverStopTheHub) {
    // No tables: no weapon, armour or price to show; the buttons still answer.
    res_.put("GameRes/weapon.bin", {});
    res_.put("GameRes/armour.bin", {1, 2});
    startGame();
    hero()->money = 6000;
    enterHub();
    host->clearLog();
    host->step(30);
    EXPECT_TRUE(drawsOf("weapon").empty());
    EXPECT_TRUE(drawsOf("bar_dur").empty());
    EXPECT_EQ(digits(0, kWeaponBar.cy(), 160, 260), "");
    EXPECT_EQ(host->logCount("[index] error!"), 0);
    tapButton(1);
    tapButton(3);
    tapButton(6);
    EXPECT_EQ(hero()->money, 1000);
    host.reset();

    // No pictures, no hub form, a worn weapon beyond the picture grid, more durability than full.
    for (const char* p : {"weapon_bg", "weapon", "bar_dur", "turn_table"}) res_.put(std::string("uiRes/") + p + ".gifppic", {7});
    writeTables(6);
    startGame();
    hero()->weaponDurability[0] = 500;
    hero()->curArmour = 9;
    hero()->curLevel = 1;
    ST_UI* hub = enterHub();
    EXPECT_EQ(hub->barWidth(5.0f), 0); // no picture, no bar
    host->step(5);
    tapButton(8);
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_LOADING);
}

TEST_F(ArmoryHub, ABarNeverReachesPastItsPicture) {
    ST_UI* hub = enterWorn();
    EXPECT_EQ(hub->barWidth(0.0f), 0);
    EXPECT_EQ(hub->barWidth(-1.0f), 0);
    EXPECT_EQ(hub->barWidth(0.999f), 95);
    EXPECT_EQ(hub->barWidth(1.0f), 96);
    EXPECT_EQ(hub->barWidth(3.0f), 96);
    hero()->weaponDurability[1] = 250; // a damaged record
    host->step(1);
    EXPECT_FLOAT_EQ(barOf(kWeaponBar)->w(), 96);
}

} // namespace
