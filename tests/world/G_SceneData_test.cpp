// Scene data and scene manager: record layout, trailers, the two block files, damaged files.
#include <gtest/gtest.h>

#include "Classes/Ctrl/C_SceneMgr.h"
#include "Classes/Data/G_SceneData.h"
#include "tests/world/WorldFiles.h"
#include "tools/formats/MapFormat.h"
#include "tools/formats/SceneFormat.h"
#include "tools/formats/ScriptFormat.h"

using Tamsk::C_SceneMgr;
using Tamsk::G_SceneData;
using TamskFormats::SceneDesc;

namespace {
// Fixture for scene data and the scene manager. It supplies the two block files that a scene picks
// from by index, so a test just has to write the scene itself.
class SceneTest : public tamsk_test::WorldFiles {
protected:
    void SetUp() override {
        WorldFiles::SetUp();
        // Block 0 has two strings, block 1 three: the count shows which block was read.
        put("4.gameres", TamskFormats::writeSceneStrings({{"a", "bb"}, {"x", "yy", "zzz"}}));
        // Block 0 holds one array with one entry; block 1 holds an array of two entries and an
        // empty one. As with the strings, the counts tell the blocks apart.
        put("3.gameres", TamskFormats::writeKeyMaps({{{{1, 2, 3, 4}}}, {{{5, 6, 7, 8}, {9, 10, 11, 12}}, {}}}));
    }

    // A scene with both indices set to 1, two actors of 10 and 3 words, and three trailers. Camera
    // 7 is listed by the last two trailers, which the search by camera relies on.
    static SceneDesc twoActors() {
        SceneDesc s;
        s.sceneStringIndex = 1;
        s.keyMapIndex = 1;
        s.spareInt = 0x01020304;
        s.spareShort = -7;
        s.actors = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {-1, -2, 32767}};
        s.trailers = {{40, {{5, std::vector<uint8_t>(18, 0xAB)}}},
                      {41, {{6, {1, 2, 3}}, {7, {}}}},
                      {42, {{7, std::vector<uint8_t>(9, 1)}}}};
        return s;
    }
};
} // namespace

