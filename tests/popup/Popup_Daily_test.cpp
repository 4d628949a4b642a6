// Popup_Daily_test.cpp: the daily tasks (progress text, pictures, collecting once a day, saving,
// sliding presses) and the achievements panel (marks, close button, pictures held only while open).
#include "Classes/Popup/Popup_Achi.h"
#include "Classes/Popup/Popup_Daily.h"

#include "tests/popup/ShopWorld.h"

using namespace Tamsk;
using namespace tamsk_test;

namespace {

// Looks at rows through the quads recorded in the last frame, so a test has to draw a frame after
// changing a counter and before reading a row.
class DailyTest : public ShopWorld {
protected:
    // Row centre of task t: x 390 + 36, y its top + 20 (the rows are 72 x 40).
    static int rowX() { return 390 + 36; }
    static int rowY(int t) { return Popup_Daily::rowTop(t) + 20; }
    // What row t showed in the last frame: its text and which of the three pictures.
    std::string textOf(int t) const { return font3Text(rowY(t) + 7); }
    // The picture is matched by the height of its centre, within one pixel of the row's. An empty
    // string means that none of the three was drawn on the row.
    std::string pictureOf(int t) const {
        for (const char* name : {"daily_get_1", "daily_get_2", "daily_get_3"})
            for (const auto& d : drawsOfPicture(name))
                if (std::abs(centre(d).y - rowY(t)) < 1) return name;
        return "";
    }
};

// Adds nothing to ShopWorld; it gives the achievements tests a suite name of their own.
class AchiTest : public ShopWorld {};

} // namespace

TEST_F(DailyTest, RowsShowProgressAgainstTheTargetAndTheRightPicture) {
    buildShopWorld();
    hero->updateDailyStatistics();
    Popup_Daily p;
    show(p);
    const struct { int task, counter; const char* text; const char* picture; } cases[] = {
        {6, 2, "2/3", "daily_get_1"},   {6, 3, "3/3", "daily_get_2"},     {6, 5, "3/3", "daily_get_2"},
        {6, -1, "3/3", "daily_get_3"},  {3, 0, "0/1", "daily_get_1"},     {4, 99, "99/100", "daily_get_1"},
        {5, 300, "300/300", "daily_get_2"}, {7, 12, "12/50", "daily_get_1"},
    };
    // Counters are changed behind the open popup, so this also shows that rows read the record on
    // each frame. A count above its target is shown as the target (5 gives 3/3), and -1, the mark
    // of a collected task, is shown as full too.
    for (const auto& c : cases) {
        hero->dailyStats[static_cast<size_t>(c.task)] = c.counter;
        frame(p);
        EXPECT_EQ(textOf(c.task), c.text) << c.task << " at " << c.counter;
        EXPECT_EQ(pictureOf(c.task), c.picture) << c.task << " at " << c.counter;
    }
    // Right edges of the texts and the rewards' left edges.
    float right = 0;
    // The second argument receives the right edge of the text. The two rows end at different
    // places, 160 and 228, so there is no shared right margin.
    font3Text(rowY(6) + 7, &right);
    EXPECT_FLOAT_EQ(right, 160);
    font3Text(rowY(5) + 7, &right);
    EXPECT_FLOAT_EQ(right, 228);
    EXPECT_EQ(Popup_Daily::rowTop(3), 194);
    EXPECT_EQ(Popup_Daily::rowTop(7), 393);
    std::vector<QuadRecorder::Draw> reward;
    for (const auto& d : drawsOf(FONT_W, FONT1_H))
        if (std::abs(centre(d).y - (rowY(6) + 2)) < 1) reward.push_back(d);
    // One quad is drawn per digit, so the reward 2000 gives four. The leftmost of them marks where
    // the number starts.
    ASSERT_EQ(reward.size(), 4u) << "2000";
    float left = 1e9f;
    for (const auto& d : reward) left = std::min(left, QuadRecorder::box(d.quad).l);
    EXPECT_FLOAT_EQ(left, 318);
}

