// UI manager: form reference counts, refused forms, block lookups, and drawing blocks in pixels.
#include <gtest/gtest.h>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/UI/UI_Block.h"
#include "plat/SoftwareRenderer.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/UiWorld.h"

using Tamsk::UI_Block;
using Tamsk::UI_Mgr;
using tamsk_test::LogCapture;
using namespace tamsk_test;

namespace {
// Opaque black, packed as red, green, blue, alpha from the high byte down, the same order that
// Canvas::at returns.
constexpr uint32_t NOTHING = 0x000000FF; // the clear colour

// Draws into a fresh 800 x 480 frame while alive.
class Canvas {
public:
    // The renderer becomes the current one for the whole program, so a Canvas must exist before a
    // test draws anything it wants to inspect.
    Canvas() {
        r_.beginFrame(800, 480);
        plat::Renderer::setCurrent(&r_);
    }
    // Clears the global pointer before r_ is destroyed, so that it doesn't dangle into the next
    // test.
    ~Canvas() { plat::Renderer::setCurrent(nullptr); }
    void clear() { r_.beginFrame(800, 480); }
    // Packs the pixel as RRGGBBAA so it compares directly with UI_RED and the other colour
    // constants.
    uint32_t at(int x, int y) const {
        plat::Color4B c = r_.pixel(x, y);
        return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
    }
    int quads() const { return r_.quadsDrawn(); }

private:
    plat::SoftwareRenderer r_;
};

// Centre of a block in the test form: block b is 20 x 20 at (100b, 100), so block 2 has its centre
// at (210, 110).
int cx(int block) { return 100 * block + 10; }
constexpr int CY = 110;
} // namespace

class UI_MgrForms : public UiWorldTest {
protected:
    // The base set-up must come first, because it redirects the resource folder and drops the old
    // manager. buildWorld then writes the files and initialises the manager that ui points to.
    void SetUp() override {
        UiWorldTest::SetUp();
        buildWorld();
        ui = UI_Mgr::getShared();
    }
    UI_Mgr* ui = nullptr;
};

TEST_F(UI_MgrForms, TwoOwnersKeepAFormOpenUntilBothClose) {
    ui->openForm(UF_TEST);
    UI_Block* first = ui->getBlock(UF_TEST, UB_ANIMATED);
    ASSERT_NE(first, nullptr);
    ui->openForm(UF_TEST);
    EXPECT_EQ(ui->getFormOpenCount(UF_TEST), 2);
    // The same pointer shows that the second open only raised the count. A rebuilt block would
    // lose its animation position.
    EXPECT_EQ(ui->getBlock(UF_TEST, UB_ANIMATED), first); // not rebuilt

    ui->closeForm(UF_TEST);
    EXPECT_EQ(ui->getFormOpenCount(UF_TEST), 1);
    EXPECT_EQ(ui->getBlock(UF_TEST, UB_ANIMATED), first);
    ui->closeForm(UF_TEST);
    EXPECT_EQ(ui->getFormOpenCount(UF_TEST), 0);
    EXPECT_EQ(ui->getBlock(UF_TEST, UB_ANIMATED), nullptr);
    // The count stops at 0. If it went to -1, the next open would give 0 instead of the 1 expected
    // below.
    ui->closeForm(UF_TEST); // a third close
    EXPECT_EQ(ui->getFormOpenCount(UF_TEST), 0);
    ui->openForm(UF_TEST);
    EXPECT_EQ(ui->getFormOpenCount(UF_TEST), 1);
    EXPECT_NE(ui->getBlock(UF_TEST, UB_ANIMATED), nullptr);
}

TEST_F(UI_MgrForms, OpeningAnOpenFormKeepsItsAnimationsRunning) {
    Canvas canvas;
    ui->openForm(UF_TEST);
    ui->drawBlock(UF_TEST, UB_ANIMATED, true);
    ui->drawBlock(UF_TEST, UB_ANIMATED, true);
    // The action has three entries of one tick each, so two advancing draws move the index from 0
    // to 2.
    ASSERT_EQ(ui->getBlock(UF_TEST, UB_ANIMATED)->getPlayer()->getSquenceIdx(), 2);
    ui->openForm(UF_TEST);
    EXPECT_EQ(ui->getBlock(UF_TEST, UB_ANIMATED)->getPlayer()->getSquenceIdx(), 2);
    // Closed and opened again, the form starts from the first frames.
    ui->closeForm(UF_TEST);
    // Two opens need two closes; after only one the blocks would survive and the index would still
    // be 2.
    ui->closeForm(UF_TEST);
    ui->openForm(UF_TEST);
    EXPECT_EQ(ui->getBlock(UF_TEST, UB_ANIMATED)->getPlayer()->getSquenceIdx(), 0);
}

