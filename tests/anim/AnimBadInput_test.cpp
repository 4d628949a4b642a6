// Damaged animation data: each fault is logged once, draws nothing for what it touches, and
// leaves the rest of the frame and the game running.
#include <gtest/gtest.h>

#include <functional>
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

// One good placement (sheet 0, module 0) and one the case damages, in frame 0 of action 0.
AnimDesc twoPlacements() {
    // The counts quoted in the expected messages come from these tables: two sheet ids, two module
    // references and two placements, but one frame, one action, one box of each kind and one mech
    // record. Adding an entry here changes those texts and may make a damaged index valid.
    AnimDesc a;
    a.sheetIds = {0, 1};
    a.moduleRefs = {{0, 0}, {1, 0}};
    // The second placement uses module reference 1 and sits 30 to the right, well clear of the
    // 4-wide module of the first, so a measured width shows whether it was counted.
    a.frames = {AnimFrame{0, 0, {{0, 0, 0, 0}, {0, 1, 30, 0}}, {}}};
    a.actions = {AnimAction{0, {{0, 1, 0}}, {}}};
    a.colBoxes = {{0, 0, 4, 4}};
    a.attBoxes = {{0, 0, 4, 4}};
    a.mechs = {{{1, 2, 3, 4, 5}}};
    return a;
}

// Fixture with two working sheets on one shared texture. A case damages the description, make()
// sends it through the real writer and loader, and drawThrice() counts what survives. The sheet
// table is registered globally by pointer, and the base TearDown unregisters it before these
// members are destroyed.
class BadInputTest : public AnimTest {
public:
    void SetUp() override {
        AnimTest::SetUp();
        tex = makeTexture(16, 16);
        resetSheets();
    }
    // Also run before each row of the first test, because rows there swap table entries, register
    // a longer table or load other contents into a sheet.
    void resetSheets() {
        SheetDesc s;
        // A single module, so index 1 is already the first one out of range.
        s.modules = {{0, 0, 4, 4}};
        good[0].initWithFile(put("g0.omd", writeModuleSheet(s)).c_str(), tex);
        good[1].initWithFile(put("g1.omd", writeModuleSheet(s)).c_str(), tex);
        table[0] = &good[0];
        table[1] = &good[1];
        table[2] = nullptr;
        // The array has three slots but only two are registered; the third is for the row that
        // needs a sheet the table holds and the animation does not list.
        Animation::setAniMLGs(table, 2);
    }
    void TearDown() override {
        // Gives up the test's own reference from makeTexture. The sheets hold theirs and, being
        // members, are destroyed only after TearDown has run.
        tex->release();
        AnimTest::TearDown();
    }
    std::unique_ptr<Animation> make(const AnimDesc& a) {
        return std::make_unique<Animation>(AnimData::loadData(put("bad.gifac", writeAnimation(a)).c_str()));
    }
    // Quads that reached the renderer over three draws of the frame.
    int drawThrice(Animation* anim, int action = 0) {
        AnimPlayer p(anim, action, true);
        renderer.calls.clear();
        // The middle pass is mirrored, so a fault has to stay at one report across both
        // orientations as well as across repeated draws.
        for (int i = 0; i < 3; ++i) p.drawFrame(100, 100, i == 1, nullptr);
        int quads = 0;
        // Quads are summed rather than calls, since the two placements lie on different sheets and
        // each sheet draws its own batch.
        for (const auto& c : renderer.calls) quads += static_cast<int>(c.quads.size());
        return quads;
    }

    plat::Texture2D* tex = nullptr;
    G_AnimMLG good[2];
    G_AnimMLG* table[3] = {nullptr, nullptr, nullptr};
};

} // namespace

