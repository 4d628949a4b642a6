// Script data: dialogue texts with their trailing bytes, statements, choices, damaged files.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Data/G_ScriptData.h"
#include "tests/world/WorldFiles.h"
#include "tools/formats/ScriptFormat.h"

using Tamsk::G_ScriptData;

namespace {
// These tests check how a script object loads its three kinds of file for a level. Each test
// writes byte images with the format writers into the scratch folder, constructs G_ScriptData for
// a level number, and compares what it holds and what it logged. Dialogue and statement files are
// named after the level, while choices come from the one file 7.gameres whatever the level. Files
// must be in place before the object is constructed, because the loading happens there.
class ScriptTest : public tamsk_test::WorldFiles {
protected:
    void putAll(int level) {
        // Three groups cover the shapes of interest: two entries with one empty second text, no
        // entries at all, and a single entry.
        put(std::to_string(level) + ".gametxt2",
            TamskFormats::writeDialogue({{{"abcd", "e"}, {"xy", ""}}, {{}, {}}, {{"q"}, {"r"}}}));
        put(std::to_string(level) + ".gametxt1",
            TamskFormats::writeStatements({{{}, "first"}, {{3, -4, 5}, "second"}}));
        // The name does not depend on the level, so a later put of 7.gameres replaces the choices
        // for every level.
        put("7.gameres", TamskFormats::writeChoices({{{1, 2}, "title", {{{7}, "yes"}, {{}, "no"}}}, {{}, "", {}}}));
    }
    // Built from the iterator pair, so zero bytes inside or at the end survive; a C string
    // constructor would stop at the first one.
    static std::string text(const std::vector<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }
};
} // namespace

TEST_F(ScriptTest, RoundTripOfAllThreeFiles) {
    putAll(2);
    G_ScriptData script(2);
    EXPECT_EQ(script.getLevel(), 2);
    const auto& groups = script.getDialogueGroups();
    ASSERT_EQ(groups.size(), 3u);
    ASSERT_EQ(groups[0].entryCount, 2);
    // A first text carries two bytes beyond its length field, a second text one.
    EXPECT_EQ(text(groups[0].firstTexts[0]), std::string("abcd\0\0", 6));
    EXPECT_EQ(text(groups[0].firstTexts[1]), std::string("e\0\0", 3));
    EXPECT_EQ(text(groups[0].secondTexts[0]), std::string("xy\0", 3));
    // Even an empty second text keeps its one trailing byte, so the stored size is 1 and not 0.
    EXPECT_EQ(text(groups[0].secondTexts[1]), std::string("\0", 1));
    EXPECT_EQ(groups[1].entryCount, 0);
    EXPECT_EQ(text(groups[2].secondTexts[0]), std::string("r\0", 2));

    const auto& statements = script.getStatements();
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_TRUE(statements[0].words.empty()); // its text follows the count directly
    // The -4 shows that words are read as signed 16-bit values.
    EXPECT_EQ(statements[1].words, (std::vector<short>{3, -4, 5}));

    const auto& choices = script.getChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].words, (std::vector<short>{1, 2}));
    ASSERT_EQ(choices[0].options.size(), 2u);
    EXPECT_EQ(choices[0].options[0].words, (std::vector<short>{7}));
    EXPECT_TRUE(choices[1].options.empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(script.getCounter(i), 0);
    // An undamaged set must load silently; the damage tests below rely on these messages appearing
    // only when something is wrong.
    EXPECT_FALSE(log_.contains("Assert failed"));
    EXPECT_FALSE(log_.contains("data:"));
}

TEST_F(ScriptTest, ChoiceOffsetsAreReadInFullAndIgnored) {
    std::vector<uint8_t> bytes = TamskFormats::writeChoices({{{9}, "t", {}}, {{8, 8}, "u", {}}});
    // With two choices the loop overwrites bytes 2 to 13: three four-byte values right behind the
    // two-byte count.
    for (size_t i = 2; i < 2 + 3 * 4; ++i) bytes[i] = 0x55; // nonsense offsets change nothing
    put("7.gameres", bytes);
    G_ScriptData script(1);
    ASSERT_EQ(script.getChoices().size(), 2u);
    // The second choice is the telling one: its words can only come out right if the reader walks
    // on from the end of the first choice.
    EXPECT_EQ(script.getChoices()[1].words, (std::vector<short>{8, 8}));
}