TEST_F(UI_MgrForms, FrameOnlyAndUnknownFormsAreRefused) {
    Canvas canvas;
    // The layout has forms 0 to 3, so 4 is the first number past the end. The frame-only form
    // exists but has no block after its frame.
    for (int form : {UF_FRAME_ONLY, -1, 4, 99}) {
        ui->openForm(form);
        EXPECT_EQ(ui->getFormOpenCount(form), 0) << form;
        EXPECT_EQ(ui->getBlock(form, 0), nullptr) << form;
        EXPECT_EQ(ui->getBlock(form, 1), nullptr) << form;
        ui->drawForm(form);
        ui->drawBlockHold(form, 1, 0);
        ui->drawBlockToXY(form, 1, 10, 10, true);
        EXPECT_FALSE(ui->isPointInBlock(form, 1, 400, 240)) << form;
        ui->closeForm(form);
        EXPECT_EQ(ui->getFormOpenCount(form), 0) << form;
    }
    EXPECT_EQ(canvas.quads(), 0);
}

// The layout gives a block count; asking past it must not read outside the form's slots.
TEST_F(UI_MgrForms, BlockNumbersOutsideTheFormAnswerNothing) {
    Canvas canvas;
    ui->openForm(UF_TEST);
    // Block 0 is the frame, which is not offered as a block. UB_TEST_COUNT counts the frame too,
    // so the last usable number is 7 and 8 is the first one outside.
    for (int b : {-1, 0, UB_TEST_COUNT, UB_TEST_COUNT + 1, 1000}) {
        EXPECT_EQ(ui->getBlock(UF_TEST, b), nullptr) << b;
        ui->drawBlock(UF_TEST, b, true);
        ui->drawBlockHold(UF_TEST, b, 1);
        // Here the source block is valid and only the destination is not; nothing may be drawn in
        // that case either.
        ui->drawBlockToBlock(UF_TEST, UB_BUTTON, UF_TEST, b, true);
        EXPECT_FALSE(ui->isPointInBlock(UF_TEST, b, cx(1), CY)) << b;
    }
    EXPECT_EQ(canvas.quads(), 0);
}

TEST_F(UI_MgrForms, NothingWorksBeforeInitAndAllFormsOpenOnce) {
    resetUiMgr();
    // resetUiMgr removed the manager that SetUp stored in ui, so the pointer has to be fetched
    // again.
    ui = UI_Mgr::getShared(); // not initialised
    ui->openForm(UF_TEST);
    EXPECT_EQ(ui->getFormOpenCount(UF_TEST), 0);
    EXPECT_EQ(ui->getBlock(UF_TEST, 1), nullptr);

    ui->init();
    // Adds one reference to each form that has blocks of its own; the frame-only form is refused
    // here as well.
    ui->openAllFormOneTimes();
    EXPECT_EQ(ui->getFormOpenCount(UF_TEST), 1);
    EXPECT_EQ(ui->getFormOpenCount(UF_STRIP), 1);
    EXPECT_EQ(ui->getFormOpenCount(UF_FRAME_ONLY), 0);
    // A second reference to the strip. closeAllFormOneTimes takes away just one, so 2 becomes 1
    // and the strip stays open.
    ui->openForm(UF_STRIP);
    ui->closeAllFormOneTimes();
    EXPECT_EQ(ui->getFormOpenCount(UF_TEST), 0);
    EXPECT_EQ(ui->getFormOpenCount(UF_STRIP), 1);
}

