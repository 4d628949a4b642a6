// Base data: the all-zero file, a record of every section read back in place, damaged files.
#include <gtest/gtest.h>

#include "Classes/Data/G_BaseData.h"
#include "Classes/Tools/G_File.h"
#include "tests/world/WorldFiles.h"
#include "tools/formats/BaseDataFormat.h"

using Tamsk::G_BaseData;
using TamskFormats::BaseDataDesc;

namespace {
// Fixture for the base data tests. Each test writes the bytes it needs with put, builds a
// G_BaseData that loads them in its constructor, and then checks the tables, the bytes read and
// the captured log.
class BaseDataTest : public tamsk_test::WorldFiles {
protected:
    // Builds a description with at least one record in each table. The values differ between
    // fields, so a reader that slips by a few bytes shows up as a wrong number and not just a
    // wrong count.
    static BaseDataDesc oneOfEach() {
        BaseDataDesc d;
        d.headerOffsets = {0, 10, 20};
        d.headerByte = 7;
        // Three name groups of 2, 0 and 1 entries. The empty group in the middle checks that a
        // zero count does not disturb the group after it.
        d.names = {{{"a", "b"}, {}, {"c"}}};
        d.states = {{"st", {1, 2, 3, 4}}};
        TamskFormats::BaseSkillDesc skill;
        skill.values[11] = 12;
        skill.elements = {5};
        skill.props = {6, 7};
        skill.states = {{8, 9}};
        d.skills = {skill};
        TamskFormats::BaseEquipDesc equip;
        equip.values = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        equip.props = {3};
        d.equips = {equip, equip};
        TamskFormats::BaseGoodsDesc goods;
        goods.states = {{1, 1}, {2, 2}};
        d.goods = {goods};
        d.jobs = {{"job", {4, 4, 4}, {{1, 2}}}};
        TamskFormats::BaseRoleDesc role;
        role.dropped = 99;
        // The last number here, 44, comes back at flat index 11 * 4 + 3 = 47, because the loaded
        // role keeps its quads in one run.
        role.quads[11] = {41, 42, 43, 44};
        role.values5 = {50, 51, 52, 53, 54};
        role.pairs = {{60, 61}};
        role.elements = {70};
        d.roles = {role};
        TamskFormats::BaseDealerDesc dealer;
        dealer.lists = {Tamsk::G_BaseData::Shorts{}, {1}, {2, 3}};
        d.dealers = {dealer};
        TamskFormats::BaseMonsterDesc monster;
        // Negative values check that shorts keep their sign. The -6 is the second half of pair 2,
        // so it lands at flat index 2 * 2 + 1 = 5.
        monster.pairs3[2] = {-5, -6};
        monster.elements2 = {80, 81};
        d.monsters = {monster};
        return d;
    }
};
} // namespace

// With all tables empty the file is nothing but zero counts and header fields. Reading exactly 17
// bytes shows that the reader consumes the whole file, and the log checks show that an empty table
// is not treated as damage.
TEST_F(BaseDataTest, EmptyTablesMakeSeventeenZeroBytes) {
    const std::vector<uint8_t> bytes = TamskFormats::writeBaseData(BaseDataDesc{});
    EXPECT_EQ(bytes, std::vector<uint8_t>(17, 0));
    put("2.gameres", bytes);
    G_BaseData base;
    EXPECT_EQ(base.getBytesRead(), 17u);
    EXPECT_TRUE(base.getStates().empty());
    EXPECT_TRUE(base.getMonsters().empty());
    EXPECT_FALSE(log_.contains("Assert failed"));
    EXPECT_FALSE(log_.contains("data:"));
}

