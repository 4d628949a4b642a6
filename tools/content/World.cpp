// World.cpp: the base data "2.gameres", the shared block files "3.gameres" (key maps) and
// "4.gameres" (scene strings), and the shared choice file "7.gameres".
#include <string>
#include <utility>
#include <vector>

#include "tools/content/Build.h"
#include "tools/formats/BaseDataFormat.h"
#include "tools/formats/SceneFormat.h"
#include "tools/formats/ScriptFormat.h"

namespace TamskContent {

namespace {

// Bounds for values stored in 16 bits. They are handed to Node's range check before each cast to
// int16_t, so a value that passes keeps its exact number.
constexpr int64_t S16_MIN = -32768;
constexpr int64_t S16_MAX = 32767;

// Reads a record part of fixed length: either the key is absent and all N values are 0, or the
// list must hold exactly N. There is no way to give just the first few.
template <size_t N>
std::array<int16_t, N> fixedShorts(const Node& n) {
    std::array<int16_t, N> out{};
    if (!n.present()) return out;
    std::vector<int> v = n.integers(N, N, S16_MIN, S16_MAX);
    // After a refused list `v` may not have N entries. The double bound copies what is there and
    // leaves the rest 0.
    for (size_t i = 0; i < v.size() && i < N; ++i) out[i] = static_cast<int16_t>(v[i]);
    return out;
}

// The text counterpart of fixedShorts: N texts or, for an absent node, N empty strings.
template <size_t N>
std::array<std::string, N> fixedTexts(const Node& n) {
    std::array<std::string, N> out;
    if (!n.present()) return out;
    size_t count = n.array(N, N, "texts");
    for (size_t i = 0; i < count && i < N; ++i) out[i] = n.at(i).text(true);
    return out;
}

// A list counted by one byte in the file (or by 16 bits where `maxCount` says so).
TamskFormats::Shorts shortList(const Node& n, size_t maxCount = 255) {
    TamskFormats::Shorts out;
    if (!n.present()) return out;
    // The order of the list is kept, and an absent node gives an empty list, the same as writing
    // [].
    for (int v : n.integers(0, maxCount, S16_MIN, S16_MAX)) out.push_back(static_cast<int16_t>(v));
    return out;
}

// Reads one [a, b] pair. A list of another length gives {0, 0}, so a caller that is filling a list
// still gets one entry per source entry and later positions do not shift.
std::pair<int16_t, int16_t> shortPair(const Node& n) {
    std::vector<int> v = n.integers(2, 2, S16_MIN, S16_MAX);
    if (v.size() != 2) return {0, 0};
    return {static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1])};
}

// `maxCount` limits the pairs and not the numbers in them, so the default of 255 allows 510
// values.
TamskFormats::ShortPairs pairList(const Node& n, size_t maxCount = 255) {
    TamskFormats::ShortPairs out;
    if (!n.present()) return out;
    size_t count = n.array(0, maxCount, "pairs");
    for (size_t i = 0; i < count; ++i) out.push_back(shortPair(n.at(i)));
    return out;
}

// Exactly N pairs, or N pairs of zeros when the node is absent.
template <size_t N>
std::array<std::pair<int16_t, int16_t>, N> fixedPairs(const Node& n) {
    std::array<std::pair<int16_t, int16_t>, N> out{};
    if (!n.present()) return out;
    size_t count = n.array(N, N, "pairs");
    for (size_t i = 0; i < count && i < N; ++i) out[i] = shortPair(n.at(i));
    return out;
}

// Sections of the base data: each an array of records read by `one`.
template <typename T, typename F>
std::vector<T> section(const Node& root, const char* key, F one) {
    std::vector<T> out;
    // A missing section is an empty one. A section holds at most 255 records, and they keep their
    // order from the JSON.
    Node list = root.optional(key);
    if (!list.present()) return out;
    size_t n = list.array(0, 255, "records");
    for (size_t i = 0; i < n; ++i) out.push_back(one(list.at(i)));
    return out;
}

// Like shortList but with room for 32767 values; buildChoices uses it for the `words` of choices
// and options.
std::vector<int16_t> words(const Node& n) {
    std::vector<int16_t> out;
    if (!n.present()) return out;
    for (int v : n.integers(0, 32767, S16_MIN, S16_MAX)) out.push_back(static_cast<int16_t>(v));
    return out;
}

} // namespace

