// MenuRewards_test.cpp: the main menu with its own login and achievement popups, through the whole
// game: the login calendar opens once past the introduction, pays, saves and closes; the
// achievements button opens the achievements panel and its close button shuts it.
#include <gtest/gtest.h>

#include "Classes/Data/G_HeroData.h"
#include "Classes/States/ST_MainMenu.h"
#include "tests/states/MenuFixture.h"
#include "tools/formats/ProgressTables.h"

namespace {

using namespace Tamsk;

class MenuRewards : public tamsk_test::MenuWorld {
protected:
    void SetUp() override {
        ST_MainMenu::setPopupMaker(nullptr);
        picture("login_bg.gifppic", 200, 120);
        picture("login_received.gifppic", 24, 24);
        picture("login_closing.gifppic", 32, 24);
        picture("login_get1.gifppic", 64, 32);
        picture("achi_bg.gifppic", 320, 200);
        picture("achi_close.gifppic", 48, 32);
        picture("cover_b_5.gifppic", 90, 50); // the achievements button
        // The record is only written with its tables.
        TamskFormats::WeaponTable w;
        w.rows.push_back(TamskFormats::WeaponRow{});
        TamskFormats::ArmourTable a;
        a.rows.push_back(TamskFormats::ArmourRow{0, 50, 500});
        TamskFormats::LevelTable l;
        l.rows.push_back(TamskFormats::LevelRow{0, 10, 60, 1, 150});
        put("weapon.bin", TamskFormats::writeWeaponTable(w));
        put("armour.bin", TamskFormats::writeArmourTable(a));
        put("level.bin", TamskFormats::writeLevelTable(l));
    }
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        res_.put("GameRes/" + name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    ST_MainMenu* enterMenu() {
        start(1, 0, 1);
        host->step(1);
        states()->setNextStateId(GAME_STATE_MAINMENU);
        host->step(1);
        EXPECT_EQ(current(), GAME_STATE_MAINMENU);
        return static_cast<ST_MainMenu*>(states()->getGameState(GAME_STATE_MAINMENU));
    }
    bool drawn(const std::string& picture) const { return !frame->of(picture).empty(); }
};

} // namespace

TEST_F(MenuRewards, LoginCalendarPaysOnceAndAchievementsOpenFromTheirButton) {
    ST_MainMenu* menu = enterMenu();
    ASSERT_NE(menu->getPopup(ST_MainMenu::POPUP_LOGIN), nullptr);
    ASSERT_NE(menu->getPopup(ST_MainMenu::POPUP_ACHI), nullptr);
    // A fresh record has day 1 to collect: the calendar opens once the introduction is over.
    int frames = 0;
    while (!drawn("login_bg") && frames++ < 300) host->step(1);
    ASSERT_TRUE(drawn("login_bg"));
    host->step(10);
    G_HeroData* hero = G_HeroData::getShared();
    const int money = hero->money;
    host->tap(615, 300);
    EXPECT_EQ(hero->money, money + 3000);
    EXPECT_TRUE(hero->loginTaken[0]);
    host->step(10);
    EXPECT_FALSE(menu->getPopup(ST_MainMenu::POPUP_LOGIN)->isOpen());
    EXPECT_FALSE(drawn("login_bg"));
    // Saved: the next start of the game finds the day collected.
    G_HeroData::destroyShared();
    EXPECT_EQ(G_HeroData::getShared()->money, money + 3000);
    EXPECT_TRUE(G_HeroData::getShared()->loginTaken[0]);

    host->tap(460, 442);
    host->step(10);
    EXPECT_TRUE(menu->getPopup(ST_MainMenu::POPUP_ACHI)->isOpen());
    EXPECT_TRUE(drawn("achi_bg"));
    host->tap(726, 88);
    host->step(10);
    EXPECT_FALSE(menu->getPopup(ST_MainMenu::POPUP_ACHI)->isOpen());
    EXPECT_FALSE(drawn("achi_bg"));
    EXPECT_FALSE(drawn("login_bg")) << "the calendar opens once a run";
}
