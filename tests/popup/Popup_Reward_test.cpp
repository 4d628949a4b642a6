// Popup_Reward_test.cpp: the login calendar and the lottery wheel: rewards by streak day and the
// eighth-day rule, collecting once, the wheel's prizes, odds and motion from the game's generator,
// free and paid spins, saving, the transitions and damaged data.
#include "Classes/Popup/Popup_Login.h"
#include "Classes/Popup/Popup_TurnTable.h"

#include <fstream>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/UI/UI_Block.h"
#include "tests/popup/ShopWorld.h"

using namespace Tamsk;
using namespace tamsk_test;

namespace {

constexpr int TODAY = 20261223, YESTERDAY = 20261222;

// Prepares login records on disk and collects from the calendar. The streak is worked out when the
// record is read, so the tests have to save and reload rather than only set the fields.
class LoginTest : public ShopWorld {
protected:
    // The record as it was left yesterday (or on `date`), read again today.
    void startWith(int days, std::vector<bool> taken, int date = YESTERDAY) {
        hero->loginDate = date;
        hero->loginDays = days;
        // Days missing from a shorter list count as not taken, so a case needs to name only the
        // days it cares about.
        for (size_t i = 0; i < 7; ++i) hero->loginTaken[i] = i < taken.size() && taken[i];
        ASSERT_TRUE(hero->saveRecord());
        reload();
    }
    void collect(Popup_Login& p) {
        show(p);
        tap(p, Popup_Login::BUTTON_X, Popup_Login::BUTTON_Y);
    }
};

// Makes the wheel predictable: nextRoll fixes the roll, rollFor finds the roll for a wanted prize,
// pressSpin starts the wheel and spinOut runs it to its end.
class LotteryTest : public ShopWorld {
protected:
    // Sets the generator so that its next getRandom(100) is r.
    void nextRoll(int r) {
        uint64_t s = G_Tools::RANDOM_INITIAL_STATE;
        for (int i = 0; i < 100000; ++i) {
            G_Tools::setRandomState(s);
            if (static_cast<int>(G_Tools::getRandom(100)) == r) {
                // The trial draw has already moved the generator on, so the state from before it
                // is put back and the next draw gives r again.
                G_Tools::setRandomState(s);
                return;
            }
            // Without a match the search goes on from the state the trial draw left, walking the
            // generator's own sequence.
            s = G_Tools::getRandomState();
        }
        FAIL() << "no state rolls " << r;
    }
    // Runs the wheel until it stops; the number of frames it took.
    int spinOut(Popup_TurnTable& p) {
        int frames = 0;
        // The limit of 1000 frames keeps a wheel that fails to stop from hanging the whole test
        // run.
        while (p.isSpinning() && frames < 1000) {
            p.updtPopup();
            ++frames;
        }
        return frames;
    }
    void pressSpin(Popup_TurnTable& p) { tap(p, SPIN_X, SPIN_Y); }
    // The first roll that gives prize p.
    static int rollFor(int prize) {
        // Adds up the weights of the prizes before this one. Prize 0 has weight 6 and takes rolls
        // 0 to 5, so the first roll for prize 1 is 6.
        int sum = 0;
        for (int i = 0; i < prize; ++i) sum += Popup_TurnTable::PRIZE_WEIGHTS[i];
        return sum;
    }
};

} // namespace