// Turns base.json into 2.gameres. Header, names and all eight record sections may be left out and
// are then empty. All sections are read before errors are looked at, so one run reports mistakes
// across the whole file.
void buildBaseData(Build& build) {
    const SourceFile* file = build.source("base.json");
    if (!file) return;
    Node root = Node::root(*file, build.diag());
    root.allowOnly({"header", "names", "states", "skills", "equipment", "goods", "jobs", "roles", "dealers",
                    "monsters"});
    TamskFormats::BaseDataDesc d;
    Node header = root.optional("header");
    header.allowOnly({"offsets", "byte"});
    if (header.present()) {
        // Once there is a header, its offsets are required: 1 to 256 values of the full 32-bit
        // range, unlike the 16-bit numbers elsewhere in this data.
        for (int v : header.field("offsets").integers(1, 256, INT32_MIN, INT32_MAX)) d.headerOffsets.push_back(v);
        d.headerByte = header.optional("byte").integerOr(0, 255, 0);
    }
    Node names = root.optional("names");
    if (names.present()) {
        // The name lists come as a set of three. One that is not needed must still be written as
        // [] to hold its place, since the position picks d.names[l].
        size_t n = names.array(3, 3, "name lists");
        for (size_t l = 0; l < n && l < 3; ++l) {
            Node list = names.at(l);
            size_t k = list.array(0, 255, "names");
            for (size_t i = 0; i < k; ++i) d.names[l].push_back(list.at(i).text(true));
        }
    }
    // Here and in the sections below, section() calls the lambda once per record and stores what
    // it returns. The number in angle brackets is the exact length the record needs, so changing
    // it changes both what the JSON must hold and the record's type.
    d.states = section<TamskFormats::BaseStateDesc>(root, "states", [](const Node& r) {
        r.allowOnly({"name", "values"});
        TamskFormats::BaseStateDesc s;
        s.name = r.field("name").text(true);
        s.values = fixedShorts<4>(r.optional("values"));
        return s;
    });
    // The three texts are required, while the numbers and lists may be left out. The lists use the
    // default limit of 255 entries.
    d.skills = section<TamskFormats::BaseSkillDesc>(root, "skills", [](const Node& r) {
        r.allowOnly({"texts", "values", "elements", "properties", "states"});
        TamskFormats::BaseSkillDesc s;
        s.texts = fixedTexts<3>(r.field("texts"));
        s.values = fixedShorts<12>(r.optional("values"));
        s.elements = shortList(r.optional("elements"));
        s.props = shortList(r.optional("properties"));
        s.states = pairList(r.optional("states"));
        return s;
    });
    // Equipment has 9 values where a skill has 12, and takes no states.
    d.equips = section<TamskFormats::BaseEquipDesc>(root, "equipment", [](const Node& r) {
        r.allowOnly({"texts", "values", "elements", "properties"});
        TamskFormats::BaseEquipDesc s;
        s.texts = fixedTexts<3>(r.field("texts"));
        s.values = fixedShorts<9>(r.optional("values"));
        s.elements = shortList(r.optional("elements"));
        s.props = shortList(r.optional("properties"));
        return s;
    });
    // Goods take states but no elements, the reverse of equipment.
    d.goods = section<TamskFormats::BaseGoodsDesc>(root, "goods", [](const Node& r) {
        r.allowOnly({"texts", "values", "properties", "states"});
        TamskFormats::BaseGoodsDesc s;
        s.texts = fixedTexts<3>(r.field("texts"));
        s.values = fixedShorts<8>(r.optional("values"));
        s.props = shortList(r.optional("properties"));
        s.states = pairList(r.optional("states"));
        return s;
    });
    // Both lists pass 32767 in place of the default 255, because their counts take 16 bits in the
    // file.
    d.jobs = section<TamskFormats::BaseJobDesc>(root, "jobs", [](const Node& r) {
        r.allowOnly({"name", "skills", "pairs"});
        TamskFormats::BaseJobDesc s;
        s.name = r.field("name").text(true);
        s.list = shortList(r.optional("skills"), 32767);
        s.pairs = pairList(r.optional("pairs"), 32767);
        return s;
    });
    // The JSON keys and the struct's names do not match one to one: "pairs" fills `pairs6` and
    // needs exactly six pairs, "extraPairs" fills `pairs` with any number up to 32767, and
    // "values2" fills `values5`.
    d.roles = section<TamskFormats::BaseRoleDesc>(root, "roles", [](const Node& r) {
        r.allowOnly({"texts", "values", "pairs", "dropped", "table", "values2", "extraPairs", "elements"});
        TamskFormats::BaseRoleDesc s;
        s.texts = fixedTexts<2>(r.field("texts"));
        s.values = fixedShorts<3>(r.optional("values"));
        s.pairs6 = fixedPairs<6>(r.optional("pairs"));
        // The range given to integerOr is that of int16_t, so the cast loses nothing; a role
        // without the key gets 0.
        s.dropped = static_cast<int16_t>(r.optional("dropped").integerOr(S16_MIN, S16_MAX, 0));
        Node table = r.optional("table");
        if (table.present()) {
            // When present, the table needs all twelve rows, and fixedShorts<4> asks for four
            // values in each, 48 in all. Left out, it is not filled in here.
            size_t n = table.array(12, 12, "rows of four");
            for (size_t i = 0; i < n && i < 12; ++i) s.quads[i] = fixedShorts<4>(table.at(i));
        }
        s.values5 = fixedShorts<5>(r.optional("values2"));
        s.pairs = pairList(r.optional("extraPairs"), 32767);
        s.elements = shortList(r.optional("elements"));
        return s;
    });
    d.dealers = section<TamskFormats::BaseDealerDesc>(root, "dealers", [](const Node& r) {
        r.allowOnly({"texts", "values", "lists"});
        TamskFormats::BaseDealerDesc s;
        s.texts = fixedTexts<2>(r.field("texts"));
        s.values = fixedShorts<2>(r.optional("values"));
        Node lists = r.optional("lists");
        if (lists.present()) {
            // All three lists or none: the position decides which list is meant, so an empty one
            // in the middle is written as [].
            size_t n = lists.array(3, 3, "lists");
            for (size_t i = 0; i < n && i < 3; ++i) s.lists[i] = shortList(lists.at(i), 32767);
        }
        return s;
    });
    // Take care with the names here: JSON "pairs" has two pairs and fills `pairs2`, while JSON
    // "pairs2" has three and fills `pairs3`. The value lists "values" and "values2" both hold
    // three numbers.
    d.monsters = section<TamskFormats::BaseMonsterDesc>(root, "monsters", [](const Node& r) {
        r.allowOnly({"texts", "values", "pairs", "values2", "pairs2", "elements", "elements2"});
        TamskFormats::BaseMonsterDesc s;
        s.texts = fixedTexts<2>(r.field("texts"));
        s.values = fixedShorts<3>(r.optional("values"));
        s.pairs2 = fixedPairs<2>(r.optional("pairs"));
        s.values2 = fixedShorts<3>(r.optional("values2"));
        s.pairs3 = fixedPairs<3>(r.optional("pairs2"));
        s.elements = shortList(r.optional("elements"));
        s.elements2 = shortList(r.optional("elements2"));
        return s;
    });
    // Nothing is written while the build holds an error. Up to here refused values may have been
    // replaced by zeros or empty lists, and those must not reach the file.
    if (!build.diag().ok()) return;
    std::vector<uint8_t> bytes = TamskFormats::writeBaseData(d);
    // Counts the records of the eight sections only; the names and the header are left out of the
    // number shown.
    size_t records = d.states.size() + d.skills.size() + d.equips.size() + d.goods.size() + d.jobs.size() +
                     d.roles.size() + d.dealers.size() + d.monsters.size();
    // The summary comes before the emit because it needs the size of `bytes`, which the move gives
    // away.
    build.summary("base data: 2.gameres " + countText(records, "record") + " in 8 sections (" +
                  bytesText(bytes.size()) + ")");
    build.emit("GameRes/2.gameres", std::move(bytes), "base.json");
}