TEST_F(UI_MgrForms, RenderedFormShowsItsBlocksAndNeverItsFrame) {
    Canvas canvas;
    ui->openForm(UF_TEST);
    ui->drawForm(UF_TEST);
    EXPECT_EQ(canvas.at(cx(UB_ANIMATED), CY), UI_RED);
    EXPECT_EQ(canvas.at(cx(UB_BUTTON), CY), UI_RED);
    // This block starts on its alternate pair, action 2, whose single frame is the white module.
    // Its ordinary pair would have shown red.
    EXPECT_EQ(canvas.at(cx(UB_ALTERNATE), CY), UI_WHITE);
    for (int b : {UB_NO_ANIM, UB_EMPTY_SHEET, UB_NOTHING, UB_BAD_ACTION}) EXPECT_EQ(canvas.at(cx(b), CY), NOTHING) << b;
    EXPECT_EQ(canvas.at(400, 240), NOTHING); // the frame's centre: its own picture is never drawn
    // One quad for each of the three visible blocks; the other four and the frame add none.
    EXPECT_EQ(canvas.quads(), 3);
    // A module's 8 x 8 square is centred on its block.
    EXPECT_EQ(canvas.at(cx(UB_BUTTON) - 4, CY - 4), UI_RED);
    // The module covers -4 to +3 around the centre, so for block 2 columns 206 to 213 are painted,
    // while 205 and 214 stay clear.
    EXPECT_EQ(canvas.at(cx(UB_BUTTON) + 3, CY + 3), UI_RED);
    EXPECT_EQ(canvas.at(cx(UB_BUTTON) + 4, CY), NOTHING);
    EXPECT_EQ(canvas.at(cx(UB_BUTTON) - 5, CY), NOTHING);

    // Drawing the form advances its animations by one tick each.
    canvas.clear();
    ui->drawForm(UF_TEST);
    // The first draw showed entry 0 and then moved on, so this one shows entry 1, green in both
    // actions.
    EXPECT_EQ(canvas.at(cx(UB_ANIMATED), CY), UI_GREEN);
    EXPECT_EQ(canvas.at(cx(UB_BUTTON), CY), UI_GREEN);
}

TEST_F(UI_MgrForms, DamagedBlocksAreReportedOnceAtLoad) {
    LogCapture log;
    // SetUp loaded the same data before the log existed, so it is loaded again here, and init runs
    // again over the fresh data.
    load();
    ui->init();
    EXPECT_EQ(log.count("form 0 block 3 names UI animation 9, beyond the 2 UI animations"), 1);
    EXPECT_EQ(log.count("form 0 block 6 names action 40, beyond the actions of UI animation 0"), 1);
    EXPECT_EQ(log.count("[UI_Data::loadUIAnimMlg] load ui MLG[GameRes/1.umd] has failed!"), 1);
    // Load messages are dropped so that the last check covers only opening and drawing.
    log.clear();
    Canvas canvas;
    ui->openForm(UF_TEST);
    for (int i = 0; i < 3; ++i) ui->drawForm(UF_TEST);
    // A block with a bad animation or action number keeps its slot but has no player, and drawing
    // must cope with that without an assertion.
    EXPECT_EQ(ui->getBlock(UF_TEST, UB_NO_ANIM)->getPlayer(), nullptr);
    EXPECT_EQ(ui->getBlock(UF_TEST, UB_BAD_ACTION)->getPlayer(), nullptr);
    EXPECT_EQ(log.count("Assert failed"), 0);
}

TEST_F(UI_MgrForms, HoldClampAndResume) {
    Canvas canvas;
    ui->openForm(UF_TEST);
    UI_Block* b = ui->getBlock(UF_TEST, UB_ANIMATED); // red, green, blue
    struct Step { int frame; uint32_t shows; int indexAfter; };
    // The steps run in order on one player, so each depends on the one before. Holding 5 is
    // clamped to index 2; the following -1 still draws that blue entry, then wraps to 0.
    const Step steps[] = {
        {1, UI_GREEN, 1}, {1, UI_GREEN, 1}, // held: drawing does not move it
        {0, UI_RED, 0},
        {5, UI_BLUE, 2},                    // beyond the action: its last entry
        {-1, UI_BLUE, 0},                   // resumes: drawn, then moved on (wrapping)
        {-1, UI_RED, 1},
        {-1, UI_GREEN, 2},
    };
    for (const Step& s : steps) {
        canvas.clear();
        ui->drawBlockHold(UF_TEST, UB_ANIMATED, s.frame);
        EXPECT_EQ(canvas.at(cx(UB_ANIMATED), CY), s.shows) << "hold " << s.frame;
        EXPECT_EQ(b->getPlayer()->getSquenceIdx(), s.indexAfter) << "hold " << s.frame;
        // A frame of 0 or more sets the hold flag and a negative one clears it, which lets the
        // animation run again.
        EXPECT_EQ(b->checkBPFlag(Tamsk::APF_HOLD), s.frame >= 0);
    }
}

