// Animation, sheet and config files: what the writers make reads back to the same values.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Data/G_ConfigData.h"
#include "Classes/Tools/G_File.h"
#include "tests/anim/AnimFixture.h"

using namespace Tamsk;
using namespace TamskFormats;
using tamsk_test::AnimTest;

namespace {

// Sample record built from limits and empty cases: offsets of -256 and 255, frame 1023, duration
// 31, module 65535, a frame without placements, an empty sheet list. The round trip below spells
// out the tables it must load as, so a change here has to be carried into those literals.
AnimDesc richAnimation() {
    AnimDesc a;
    a.sheetIds = {4, 9};
    a.sheetWordLists = {{1, -2, 3}, {}};
    a.sheetByteLists = {{}, {7, 8}};
    // Pairs of sheet id and module number. Loaded, they share one 32-bit value with the sheet in
    // the high half, so {9, 65535} comes back as 0x0009FFFF. The pair {65535, 1} shows that a
    // sheet with its top bit set does not spill into the module half.
    a.moduleRefs = {{4, 0}, {4, 3}, {9, 65535}, {65535, 1}};
    AnimFrame f0;
    f0.colBox = 1;
    f0.attBox = 0;
    // Order is transform, module reference, dx, dy. The offsets sit on both ends of the nine-bit
    // signed range, -256 to 255, which the packed placement word can hold.
    f0.placements = {{0, 0, -256, 255}, {7, 3, 255, -256}, {3, 1, -1, -1}};
    AnimFrame f1;
    f1.colBox = 0;
    f1.attBox = 255;
    AnimFrame f2;
    f2.placements = {{4, 2, 0, 0}};
    a.frames = {f0, f1, f2};
    AnimAction walk;
    walk.mech = 1;
    // Order is frame, duration, key info. Frame and duration share one word, duration from bit 10
    // up: 31 and frame 2 give 31 * 1024 + 2 = 0x7C02. The key info follows as a second word.
    walk.entries = {{0, 2, 0}, {2, 31, packKeyInfo(1, 2, 3, 4)}, {1023, 0, 0xFFFF}};
    AnimAction idle;
    idle.entries = {{1, 1, 0}};
    a.actions = {walk, idle};
    a.colBoxes = {{-10, -20, 10, 0}, {-32768, -1, 32767, 5}};
    a.attBoxes = {{1, 2, 3, 4}};
    a.mechs = {{{0, 0, 0, 0, 0}}, {{0x80, 0x7F, 0xFF, 1, 9}}};
    return a;
}

} // namespace

class AnimFormats : public AnimTest {
protected:
    // Takes ownership of the raw pointer that loadData returns; a failed load gives an empty
    // pointer, hence the ASSERT_TRUE(d) in the callers. The same file name is reused, so a later
    // call replaces the bytes of an earlier one.
    std::unique_ptr<AnimData> load(const std::vector<uint8_t>& bytes) {
        return std::unique_ptr<AnimData>(AnimData::loadData(put("a.gifac", bytes).c_str()));
    }
};