// Reads two independent sources, and either may be missing: its block list then stays empty and
// its count in the facts is 0, while the other is still read and checked.
void buildSceneBlocks(Build& build) {
    const SourceFile* strings = build.source("scene/strings.json");
    const SourceFile* keymaps = build.source("scene/keymaps.json");
    std::vector<std::vector<std::string>> stringBlocks;
    std::vector<std::vector<TamskFormats::KeyMapArray>> keyBlocks;
    if (strings) {
        Node root = Node::root(*strings, build.diag());
        root.allowOnly({"blocks"});
        Node blocks = root.field("blocks");
        // A strings file needs at least one block, while the key maps further down may have none.
        // A single block may be empty in both.
        size_t n = blocks.array(1, 32767, "blocks");
        for (size_t b = 0; b < n; ++b) {
            Node block = blocks.at(b);
            size_t s = block.array(0, 32767, "strings");
            std::vector<std::string> list;
            for (size_t i = 0; i < s; ++i) list.push_back(block.at(i).text(true));
            stringBlocks.push_back(list);
        }
    }
    if (keymaps) {
        Node root = Node::root(*keymaps, build.diag());
        root.allowOnly({"blocks"});
        Node blocks = root.field("blocks");
        size_t n = blocks.array(0, 32767, "blocks");
        for (size_t b = 0; b < n; ++b) {
            Node block = blocks.at(b);
            // The key maps nest four deep: a block holds arrays, an array holds entries, and an
            // entry is four 32-bit values.
            size_t m = block.array(0, 32767, "arrays");
            std::vector<TamskFormats::KeyMapArray> arrays;
            for (size_t a = 0; a < m; ++a) {
                Node arr = block.at(a);
                size_t k = arr.array(0, 32767, "entries of four values");
                TamskFormats::KeyMapArray entries;
                for (size_t e = 0; e < k; ++e) {
                    std::vector<int> v = arr.at(e).integers(4, 4, INT32_MIN, INT32_MAX);
                    // The entry starts as four zeros and is added whatever came back, so a refused
                    // entry still holds its place and the ones after it keep their index.
                    std::array<int32_t, 4> q{};
                    for (size_t i = 0; i < v.size() && i < 4; ++i) q[i] = v[i];
                    entries.push_back(q);
                }
                arrays.push_back(entries);
            }
            keyBlocks.push_back(arrays);
        }
    }
    // Set before the error check, so the block counts are in the facts even when nothing is
    // written.
    build.facts().sceneStringBlocks = static_cast<int>(stringBlocks.size());
    build.facts().keyMapBlocks = static_cast<int>(keyBlocks.size());
    if (!build.diag().ok()) return;
    std::vector<uint8_t> sb = TamskFormats::writeSceneStrings(stringBlocks);
    std::vector<uint8_t> kb = TamskFormats::writeKeyMaps(keyBlocks);
    build.summary("scene blocks: 4.gameres " + countText(stringBlocks.size(), "string block") + " (" +
                  bytesText(sb.size()) + "), 3.gameres " + countText(keyBlocks.size(), "key-map block"));
    // Only the strings are emitted here. The key-map bytes travel on in the facts, so the stage
    // that ships them depends on this function having run first.
    build.emit("GameRes/4.gameres", std::move(sb), "scene/strings.json");
    build.facts().keyMapFile = std::move(kb); // shipped by the scenes stage when a scene reads it
}