// Each row damages the second placement; the first one is still drawn every time, and the fault
// is reported once however often the frame is drawn.
TEST_F(BadInputTest, ADamagedPlacementIsSkippedAndReportedOnce) {
    struct Case {
        const char* name;
        std::function<void(AnimDesc&)> damage;
        // Runs after damage and before the animation is loaded; either function may be null.
        std::function<void(BadInputTest&)> tables; // for faults in the sheets rather than the file
        // Null means the fault must pass without any log line, as for an empty slot in the table.
        const char* message;
    };
    // The first two rows separate two checks on the sheet id. Id 2 has a real sheet in a table of
    // three but is missing from the animation's ids {0, 1}; id 7 is listed by the animation but
    // lies past the table's two entries.
    const Case cases[] = {
        {"sheet id not the animation's own", [](AnimDesc& a) { a.moduleRefs[1].sheetId = 2; },
         [](BadInputTest& t) { t.table[2] = &t.good[1]; Animation::setAniMLGs(t.table, 3); },
         "sheet 2 is not one of the animation's sheets"},
        {"sheet id beyond the table", [](AnimDesc& a) { a.sheetIds[1] = 7; a.moduleRefs[1].sheetId = 7; }, nullptr,
         "sheet 7 is beyond the 2 sheets of the table"},
        {"module index beyond the sheet", [](AnimDesc& a) { a.moduleRefs[1].module = 1; }, nullptr,
         "module 1 is beyond the 1 modules of sheet"},
        {"module reference beyond the references", [](AnimDesc& a) { a.frames[0].placements[1].moduleRef = 2; },
         nullptr, "module reference 2 is beyond the 2 references"},
        {"sheet without rectangles", nullptr,
         [](BadInputTest& t) {
             SheetDesc s;
             s.modules = {{0, 0, 4, 4}};
             // This flag yields a sheet that loads without module rectangles. It goes into good[1]
             // in place, so the sheet stays that way until resetSheets() loads it again.
             s.tableFlag = 1;
             t.good[1].initWithFile(t.put("flat.omd", writeModuleSheet(s)).c_str(), t.tex);
         },
         "has no module rectangles"},
        {"sheet not loaded", nullptr, [](BadInputTest& t) { t.table[1] = nullptr; }, nullptr},
    };
    for (const Case& c : cases) {
        // Without this the rows would affect each other: the first registers three sheets, and the
        // second would then report a table of 3 instead of the expected 2.
        resetSheets();
        AnimDesc a = twoPlacements();
        if (c.damage) c.damage(a);
        if (c.tables) c.tables(*this);
        auto anim = make(a);
        // Cleared after loading, so the counts below cover only what drawing reports.
        log.clear();
        // One surviving quad in each of three draws gives 3; an undamaged file would give 6.
        EXPECT_EQ(drawThrice(anim.get()), 3) << c.name;
        if (c.message) {
            EXPECT_EQ(log.count(c.message), 1) << c.name;
            // Together with the count above, this proves that the fault sets off no second message
            // further along.
            EXPECT_EQ(log.lines().size(), 1u) << c.name;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.name;
        }
    }
}

