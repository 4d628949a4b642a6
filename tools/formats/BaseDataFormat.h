// BaseDataFormat.h: writes the base data file ("2.gameres") from its tables.
// Every count is one byte (at most 255 entries), except the 16-bit counts of the job and
// dealer lists and of the role and job pair lists.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TamskFormats {

using Shorts = std::vector<int16_t>;
using ShortPairs = std::vector<std::pair<int16_t, int16_t>>;

struct BaseStateDesc {
    std::string name;
    std::array<int16_t, 4> values{};
};
struct BaseSkillDesc {
    std::array<std::string, 3> texts;
    std::array<int16_t, 12> values{};
    Shorts elements;
    Shorts props;
    ShortPairs states;
};
struct BaseEquipDesc {
    std::array<std::string, 3> texts;
    std::array<int16_t, 9> values{};
    Shorts elements;
    Shorts props;
};
struct BaseGoodsDesc {
    std::array<std::string, 3> texts;
    std::array<int16_t, 8> values{};
    Shorts props;
    ShortPairs states;
};
struct BaseJobDesc {
    std::string name;
    Shorts list;
    ShortPairs pairs;
};
struct BaseRoleDesc {
    std::array<std::string, 2> texts;
    std::array<int16_t, 3> values{};
    std::array<std::pair<int16_t, int16_t>, 6> pairs6{};
    int16_t dropped = 0;
    std::array<std::array<int16_t, 4>, 12> quads{};
    std::array<int16_t, 5> values5{};
    ShortPairs pairs;
    Shorts elements;
};
struct BaseDealerDesc {
    std::array<std::string, 2> texts;
    std::array<int16_t, 2> values{};
    std::array<Shorts, 3> lists;
};
struct BaseMonsterDesc {
    std::array<std::string, 2> texts;
    std::array<int16_t, 3> values{};
    std::array<std::pair<int16_t, int16_t>, 2> pairs2{};
    std::array<int16_t, 3> values2{};
    std::array<std::pair<int16_t, int16_t>, 3> pairs3{};
    Shorts elements;
    Shorts elements2;
};

struct BaseDataDesc {
    // Header: its count is offsets.size() - 1 (an empty list writes count 0 and one offset 0).
    std::vector<int32_t> headerOffsets;
    int headerByte = 0;
    std::array<std::vector<std::string>, 3> names;
    std::vector<BaseStateDesc> states;
    std::vector<BaseSkillDesc> skills;
    std::vector<BaseEquipDesc> equips;
    std::vector<BaseGoodsDesc> goods;
    std::vector<BaseJobDesc> jobs;
    std::vector<BaseRoleDesc> roles;
    std::vector<BaseDealerDesc> dealers;
    std::vector<BaseMonsterDesc> monsters;
};

std::vector<uint8_t> writeBaseData(const BaseDataDesc& data);

} // namespace TamskFormats