// Builds 7.gameres from a list of choices, each with a title and its options. Titles, option lists
// and option texts are required; the `words` may be left out at both levels.
void buildChoices(Build& build) {
    const SourceFile* file = build.source("script/choices.json");
    if (!file) return;
    Node root = Node::root(*file, build.diag());
    root.allowOnly({"choices"});
    Node list = root.field("choices");
    // An empty list is accepted, and the file is then still written, with no choices in it.
    size_t n = list.array(0, 32767, "choices");
    std::vector<TamskFormats::ChoiceDesc> choices;
    for (size_t i = 0; i < n; ++i) {
        Node c = list.at(i);
        c.allowOnly({"words", "title", "options"});
        TamskFormats::ChoiceDesc d;
        d.words = words(c.optional("words"));
        d.title = c.field("title").text(true);
        Node opts = c.field("options");
        // Options keep their order from the JSON, and a choice may have an empty list of them.
        size_t m = opts.array(0, 32767, "options");
        for (size_t k = 0; k < m; ++k) {
            Node o = opts.at(k);
            o.allowOnly({"words", "text"});
            TamskFormats::ChoiceOptionDesc od;
            od.words = words(o.optional("words"));
            od.text = o.field("text").text(true);
            d.options.push_back(od);
        }
        choices.push_back(d);
    }
    // As in the other builders, an error found elsewhere in the build also stops this file.
    if (!build.diag().ok()) return;
    std::vector<uint8_t> bytes = TamskFormats::writeChoices(choices);
    build.summary("choices: 7.gameres " + countText(choices.size(), "choice") + " (" + bytesText(bytes.size()) + ")");
    build.emit("GameRes/7.gameres", std::move(bytes), "script/choices.json");
}

} // namespace TamskContent