TEST_F(ScriptTest, CutDialogueFailsTheCheckAndLoadingGoesOn) {
    putAll(3);
    // The layout is a two-byte group count, a two-byte entry count, a four-byte length, then 8 + 2
    // = 10 bytes of first text. The cuts below are sums of these parts, so 2 + 2 + 4 + 5 leaves
    // five bytes of text.
    const std::vector<uint8_t> dialogue =
        TamskFormats::writeDialogue({{{"abcdefgh"}, {"z"}}});
    std::vector<uint8_t> negativeLength = dialogue;
    negativeLength[4] = 0xFF; // first text length -> 0xFF000008
    struct Case { const char* name; std::vector<uint8_t> bytes; size_t firstBytes; };
    const Case cases[] = {
        {"cut inside the first text", cut(dialogue, 2 + 2 + 4 + 5), 5},
        {"cut before the second text", cut(dialogue, 2 + 2 + 4 + 10), 10},
        {"negative length", negativeLength, 0},
    };
    // Only the dialogue file changes from case to case; the intact statement and choice files from
    // putAll show that a dialogue failure does not stop the other two from loading.
    for (const Case& c : cases) {
        put("3.gametxt2", c.bytes);
        // Without this, the failed check logged by one case would satisfy the expectation of the
        // next.
        log_.clear();
        G_ScriptData script(3);
        ASSERT_EQ(script.getDialogueGroups().size(), 1u) << c.name;
        // The text keeps just the bytes that were there: 5 of 10, all 10 including the two
        // trailing ones, or none for a negative length.
        EXPECT_EQ(script.getDialogueGroups()[0].firstTexts[0].size(), c.firstBytes) << c.name;
        EXPECT_TRUE(log_.contains("Assert failed: false")) << c.name;
        EXPECT_EQ(script.getStatements().size(), 2u) << c.name;
        EXPECT_EQ(script.getChoices().size(), 2u) << c.name;
    }
}

TEST_F(ScriptTest, MissingAndDamagedFilesLoadWhatTheyHave) {
    G_ScriptData none(8);
    EXPECT_TRUE(none.getDialogueGroups().empty());
    EXPECT_TRUE(none.getStatements().empty());
    EXPECT_TRUE(none.getChoices().empty());
    EXPECT_TRUE(log_.contains("dialogue file GameRes/8.gametxt2 is missing"));
    EXPECT_TRUE(log_.contains("statement file GameRes/8.gametxt1 is missing"));
    EXPECT_TRUE(log_.contains("choice file GameRes/7.gameres is missing"));

    const std::vector<uint8_t> statements = TamskFormats::writeStatements({{{1, 2}, "a"}, {{3}, "b"}});
    // Dropping the last four bytes damages only the second statement, so the first must still be
    // complete.
    put("8.gametxt1", cut(statements, statements.size() - 4));
    // Counts are big-endian and signed, so 0x80 0x00 reads as -32768.
    put("8.gametxt2", {0x80, 0x00}); // group count -32768
    // The count reads as 32767 with only two bytes behind it, far too few for that many choices.
    put("7.gameres", {0x7F, 0xFF, 0, 0});
    log_.clear();
    G_ScriptData damaged(8);
    EXPECT_TRUE(damaged.getDialogueGroups().empty());
    // Both statements are still counted, though only the words of the undamaged one are checked.
    ASSERT_EQ(damaged.getStatements().size(), 2u);
    EXPECT_EQ(damaged.getStatements()[0].words, (std::vector<short>{1, 2}));
    EXPECT_TRUE(damaged.getChoices().empty());
    EXPECT_TRUE(log_.contains("dialogue group count -32768 is negative"));
    EXPECT_TRUE(log_.contains("choice count 32767"));
}
