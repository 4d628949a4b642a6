// Popup_Repair_test.cpp: the repair offer (opening rule, what it shows, paying for a repair) and the
// cover shield (rise, fall, swallowed touches).
#include "Classes/Popup/Popup_Repair.h"
#include "Classes/Popup/Popup_Sheild.h"

#include "tests/popup/PopupWorld.h"
#include "tests/support/SavedFile.h"

using namespace Tamsk;
using namespace tamsk_test;

namespace {
// Form 12 in the test layout: item at (300, 150), bar from (320, 250), price at (400, 295), close
// area at (580, 120), repair button at (400, 375).
constexpr int CLOSE_X = 580, CLOSE_Y = 120, REPAIR_X = 400, REPAIR_Y = 375, PRICE_Y = 295;

// Keeps the shared hero data next to the popup, because the tests set up wear and money there and
// the popup reads them back when it shows or charges a price.
class RepairTest : public PopupWorld {
protected:
    void SetUp() override {
        PopupWorld::SetUp();
        buildPopupWorld();
        hero = G_HeroData::getShared();
        repair = std::make_unique<Popup_Repair>();
    }
    void TearDown() override {
        repair.reset();
        PopupWorld::TearDown();
    }
    // The loop waits for state 1 to end, not for state 2 to come. If setRepair refuses to open,
    // the state is not 1 and the loop ends at once instead of running forever.
    void show(int kind) {
        repair->setRepair(kind);
        while (repair->checkPopupState(1)) repair->updtPopup();
    }
    void tap(int x, int y) {
        repair->doTouchBegan(finger(x, y));
        repair->doTouchEnded(finger(x, y));
    }
    G_HeroData* hero = nullptr;
    std::unique_ptr<Popup_Repair> repair;
};
} // namespace

TEST_F(RepairTest, OpensOnlyWhenClosedAndOnlyForWeaponOrArmour) {
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(Popup_Repair::FORM), 1);
    EXPECT_EQ(repair->getRepairKind(), -1);
    // 2 and 7 lie above the two valid kinds, 0 for the weapon and 1 for the armour, and -1 is the
    // value that stands for no kind. None of them may start the opening.
    for (int kind : {2, -1, 7}) {
        repair->setRepair(kind);
        EXPECT_TRUE(repair->checkPopupState(0)) << kind;
    }
    EXPECT_FALSE(repair->updtPopup());
    repair->setRepair(0);
    EXPECT_TRUE(repair->checkPopupState(1));
    for (int i = 0; i < 3; ++i) repair->updtPopup();
    repair->setRepair(1); // already opening: nothing changes
    // The opening counts down from 8, so three updates leave 5. A restart by the second call would
    // have put it back to 8.
    EXPECT_EQ(repair->getCountdown(), 5);
    EXPECT_EQ(repair->getRepairKind(), 0);
    while (repair->checkPopupState(1)) EXPECT_TRUE(repair->updtPopup());
    // A fully shown popup refuses a new kind just as an opening one does; it has to be closed
    // first.
    repair->setRepair(1);
    EXPECT_TRUE(repair->checkPopupState(2));
    EXPECT_EQ(repair->getRepairKind(), 0);
    repair.reset();
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(Popup_Repair::FORM), 0);
}