// Faults that leave a whole frame (or action) without anything to draw.
TEST_F(BadInputTest, ADamagedFrameOrEntryDrawsNothingAndIsReportedOnce) {
    struct Case {
        const char* name;
        std::function<void(AnimDesc&)> damage;
        int action;
        const char* message;
    };
    // The frame has two placements, so an override moves a window of two. Starting at 1 it covers
    // 1 and 2, where 1 draws and 2 is reported. Starting at -2 it covers -2 and -1, where nothing
    // draws and only -2 is reported.
    const Case cases[] = {
        {"action beyond the action count", nullptr, 1, "action 1 is beyond the 1 actions"},
        {"frame beyond the frame count", [](AnimDesc& a) { a.actions[0].entries[0].frame = 5; }, 0,
         "frame 5 is beyond the 1 frames"},
        {"placements beyond the placement table", [](AnimDesc& a) { a.frames[0].firstPlacementOverride = 1; }, 0,
         "placement 2 is beyond the 2 placements"},
        {"entry outside the sequence words", [](AnimDesc& a) { a.actions[0].startOverride = 40; }, 0,
         "entry 0 of action 0 lies outside the 1 sequence entries"},
        {"negative first placement", [](AnimDesc& a) { a.frames[0].firstPlacementOverride = -2; }, 0,
         "placement -2 is beyond the 2 placements"},
    };
    for (const Case& c : cases) {
        AnimDesc a = twoPlacements();
        if (c.damage) c.damage(a);
        auto anim = make(a);
        log.clear();
        int drawn = drawThrice(anim.get(), c.action);
        if (std::string(c.name) == "placements beyond the placement table") {
            EXPECT_EQ(drawn, 3) << c.name; // placement 1 still lies inside the table
        } else {
            EXPECT_EQ(drawn, 0) << c.name;
        }
        EXPECT_EQ(log.count(c.message), 1) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
}

TEST_F(BadInputTest, AnActionBeyondTheCountNeitherAdvancesNorHasBoxes) {
    auto anim = make(twoPlacements());
    AnimPlayer p(anim.get(), 3, false);
    log.clear();
    // Had the action been valid with its single entry, the first update would already have set
    // APF_ACTION_END, as the end of this test shows; four updates leave no doubt that nothing
    // moves.
    for (int i = 0; i < 4; ++i) p.updateActionSquenceController();
    EXPECT_EQ(p.getSquenceIdx(), 0);
    EXPECT_FALSE(p.testAnimPlayerFlag(APF_ACTION_END));
    // Starts out non-empty, so an empty result proves that the call wrote to it and did not just
    // return early. The sevens in mech below serve the same purpose.
    G_Rect box(9, 9, 9, 9);
    p.saveColBox(&box);
    EXPECT_TRUE(box.isRectEmpty());
    signed char mech[4] = {7, 7, 7, 7};
    p.getMechInfo(mech, -1);
    EXPECT_EQ(mech[0], 0);
    EXPECT_EQ(p.getFrameInfo(), 0);
    EXPECT_FALSE(p.isKeyFrame());
    // The updates and all the queries above share this one report.
    EXPECT_EQ(log.count("action 3 is beyond the 1 actions"), 1);
    // This query names an action itself and answers with a logged assert, which does not stop the
    // program, and a count of 0.
    EXPECT_EQ(p.getSquenceCount(3), 0);
    EXPECT_TRUE(log.contains("Assert failed: actionID is overstep"));
    p.resetAction(0); // a good action plays again
    p.updateActionSquenceController();
    EXPECT_TRUE(p.testAnimPlayerFlag(APF_ACTION_END));
}

TEST_F(BadInputTest, BoxAndMechIndicesBeyondTheirTablesGiveEmptyValues) {
    AnimDesc a = twoPlacements();
    a.frames[0].colBox = 3;
    // Index 1 in a table of one box is the nearest index that is out of range.
    a.frames[0].attBox = 1;
    a.actions[0].mech = 2;
    auto anim = make(a);
    AnimPlayer p(anim.get(), 0, false);
    G_Rect col(1, 1, 1, 1), att(1, 1, 1, 1);
    p.saveColBox(&col);
    p.saveAttBox(&att);
    // Repeats the faulty query, so that the count of 1 below shows the report is not made again.
    p.saveColBox(&col);
    EXPECT_TRUE(col.isRectEmpty());
    EXPECT_TRUE(att.isRectEmpty());
    signed char mech[4] = {7, 7, 7, 7};
    // With -1 the player's current action is used: action 0 points at mech record 2, the number
    // named in the report.
    p.getMechInfo(mech, -1);
    EXPECT_EQ(mech[3], 0);
    EXPECT_EQ(log.count("box 3 is beyond the 1 boxes"), 1);
    EXPECT_EQ(log.count("mech record 2 is beyond the 1 records"), 1);
}

TEST_F(BadInputTest, AMissingPictureLeavesASheetThatMeasuresButDrawsNothing) {
    SheetDesc s;
    s.modules = {{0, 0, 4, 6}};
    s.picture = "absent";
    G_AnimMLG sheet;
    // Loading succeeds although the picture is missing, because the module rectangles come from
    // the sheet file itself.
    EXPECT_TRUE(sheet.initWithFile(put("GameRes/9.omd", writeModuleSheet(s)).c_str()));
    EXPECT_TRUE(log.contains("picture GameRes/absent.gifppic did not load"));
    EXPECT_EQ(sheet.getAtlas(), nullptr);
    EXPECT_EQ(sheet.getModuleHeight(0), 6);
    log.clear();
    sheet.drawModule(0, 0, 0, 0, 0, 0, 1, 1, nullptr, nullptr);
    sheet.drawAtlas();
    sheet.removeAtlas();
    // -1 is the index of an empty batch, so drawModule added no quad.
    EXPECT_EQ(sheet.getLastQuadIndex(), -1);
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_TRUE(log.lines().empty()); // said once, when it was loaded
}

TEST_F(BadInputTest, ManagerIgnoresIdsBeyondTheConfigCounts) {
    ConfigDesc c;
    c.animCount = 3;
    c.sheetCount = 2;
    // With three animations the valid ids are 0 to 2, so this one scene list mixes a good id with
    // one too high and one negative. The good one must still load.
    c.sceneAnims = {{1, 9, -4}};
    putConfig(c);
    AnimDesc a = twoPlacements();
    a.sheetIds = {0, 5};
    putAnim(1, a);
    // No picture "p" is written. The sheet is still registered and can be measured, which is all
    // this test needs from it.
    putSheet(0, SheetDesc{{{0, 0, 4, 4}}, "p", 0});
    // Declared before the manager that is given its address, so it is destroyed after it.
    G_ConfigData cfg;
    C_AnimMgr mgr(&cfg);
    mgr.loadRes(0);
    EXPECT_NE(mgr.getAnim(1), nullptr);
    EXPECT_NE(mgr.getMLG(0), nullptr);
    EXPECT_TRUE(log.contains("[C_AnimMgr] animation 9 is beyond the 3 animations"));
    EXPECT_TRUE(log.contains("[C_AnimMgr] animation -4 is beyond the 3 animations"));
    EXPECT_TRUE(log.contains("[C_AnimMgr] sheet 5 of animation 1 is beyond the 2 sheets"));
    log.clear();
    mgr.loadRes(1); // a scene the config data has no list for
    EXPECT_TRUE(log.contains("[C_AnimMgr] scene 1 is beyond the 1 scene lists"));
    mgr.loadRes(-1);
    EXPECT_EQ(mgr.getAnim(9), nullptr);
    // The cast turns -1 into the largest unsigned value, so the upper bound check has to catch it.
    EXPECT_EQ(mgr.getAnim(static_cast<unsigned>(-1)), nullptr);
    // Sheet 5 is the reverse of the next case: the animation lists it, but the manager's table has
    // only two entries.
    EXPECT_EQ(mgr.getMLGByAnim(mgr.getAnim(1)->getAnimationData(), 5), nullptr);
    EXPECT_EQ(mgr.getMLGByAnim(mgr.getAnim(1)->getAnimationData(), 1), nullptr); // not its own
    EXPECT_EQ(mgr.getMLGByAnim(nullptr, 0), nullptr);
    // Measuring a placement on a sheet that is not there: asserted, left out of the rectangle.
    log.clear();
    // The second placement names sheet 1, which this animation does not list. Counted at its
    // offset of 30 it would have stretched the rectangle past x = 30; left out, the first module
    // alone gives origin 0 and width 4.
    plat::Rect r = mgr.getCurFrameRect(1, 0, 0, 0, 0, false);
    EXPECT_TRUE(log.contains("Assert failed: mlg->moduleCount != 0"));
    EXPECT_FLOAT_EQ(r.origin.x, 0);
    EXPECT_FLOAT_EQ(r.size.width, 4);

    C_AnimMgr unsized; // no config data: empty tables, nothing loads
    unsized.loadRes(0);
    unsized.LoadByID(0);
    EXPECT_EQ(unsized.getAnim(0), nullptr);
}

TEST_F(BadInputTest, AMissingAnimationFileGivesAnEmptyAnimation) {
    ConfigDesc c;
    c.animCount = 4;
    c.sheetCount = 1;
    c.sceneAnims = {{2}};
    putConfig(c);
    G_ConfigData cfg;
    C_AnimMgr mgr(&cfg);
    mgr.loadRes(0);
    EXPECT_TRUE(log.contains("[AnimData] file GameRes/2.gifac open failed!"));
    // The animation object exists even though its data is null, so callers have to check the data
    // and not just the pointer.
    Animation* anim = mgr.getAnim(2);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->getAnimationData(), nullptr);
    log.clear();
    // A second read would log the failed open again, so an empty log shows that the failed load is
    // remembered.
    mgr.loadRes(0); // not read again
    EXPECT_TRUE(log.lines().empty());

    // From here each call meets an animation with null data and has to fall back to zero, empty or
    // no drawing.
    AnimPlayer p(anim, 0, true);
    p.drawFrame(0, 0, true, nullptr);
    p.updateActionSquenceController();
    p.resetAction(0);
    p.setHoldAction(3, 0);
    G_Rect box;
    p.saveAttBox(&box);
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_EQ(p.getFrameInfo(), 0);
    EXPECT_EQ(p.getSquenceCount(0), 0);
    EXPECT_EQ(anim->getMLG(0), nullptr);
    plat::Rect r = mgr.getCurFrameRect(2, 0, 0, 5, 5, false);
    EXPECT_FLOAT_EQ(r.size.width, 0);
}