TEST_F(LoginTest, CollectPaysEveryEarnedDayOnceByStreak) {
    buildShopWorld();
    // On reading, a record of yesterday gains a day, one of today keeps its count, one with no
    // days yet becomes day 1, and a gap restarts at 1 with the marks cleared. With day 1 left
    // over, day 3 pays 3000 + 10000 = 13000, because each open day up to the streak is collected
    // together.
    const struct { const char* name; int days; std::vector<bool> taken; int date; int paid, daysNow; } cases[] = {
        {"first day of a new record", 0, {}, TODAY, 3000, 1},
        {"day 3 after days 1 and 2", 2, {true, true}, YESTERDAY, 10000, 3},
        {"day 3 with day 1 left over", 2, {false, true}, YESTERDAY, 13000, 3},
        {"day 7", 6, {true, true, true, true, true, true}, YESTERDAY, 50000, 7},
        {"day 8 brings the day-7 reward back", 7, {true, true, true, true, true, true, true}, YESTERDAY, 50000, 8},
        {"day 10, only day 7 open", 9, {true, true, true, true, true, true, false}, TODAY, 50000, 9},
        {"a missed day starts again", 5, {true, true, true, true, true}, 20261220, 3000, 1},
        {"already collected today", 3, {true, true, true}, TODAY, 0, 3},
    };
    for (const auto& c : cases) {
        reload();
        startWith(c.days, c.taken, c.date);
        EXPECT_EQ(hero->loginDays, c.daysNow) << c.name;
        // Set after the streak check and before collecting, so that the money afterwards is
        // exactly what was paid.
        hero->money = 0;
        Popup_Login p;
        collect(p);
        EXPECT_EQ(hero->money, c.paid) << c.name;
        EXPECT_TRUE(p.checkPopupState(3)) << c.name << ": closes even with nothing to pay";
        // Saved at once; collecting again the same day pays nothing.
        reload();
        EXPECT_EQ(hero->money, c.paid) << c.name;
        Popup_Login again;
        // A new popup on the reloaded record shows that the taken marks came from the file and not
        // from the first popup's memory.
        collect(again);
        EXPECT_EQ(hero->money, c.paid) << c.name;
        // Removes the record so that the next row does not begin with this row's marks and money.
        std::remove(G_HeroData::recordPath().c_str());
    }
}

TEST_F(LoginTest, CalendarMarksCollectedDaysAndDaysToCome) {
    buildShopWorld();
    hero->loginDays = 5;
    // Day 2 is earned but not collected, so it gets neither picture. Days 6 and 7 carry a taken
    // mark beyond the streak of 5, and the streak wins: they are drawn as still to come.
    hero->loginTaken = {true, false, true, true, false, true, true};
    Popup_Login p;
    show(p);
    frame(p);
    std::vector<std::pair<float, float>> received, closing;
    for (const auto& d : drawsOfPicture("login_received")) received.push_back({centre(d).x, centre(d).y});
    for (const auto& d : drawsOfPicture("login_closing")) closing.push_back({centre(d).x, centre(d).y});
    // Days 1, 3, 4 collected (5 is earned but open); days 6 and 7 still to come, marked or not.
    EXPECT_EQ(received, (std::vector<std::pair<float, float>>{{225, 230}, {515, 230}, {660, 230}}));
    EXPECT_EQ(closing, (std::vector<std::pair<float, float>>{{326, 339}, {471, 339}}));
    const auto bg = drawsOfPicture("login_bg");
    ASSERT_EQ(bg.size(), 1u);
    EXPECT_EQ(centre(bg[0]).x, 400);
    EXPECT_EQ(centre(bg[0]).y, 240);
    ASSERT_EQ(drawsOfPicture("login_get1").size(), 1u);
    EXPECT_EQ(centre(drawsOfPicture("login_get1")[0]).x, 615);
}

TEST_F(LoginTest, ButtonPressSlideAndTransitions) {
    buildShopWorld();
    Popup_Login p;
    // A closed popup lets the touch through to whatever lies below it.
    EXPECT_FALSE(p.doTouchBegan(finger(615, 300)));
    p.setPopupState(1);
    // The panel pops up from 0.15 of its size, dims from 255 to 95.
    rec.clear();
    p.drawPopup();
    EXPECT_EQ(PopupRecorder::transparency(rec.fills[0]), 255);
    EXPECT_NEAR(width(drawsOfPicture("login_bg")[0]), 200 * 0.15f, 0.01f);
    EXPECT_TRUE(p.doTouchBegan(finger(615, 300)));
    EXPECT_TRUE(p.doTouchEnded(finger(615, 300)));
    // The touch on the button was swallowed but paid nothing, so the starting 1000 is unchanged.
    EXPECT_EQ(hero->money, 1000) << "nothing during the opening";
    while (!p.checkPopupState(2)) p.updtPopup();
    frame(p);
    EXPECT_EQ(PopupRecorder::transparency(rec.fills[0]), 95);
    audio.clear();
    // Began off the button, slid on (click), off (no choice), on again (click), lifted: collects.
    p.doTouchBegan(finger(100, 100));
    EXPECT_EQ(p.getPressed(), -1);
    p.doTouchMoved(finger(615, 300));
    // Moving within the button must not click again; only entering it does, which is why one click
    // is counted after the whole slide.
    p.doTouchMoved(finger(620, 300));
    EXPECT_EQ(p.getPressed(), 0);
    p.doTouchMoved(finger(100, 100));
    p.doTouchEnded(finger(100, 100));
    EXPECT_TRUE(p.checkPopupState(2));
    EXPECT_EQ(soundCount("ef_button1"), 1);
    p.doTouchBegan(finger(615, 300));
    EXPECT_EQ(soundCount("ef_button1"), 2);
    p.doTouchEnded(finger(615, 300));
    // Day 1 pays 3000 on top of the starting 1000.
    EXPECT_EQ(hero->money, 4000);
    // Closing falls away: 8 (8 - k)^2 down.
    p.updtPopup();
    p.updtPopup();
    frame(p);
    // Here k = 5, since frame() runs an update of its own after the two above. The dimming is 3 *
    // 160 / 8 + 95 = 155, and the fall checked next is 8 * 3 * 3 = 72.
    EXPECT_EQ(PopupRecorder::transparency(rec.fills[0]), 3 * 160 / 8 + 95);
    EXPECT_FLOAT_EQ(centre(drawsOfPicture("login_bg")[0]).y, 240 + 72);
    closeFully(p);
    EXPECT_FALSE(p.updtPopup());
}