TEST_F(DailyTest, AFinishedTaskIsCollectedOnceAndSavedAtOnce) {
    buildShopWorld();
    hero->updateDailyStatistics();
    hero->dailyStats[6] = 3;
    hero->money = 0;
    Popup_Daily p;
    show(p);
    audio.clear();
    // Task 6 has a target of 3, so the counter set above makes it ready to collect. The tap pays
    // 2000 and replaces the counter with -1.
    tap(p, rowX(), rowY(6));
    EXPECT_EQ(soundCount("ef_button1"), 1);
    EXPECT_EQ(hero->money, 2000);
    EXPECT_EQ(hero->dailyStats[6], -1);
    frame(p);
    EXPECT_EQ(pictureOf(6), "daily_get_3");
    EXPECT_EQ(textOf(6), "3/3");
    // A collected row cannot be pressed again.
    audio.clear();
    // The missing click sound shows that the press itself is refused, not just the payment.
    tap(p, rowX(), rowY(6));
    EXPECT_EQ(hero->money, 2000);
    EXPECT_EQ(soundCount("ef_button1"), 0);
    // Collecting saved the record; closing does not.
    hero->money = 777;
    tap(p, 470, 27);
    EXPECT_TRUE(p.checkPopupState(3));
    // The 777 exists only in memory. Reading 2000 back shows that the record was written when the
    // task was collected; a save on closing would have stored 777.
    reload();
    EXPECT_EQ(hero->money, 2000);
    EXPECT_EQ(hero->dailyStats[6], -1);
    // On a new day the counters start again and the task can be done anew.
    hero->dailyDate = 20261222;
    // The stored date is now one day before the fixed date given by PopupWorld's date provider. It
    // has to be saved first, as reload reads the record again.
    hero->saveRecord();
    reload();
    Popup_Daily q;
    show(q);
    frame(q);
    // The -1 of the collected task is gone as well, so the row counts from 0 again.
    EXPECT_EQ(hero->dailyStats[6], 0);
    EXPECT_EQ(textOf(6), "0/3");
}

TEST_F(DailyTest, UnfinishedRowsDoNotPressAndASlideToOneCollectsNothing) {
    buildShopWorld();
    hero->updateDailyStatistics();
    hero->dailyStats[3] = 1; // finished
    hero->dailyStats[4] = 50;
    hero->money = 0;
    Popup_Daily p;
    show(p);
    audio.clear();
    // Row 4 stands at 50 of 100, so touching it leaves the pressed value at -1, which means
    // nothing is pressed.
    p.doTouchBegan(finger(rowX(), rowY(4)));
    EXPECT_EQ(p.getPressed(), -1);
    EXPECT_EQ(soundCount("ef_button1"), 0);
    // Sliding onto the finished row presses it and plays the click, although the touch began on a
    // row that could not be pressed.
    p.doTouchMoved(finger(rowX(), rowY(3)));
    EXPECT_EQ(p.getPressed(), 3);
    EXPECT_EQ(soundCount("ef_button1"), 1);
    // Pressed row is drawn grey.
    frame(p);
    // Only the pressed row turns grey; the pictures of unfinished rows keep full colour.
    for (const auto& d : drawsOfPicture("daily_get_2")) EXPECT_EQ(d.quad.tl.color.r, 0x88);
    for (const auto& d : drawsOfPicture("daily_get_1")) EXPECT_EQ(d.quad.tl.color.r, 0xFF);
    p.doTouchMoved(finger(rowX(), rowY(4)));
    EXPECT_EQ(p.getPressed(), -1);
    // The slide to row 4 has already released row 3, so lifting here finds nothing pressed: no
    // money is paid and the counter of row 3 stays at 1.
    p.doTouchEnded(finger(rowX(), rowY(4)));
    EXPECT_EQ(hero->money, 0);
    EXPECT_EQ(hero->dailyStats[3], 1);
    // A row edge is outside (the rectangles hold points strictly inside).
    tap(p, 390, rowY(3));
    // The tap was at x 390, exactly the left edge of the finished row 3, and so it missed.
    EXPECT_EQ(hero->money, 0);
    // The close button, greyed while pressed.
    p.doTouchBegan(finger(470, 27));
    // The close button and the task rows share one pressed value, so only one of them can be down
    // at a time.
    EXPECT_EQ(p.getPressed(), Popup_Daily::PRESSED_CLOSE);
    frame(p);
    EXPECT_EQ(drawsOfPicture("daily_close")[0].quad.tl.color.r, 0x88);
    p.doTouchEnded(finger(470, 27));
    EXPECT_TRUE(p.checkPopupState(3));
}