// Every cut of a valid file, loaded and then played and drawn in every action and mirror: the
// sanitizer build shows nothing is read outside the data.
TEST_F(BadInputTest, TruncatedAnimationsPlayAndDrawWithoutHarm) {
    AnimDesc a = twoPlacements();
    // A second action with two entries gives the cuts more sequence data to fall into, including
    // an entry with a non-zero third value.
    a.actions.push_back(AnimAction{0, {{0, 3, 0x11}, {0, 0, 0}}, {}});
    const std::vector<uint8_t> bytes = writeAnimation(a);
    // Runs from an empty file up to one byte short of the whole, so the complete file is never
    // among the cuts.
    for (size_t n = 0; n < bytes.size(); n += 1) {
        auto anim = std::make_unique<Animation>(
            AnimData::loadData(put("cut.gifac", std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)).c_str()));
        // Even a file of zero bytes yields a data object, unlike a missing file, which yields
        // null.
        ASSERT_NE(anim->getAnimationData(), nullptr);
        // The whole file has actions 0 and 1, so -1 and 2 step just outside on either side; in
        // shorter cuts the valid ones may be damaged too.
        for (int action = -1; action < 3; ++action) {
            AnimPlayer p(anim.get(), action, true);
            p.setHoldAction(1, -1);
            p.clearAnimPlayerFlag(APF_HOLD);
            for (int i = 0; i < 5; ++i) p.drawAction(10, 10, i & 1, nullptr);
            G_Rect box;
            p.saveColBox(&box);
            p.saveAttBox(&box);
            signed char mech[4];
            p.getMechInfo(mech, action);
            (void)p.isKeyFrame();
        }
    }
    SUCCEED();
}