TEST_F(AnimFormats, AnimationRoundTripKeepsEveryItem) {
    const AnimDesc a = richAnimation();
    auto d = load(writeAnimation(a));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->wasTruncated());

    EXPECT_EQ(d->sheetCount, 2);
    EXPECT_EQ(d->sheetIds, (std::vector<short>{4, 9}));
    EXPECT_EQ(d->sheetWordLists, (std::vector<std::vector<short>>{{1, -2, 3}, {}}));
    EXPECT_EQ(d->sheetByteLists, (std::vector<std::vector<short>>{{}, {7, 8}}));
    EXPECT_EQ(d->moduleRefs, (std::vector<uint32_t>{0x00040000u, 0x00040003u, 0x0009FFFFu, 0xFFFF0001u}));

    EXPECT_EQ(d->frameCount, 3);
    // Collision and attack box indices alternate per frame: (1, 0), (0, 255), (0, 0). The last
    // pair comes from the defaults of f2, which sets neither.
    EXPECT_EQ(d->frameBoxes, (std::vector<uint8_t>{1, 0, 0, 255, 0, 0}));
    EXPECT_EQ(d->framePlacementCounts, (std::vector<uint8_t>{3, 0, 1}));
    // Running start of each frame's placements plus one closing value. Counts 3, 0, 1 give 0, 3,
    // 3, 4; frame 1 starts and ends at 3, which is how an empty frame shows.
    EXPECT_EQ(d->frameFirstPlacements, (std::vector<short>{0, 3, 3, 4}));

    EXPECT_EQ(d->placementCount, 4);
    EXPECT_EQ(d->placeTransforms, (std::vector<uint16_t>{0, 7, 3, 4}));
    EXPECT_EQ(d->placeModuleRefs, (std::vector<uint16_t>{0, 3, 1, 2}));
    EXPECT_EQ(d->placeDx, (std::vector<int32_t>{-256, 255, -1, 0}));
    EXPECT_EQ(d->placeDy, (std::vector<int32_t>{255, -256, -1, 0}));

    EXPECT_EQ(d->actionCount, 2);
    EXPECT_EQ(d->actionMechs, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(d->actionSequenceLengths, (std::vector<uint8_t>{3, 1}));
    // Starts count words, not entries, and an entry takes two words. The three entries of walk put
    // idle at 6, and the closing value is 6 + 2 = 8.
    EXPECT_EQ(d->actionStarts, (std::vector<short>{0, 6, 8}));
    EXPECT_EQ(d->sequenceCount, 4);
    // Frame word and key word alternate. The first entry, frame 0 for 2 ticks, is 2 << 10 = 0x0800
    // with key 0; packKeyInfo(1, 2, 3, 4) gives 0x4321, its first argument in the lowest four
    // bits.
    EXPECT_EQ(d->sequenceWords, (std::vector<uint16_t>{0x0800, 0, 0x7C02, 0x4321, 0x03FF, 0xFFFF, 0x0401, 0}));

    EXPECT_EQ(d->colBoxCount, 2);
    EXPECT_EQ(d->attBoxCount, 1);
    // Four shorts per box, as left, top, right, bottom edges rather than a size. The second box
    // reaches both limits of a signed 16-bit value.
    EXPECT_EQ(d->colBoxes, (std::vector<short>{-10, -20, 10, 0, -32768, -1, 32767, 5}));
    EXPECT_EQ(d->attBoxes, (std::vector<short>{1, 2, 3, 4}));
    EXPECT_EQ(d->mechCount, 2);
    EXPECT_EQ(d->mechs, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0x80, 0x7F, 0xFF, 1, 9}));
}

TEST_F(AnimFormats, PlacementWordUnpacksSignedNineBitOffsets) {
    struct Case { uint32_t word; int t, ref, dx, dy; };
    // Layout of the word: dy in bits 0 to 8, dx in 9 to 17, module reference in 18 to 27,
    // transform in 28 to 30. Both offsets are sign-extended from nine bits, so 511 means -1 and
    // 256 means -256. The two mixed cases set one offset's sign bit and not the other's, which
    // catches a sign leaking between neighbours.
    const Case cases[] = {
        {511u, 0, 0, 0, -1},                                 // only the dy bits
        {(7u << 28) | 256u, 7, 0, 0, -256},                  // transform 7, dy bit 8 alone
        {(1u << 31) | (2u << 28) | (1023u << 18), 2, 1023, 0, 0}, // bit 31 is ignored
        {(0x100u << 9) | 0xFFu, 0, 0, -256, 255},
        {(0xFFu << 9) | 0x100u, 0, 0, 255, -256},
        {packPlacement(5, 600, -3, 17), 5, 600, -3, 17},
    };
    for (const Case& c : cases) {
        // Builds the smallest record that still holds one placement, so the word under test
        // reaches the loader without going through packPlacement. The order of the writes is the
        // order of the file; a missing zero would shift what follows or leave the record short.
        ByteWriter w;
        w.i16(0); w.i16(0); w.i16(0); // no sheets, no references, no frames
        w.i16(0);                     // first-placement table: just its extra value
        w.i16(1); w.i32(c.word);
        for (int i = 0; i < 6; ++i) w.i16(0); // actions (and its extra start), entries, boxes, mechs
        auto d = load(w.take());
        ASSERT_TRUE(d);
        ASSERT_EQ(d->placementCount, 1);
        EXPECT_EQ(d->placeTransforms[0], c.t) << std::hex << c.word;
        EXPECT_EQ(d->placeModuleRefs[0], c.ref) << std::hex << c.word;
        EXPECT_EQ(d->placeDx[0], c.dx) << std::hex << c.word;
        EXPECT_EQ(d->placeDy[0], c.dy) << std::hex << c.word;
        // Holds only if the zeros above complete the record, so it also checks the hand-written
        // layout.
        EXPECT_FALSE(d->wasTruncated());
    }
}

