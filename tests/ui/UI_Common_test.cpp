// Shared strip: the back button's touch logic with its click, what each title draws, two owners.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/UI/UI_Common.h"
#include "plat/Audio.h"
#include "plat/SoftwareRenderer.h"
#include "plat/Touch.h"
#include "tests/ui/UiWorld.h"

using Tamsk::UI_Common;
using Tamsk::UI_Mgr;
using namespace tamsk_test;

// Swaps in a recording audio backend and forces sound effects on, so the strip's clicks can be
// counted. Both are shared by the process, so TearDown has to undo them.
class UI_CommonStrip : public UiWorldTest {
protected:
    void SetUp() override {
        UiWorldTest::SetUp();
        buildWorld();
        plat::Audio::instance().setBackend(&audio);
        effectsWereOn_ = Tamsk::G_Music::getShared()->getOpenMusic_EF();
        Tamsk::G_Music::getShared()->setOpenMusic_EF(true);
    }
    void TearDown() override {
        Tamsk::G_Music::getShared()->setOpenMusic_EF(effectsWereOn_);
        // The backend is a member of this fixture, so the audio object must drop its pointer
        // before the fixture goes away.
        plat::Audio::instance().setBackend(nullptr);
        Tamsk::G_HeroData::destroyShared(); // the strip drew the money from a record of its own
        UiWorldTest::TearDown();
    }
    // Counts the recorded calls that begin with this text, since find must return 0; anything
    // after "once" is ignored.
    int clicks() const {
        int n = 0;
        for (const std::string& c : audio.calls())
            if (c.find("effect.play music/ef_button1.mp3 once") == 0) ++n;
        return n;
    }
    plat::RecordingAudioBackend audio;
    bool effectsWereOn_ = false;
};

// Back button: (700, 20) 60 x 40.
TEST_F(UI_CommonStrip, BackButtonCountsWhereTheFingerLastWas) {
    enum Phase { BEGAN, MOVED, ENDED };
    // The answer 0 means the back button and -1 no button. The click count is the running total
    // within one case.
    struct Step { Phase phase; int x, y; int answer; int clicksSoFar; };
    struct Case { const char* name; std::vector<Step> steps; };
    // A click sounds when the finger enters the button, not on every move inside it: "slide on"
    // stays at 1 after its second move, while "off and on again" reaches 2. The edges 700 and 700
    // + 60 = 760 are outside.
    const Case cases[] = {
        {"tap", {{BEGAN, 730, 40, 0, 1}, {ENDED, 730, 40, 0, 1}}},
        {"slide off", {{BEGAN, 730, 40, 0, 1}, {MOVED, 600, 40, -1, 1}, {ENDED, 600, 40, -1, 1}}},
        {"slide on", {{BEGAN, 400, 300, -1, 0}, {MOVED, 720, 30, 0, 1}, {MOVED, 740, 50, 0, 1}, {ENDED, 10, 10, 0, 1}}},
        {"off and on again", {{BEGAN, 730, 40, 0, 1}, {MOVED, 10, 40, -1, 1}, {MOVED, 730, 40, 0, 2}, {ENDED, 730, 40, 0, 2}}},
        {"edge is outside", {{BEGAN, 700, 40, -1, 0}, {MOVED, 760, 40, -1, 0}, {ENDED, 730, 40, -1, 0}}},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty recording and a new strip, so neither clicks nor a held
        // button carry over.
        audio.clear();
        UI_Common strip;
        for (const Step& s : c.steps) {
            // The release takes no coordinates, so its answer comes from the last began or moved
            // step. That is why "slide on" still answers 0 with a release at (10, 10).
            int got = s.phase == BEGAN ? strip.doTouchBegan(s.x, s.y)
                      : s.phase == MOVED ? strip.doTouchMoved(s.x, s.y)
                                         : strip.doTouchEnded();
            EXPECT_EQ(got, s.answer) << c.name;
            EXPECT_EQ(clicks(), s.clicksSoFar) << c.name;
        }
        EXPECT_EQ(strip.getBtnIdTouched(), UI_Common::BTN_NONE) << c.name; // the release resets it
    }
}

