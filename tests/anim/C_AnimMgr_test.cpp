// Animation manager: loading by scene, sharing sheets, keeping ids across levels, releasing,
// flushing batches and measuring frames.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Data/G_ConfigData.h"
#include "tests/anim/AnimFixture.h"

using namespace Tamsk;
using namespace TamskFormats;
using tamsk_test::AnimTest;

namespace {

// One frame with one placement per listed sheet, using module 0 of that sheet. The order of the
// list is the order of drawing, which the batch test relies on.
AnimDesc animOnSheets(std::vector<int> sheets) {
    AnimDesc a;
    a.sheetIds = sheets;
    for (int s : sheets) a.moduleRefs.push_back({s, 0});
    AnimFrame f;
    for (size_t i = 0; i < sheets.size(); ++i) f.placements.push_back({0, static_cast<int>(i), 0, 0});
    a.frames = {f};
    a.actions = {AnimAction{0, {{0, 1, 0}}, {}}};
    return a;
}

SheetDesc oneModule(int w, int h) {
    SheetDesc s;
    s.modules = {{0, 0, w, h}};
    s.picture = "none";
    return s;
}

// Counts how often a resource file was read (the stream logs every file it opens).
int reads(const tamsk_test::LogCapture& log, const std::string& name) {
    // Matches the whole tail of the path, so the count is for one file. Clear the log first to
    // count the reads of a single step.
    return log.count("GameRes/" + name + ", data size");
}

class AnimMgrTest : public AnimTest {
protected:
    // The config file has to be written before G_ConfigData is created, because its default
    // constructor reads the file at once. The manager then takes its table sizes from it. Call
    // this before touching mgr.
    void config(std::vector<std::vector<int16_t>> scenes, int anims = 8, int sheets = 6) {
        ConfigDesc c;
        c.animCount = anims;
        c.sheetCount = sheets;
        c.sceneAnims = std::move(scenes);
        putConfig(c);
        cfg = std::make_unique<G_ConfigData>();
        mgr = std::make_unique<C_AnimMgr>(cfg.get());
    }
    // Declared before mgr, so the manager is destroyed first, while the config it was given still
    // exists.
    std::unique_ptr<G_ConfigData> cfg;
    std::unique_ptr<C_AnimMgr> mgr;
};

} // namespace

TEST_F(AnimMgrTest, InitSizesTheTablesAndInstallsTheSheetTable) {
    config({{}}, 8, 6);
    EXPECT_EQ(mgr->getAnimCount(), 8);
    EXPECT_EQ(mgr->getSheetCount(), 6);
    // Creating the manager makes its sheet table the shared one that animations resolve their
    // sheets through.
    EXPECT_EQ(Animation::getAniMLGs(), mgr->getMLGTable());
    EXPECT_EQ(Animation::getAniMLGCount(), 6);
    EXPECT_EQ(mgr->getAnim(0), nullptr);
    // Ids run from 0 to 7; one past the end gives null, just as an empty slot does.
    EXPECT_EQ(mgr->getAnim(8), nullptr);
    mgr.reset(); // the destroyed manager's table is not left installed
    EXPECT_EQ(Animation::getAniMLGs(), nullptr);
}

TEST_F(AnimMgrTest, SceneLoadsItsListAndASharedSheetIsReadOnce) {
    config({{5, 6}, {}});
    putAnim(5, animOnSheets({4, 1}));
    putAnim(6, animOnSheets({4}));
    putSheet(4, oneModule(10, 10));
    putSheet(1, oneModule(3, 3));
    mgr->loadRes(0);
    ASSERT_NE(mgr->getAnim(5), nullptr);
    ASSERT_NE(mgr->getAnim(6), nullptr);
    EXPECT_NE(mgr->getAnim(5)->getAnimationData(), nullptr);
    // Both animations name sheet 4, and the second finds it already in the table.
    EXPECT_EQ(reads(log, "4.omd"), 1);
    EXPECT_EQ(reads(log, "1.omd"), 1);
    EXPECT_NE(mgr->getMLG(4), nullptr);
    EXPECT_EQ(mgr->getAnim(5)->getMLG(4), mgr->getMLG(4)); // resolved through the installed table

    log.clear();
    mgr->loadRes(1); // an empty list loads nothing
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnimMgrTest, IdsListedByTheNextLevelAreKeptNotReadAgain) {
    config({{2, 3}, {3, 4}});
    // Animation and sheet share an id here, so whether an id was kept can be followed for both
    // kinds.
    for (int id : {2, 3, 4}) putAnim(id, animOnSheets({id}));
    for (int id : {2, 3, 4}) putSheet(id, oneModule(4, 4));
    mgr->loadRes(0);
    Animation* kept = mgr->getAnim(3);
    G_AnimMLG* keptSheet = mgr->getMLG(3);
    // Drops the lines of the first load, so that the counts below belong to the second one.
    log.clear();
    mgr->loadRes(1);
    EXPECT_EQ(reads(log, "3.gifac"), 0);
    EXPECT_EQ(reads(log, "3.omd"), 0);
    EXPECT_EQ(reads(log, "4.gifac"), 1);
    // Comparing pointers shows that the object itself was kept, and that pointers taken before the
    // second load stay valid.
    EXPECT_EQ(mgr->getAnim(3), kept);
    EXPECT_EQ(mgr->getMLG(3), keptSheet);
    EXPECT_NE(mgr->getAnim(2), nullptr); // still loaded until freeRes
}