TEST_F(AnimFormats, SpritePositionsWidenOffsetsAndShortFilesFillMinusOne) {
    AnimDesc a = richAnimation();
    // Both values lie outside -256 to 255, which is what makes needsSpritePositions report that
    // the packed words alone are not enough.
    a.frames[0].placements[0].dx = 300;
    a.frames[0].placements[0].dy = -400;
    ASSERT_TRUE(needsSpritePositions(a));
    std::string path = put("a.gifac", writeAnimation(a));

    std::unique_ptr<AnimData> d(AnimData::loadData(path.c_str()));
    // 300 has bit 8 set, so sign extension turns it into 300 - 512 = -212.
    EXPECT_EQ(d->placeDx[0], 300 - 512); // the packed word keeps nine bits only
    // Overwrites the offsets of the loaded placements, in placement order, with the wide values of
    // the side file. It has to run after loadData, since it fills tables that the load has already
    // sized.
    d->replaceSpritesPosition(put("a.xy", writeSpritePositions(a)).c_str());
    EXPECT_EQ(d->placeDx, (std::vector<int32_t>{300, 255, -1, 0}));
    EXPECT_EQ(d->placeDy, (std::vector<int32_t>{-400, -256, -1, 0}));

    // A file with one and a half pairs: the rest reads as the stream's past-the-end -1.
    std::vector<uint8_t> shortXY = writeSpritePositions({{70000, -70000}, {5, 6}});
    // A pair is two 32-bit values, so 12 bytes hold 70000, -70000 and 5. The second placement gets
    // its dx but a dy of -1, and the last two placements, which the file has no pairs for, become
    // -1 throughout.
    shortXY.resize(12);
    d->replaceSpritesPosition(put("short.xy", shortXY).c_str());
    EXPECT_EQ(d->placeDx, (std::vector<int32_t>{70000, 5, -1, -1}));
    EXPECT_EQ(d->placeDy, (std::vector<int32_t>{-70000, -1, -1, -1}));

    // Absent: nothing changes and nothing is said.
    log.clear();
    d->replaceSpritesPosition(dir.file("missing.xy").c_str());
    d->replaceSpritesPosition(nullptr);
    // Still the value from the short file, so neither the absent file nor the null path touched
    // the table.
    EXPECT_EQ(d->placeDx[0], 70000);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnimFormats, RecordsReadBackToBackFromOneStream) {
    AnimDesc one = richAnimation();
    AnimDesc two;
    two.sheetIds = {1};
    two.moduleRefs = {{1, 2}};
    two.frames.push_back(AnimFrame{0, 0, {{1, 0, 4, 5}}, {}});
    // Both records and a marker go into one buffer with nothing between them. A record carries no
    // overall length here, so the loader finds its end purely by reading the right number of
    // items.
    ByteWriter w;
    appendAnimation(w, one);
    appendAnimation(w, two);
    w.i16(0x1234);
    G_File f(put("both.bin", w.take()).c_str(), G_File::FILE_OPEN_READ);
    // The overload taking an open stream reads from the current position and leaves the stream
    // where the record ends. Reading one item too many or too few in the first record would garble
    // the second and miss the marker.
    std::unique_ptr<AnimData> a(AnimData::loadData(&f));
    std::unique_ptr<AnimData> b(AnimData::loadData(&f));
    EXPECT_EQ(a->placementCount, 4);
    EXPECT_EQ(b->sheetIds, (std::vector<short>{1}));
    EXPECT_EQ(b->placeTransforms, (std::vector<uint16_t>{1}));
    EXPECT_EQ(b->placeDx, (std::vector<int32_t>{4}));
    EXPECT_EQ(f.readShort(), 0x1234); // the stream stands right behind the second record
}

TEST_F(AnimFormats, MissingAnimationFileIsLoggedAndGivesNoData) {
    std::string path = dir.file("GameRes/77.gifac");
    // A file that cannot be opened gives a null pointer, unlike a truncated one, which still gives
    // an object with wasTruncated() set.
    EXPECT_EQ(AnimData::loadData(path.c_str()), nullptr);
    EXPECT_TRUE(log.contains("[AnimData] file " + path + " open failed!"));
}