TEST_F(LoginTest, MissingPicturesDoNotCrash) {
    LogCapture log;
    buildShopWorld(Options{{"login_bg", "login_received", "login_closing", "login_get1"}});
    // One collected day and a streak of 3 make the calendar want the received mark as well as the
    // pictures for days to come, so each missing picture is asked for.
    hero->loginTaken[0] = true;
    hero->loginDays = 3;
    Popup_Login p;
    show(p);
    frame(p);
    tap(p, 615, 300); // the button has no area without its picture
    EXPECT_TRUE(p.checkPopupState(2));
    EXPECT_TRUE(log.contains("load image failed"));
}

TEST_F(LotteryTest, PrizesFollowTheWeightsOfTheTable) {
    int counts[Popup_TurnTable::PRIZE_COUNT] = {};
    // Running through all 100 rolls once must hit each prize exactly as often as its weight says,
    // which also proves that the weights add up to 100.
    for (int r = 0; r < 100; ++r) ++counts[Popup_TurnTable::getPrizeForRoll(r)];
    for (int p = 0; p < Popup_TurnTable::PRIZE_COUNT; ++p)
        EXPECT_EQ(counts[p], Popup_TurnTable::PRIZE_WEIGHTS[p]) << p;
    EXPECT_EQ(Popup_TurnTable::getPrizeForRoll(5), 0);
    EXPECT_EQ(Popup_TurnTable::getPrizeForRoll(6), 1);
    EXPECT_EQ(Popup_TurnTable::getPrizeForRoll(99), 9);
    // Rolls outside 0 to 99 belong to no prize and give -1 rather than the nearest one.
    EXPECT_EQ(Popup_TurnTable::getPrizeForRoll(100), -1);
    EXPECT_EQ(Popup_TurnTable::getPrizeForRoll(-1), -1);
    // Spins draw their prizes from the game's generator, one roll each.
    std::vector<int> prizes, expected;
    G_Tools::setRandomState(G_Tools::RANDOM_INITIAL_STATE);
    for (int i = 0; i < 8; ++i) expected.push_back(Popup_TurnTable::getPrizeForRoll(static_cast<int>(G_Tools::getRandom(100))));
    buildShopWorld();
    Popup_TurnTable p;
    show(p);
    // Set back to the same start only after the world is built and the popup shown, so that
    // nothing drawn in between can shift the sequence. A spin that took more than one roll would
    // make the two lists differ.
    G_Tools::setRandomState(G_Tools::RANDOM_INITIAL_STATE);
    for (int i = 0; i < 8; ++i) {
        p.doLottery();
        prizes.push_back(p.getPrize());
        spinOut(p);
        p.updtPopup();
    }
    EXPECT_EQ(prizes, expected);
}