TEST_F(UI_CommonStrip, TouchesAreBroughtIntoDesignCoordinates) {
    Tamsk::G_Config::game_scaleX = 2.0f; // a 1600 x 960 window
    Tamsk::G_Config::game_scaleY = 2.0f;
    UI_Common strip;
    plat::Touch outside(0, 730.0f, 40.0f); // design (365, 20)
    plat::Touch onButton(0, 1461.0f, 81.0f); // design (730, 40)
    EXPECT_EQ(strip.doTouchBegan(&outside), UI_Common::BTN_NONE);
    EXPECT_EQ(strip.doTouchMoved(&onButton), UI_Common::BTN_BACK);
    // The touch given on release lies outside, but the last move was on the button, and that
    // decides.
    EXPECT_EQ(strip.doTouchEnded(&outside), UI_Common::BTN_BACK);
    strip.doTouchBegan(&onButton);
    // Forgetting the pressed button cancels the tap, so a release over the button itself answers
    // none.
    strip.clearBtnIdTouched();
    EXPECT_EQ(strip.doTouchEnded(&onButton), UI_Common::BTN_NONE);
}

TEST_F(UI_CommonStrip, TitlesAndThePressedBackButtonInPixels) {
    plat::SoftwareRenderer r;
    // The current renderer is a plain pointer to this local object, so it has to be cleared before
    // the test returns.
    plat::Renderer::setCurrent(&r);
    // Packs a pixel with red in the top byte and alpha in the lowest, so untouched opaque black
    // reads 0x000000FF.
    auto at = [&](int x, int y) {
        plat::Color4B c = r.pixel(x, y);
        return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
    };
    const uint32_t none = 0x000000FF;
    UI_Common strip;

    r.beginFrame(800, 480);
    strip.draw(3);
    EXPECT_EQ(at(200, 310), UI_WHITE); // title frame 3
    EXPECT_EQ(at(50, 310), UI_RED);    // title bar
    EXPECT_EQ(at(110, 310), UI_RED);   // money panel
    EXPECT_EQ(at(730, 40), UI_RED);    // back button, normal

    r.beginFrame(800, 480);
    // The press comes before the draw, so this frame shows the button's pressed picture. It is not
    // released afterwards.
    strip.doTouchBegan(730, 40);
    strip.draw(5); // no title
    EXPECT_EQ(at(200, 310), none);
    EXPECT_EQ(at(50, 310), none);
    EXPECT_EQ(at(80, 310), none);
    // The money panel is drawn even when the title and its bar are left out.
    EXPECT_NE(at(110, 310), none);
    EXPECT_NE(at(140, 310), none);
    EXPECT_EQ(at(730, 40), UI_GREEN); // pressed

    r.beginFrame(800, 480);
    strip.draw(1);
    EXPECT_EQ(at(200, 310), UI_GREEN); // title frame 1
    plat::Renderer::setCurrent(nullptr);
}

// Money slot (block 6) centred at (170, 310); digit font 1 is "num2", one 8-pixel cell per digit.
TEST_F(UI_CommonStrip, MoneyIsDrawnFromTheRecordEveryFrame) {
    std::vector<uint32_t> digits;
    // Each digit's cell gets its own red value, 0x10 plus the digit, so a single pixel tells which
    // digit was drawn.
    for (int d = 0; d < 10; ++d) digits.push_back(0x102030FFu + (uint32_t(d) << 24));
    writePicture("num2", digits, 10, "uiRes/");
    // The digit pictures are loaded here, so the file has to be written first.
    Tamsk::G_ImageNum::initImageNum();
    plat::SoftwareRenderer r;
    plat::Renderer::setCurrent(&r);
    UI_Common strip;
    // The same strip draws both amounts. Red must go from 0x17 to 0x13, which fails if the first
    // number is remembered.
    for (int money : {7, 3}) {
        Tamsk::G_HeroData::getShared()->money = money;
        r.beginFrame(800, 480);
        strip.draw(5);
        plat::Color4B c = r.pixel(170, 310);
        EXPECT_EQ(c.r, 0x10 + money) << money;
        EXPECT_EQ(c.g, 0x20) << money;
    }
    plat::Renderer::setCurrent(nullptr);
    Tamsk::G_ImageNum::releaseImageNum();
}

TEST_F(UI_CommonStrip, AStripInsideAPopupWithItsOwnStripKeepsTheFormOpen) {
    // Both strips open the same form, and the manager counts the openings. Destroying one takes
    // off one, so the other keeps working until the count reaches 0.
    auto screen = std::make_unique<UI_Common>();
    auto popup = std::make_unique<UI_Common>();
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(UF_STRIP), 2);
    popup.reset();
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(UF_STRIP), 1);
    EXPECT_EQ(screen->doTouchBegan(730, 40), UI_Common::BTN_BACK);
    screen.reset();
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(UF_STRIP), 0);
}