TEST_F(AnimFormats, SheetRoundTripWithAndWithoutRectangles) {
    SheetDesc s;
    s.modules = {{0, 0, 10, 20}, {12, 34, 1, 1}, {-5, 300, 32767, 2}};
    s.picture = "hero_sheet";
    std::vector<uint8_t> bytes = writeModuleSheet(s);
    // Three header bytes for flag and module count, 8 bytes for each of three rectangles, a 2-byte
    // name length and 10 characters: 39 bytes.
    ASSERT_EQ(bytes.size(), 3u + 8 * 3 + 2 + 10);
    G_AnimMLG mlg;
    // The second argument is the texture. With nullptr the rectangles and the name still load, so
    // the sheet can be checked without a picture.
    ASSERT_TRUE(mlg.initWithFile(put("1.omd", bytes).c_str(), nullptr));
    EXPECT_EQ(mlg.moduleCount, 3);
    ASSERT_TRUE(mlg.hasRects());
    EXPECT_STREQ(mlg.getPictureName(), "hero_sheet");
    // Columns are left, top, width, height. The width of 32767 is stored as a size: from left -5 a
    // right edge would be a different number, 32762.
    const int expect[3][4] = {{0, 0, 10, 20}, {12, 34, 1, 1}, {-5, 300, 32767, 2}};
    for (int m = 0; m < 3; ++m) {
        const G_Rect* r = mlg.getModuleRect(m);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getRectL(), expect[m][0]);
        EXPECT_EQ(r->getRectT(), expect[m][1]);
        EXPECT_EQ(mlg.getModuleWidth(m), expect[m][2]);
        EXPECT_EQ(mlg.getModuleHeight(m), expect[m][3]);
    }

    // Flag 1: the count is kept but the name follows at offset 3 and there are no rectangles.
    s.tableFlag = 1;
    bytes = writeModuleSheet(s);
    ASSERT_EQ(bytes.size(), 3u + 2 + 10);
    // The name length is stored high byte first, so 10 characters give 0 and then 10. Finding it
    // at offset 3 shows that the rectangle table was left out of the file rather than zeroed.
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 10);
    G_AnimMLG flat;
    ASSERT_TRUE(flat.initWithFile(put("2.umd", bytes).c_str(), nullptr));
    EXPECT_EQ(flat.moduleCount, 3);
    EXPECT_FALSE(flat.hasRects());
    EXPECT_STREQ(flat.getPictureName(), "hero_sheet");
    // Module 0 is within the count of 3 but has no rectangle; the width is then 0, so callers can
    // ask without checking hasRects() first.
    EXPECT_EQ(flat.getModuleWidth(0), 0);

    G_AnimMLG none;
    // A null path and an absent file both return false and leave the object usable, with zero
    // modules and no atlas.
    EXPECT_FALSE(none.initWithFile(nullptr));
    EXPECT_FALSE(none.initWithFile(dir.file("nope.omd").c_str()));
    EXPECT_EQ(none.moduleCount, 0);
    EXPECT_EQ(none.getAtlas(), nullptr);
}

TEST_F(AnimFormats, ConfigRoundTripScenesAndClasses) {
    ConfigDesc c;
    c.animCount = 40;
    c.sheetCount = 12;
    c.otherValues = {1, 2, 3, 5, 6};
    c.sceneAnims = {{5, 6, 7}, {}};
    // Classes 1 to 3 keep the defaults of ConfigDesc; the ones set below lie at the start, near
    // the end and at the end of the table.
    c.classes.resize(6);
    c.classes[0] = {3, 10, 7, 0x05, 9};
    // 101 reads back as NO_ACTOR, the same answer as an index outside the table, while the 10 of
    // class 0 comes back unchanged.
    c.classes[4].actorType = 101;
    c.classes[5] = {0, 11, 0, 0xFF, 0};
    G_ConfigData cfg(put("GameRes/0.gameres", writeConfigData(c)).c_str());
    ASSERT_TRUE(cfg.isLoaded());
    EXPECT_EQ(cfg.getSceneCount(), 2);
    EXPECT_EQ(cfg.getAnimCount(), 40);
    EXPECT_EQ(cfg.getSheetCount(), 12);
    // The animation count sits fifth among the six values, so the writer places 40 between the 5
    // and the 6 of otherValues. The sheet count is not among them.
    EXPECT_EQ((std::vector<short>(cfg.values, cfg.values + 6)), (std::vector<short>{1, 2, 3, 5, 40, 6}));
    // One offset more than there are scenes.
    EXPECT_EQ(cfg.offsets.size(), 3u);
    EXPECT_EQ(cfg.offsets[0], 1 + 12 + 12 + 2); // where scene 0's list starts
    ASSERT_NE(cfg.getSceneAnims(0), nullptr);
    EXPECT_EQ(*cfg.getSceneAnims(0), (std::vector<short>{5, 6, 7}));
    EXPECT_EQ(cfg.getSceneAnimCount(1), 0);
    EXPECT_EQ(cfg.getSceneAnimCount(2), 0); // beyond the lists
    EXPECT_EQ(cfg.getSceneAnimCount(-1), 0);

    EXPECT_EQ(cfg.getClassCount(), 6);
    EXPECT_EQ(cfg.getClassActorType(0), 10);
    EXPECT_EQ(cfg.classFirst[0], 3);
    EXPECT_EQ(cfg.classThird[0], 7);
    EXPECT_EQ(cfg.classFifth[0], 9);
    EXPECT_EQ(cfg.getClassActorType(4), G_ConfigData::NO_ACTOR);
    EXPECT_EQ(cfg.getClassActorType(6), G_ConfigData::NO_ACTOR); // outside the table
    EXPECT_EQ(cfg.getClassActorType(-1), G_ConfigData::NO_ACTOR);
    EXPECT_TRUE(cfg.checkClassFlag(0, 0x04));
    EXPECT_TRUE(cfg.checkClassFlag(0, 0x05));
    // 0x05 has bits 0 and 2. Mask 0x06 asks for bits 1 and 2, and one match is not enough: the
    // check needs the whole mask.
    EXPECT_FALSE(cfg.checkClassFlag(0, 0x06));
    EXPECT_TRUE(cfg.checkClassFlag(5, 0xFF));
    // A class outside the table has no flags, so the check says false instead of reading past the
    // end.
    EXPECT_FALSE(cfg.checkClassFlag(200, 0x01));
}