TEST_F(LotteryTest, EachPrizeIsGrantedOnceWhenTheWheelStopsAndSaved) {
    buildShopWorld();
    auto owned = [](int w) { return G_HeroData::getShared()->weaponOwned[static_cast<size_t>(w)]; };
    const struct { int prize; int money, blood, bullets; int weapon, armour; } cases[] = {
        {0, 0, 3, 0, -1, -1}, {1, 0, 0, 0, 9, -1}, {2, 0, 0, 0, 8, -1}, {3, 0, 0, 0, 7, -1},
        {4, 1000, 0, 0, -1, -1}, {5, 5000, 0, 0, -1, -1}, {6, 0, 0, 0, -1, 2}, {7, 0, 0, 300, -1, -1},
        {8, 0, 0, 0, -1, 3}, {9, 0, 0, 100, -1, -1},
    };
    for (const auto& c : cases) {
        // A fresh record for each prize: otherwise weapons and armour from earlier rows would
        // still be owned, and the spin of the day would no longer be free.
        std::remove(G_HeroData::recordPath().c_str());
        reload();
        const int money = hero->money, blood = hero->bloodPacks, bullets = hero->bullets;
        Popup_TurnTable p;
        show(p);
        // Comes directly before the press, so that no other draw can use up the prepared roll.
        nextRoll(rollFor(c.prize));
        pressSpin(p);
        ASSERT_EQ(p.getPrize(), c.prize);
        EXPECT_EQ(hero->lotterySpins, 1);
        // Nothing is given while the wheel turns.
        p.updtPopup();
        EXPECT_FALSE(p.isGranted());
        // The spin is free and its prize is held back, so the sum of all three stocks must be what
        // it was before the press.
        EXPECT_EQ(hero->money + hero->bullets + hero->bloodPacks, money + blood + bullets);
        spinOut(p);
        EXPECT_TRUE(p.isGranted());
        // Two more updates after the stop must not grant the prize a second time.
        p.updtPopup();
        p.updtPopup();
        // Written at once: the next start of the game reads it.
        reload();
        EXPECT_EQ(hero->money, money + c.money) << c.prize;
        EXPECT_EQ(hero->bloodPacks, blood + c.blood) << c.prize;
        EXPECT_EQ(hero->bullets, bullets + c.bullets) << c.prize;
        EXPECT_EQ(hero->lotterySpins, 1) << c.prize;
        // Checking all three weapons, and both armours below, also catches a prize that hands out
        // the wrong item or more than one.
        for (int w = 7; w <= 9; ++w) EXPECT_EQ(owned(w), w == c.weapon) << c.prize;
        for (int a = 2; a <= 3; ++a) EXPECT_EQ(hero->armourOwned[static_cast<size_t>(a)], a == c.armour) << c.prize;
    }
}