TEST_F(UI_MgrForms, LevelSheetsAreBackAfterAUIBlockIsDrawn) {
    // A level sheet 0 of its own, yellow, in a table of one.
    writePicture("lv", {0xFFFF00FF}, 1);
    writeRes("lv.omd", sheet("lv", 1));
    // Uses sheet number 0, just as the UI animations do. Only the table in force at drawing time
    // decides which picture that number means.
    writeRes("lv.gifac", TamskFormats::writeAnimation(moduleAnim(0, 1, {{0}})));
    Tamsk::G_AnimMLG levelSheet;
    ASSERT_TRUE(levelSheet.initWithFile("GameRes/lv.omd"));
    Tamsk::G_AnimMLG* levelTable[1] = {&levelSheet};
    Tamsk::Animation level("GameRes/lv.gifac");
    // The table is shared by all animations. A UI draw has to put it back afterwards, pointer and
    // count, or level animations would take their modules from UI sheets.
    Tamsk::Animation::setAniMLGs(levelTable, 1);

    Canvas canvas;
    ui->openForm(UF_TEST);
    ui->drawBlock(UF_TEST, UB_BUTTON, true);
    EXPECT_EQ(Tamsk::Animation::getAniMLGs(), levelTable);
    EXPECT_EQ(Tamsk::Animation::getAniMLGCount(), 1);

    Tamsk::AnimPlayer player(&level, 0, true);
    player.drawFrame(500, 300, false, nullptr);
    EXPECT_EQ(canvas.at(500, 300), 0xFFFF00FFu); // the level's own sheet 0, not the UI's red one
    EXPECT_EQ(canvas.at(cx(UB_BUTTON), CY), UI_RED);
    // levelTable and levelSheet are locals, so the shared table must let go of them before this
    // function returns.
    Tamsk::Animation::setAniMLGs(nullptr, 0);
}

TEST_F(UI_MgrForms, BlocksDrawnElsewhere) {
    Canvas canvas;
    ui->openForm(UF_TEST);
    ui->openForm(UF_STRIP);
    // Source form and block come first, then the destination. The final false draws the picture
    // without advancing the source's animation.
    ui->drawBlockToBlock(UF_TEST, UB_BUTTON, UF_TEST, UB_NOTHING, false);
    ui->drawBlockToBlock(UF_TEST, UB_ALTERNATE, UF_STRIP, 8, false); // the strip's back button at (730, 40)
    ui->drawBlockToXY(UF_TEST, UB_BUTTON, 50, 400, false);
    EXPECT_EQ(canvas.at(cx(UB_NOTHING), CY), UI_RED);
    EXPECT_EQ(canvas.at(730, 40), UI_WHITE);
    EXPECT_EQ(canvas.at(50, 400), UI_RED);
    // The picture appears only at the destinations; the source's own place stays empty.
    EXPECT_EQ(canvas.at(cx(UB_BUTTON), CY), NOTHING);
    EXPECT_EQ(ui->getBlock(UF_TEST, UB_BUTTON)->getPlayer()->getSquenceIdx(), 0); // not advanced
}

TEST_F(UI_MgrForms, LayoutAidsOutlineAndFillTheBlockRectangle) {
    Canvas canvas;
    ui->drawBlockRect(UF_TEST, UB_NOTHING, 0x00FFFFFF); // not open yet: nothing
    ui->openForm(UF_TEST);
    // The layout aids take colours as 00RRGGBB, unlike the RRGGBBAA values read from the canvas,
    // so 0x0000FF00 here is seen as UI_GREEN.
    ui->fillBlockRect(UF_TEST, UB_NOTHING, 0x0000FF00);   // (500, 100) 20 x 20, green
    ui->drawBlockRect(UF_TEST, UB_BUTTON, 0x00FF0000);    // (200, 100) 20 x 20, red outline
    EXPECT_EQ(canvas.at(510, 110), UI_GREEN);
    EXPECT_EQ(canvas.at(495, 110), NOTHING);
    EXPECT_EQ(canvas.at(210, 110), NOTHING); // an outline only
    // The left edge of the 20 x 20 rectangle at (200, 100), halfway down; its centre, checked
    // above, stays clear.
    EXPECT_EQ(canvas.at(200, 110), UI_RED);
    ui->fillBlockRect(UF_TEST, UB_TEST_COUNT, 0x00FFFFFF);
}