TEST_F(DailyTest, PanelSlidesFromTheLeftWithoutDimAndTouchesWaitForIt) {
    buildShopWorld();
    hero->updateDailyStatistics();
    hero->dailyStats[3] = 1;
    Popup_Daily p;
    EXPECT_FALSE(p.drawPopup());
    EXPECT_FALSE(p.doTouchBegan(finger(rowX(), rowY(3))));
    p.setPopupState(1);
    auto bgLeft = [&] {
        rec.clear();
        p.drawPopup();
        const auto bg = drawsOfPicture("daily_bg");
        return bg.empty() ? 1e9f : QuadRecorder::box(bg[0].quad).l;
    };
    // At countdown 8 the background starts 290 to the left. Without a background picture bgLeft
    // gives 1e9, which fails the comparison rather than passing by chance.
    EXPECT_FLOAT_EQ(bgLeft(), -290);
    EXPECT_TRUE(rec.fills.empty());
    // While the panel slides in, touches are taken (the calls return true) but have no effect: the
    // finished task 3 is not collected. A closed popup returned false above.
    EXPECT_TRUE(p.doTouchBegan(finger(rowX(), rowY(3))));
    EXPECT_TRUE(p.doTouchEnded(finger(rowX(), rowY(3))));
    EXPECT_EQ(hero->dailyStats[3], 1);
    p.updtPopup();
    p.updtPopup();
    // Two updates leave the countdown at 6. The division is in integers, so -1740 / 8 gives -217,
    // not -217.5.
    EXPECT_FLOAT_EQ(bgLeft(), -290 * 6 / 8);
    while (!p.checkPopupState(2)) p.updtPopup();
    EXPECT_FLOAT_EQ(bgLeft(), 0);
    p.setPopupState(3);
    p.updtPopup();
    // One closing step moves the panel out by 290 / 8, cut to 36.
    EXPECT_FLOAT_EQ(bgLeft(), -(290 * 1 / 8));
    closeFully(p);
    EXPECT_FALSE(p.updtPopup());
}

TEST_F(DailyTest, MissingPicturesLeaveNothingToPressAndDoNotCrash) {
    LogCapture log;
    buildShopWorld(Options{{"daily_bg", "daily_get_1", "daily_get_2", "daily_get_3", "daily_close", "num4"}});
    hero->updateDailyStatistics();
    hero->dailyStats[3] = 1;
    hero->money = 0;
    Popup_Daily p;
    show(p);
    // Task 3 is finished and would pay if it could be pressed, and the next tap aims at the close
    // button. Unchanged money and state 2 at the end show that neither has an area without its
    // picture.
    tap(p, rowX(), rowY(3));
    tap(p, 470, 27);
    // A null touch must be accepted by both handlers as well.
    p.doTouchBegan(nullptr);
    p.doTouchEnded(nullptr);
    frame(p);
    EXPECT_EQ(hero->money, 0);
    EXPECT_TRUE(p.checkPopupState(2));
}