TEST_F(RepairTest, HalfWornWeaponShowsHalfABarAndHalfThePrice) {
    hero->curWeapon = 1;
    // 50 of 100 is worn away. The price falls in step with what is left, so 1500 for half means
    // 3000 for a weapon worn out completely.
    hero->weaponDurability[1] = 50;
    show(0);
    float rate;
    int price;
    repair->getItemInfo(&rate, &price);
    EXPECT_FLOAT_EQ(rate, 0.5f);
    EXPECT_EQ(price, 1500);
    ASSERT_TRUE(repair->drawPopup());
    EXPECT_EQ(PopupRecorder::transparency(rec.fills.at(0)), 120);
    auto bar = drawsOf(BAR_W, BAR_H);
    ASSERT_EQ(bar.size(), 1u);
    auto box = QuadRecorder::box(bar[0].quad);
    // The bar is cut, not squeezed: its width is halved, and the texture coordinate checked below
    // ends at 0.5 as well, so the picture keeps its scale.
    EXPECT_NEAR(box.r - box.l, BAR_W / 2, 0.01f);
    EXPECT_NEAR(box.l, 320, 0.01f);
    // Quads are recorded with y growing upwards and the layout counts from the top, hence the 480
    // - y.
    EXPECT_NEAR(480 - box.t, 250, 0.01f) << "top-left corner on block 4's";
    EXPECT_NEAR(std::max(bar[0].quad.tr.u, bar[0].quad.tl.u), 0.5f, 0.01f) << "the left half of the picture";
    EXPECT_EQ(digits(FONT0_H, PRICE_Y), "1500");
    // Weapon 1: column 0, row 1 of the 2 x 5 grid, at three quarters size on the item block.
    auto weapon = drawsOf(WEAPON_W, WEAPON_H);
    ASSERT_EQ(weapon.size(), 1u);
    EXPECT_NEAR(width(weapon[0]), 24 * 0.75f, 0.01f);
    EXPECT_NEAR(centre(weapon[0]).x, 300, 1);
    // The cell's top edge is row 1 of 5, which is v = 1 / 5 = 0.2. Weapon numbers run down a
    // column before they move to the next one.
    EXPECT_NEAR(std::min(weapon[0].quad.tl.v, weapon[0].quad.bl.v), 0.2f, 0.01f);
    EXPECT_NEAR(std::min(weapon[0].quad.tl.u, weapon[0].quad.tr.u), 0.0f, 0.02f); // half-texel inset

    // Full durability: no bar is missing, the price is 0 and the button does nothing.
    // Worn out: no bar, but its empty slot still shows where it goes.
    hero->weaponDurability[1] = 0;
    rec.clear();
    repair->drawPopup();
    EXPECT_TRUE(drawsOf(BAR_W, BAR_H).empty());
    EXPECT_EQ(moduleAt(370, 255), 3) << "the bar's slot";

    hero->weaponDurability[1] = 100;
    hero->money = 5000;
    rec.clear();
    repair->drawPopup();
    EXPECT_EQ(digits(FONT0_H, PRICE_Y), "0");
    EXPECT_NEAR(width(drawsOf(BAR_W, BAR_H).at(0)), BAR_W, 0.01f);
    // There is money enough here, so it is the price of 0 that stops the repair: the popup stays
    // open, nothing is taken and no repair sound plays.
    tap(REPAIR_X, REPAIR_Y);
    EXPECT_TRUE(repair->checkPopupState(2));
    EXPECT_EQ(hero->money, 5000);
    EXPECT_EQ(soundCount("ef_repair"), 0);
}

TEST_F(RepairTest, RepairIsPaidFromMoneyOnlyWhenThereIsEnough) {
    // The first two rows sit on either side of the weapon price: 1499 is one short, 1500 is
    // exactly enough and leaves 0. The armour rows do the same around 600, and 700 - 600 leaves
    // 100.
    const struct { int kind, money, moneyAfter; bool closes; } cases[] = {
        {0, 1499, 1499, false}, {0, 1500, 0, true}, {1, 599, 599, false}, {1, 700, 100, true},
    };
    for (const auto& c : cases) {
        hero->curWeapon = 1;
        // The wear is set again for each row, because a repair paid for in an earlier row has
        // filled the durability up.
        hero->weaponDurability[1] = 50;  // weapon price 1500
        hero->curArmour = 2;
        hero->armourDurability[2] = 50;  // armour price 800 - 50 * 800 / 200 = 600
        hero->money = c.money;
        audio.clear();
        // Refused rows leave the popup shown and paid ones leave it closing, and in both states
        // setRepair would be ignored. It has to be put back to closed first.
        repair->setPopupState(0);
        show(c.kind);
        float rate;
        int shown;
        repair->getItemInfo(&rate, &shown);
        EXPECT_EQ(shown, c.kind == 0 ? 1500 : 600);
        tap(REPAIR_X, REPAIR_Y);
        EXPECT_EQ(hero->money, c.moneyAfter) << c.kind << " " << c.money;
        EXPECT_EQ(repair->checkPopupState(3), c.closes) << c.kind << " " << c.money;
        EXPECT_EQ(soundCount("ef_repair"), c.closes ? 1 : 0);
        // The click belongs to the press, so it sounds once even when the repair is then refused.
        EXPECT_EQ(soundCount("ef_button1"), 1);
        // A repair paid for is on disk at once; a refused one leaves the file as it was.
        const SavedFile f = savedNow();
        if (c.closes) {
            EXPECT_EQ(c.kind == 0 ? hero->weaponDurability[1] : hero->armourDurability[2], c.kind == 0 ? 100 : 200);
            EXPECT_EQ(shown, c.money - c.moneyAfter) << "the price shown is the price paid";
            ASSERT_TRUE(f.read) << "the repair was not saved";
            EXPECT_EQ(f.money, c.moneyAfter);
            // Full durability differs by gear: 100 for this weapon and 200 for this armour.
            EXPECT_EQ(c.kind == 0 ? f.weaponDurability[1] : f.armourDurability[2], c.kind == 0 ? 100 : 200);
        } else {
            // Passes with no file at all, or with one that holds other money. In the third row the
            // last saved amount is the 0 of the second, so finding 599 there would mean that the
            // refusal was written.
            EXPECT_FALSE(f.read && f.money == c.money) << "a refused repair was saved";
        }
    }
}