TEST_F(AnimMgrTest, FreeResNamesEverySheetIdAndEmptiesTheTables) {
    config({{1}}, 4, 3);
    putAnim(1, animOnSheets({1}));
    putSheet(1, oneModule(4, 4));
    mgr->loadRes(0);
    ASSERT_NE(mgr->getMLG(1), nullptr);
    log.clear();
    mgr->freeRes();
    // One line per slot of the table of 3, including 0 and 2, which were never loaded.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], "C_AnimMgr::freeRes[mlgs[0]]");
    EXPECT_EQ(log.lines()[1], "C_AnimMgr::freeRes[mlgs[1]]");
    EXPECT_EQ(log.lines()[2], "C_AnimMgr::freeRes[mlgs[2]]");
    EXPECT_EQ(mgr->getMLG(1), nullptr);
    EXPECT_EQ(mgr->getAnim(1), nullptr);
    EXPECT_EQ(mgr->getSheetCount(), 3); // the tables stay
    log.clear();
    mgr->loadRes(0); // and fill again
    EXPECT_EQ(reads(log, "1.gifac"), 1);
    EXPECT_NE(mgr->getMLG(1), nullptr);
}

TEST_F(AnimMgrTest, SpritePositionsAreAppliedAndAFailedSheetIsSkipped) {
    config({{0}});
    AnimDesc a = animOnSheets({3, 2});
    // Outside the nine-bit range: the packed word alone would read back as -300 + 512 = 212.
    // Finding -300 after the load therefore proves that 0.xy was applied.
    a.frames[0].placements[0].dx = -300;
    putAnim(0, a);
    put("GameRes/0.xy", writeSpritePositions(a));
    putSheet(2, oneModule(4, 4)); // sheet 3 has no file
    mgr->loadRes(0);
    EXPECT_EQ(mgr->getAnim(0)->getAnimationData()->placeDx[0], -300);
    // Sheet 3 comes first in the list, so sheet 2 being loaded below shows that one failure does
    // not end the loop. The failed slot stays null.
    EXPECT_TRUE(log.contains("[UI_Data::loadUIAnimMlg] load ui MLG[GameRes/3.omd] has failed!"));
    EXPECT_EQ(mgr->getMLG(3), nullptr);
    EXPECT_NE(mgr->getMLG(2), nullptr);
}

TEST_F(AnimMgrTest, PlayersFindLevelAnimationsThroughTheLevelManager) {
    config({{1}});
    putAnim(1, animOnSheets({0}));
    mgr->loadRes(0);
    // A player built from an id looks the animation up through this shared pointer, so it has to
    // be set before the player is created.
    C_AnimMgr::setLevelMgr(mgr.get());
    AnimPlayer p(1, 0, true);
    EXPECT_EQ(p.getAnimation(), mgr->getAnim(1));
    EXPECT_EQ(p.getAnimID(), 1);
    EXPECT_FALSE(log.contains("Assert failed"));

    // 7 is a valid slot in a table of 8 but nothing was loaded into it. The player is still
    // created, without an animation.
    AnimPlayer none(7, 0, true); // listed nowhere: no animation, reported
    EXPECT_EQ(none.getAnimation(), nullptr);
    EXPECT_TRUE(log.contains("Assert failed: m_anim is null"));
    log.clear();
    AnimPlayer negative(-1, 0, true);
    EXPECT_TRUE(log.contains("Assert failed: animID 不能小于0"));
    // Drawing and updating a player without an animation must do nothing, and the entry stays 0.
    negative.drawFrame(0, 0, false, nullptr);
    negative.updateActionSquenceController();
    EXPECT_EQ(negative.getSquenceIdx(), 0);
    // Destroying the manager also withdraws it as level manager, so a later lookup does not reach
    // a dead object.
    mgr.reset();
    EXPECT_EQ(C_AnimMgr::getLevelMgr(), nullptr);
}