TEST_F(AnimFormats, MissingConfigGivesEmptyTables) {
    G_ConfigData cfg; // GameRes/0.gameres of the empty resource folder
    EXPECT_FALSE(cfg.isLoaded());
    EXPECT_TRUE(log.contains("[G_ConfigData] file GameRes/0.gameres open failed!"));
    EXPECT_EQ(cfg.getAnimCount(), 0);
    EXPECT_EQ(cfg.getSheetCount(), 0);
    EXPECT_EQ(cfg.getSceneCount(), 0);
    EXPECT_EQ(cfg.getClassActorType(0), G_ConfigData::NO_ACTOR);
}

// Every prefix of a valid file loads without reading outside it, says it was cut short, and keeps
// what it read.
TEST_F(AnimFormats, EveryTruncatedFileLoadsQuietly) {
    const std::vector<uint8_t> anim = writeAnimation(richAnimation());
    // Starts at 0, an empty file, and stops one byte before the full length. The complete file is
    // loaded after the loop and must not count as truncated.
    for (size_t n = 0; n < anim.size(); ++n) {
        log.clear();
        auto d = load(std::vector<uint8_t>(anim.begin(), anim.begin() + n));
        ASSERT_TRUE(d) << n;
        EXPECT_TRUE(d->wasTruncated()) << n;
        // Exactly one report per load, however many reads ran past the end. The log is cleared in
        // each round for this count to hold.
        EXPECT_EQ(log.count("is cut short"), 1) << n;
        // Counts and tables must agree even after a cut, because code that loops up to a count
        // indexes the tables with it. Sequence entries take two words, hence the factor 2 below.
        EXPECT_EQ(d->placeDx.size(), static_cast<size_t>(d->placementCount));
        EXPECT_EQ(d->sequenceWords.size(), 2u * d->sequenceCount);
    }
    auto whole = load(anim);
    EXPECT_FALSE(whole->wasTruncated());

    SheetDesc s;
    s.modules = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    s.picture = "pic";
    const std::vector<uint8_t> sheet = writeModuleSheet(s);
    for (size_t n = 0; n < sheet.size(); ++n) {
        log.clear();
        G_AnimMLG mlg;
        // Succeeds even for the empty file: the result tells whether the file could be opened, and
        // the log tells whether it was complete.
        EXPECT_TRUE(mlg.initWithFile(put("t.omd", std::vector<uint8_t>(sheet.begin(), sheet.begin() + n)).c_str(),
                                     nullptr));
        EXPECT_TRUE(log.contains("is cut short")) << n;
        // The name may be cut as well, but it must stay a terminated string no longer than the
        // "pic" that was written.
        EXPECT_LE(std::string(mlg.getPictureName()).size(), 3u);
    }

    ConfigDesc c;
    c.animCount = 3;
    c.sheetCount = 2;
    c.sceneAnims = {{1, 2}, {0}};
    c.classes.resize(2);
    const std::vector<uint8_t> config = writeConfigData(c);
    for (size_t n = 0; n < config.size(); ++n) {
        log.clear();
        G_ConfigData cfg(put("c.gameres", std::vector<uint8_t>(config.begin(), config.begin() + n)).c_str());
        EXPECT_TRUE(log.contains("is cut short")) << n;
        // The stream returns -1 past its end, and that must not surface as a count.
        EXPECT_GE(cfg.getAnimCount(), 0);
        EXPECT_EQ(cfg.sceneAnims.size(), cfg.sceneCount);
        EXPECT_EQ(cfg.classActorType.size(), static_cast<size_t>(cfg.classCount));
    }
}