TEST_F(RepairTest, ArmourShowsItsFrameAndButtonsActOnlyWhileShown) {
    hero->curArmour = 2;
    // 100 of 200 is half, which is what the bar's width is checked against below.
    hero->armourDurability[2] = 100;
    show(1);
    repair->doTouchBegan(finger(REPAIR_X, REPAIR_Y));
    // Pressed is 1 for the repair button, 0 for the close area and -1 for neither.
    EXPECT_EQ(repair->getPressed(), 1);
    repair->drawPopup();
    EXPECT_EQ(moduleAt(300, 150), 2) << "item block held on the armour in use";
    EXPECT_EQ(moduleAt(REPAIR_X, REPAIR_Y), 1) << "pressed look";
    EXPECT_TRUE(drawsOf(WEAPON_W, WEAPON_H).empty());
    EXPECT_NEAR(width(drawsOf(BAR_W, BAR_H).at(0)), BAR_W / 2, 0.01f);

    // Sliding to the close area and lifting there closes without paying.
    hero->money = 10000;
    // The choice follows the finger: the press began on the repair button, but only the area under
    // it when it lifts counts, so the 10000 stays untouched.
    repair->doTouchMoved(finger(CLOSE_X, CLOSE_Y));
    EXPECT_EQ(repair->getPressed(), 0);
    EXPECT_TRUE(repair->doTouchEnded(finger(CLOSE_X, CLOSE_Y)));
    EXPECT_TRUE(repair->checkPopupState(3));
    EXPECT_EQ(hero->money, 10000);
    // Closing: touches are still taken but buttons are dead.
    EXPECT_TRUE(repair->doTouchBegan(finger(REPAIR_X, REPAIR_Y)));
    EXPECT_EQ(repair->getPressed(), -1);
    // Nine updates carry the closing to its end; after that touches are no longer taken and
    // nothing is drawn.
    for (int i = 0; i < 9; ++i) repair->updtPopup();
    EXPECT_FALSE(repair->doTouchBegan(finger(REPAIR_X, REPAIR_Y)));
    EXPECT_FALSE(repair->drawPopup());
}

TEST_F(RepairTest, UnknownOrOverfullGearDrawsSafely) {
    LogCapture log;
    hero->curWeapon = 7; // three weapons in the table
    show(0);
    float rate;
    int price;
    repair->getItemInfo(&rate, &price);
    // An unknown weapon has no table entry to price, so the price is 0 and neither weapon nor bar
    // is drawn.
    EXPECT_EQ(price, 0);
    for (int i = 0; i < 5; ++i) repair->drawPopup();
    EXPECT_TRUE(drawsOf(WEAPON_W, WEAPON_H).empty());
    EXPECT_TRUE(drawsOf(BAR_W, BAR_H).empty());
    EXPECT_TRUE(log.lines().empty()) << "no complaint frame after frame";
    // A record that holds more than the full durability draws the whole bar, never past it.
    hero->curWeapon = 0;
    // 250 of 100 would be a rate of 2.5 and a bar two and a half times its slot. The rate is held
    // between 0 and 1, and barWidth does the same for a negative one.
    hero->weaponDurability[0] = 250;
    rec.clear();
    repair->drawPopup();
    EXPECT_NEAR(width(drawsOf(BAR_W, BAR_H).at(0)), BAR_W, 0.01f);
    EXPECT_EQ(repair->barWidth(-0.5f), 0);
}