TEST_F(BaseDataTest, EverySectionReadsBackInPlace) {
    const std::vector<uint8_t> bytes = TamskFormats::writeBaseData(oneOfEach());
    put("2.gameres", bytes);
    G_BaseData base;
    // Equal sizes mean that no section left bytes behind or ran into the next one, which the field
    // checks below could miss for the last section.
    EXPECT_EQ(base.getBytesRead(), bytes.size());
    EXPECT_EQ(base.getHeaderByte(), 7);
    EXPECT_EQ(base.getNames(0).size(), 2u);
    EXPECT_EQ(base.getNames(1).size(), 0u);
    EXPECT_EQ(base.getNames(2).size(), 1u);
    ASSERT_EQ(base.getStates().size(), 1u);
    EXPECT_EQ(base.getStates()[0].values[3], 4);
    ASSERT_EQ(base.getSkills().size(), 1u);
    const G_BaseData::Skill& skill = base.getSkills()[0];
    EXPECT_EQ(skill.values[11], 12);
    EXPECT_EQ(skill.elements, (G_BaseData::Shorts{5}));    // count 1: one short
    EXPECT_EQ(skill.props, (G_BaseData::Shorts{6, 7}));    // count 2: two shorts
    EXPECT_EQ(skill.states, (G_BaseData::Shorts{8, 9}));   // count 1: one pair
    // The same equipment was written twice, so a correct second record proves that the first one
    // was consumed to its exact end.
    ASSERT_EQ(base.getEquips().size(), 2u);
    EXPECT_EQ(base.getEquips()[1].values[8], 9);
    EXPECT_EQ(base.getGoods()[0].states, (G_BaseData::Shorts{1, 1, 2, 2}));
    ASSERT_EQ(base.getJobs().size(), 1u);
    EXPECT_EQ(base.getJobs()[0].list, (G_BaseData::Shorts{4, 4, 4}));
    EXPECT_EQ(base.getJobs()[0].pairs, (G_BaseData::Shorts{1, 2}));
    ASSERT_EQ(base.getRoles().size(), 1u);
    EXPECT_EQ(base.getRoles()[0].quads12[47], 44);
    EXPECT_EQ(base.getRoles()[0].values5[4], 54);
    EXPECT_EQ(base.getRoles()[0].pairs, (G_BaseData::Shorts{60, 61}));
    EXPECT_EQ(base.getRoles()[0].elements, (G_BaseData::Shorts{70}));
    EXPECT_EQ(base.getDealers()[0].lists[2], (G_BaseData::Shorts{2, 3}));
    ASSERT_EQ(base.getMonsters().size(), 1u);
    EXPECT_EQ(base.getMonsters()[0].pairs3[5], -6);
    EXPECT_EQ(base.getMonsters()[0].elements2, (G_BaseData::Shorts{80, 81}));

    // Freeing empties the tables in place, so the getters stay usable afterwards and return empty
    // lists.
    base.data_free();
    EXPECT_TRUE(base.getRoles().empty());
    EXPECT_TRUE(base.getNames(0).empty());
}

TEST_F(BaseDataTest, ListReadersReadNothingForCountsOfZeroOrLess) {
    // Four shorts with the high byte first: 1, 2, 3, 4.
    put("list.bin", {0, 1, 0, 2, 0, 3, 0, 4});
    Tamsk::G_File file("GameRes/list.bin", Tamsk::G_File::FILE_OPEN_READ);
    // Neither a count of 0 nor one of -3 may move the read position. The next call proves it by
    // still getting 1 and 2 from the start of the file.
    EXPECT_TRUE(G_BaseData::readData_Short(&file, 0).empty());
    EXPECT_TRUE(G_BaseData::read_addState(&file, -3).empty());
    // The count here is in pairs, so 1 reads two shorts, whereas the plain list reader takes one
    // short per count.
    EXPECT_EQ(G_BaseData::read_addState(&file, 1), (G_BaseData::Shorts{1, 2}));
    EXPECT_EQ(G_BaseData::read_fiveElem(&file, 5), (G_BaseData::Shorts{3, 4})); // only two are there
    EXPECT_TRUE(log_.contains("base data list count 5"));
}

TEST_F(BaseDataTest, MissingOrCutFileStartsWithWhatItHas) {
    {
        // No base data file has been put yet, so the constructor logs the failed load and still
        // leaves an object with empty tables.
        G_BaseData base;
        EXPECT_TRUE(log_.contains("Assert failed: load base data[2.gameres] fail"));
        EXPECT_TRUE(base.getStates().empty());
        EXPECT_EQ(base.getBytesRead(), 0u);
    }
    const std::vector<uint8_t> bytes = TamskFormats::writeBaseData(oneOfEach());
    // The cuts fall after the first byte, early in the file, halfway and one byte before the end.
    // None may read more than the file holds, and each must leave a message in the log.
    for (size_t size : {size_t(1), size_t(20), bytes.size() / 2, bytes.size() - 1}) {
        put("2.gameres", cut(bytes, size));
        // Cleared for each size, otherwise a message from an earlier cut would satisfy the check
        // below.
        log_.clear();
        G_BaseData base;
        EXPECT_LE(base.getBytesRead(), size);
        EXPECT_TRUE(log_.contains("data:")) << size;
    }
    // A file of 0xFF bytes: every count is the largest a byte can say.
    put("2.gameres", std::vector<uint8_t>(300, 0xFF));
    // Counts of 255 ask for far more than 300 bytes, so this checks that reading stops at the end
    // of the file. What ends up in the tables is left open.
    G_BaseData full;
    EXPECT_LE(full.getBytesRead(), 300u);
}