TEST_F(SceneTest, RoundTripOfRecordsTrailersStringsAndKeyMaps) {
    put("5.gamepoints", TamskFormats::writeScene(twoActors()));
    // One constructor call reads three files: the scene, then the string block and the key-map
    // block that its two indices name.
    G_SceneData scene(5);
    EXPECT_EQ(scene.getSceneStringIndex(), 1);
    EXPECT_EQ(scene.getKeyMapIndex(), 1);
    EXPECT_EQ(scene.getSpareInt(), 0x01020304);
    EXPECT_EQ(scene.getSpareShort(), -7);
    ASSERT_EQ(scene.getActorCount(), 2);
    EXPECT_EQ(scene.getActorWordCount(0), 10);
    EXPECT_EQ(scene.getActorWordCount(1), 3);
    EXPECT_EQ(scene.getActorRecord(0)[9], 9);
    EXPECT_EQ(scene.getActorRecord(1)[0], -1);
    EXPECT_EQ(scene.getActorRecord(1)[2], 32767);
    // An index equal to the actor count is out of range and gives null.
    EXPECT_EQ(scene.getActorRecord(2), nullptr);

    ASSERT_EQ(scene.getTrailerCount(), 3);
    const G_SceneData::Trailer* t0 = scene.getTrailer(0);
    EXPECT_EQ(t0->id, 40);
    ASSERT_EQ(t0->cameraCount, 1);
    EXPECT_EQ(t0->cameras[0].cameraId, 5);
    // Camera data comes in records of 9 bytes, so these 18 bytes are two of them.
    EXPECT_EQ(t0->cameras[0].dataLength, 18);
    EXPECT_EQ(t0->cameras[0].data, std::vector<uint8_t>(18, 0xAB));
    const G_SceneData::Trailer* t1 = scene.getTrailer(1);
    ASSERT_EQ(t1->cameraCount, 2);
    EXPECT_EQ(t1->cameras[0].dataLength, 9); // three bytes make one whole record
    EXPECT_EQ(t1->cameras[1].dataLength, 0);
    EXPECT_EQ(scene.getTrailer(2)->id, 42);

    // Three strings mean that block 1 was read, as the index asked; block 0 has two.
    EXPECT_EQ(scene.getSceneStringCount(), 3);
    ASSERT_TRUE(scene.hasKeyMap());
    ASSERT_EQ(scene.getKeyMapArrayCount(), 2);
    // Entries of four ints are joined into one list, so two entries give eight ints.
    EXPECT_EQ(*scene.getKeyMapArray(0), (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(scene.getKeyMapArray(1)->empty());
    EXPECT_FALSE(log_.contains("data:"));
}

TEST_F(SceneTest, RecordLengthsComeFromTheOffsetTable) {
    struct Case { std::vector<int32_t> offsets; std::vector<std::vector<int16_t>> actors; std::vector<int> words; };
    // A record's length is the next offset less its own, in bytes: 20 - 0 makes 10 words and 26 -
    // 20 makes 3. That is why the table has one more offset than there are actors.
    const Case cases[] = {
        {{0, 20, 26}, {std::vector<int16_t>(10, 1), {2, 2, 2}}, {10, 3}},
        {{0, 7}, {{4, 5, 6}}, {3}},          // an odd length drops its last byte
        {{100, 104, 104}, {{1, 2}, {}}, {2, 0}}, // offsets need not start at 0
    };
    for (const Case& c : cases) {
        SceneDesc s;
        s.actors = c.actors;
        s.recordOffsets = c.offsets;
        // This trailer serves as a marker behind the records. If the reader took too many or too
        // few bytes for an actor, its id would not come out as 9.
        s.trailers = {{9, {{3, {}}}}};
        put("1.gamepoints", TamskFormats::writeScene(s));
        G_SceneData scene(1);
        ASSERT_EQ(scene.getActorCount(), static_cast<short>(c.words.size()));
        for (size_t i = 0; i < c.words.size(); ++i) {
            EXPECT_EQ(scene.getActorWordCount(static_cast<int>(i)), c.words[i]);
            for (int w = 0; w < c.words[i]; ++w) EXPECT_EQ(scene.getActorRecord(static_cast<int>(i))[w], c.actors[i][w]);
        }
        // The trailers right after the records still read in place.
        ASSERT_EQ(scene.getTrailerCount(), 1);
        EXPECT_EQ(scene.getTrailer(0)->id, 9);
    }
}

// The two indices treat a negative value differently: the strings fall back to block 0, with its
// two strings, while the key map is left out and its file is not opened.
TEST_F(SceneTest, NegativeIndicesReadTheFirstStringsAndNoKeyMap) {
    SceneDesc s;
    s.sceneStringIndex = -1;
    s.keyMapIndex = -1;
    put("2.gamepoints", TamskFormats::writeScene(s));
    G_SceneData scene(2);
    EXPECT_EQ(scene.getSceneStringCount(), 2);
    EXPECT_FALSE(scene.hasKeyMap());
    EXPECT_FALSE(log_.contains("3.gameres")); // never opened
    EXPECT_FALSE(log_.contains("skip"));

    // 0 is a real key-map index, so it loads the first block and is not taken for none.
    s.keyMapIndex = 0;
    put("2.gamepoints", TamskFormats::writeScene(s));
    G_SceneData withKeys(2);
    ASSERT_EQ(withKeys.getKeyMapArrayCount(), 1);
    EXPECT_EQ(*withKeys.getKeyMapArray(0), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SceneTest, SceneManagerLoadsInStepsAndFindsTrailersByCamera) {
    put("4.gamepoints", TamskFormats::writeScene(twoActors()));
    TamskFormats::MapDesc m;
    m.columns = 2;
    m.rows = 2;
    put("4.gamemux", TamskFormats::writeMap(m));
    put("4.gametxt1", TamskFormats::writeStatements({{{1}, "s"}}));

    C_SceneMgr mgr;
    // There is no part 3, so the call loads nothing and a search made without scene data answers
    // -1.
    mgr.loadRes(4, 3);
    EXPECT_EQ(mgr.getSceneData(), nullptr);
    EXPECT_EQ(mgr.getTrailerIDByCameraID(7), -1);
    // Each part fills just its own object: 0 the scene, 1 the script, 2 the map. The checks in
    // between make sure that no step loads ahead.
    mgr.loadRes(4, 0);
    ASSERT_NE(mgr.getSceneData(), nullptr);
    EXPECT_EQ(mgr.getScriptData(), nullptr);
    EXPECT_EQ(mgr.getMap(), nullptr);
    mgr.loadRes(4, 1);
    ASSERT_NE(mgr.getScriptData(), nullptr);
    EXPECT_EQ(mgr.getScriptData()->getStatements().size(), 1u);
    mgr.loadRes(4, 2);
    ASSERT_NE(mgr.getMap(), nullptr);
    EXPECT_EQ(mgr.getMap()->getMap_W(), 64);

    // The result is the position of the first trailer that lists the camera, not the trailer's id,
    // which would be 41 here.
    EXPECT_EQ(mgr.getTrailerIDByCameraID(7), 1); // listed by the second and the third trailer
    EXPECT_EQ(mgr.getTrailerIDByCameraID(5), 0);
    EXPECT_EQ(mgr.getTrailerIDByCameraID(41), -1); // a trailer id is not a camera id

    mgr.setActorInfo(1, 2, 99);
    EXPECT_EQ(mgr.getSceneData()->getActorRecord(1)[2], 99);
    // An actor of -1 is dropped without a message. Actor 2 and word 500 are also refused but
    // logged, which makes the two lines counted below.
    mgr.setActorInfo(-1, 2, 5); // ignored quietly
    mgr.setActorInfo(2, 0, 5);
    mgr.setActorInfo(0, 500, 5);
    EXPECT_EQ(log_.count("G_SceneData: no word"), 2);

    mgr.freeRes();
    EXPECT_EQ(mgr.getSceneData(), nullptr);
    EXPECT_EQ(mgr.getScriptData(), nullptr);
    EXPECT_EQ(mgr.getMap(), nullptr);
    // After the release there is no record to write to, so the call logs a message and returns.
    mgr.setActorInfo(0, 0, 1);
    EXPECT_TRUE(log_.contains("no scene data"));
}

TEST_F(SceneTest, ShortRecordsArePaddedSoActorsNeverReadPastThem) {
    SceneDesc s;
    s.actors = {{7, 8, 9}};
    // The record has 3 words, fewer than the fixed number that may be read from an actor. The
    // loader fills the rest with zeros but still reports 3 as the word count.
    put("3.gamepoints", TamskFormats::writeScene(s));
    G_SceneData scene(3);
    ASSERT_EQ(scene.getActorCount(), 1);
    EXPECT_EQ(scene.getActorWordCount(0), 3);
    const short* record = scene.getActorRecord(0);
    for (int w = 3; w < G_SceneData::ACTOR_RECORD_READ_WORDS; ++w) EXPECT_EQ(record[w], 0) << w;
    EXPECT_TRUE(log_.contains("actor record 0 has only 3 words"));
    // Writing is limited by the padded length and not by the word count, so word 20 is accepted
    // although the file gave only 3.
    EXPECT_TRUE(scene.setActorWord(0, 20, 4)); // inside the padding
}

TEST_F(SceneTest, DamagedFilesLoadWhatTheyHave) {
    const std::vector<uint8_t> good = TamskFormats::writeScene(twoActors());
    SceneDesc negative;
    negative.actors = {{1}};
    std::vector<uint8_t> negativeCount = TamskFormats::writeScene(negative);
    // The actor count follows one int and three shorts, 4 + 6 = 10 bytes, so bytes 10 and 11 hold
    // it.
    negativeCount[10] = 0xFF; // actor count -1
    negativeCount[11] = 0xFF;
    SceneDesc huge = twoActors();
    // The second length is 0x10 less 0x7FFFFFF0 and so below zero. Both actors are still counted,
    // with no more data than the file can give.
    huge.recordOffsets = {0, 0x7FFFFFF0, 0x10}; // a record far longer than the file, then a negative one
    SceneDesc badStrings;
    // Both block files have two blocks, numbered 0 and 1, so 2 is the first index out of range and
    // 9 is well beyond it.
    badStrings.sceneStringIndex = 2;
    badStrings.keyMapIndex = 9;

    struct Case { const char* name; std::vector<uint8_t> bytes; int actors; int trailers; int strings; const char* logs; };
    // Cut at 20, the file has 20 - 12 = 8 bytes for offsets, two instead of three, which bound one
    // actor. The longer cut keeps the first record's 20 bytes and 4 of the second's 6. An empty
    // file leaves both indices at 0, hence the two strings of block 0.
    const Case cases[] = {
        {"empty file", {}, 0, 0, 2, "data:"},
        {"cut in the offsets", cut(good, 20), 1, 0, 3, "scene actor offset count 3, the file holds at most 2"},
        {"cut in the second record", cut(good, 10 + 2 + 12 + 20 + 4), 2, 0, 3, "wants 3 words"},
        {"cut in the trailers", cut(good, good.size() - 5), 2, 3, 3, "scene camera record count 1"},
        {"negative actor count", negativeCount, 0, 0, 2, "count -1 is negative"},
        {"record longer than the file", TamskFormats::writeScene(huge), 2, 0, 3, "actor record 0 wants"},
        {"block indices beyond the block counts", TamskFormats::writeScene(badStrings), 0, 0, 0,
         "block 9 asked of GameRes/3.gameres, which has 2 blocks"},
    };
    for (const Case& c : cases) {
        put("6.gamepoints", c.bytes);
        log_.clear();
        G_SceneData scene(6);
        EXPECT_EQ(scene.getActorCount(), c.actors) << c.name;
        EXPECT_EQ(scene.getTrailerCount(), c.trailers) << c.name;
        EXPECT_EQ(scene.getSceneStringCount(), c.strings) << c.name;
        EXPECT_TRUE(log_.contains(c.logs)) << c.name;
        // Each counted actor must have a record, even if its data was cut, since callers go by the
        // count.
        for (int i = 0; i < scene.getActorCount(); ++i) EXPECT_NE(scene.getActorRecord(i), nullptr);
    }
    // This reads the log of the last case, which is cleared only at the start of a round. The case
    // with the bad block indices therefore has to stay last in the table.
    EXPECT_TRUE(log_.contains("block 2 asked of GameRes/4.gameres, which has 2 blocks"));

    log_.clear();
    // A missing scene file acts like an empty one: no actors, and string index 0 with its two
    // strings.
    G_SceneData missing(66);
    EXPECT_EQ(missing.getActorCount(), 0);
    EXPECT_EQ(missing.getSceneStringCount(), 2);
    EXPECT_TRUE(log_.contains("scene GameRes/66.gamepoints is missing"));
}

// The scene file is intact here and asks for block 1 of both files. Damage in a block file must
// not touch the actors, so their count is 2 in each case.
TEST_F(SceneTest, DamagedBlockFilesLoadNothingOrWhatFits) {
    put("7.gamepoints", TamskFormats::writeScene(twoActors()));
    struct Case { const char* name; std::vector<uint8_t> strings, keys; int stringCount; int keyArrays; const char* logs; };
    std::vector<uint8_t> wildOffset = TamskFormats::writeSceneStrings({{"a"}, {"b", "c"}});
    wildOffset[6] = 0x7F; // offset of block 1 far beyond the file
    const std::vector<uint8_t> keys = TamskFormats::writeKeyMaps({{}, {{{1, 2, 3, 4}}}});
    std::vector<uint8_t> hugeKeyArray = keys;
    // The last entry is four ints, 16 bytes, with the two count bytes before it. Changing the high
    // one turns 0x0001 into 0x7F01, which is the 32513 in the expected message.
    hugeKeyArray[hugeKeyArray.size() - 18] = 0x7F; // its entry count becomes 0x7F01
    const Case cases[] = {
        {"empty block files", {}, {}, 0, 0, "block 1 asked of GameRes/4.gameres, which has 0 blocks"},
        {"skip beyond the end", wildOffset, cut(keys, 14), 0, 0, "Assert failed: skip"},
        {"entry count beyond the file", TamskFormats::writeSceneStrings({{}, {"q"}}), hugeKeyArray, 1, 1,
         "key-map entry count 32513"},
    };
    for (const Case& c : cases) {
        put("4.gameres", c.strings);
        put("3.gameres", c.keys);
        log_.clear();
        G_SceneData scene(7);
        EXPECT_EQ(scene.getActorCount(), 2) << c.name;
        EXPECT_EQ(scene.getSceneStringCount(), c.stringCount) << c.name;
        // An array whose entry count is too large still counts as an array, so the last case
        // expects 1, while a block that cannot be reached gives 0.
        EXPECT_EQ(scene.getKeyMapArrayCount(), c.keyArrays) << c.name;
        EXPECT_TRUE(log_.contains(c.logs)) << c.name;
    }
}