// The shield is one shared object that opens no form of its own here. It starts closed, and each
// step below goes on from the state the step before left.
TEST_F(RepairTest, CoverShieldRisesStandsAndSinksAndSwallowsTouches) {
    Popup_Sheild* shield = Popup_Sheild::getShared();
    EXPECT_EQ(Popup_Sheild::getShared(), shield);
    ASSERT_NE(shield->getPicture(), nullptr);
    const int w = 128, h = 80;
    EXPECT_FALSE(shield->doTouchBegan(finger(400, 240)));
    EXPECT_FALSE(shield->drawPopup());
    EXPECT_FALSE(shield->updtPopup());

    shield->setPopupState(1);
    for (int i = 0; i < 2; ++i) shield->updtPopup(); // k = 6: 60 below its place
    // The offset is h * k / 8, with k counting down from 8 while it rises: after two updates k = 6
    // and 80 * 6 / 8 = 60.
    EXPECT_EQ(shield->riseOffset(), h * 6 / 8);
    ASSERT_TRUE(shield->drawPopup());
    EXPECT_TRUE(rec.fills.empty()) << "no dim";
    auto two = drawsOf(w, h);
    // The picture is drawn twice, side by side: the second copy starts at x = 128, where the first
    // one ends.
    ASSERT_EQ(two.size(), 2u);
    auto left = QuadRecorder::box(two[0].quad), right = QuadRecorder::box(two[1].quad);
    EXPECT_NEAR(left.l, 0, 0.01f);
    EXPECT_NEAR(right.l, w, 0.01f);
    EXPECT_NEAR(left.b, -60, 0.01f) << "bottom edge 60 below the screen's";
    EXPECT_NEAR(right.b, -60, 0.01f);
    // The second copy is mirrored: its left edge samples the picture's right edge.
    const plat::QuadVertex& a = two[0].quad.tl.x < two[0].quad.tr.x ? two[0].quad.tl : two[0].quad.tr;
    // A mirrored quad may swap its corners instead of its texture coordinates, so the left corner
    // is picked by comparing x and not by its name.
    const plat::QuadVertex& b = two[1].quad.tl.x < two[1].quad.tr.x ? two[1].quad.tl : two[1].quad.tr;
    EXPECT_NEAR(a.u, 0.0f, 0.01f);
    EXPECT_NEAR(b.u, 1.0f, 0.01f);

    // A state of -1 keeps the current one. Seven more updates finish the rise at offset 0, then
    // state 3 sinks it: three updates give 80 * 3 / 8 = 30, and five more the full 80.
    const struct { short state; int updates; int offset; } steps[] = {
        {-1, 7, 0}, {3, 0, 0}, {-1, 3, h * 3 / 8}, {-1, 5, h}};
    for (const auto& s : steps) {
        if (s.state >= 0) shield->setPopupState(s.state);
        for (int i = 0; i < s.updates; ++i) EXPECT_TRUE(shield->updtPopup());
        EXPECT_EQ(shield->riseOffset(), s.offset);
        EXPECT_TRUE(shield->doTouchBegan(finger(400, 240)));
        // A touch without data is swallowed too while the shield is up, since where the finger is
        // does not matter.
        EXPECT_TRUE(shield->doTouchEnded(nullptr));
    }
    // With the picture fully down, one last update still answers true while it switches to closed;
    // only then are touches let through again.
    EXPECT_TRUE(shield->updtPopup());
    EXPECT_TRUE(shield->checkPopupState(0));
    EXPECT_FALSE(shield->doTouchMoved(finger(400, 240)));
}