TEST_F(LotteryTest, WheelSpinsUpCruisesBrakesAndStopsOnTheSectorCentre) {
    buildShopWorld();
    Popup_TurnTable p;
    show(p);
    nextRoll(rollFor(4));
    pressSpin(p);
    EXPECT_EQ(p.getAngle(), 0);
    // Ten sectors of 36 degrees: the centre of sector 4 is 36 * 4 + 18 = 162, and 1800 adds five
    // full turns.
    EXPECT_EQ(p.getTargetAngle(), 162 + 1800);
    std::vector<int> speeds;
    int last = 0;
    while (p.isSpinning()) {
        p.updtPopup();
        // The angle grows past 360 during a spin instead of wrapping, so the difference between
        // two frames is the step taken.
        speeds.push_back(p.getAngle() - last);
        last = p.getAngle();
    }
    EXPECT_EQ(p.getAngle(), 1962);
    EXPECT_EQ(p.getSpeed(), 0);
    // 3, 6, ... up to 35, held, then down by 3 to a crawl of 3 and the last step onto the target.
    ASSERT_GT(speeds.size(), 20u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(speeds[static_cast<size_t>(i)], 3 * (i + 1)) << i;
    // The twelfth step would be 36 but is held at 35.
    EXPECT_EQ(speeds[11], 35);
    EXPECT_EQ(*std::max_element(speeds.begin(), speeds.end()), 35);
    // The last step is left out because it covers only what remains to the target and may be
    // smaller than 3.
    for (size_t i = 1; i + 1 < speeds.size(); ++i) EXPECT_GE(speeds[i], 3);
    // The next spin starts from the prize's place within one turn.
    p.updtPopup();
    hero->money = 11000;
    nextRoll(rollFor(9));
    pressSpin(p);
    EXPECT_EQ(hero->money, 1000) << "the second spin of the day costs 10000";
    // 1962 less five full turns is 162, so the wheel does not jump on screen. The target is
    // counted from 0 and not from here: 324 + 18 + 1800 = 2142.
    EXPECT_EQ(p.getAngle(), 162);
    EXPECT_EQ(p.getTargetAngle(), 36 * 9 + 18 + 1800);
    spinOut(p);
    EXPECT_EQ(p.getAngle(), 2142);
    // Reopening starts the wheel at 0 and forgets the prize shown.
    p.setPopupState(3);
    closeFully(p);
    show(p);
    EXPECT_EQ(p.getAngle(), 0);
    EXPECT_EQ(p.getPrize(), -1);
}

TEST_F(LotteryTest, FirstSpinIsFreeThenSpinsCostMoney) {
    buildShopWorld();
    Popup_TurnTable p;
    show(p);
    // One short of the price of a paid spin, which shows first that the free spin asks for no
    // money and later that 9999 is refused.
    hero->money = 9999;
    frame(p);
    EXPECT_EQ(shopModuleAt(560, 390), 1) << "free-spin label";
    EXPECT_EQ(digits(FONT0_H, 430), "1");
    // A prize without money is chosen so that the balance shows only what the spin itself costs.
    nextRoll(rollFor(9)); // 100 bullets
    audio.clear();
    pressSpin(p);
    EXPECT_EQ(soundCount("ef_turntable"), 1);
    EXPECT_TRUE(p.isSpinning());
    EXPECT_EQ(hero->money, 9999);
    spinOut(p);
    p.updtPopup();
    frame(p);
    EXPECT_EQ(shopModuleAt(560, 390), 0);
    EXPECT_EQ(digits(FONT0_H, 430), "10000");
    // 9999 is not enough; 10000 is.
    pressSpin(p);
    EXPECT_FALSE(p.isSpinning());
    EXPECT_EQ(hero->money, 9999);
    EXPECT_EQ(hero->lotterySpins, 1);
    hero->money = 10000;
    nextRoll(rollFor(9));
    pressSpin(p);
    EXPECT_TRUE(p.isSpinning());
    EXPECT_EQ(hero->money, 0);
    // A paid spin is not counted; the counter only records that today's free one is gone.
    EXPECT_EQ(hero->lotterySpins, 1);
    // A spin taken yesterday counts for nothing today.
    spinOut(p);
    p.updtPopup();
    // The day change is noticed when the record is read, so the old date has to be saved and
    // loaded again before the counter returns to 0.
    hero->lotteryDate = YESTERDAY;
    hero->saveRecord();
    reload();
    EXPECT_EQ(hero->lotterySpins, 0);
    EXPECT_EQ(hero->lotteryDate, TODAY);
}

TEST_F(LotteryTest, TouchesAreSwallowedWhileSpinningAndTheBackButtonCloses) {
    buildShopWorld();
    Popup_TurnTable p;
    EXPECT_FALSE(p.doTouchBegan(finger(SPIN_X, SPIN_Y)));
    show(p);
    nextRoll(rollFor(4));
    pressSpin(p);
    ASSERT_TRUE(p.isSpinning());
    // Drops the sounds of the press that started the spin, so that any sound found below came from
    // the swallowed touches.
    audio.clear();
    for (auto [x, y] : {std::pair<int, int>{BACK_X, BACK_Y}, {SPIN_X, SPIN_Y}}) {
        EXPECT_TRUE(p.doTouchBegan(finger(x, y)));
        EXPECT_TRUE(p.doTouchMoved(finger(x, y)));
        EXPECT_TRUE(p.doTouchEnded(finger(x, y)));
    }
    EXPECT_TRUE(p.checkPopupState(2));
    EXPECT_FALSE(p.isSpinPressed());
    EXPECT_TRUE(audio.calls().empty());
    spinOut(p);
    // The button shrinks while pressed.
    p.doTouchBegan(finger(SPIN_X, SPIN_Y));
    // The button's scale is looked up only after a frame has run with the new press state, here
    // and again after sliding off.
    frame(p);
    UI_Block* spin = UI_Mgr::getShared()->getBlock(8, 6);
    ASSERT_TRUE(spin && spin->getPlayer());
    EXPECT_FLOAT_EQ(spin->getPlayer()->getAnimScaleX(), 0.95f);
    p.doTouchMoved(finger(300, 60));
    frame(p);
    EXPECT_FLOAT_EQ(spin->getPlayer()->getAnimScaleX(), 1.0f);
    p.doTouchEnded(finger(300, 60));
    EXPECT_FALSE(p.isSpinning()) << "slid off: no spin";
    tap(p, BACK_X, BACK_Y);
    EXPECT_TRUE(p.checkPopupState(3));
}

TEST_F(LotteryTest, WheelPointerAndPrizeDisplay) {
    buildShopWorld();
    Popup_TurnTable p;
    show(p);
    nextRoll(rollFor(1)); // weapon 9
    pressSpin(p);
    for (int i = 0; i < 5; ++i) p.updtPopup();
    frame(p);
    const auto wheel = drawsOfPicture("turn_table");
    ASSERT_EQ(wheel.size(), 1u);
    // A turning picture keeps its centre, so the wheel can be found by it at any angle; the
    // tolerance covers rounding in the rotated corners.
    EXPECT_NEAR(centre(wheel[0]).x, 350, 0.5f);
    EXPECT_NEAR(centre(wheel[0]).y, 200, 0.5f);
    const auto pointer = drawsOfPicture("turn_point");
    ASSERT_EQ(pointer.size(), 1u);
    EXPECT_FLOAT_EQ(centre(pointer[0]).y, 188);
    EXPECT_TRUE(drawsOf(WEAPON_W, WEAPON_H).empty()) << "no prize while spinning";
    spinOut(p);
    frame(p);
    const auto cell = drawsOf(WEAPON_W, WEAPON_H);
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_FLOAT_EQ(width(cell[0]), 24 * 0.75f);
    EXPECT_EQ(centre(cell[0]).x, 620);
    // Another prize is held on its own entry of block 5.
    hero->money = 10000;
    nextRoll(rollFor(6));
    pressSpin(p);
    spinOut(p);
    frame(p);
    EXPECT_EQ(shopModuleAt(620, 170), 6);
    // The strip's title 3 is drawn with it.
    EXPECT_EQ(shopModuleAt(200, 310), 3);
}

TEST_F(LotteryTest, APaidSpinIsGivenEvenWhenThePopupIsResetBeforeItStops) {
    buildShopWorld();
    Popup_TurnTable p;
    show(p);
    const int money = hero->money;
    nextRoll(rollFor(4));
    pressSpin(p);
    // Closing outright in the middle of a spin skips the frames that would have granted the prize,
    // so setting the state has to grant and save it. Prize 4 is 1000, and this first spin cost
    // nothing.
    p.setPopupState(0);
    EXPECT_EQ(hero->money, money + 1000);
    reload();
    EXPECT_EQ(hero->money, money + 1000);
}

TEST_F(LotteryTest, DamagedLayoutOrMissingPicturesDoNotCrash) {
    const struct { const char* name; Options o; } cases[] = {
        {"no layout file", Options{{}, 10, 4, 14, false}},
        {"no wheel pictures", Options{{"turn_table", "turn_point", "weapon"}}},
        {"three weapons: the weapon prizes are beyond the table", Options{{}, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is set up once per test, so each damaged world is given a clean one by hand.
        TearDown();
        SetUp();
        LogCapture log;
        buildShopWorld(c.o);
        Popup_TurnTable p;
        show(p);
        // A weapon, blood packs and money: three kinds of prize, of which the weapon is the one
        // that may lie beyond a short table.
        for (int prize : {1, 0, 4}) {
            hero->money = 20000;
            nextRoll(rollFor(prize));
            p.doLottery();
            // Each frame both updates and draws, so the wheel and the prize display go through the
            // damaged data while turning and after the stop.
            for (int i = 0; i < 200; ++i) frame(p);
            EXPECT_FALSE(p.isSpinning());
        }
        tap(p, SPIN_X, SPIN_Y);
        // Lifting without touch data must be survived as well.
        p.doTouchEnded(nullptr);
        frame(p);
    }
}

TEST_F(LotteryTest, AWeaponPrizeAlreadyOwnedIsRefilledAndSaved) {
    buildShopWorld();
    hero->weaponOwned[8] = true;
    hero->weaponDurability[8] = 10;
    Popup_TurnTable p;
    show(p);
    nextRoll(rollFor(2));
    pressSpin(p);
    spinOut(p);
    reload();
    EXPECT_TRUE(hero->weaponOwned[8]);
    // The durability is set to full and not added to: 10 + 108 would have given 118.
    EXPECT_EQ(hero->weaponDurability[8], 108);
}