TEST_F(AchiTest, MarksOnlyTheReachedAchievements) {
    buildShopWorld();
    // Entries 0, 3 and 5 are reached, a mix that shows up a mark drawn at the wrong index.
    hero->achieveDone = {true, false, false, true, false, true, false, false};
    Popup_Achi p;
    show(p);
    frame(p);
    std::vector<std::pair<float, float>> marks;
    for (const auto& d : drawsOfPicture("login_received")) {
        marks.push_back({centre(d).x, centre(d).y});
        EXPECT_FLOAT_EQ(width(d), 24 * 0.75f);
    }
    // The marks fit two rows of four, 170 apart: entries 0 and 3 are at x 200 and 710 on y 225,
    // and entry 5 is second in the lower row, at 370 on y 360.
    EXPECT_EQ(marks, (std::vector<std::pair<float, float>>{{200, 225}, {710, 225}, {370, 360}}));
    hero->achieveDone.fill(false);
    frame(p);
    EXPECT_TRUE(drawsOfPicture("login_received").empty());
    // The background is still drawn, so the empty list of marks does not come from an empty frame.
    ASSERT_EQ(drawsOfPicture("achi_bg").size(), 1u);
}

TEST_F(AchiTest, PicturesAreHeldOnlyWhileOpenAndLoadedAgainOnReopening) {
    buildShopWorld();
    Popup_Achi p;
    EXPECT_FALSE(p.hasResources());
    EXPECT_FALSE(p.drawPopup());
    EXPECT_FALSE(p.doTouchBegan(finger(726, 88)));
    p.setPopupState(1);
    // The pictures are loaded by the state change itself, ahead of the first draw.
    EXPECT_TRUE(p.hasResources());
    rec.clear();
    p.drawPopup();
    // 255 is fully invisible, so the dim fades in from nothing to its shown value of 155.
    EXPECT_EQ(PopupRecorder::transparency(rec.fills[0]), 255);
    while (!p.checkPopupState(2)) p.updtPopup();
    frame(p);
    EXPECT_EQ(PopupRecorder::transparency(rec.fills[0]), 155);
    // Close: pressed draws at 0.95, slid off and back clicks once more, lifting closes.
    audio.clear();
    p.doTouchBegan(finger(726, 88));
    frame(p);
    EXPECT_NEAR(width(drawsOfPicture("achi_close")[0]), 48 * 0.95f, 0.01f);
    p.doTouchMoved(finger(300, 300));
    EXPECT_FALSE(p.isPressed());
    p.doTouchMoved(finger(726, 88));
    p.doTouchMoved(finger(727, 88));
    // The two clicks are the first press and the return to the button. Moving from 726 to 727
    // stays inside it and adds none.
    EXPECT_EQ(soundCount("ef_button1"), 2);
    p.doTouchEnded(finger(727, 88));
    EXPECT_TRUE(p.checkPopupState(3));
    EXPECT_TRUE(p.hasResources()) << "still drawn while closing";
    closeFully(p);
    // The pictures go when the popup reaches closed, and opening it again has to load them anew.
    EXPECT_FALSE(p.hasResources());
    show(p);
    EXPECT_TRUE(p.hasResources());
    frame(p);
    EXPECT_EQ(drawsOfPicture("achi_bg").size(), 1u);
    // Lifting off the button does nothing; an immediate close frees at once.
    p.doTouchBegan(finger(300, 300));
    p.doTouchEnded(finger(300, 300));
    EXPECT_TRUE(p.checkPopupState(2));
    p.setPopupState(0);
    EXPECT_FALSE(p.hasResources());
}

TEST_F(AchiTest, MissingPicturesDoNotCrash) {
    LogCapture log;
    buildShopWorld(Options{{"achi_bg", "achi_close", "login_received"}});
    // With every achievement reached, each mark asks for the missing picture.
    hero->achieveDone.fill(true);
    Popup_Achi p;
    show(p);
    frame(p);
    tap(p, 726, 88);
    EXPECT_TRUE(p.checkPopupState(2)) << "a close button without a picture has no area";
    // The button cannot be pressed here, so the test sets the closing state itself to run that
    // transition without pictures too.
    p.setPopupState(3);
    closeFully(p);
    EXPECT_FALSE(p.isPopup());
}
