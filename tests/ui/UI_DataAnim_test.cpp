// UI animations and sheets: the bundle, the shared sprite positions, missing sheets, damaged bundles.
#include <gtest/gtest.h>

#include "Classes/Ctrl/Animation.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/UI/UI_Block.h"
#include "plat/SoftwareRenderer.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/UiWorld.h"

using Tamsk::UI_Data;
using tamsk_test::LogCapture;
using namespace tamsk_test;

// Adds no set-up of its own, so each test writes the files it needs before the data is loaded.
class UI_DataAnims : public UiWorldTest {};

TEST_F(UI_DataAnims, BundleGivesEveryAnimationInOrderWithItsSheets) {
    buildWorld();
    UI_Data* ui = UI_Data::getShared();
    ASSERT_EQ(ui->getAnimCnt(), 2);
    EXPECT_EQ(ui->getAnim(0)->getAnimationData()->actionCount, 4);
    EXPECT_EQ(ui->getAnim(1)->getAnimationData()->sheetIds[0], 1);
    // An index past the end or below zero gives null instead of reading outside the list.
    EXPECT_EQ(ui->getAnim(2), nullptr);
    EXPECT_EQ(ui->getAnim(-1), nullptr);
    ASSERT_EQ(ui->getMlgCnt(), 2);
    ASSERT_NE(ui->getMlgs()[0], nullptr);
    EXPECT_EQ(ui->getMlgs()[0]->moduleCount, 4);
    EXPECT_EQ(ui->getMlgs()[1], nullptr); // no GameRes/1.umd
}

TEST_F(UI_DataAnims, AMissingSheetAmongFourLeavesOnlyItsEntryEmpty) {
    for (int i = 0; i < 4; ++i)
        if (i != 3) writeRes(std::to_string(i) + ".umd", sheet("ui0", 1));
    // The bundle holds no animations but announces four sheets, so the sheets are looked for even
    // when nothing uses them.
    writeRes("show.gameshowi", TamskFormats::writeUIAnimBundle(std::vector<TamskFormats::AnimDesc>{}, 4));
    writeLayout({});
    LogCapture log;
    UI_Data* ui = load();
    ASSERT_EQ(ui->getMlgCnt(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_NE(ui->getMlgs()[i], nullptr) << i;
    EXPECT_EQ(ui->getMlgs()[3], nullptr);
    // Counting the message's beginning and then its full text shows that there was exactly one
    // failure and that it was sheet 3.
    EXPECT_EQ(log.count("[UI_Data::loadUIAnimMlg] load ui MLG["), 1);
    EXPECT_EQ(log.count("[UI_Data::loadUIAnimMlg] load ui MLG[GameRes/3.umd] has failed!"), 1);
}

// Each animation reads "show.xy" from its start: the same file moves all of them alike.
TEST_F(UI_DataAnims, SpritePositionsApplyToEveryAnimationFromTheStart) {
    std::vector<std::vector<uint8_t>> anims;
    for (int i = 0; i < 3; ++i) anims.push_back(TamskFormats::writeAnimation(moduleAnim(0, 2, {{0, 1}})));
    writeRes("show.gameshowi", TamskFormats::writeUIAnimBundle(anims, 0));
    // Two positions are enough for three animations only if each one reads the file from the
    // start. Reading on would leave nothing for the second.
    writeRes("show.xy", TamskFormats::writeUISpritePositions({{300, -400}, {-7, 9}}));
    writeLayout({});
    UI_Data* ui = load();
    ASSERT_EQ(ui->getAnimCnt(), 3);
    for (int i = 0; i < 3; ++i) {
        const Tamsk::AnimData* d = ui->getAnim(i)->getAnimationData();
        EXPECT_EQ(d->placeDx[0], 300) << i;
        EXPECT_EQ(d->placeDy[0], -400) << i;
        EXPECT_EQ(d->placeDx[1], -7) << i;
        EXPECT_EQ(d->placeDy[1], 9) << i;
    }
}

TEST_F(UI_DataAnims, MissingBundleLeavesBlocksWithoutPictures) {
    writeLayout(layout());
    LogCapture log;
    // The layout loads without the bundle, so the form can be opened; only its pictures are
    // absent.
    load();
    EXPECT_TRUE(log.contains("[UI_Data::LoadUIAnimData] GameRes/show.gameshowi is missing"));
    Tamsk::UI_Mgr::getShared()->init();
    Tamsk::UI_Mgr::getShared()->openForm(UF_TEST);
    plat::SoftwareRenderer r;
    r.beginFrame(800, 480);
    plat::Renderer::setCurrent(&r);
    Tamsk::UI_Mgr::getShared()->drawForm(UF_TEST);
    plat::Renderer::setCurrent(nullptr);
    EXPECT_EQ(r.quadsDrawn(), 0);
    EXPECT_EQ(Tamsk::UI_Mgr::getShared()->getBlock(UF_TEST, UB_BUTTON)->getPlayer(), nullptr);
    // Hit tests use the laid-out rectangle, not the picture: (210, 110) is inside 200 to 220 and
    // 100 to 120.
    EXPECT_TRUE(Tamsk::UI_Mgr::getShared()->isPointInBlock(UF_TEST, UB_BUTTON, 210, 110)); // still laid out
}

// Cut the bundle at every length: loading and drawing never fail, only whole leading animations
// are kept, and the cut is reported.
TEST_F(UI_DataAnims, TruncatedBundleNeverBreaksDrawing) {
    // Writes the complete set of files first. The loop then replaces only the bundle, so any
    // trouble comes from the cut.
    buildWorld();
    std::vector<std::vector<uint8_t>> anims;
    anims.push_back(TamskFormats::writeAnimation(moduleAnim(0, 4, {{0, 1}, {0, 1, 2}, {3}, {0, 1, 2, 3}})));
    anims.push_back(TamskFormats::writeAnimation(moduleAnim(1, 1, {{0}})));
    const std::vector<uint8_t> whole = TamskFormats::writeUIAnimBundle(anims, 2);
    plat::SoftwareRenderer r;
    plat::Renderer::setCurrent(&r);
    // Starts with an empty file and stops one byte short of the whole, so every round has
    // something to report.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        writeRes("show.gameshowi", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        // A new capture for each round, so a message from an earlier cut cannot satisfy the check.
        LogCapture log;
        UI_Data* ui = load();
        EXPECT_TRUE(log.contains("[UI_Data::LoadUIAnimData]")) << "cut at " << cut;
        EXPECT_LE(ui->getAnimCnt(), 2);
        // Initialised again after each load, so that the form is opened from the data just read
        // and not from the round before.
        Tamsk::UI_Mgr::getShared()->init();
        Tamsk::UI_Mgr::getShared()->openForm(UF_TEST);
        r.beginFrame(800, 480);
        for (int i = 0; i < 4; ++i) Tamsk::UI_Mgr::getShared()->drawForm(UF_TEST);
        // Closed before the next round loads new data, so no open form carries over from this cut.
        Tamsk::UI_Mgr::getShared()->closeForm(UF_TEST);
    }
    // The renderer is local to the test, so the pointer to it is cleared once the last frame is
    // done.
    plat::Renderer::setCurrent(nullptr);
}