TEST_F(AnimMgrTest, BatchesAreClearedAndDrawnInSheetIdOrder) {
    config({{0}});
    putAnim(0, animOnSheets({5, 2}));
    putSheet(5, oneModule(4, 4));
    putSheet(2, oneModule(4, 4));
    mgr->loadRes(0);
    // The sheets load without pictures here; give them ones to draw from.
    plat::Texture2D* t2 = makeTexture(4, 4);
    plat::Texture2D* t5 = makeTexture(4, 4);
    // Loads the same sheet again into the same object, this time with a texture to batch quads
    // for. Without one there would be nothing to draw.
    mgr->getMLG(2)->initWithFile("GameRes/2.omd", t2);
    mgr->getMLG(5)->initWithFile("GameRes/5.omd", t5);
    AnimPlayer p(mgr->getAnim(0), 0, false);
    p.drawFrame(0, 0, false, nullptr);
    mgr->drawCurAtlas();
    ASSERT_EQ(renderer.calls.size(), 2u);
    // The placement on sheet 5 was added first, yet sheet 2 is drawn first: the manager goes
    // through its table by id, not by the order of the placements.
    EXPECT_EQ(renderer.calls[0].texture, t2);
    EXPECT_EQ(renderer.calls[1].texture, t5);
    mgr->removeCurAtlas();
    EXPECT_EQ(mgr->getMLG(2)->getLastQuadIndex(), -1);
    renderer.calls.clear();
    // Empty batches cause no renderer call at all, not a call with zero quads.
    mgr->drawCurAtlas();
    EXPECT_TRUE(renderer.calls.empty());
    t2->release();
    t5->release();
}

TEST_F(AnimMgrTest, FrameBoundingRectangle) {
    config({{0}});
    AnimDesc a;
    a.sheetIds = {1};
    a.moduleRefs = {{1, 0}, {1, 1}};
    a.frames = {
        AnimFrame{0, 0, {}, {}},                                // no placements
        AnimFrame{0, 0, {{1, 0, 5, 6}}, {}},                    // 10 x 20 turned: 20 x 10
        AnimFrame{0, 0, {{0, 0, 5, 6}, {6, 1, -20, -4}}, {}},   // code 6 is not swapped here
    };
    a.actions = {AnimAction{0, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {}}};
    putAnim(0, a);
    SheetDesc s;
    s.modules = {{0, 0, 10, 20}, {0, 0, 3, 7}};
    putSheet(1, s);
    mgr->loadRes(0);
    // The result is not an ordinary rectangle: size.width and size.height carry the right and
    // bottom edges.
    struct Case { int seq; bool mirror; float x, y, right, bottom; };
    // An empty frame leaves the starting extremes, with left greater than right. Entry 1 spans 100
    // + 5 = 105 to 125. Entry 2 joins 105 to 115 with 80 to 83, and vertically 206 to 226 with 196
    // to 203, which gives 80, 196, 115, 226.
    const Case cases[] = {
        {0, false, 32767, 32767, -32768, -32768},
        {1, false, 105, 206, 125, 216},
        {1, true, 75, 206, 95, 216},   // dx becomes -5 - 20
        {2, false, 80, 196, 115, 226},
        {2, true, 85, 196, 120, 226},  // dx -5 - 10 = -15 and 20 - 3 = 17
    };
    for (const Case& c : cases) {
        plat::Rect r = mgr->getCurFrameRect(0, 0, c.seq, 100, 200, c.mirror);
        EXPECT_FLOAT_EQ(r.origin.x, c.x) << c.seq << c.mirror;
        EXPECT_FLOAT_EQ(r.origin.y, c.y) << c.seq << c.mirror;
        EXPECT_FLOAT_EQ(r.size.width, c.right) << c.seq << c.mirror;
        EXPECT_FLOAT_EQ(r.size.height, c.bottom) << c.seq << c.mirror;
    }
    // An invalid entry and an unloaded animation give a zero rectangle, which differs from the
    // extremes of an empty frame.
    plat::Rect none = mgr->getCurFrameRect(0, 0, -1, 100, 200, false);
    EXPECT_FLOAT_EQ(none.size.width, 0);
    none = mgr->getCurFrameRect(3, 0, 0, 100, 200, false); // not loaded
    EXPECT_FLOAT_EQ(none.origin.x, 0);

    // The player asks the level manager with its own id and position.
    C_AnimMgr::setLevelMgr(mgr.get());
    AnimPlayer p(0, 0, true);
    // Holding entry 1 of action 0 selects the frame of the second case above, so left 105 and
    // bottom 216 must come back.
    p.setHoldAction(1, 0);
    plat::Rect viaPlayer = p.getCurFrameRect(100, 200, false);
    EXPECT_FLOAT_EQ(viaPlayer.origin.x, 105);
    EXPECT_FLOAT_EQ(viaPlayer.size.height, 216);
}
