// Inspect.cpp: one reader per data layout of the game, each printing what the game would read.
#include "tools/inspect/Inspect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "tools/inspect/Walker.h"

namespace fs = std::filesystem;

namespace TamskInspect {

namespace {

// Reads one data file and turns it into a JSON value that mirrors its layout. inspectFile finds
// the kind from the caller's option or the file name, opens a Walker in that kind's byte order and
// hands it to the matching reader. The readers move one shared cursor, so their reads must stay in
// file order. A reader reports bad content by throwing Damaged; inspectFile catches it and keeps
// the values gathered so far.
std::string idx(const std::string& what, size_t i) { return what + " " + std::to_string(i); }

// ---------------------------------------------------------------- tables (little-endian)

void weaponTable(Walker& w, Json& out) {
    // A row has 12 columns of 4 bytes, so a table of 10 weapons takes 4 + 480 bytes.
    int n = w.i32("the weapon count");
    // Without this test a negative count would skip the loop and look like an empty table.
    if (n < 0) throw Damaged("negative weapon count " + std::to_string(n));
    out["weapons"] = Json::array();
    static const char* names[] = {"id", "damage", "critical", "fireInterval", "magazine", "durability", "automatic",
                                  "price"};
    for (int i = 0; i < n; ++i) {
        Json row;
        int cols[12];
        // All twelve columns are read before any is named, because the last four go together into
        // one ratings list.
        for (int c = 0; c < 12; ++c) cols[c] = w.i32(idx("weapon", i) + ", column " + std::to_string(c));
        for (int c = 0; c < 8; ++c) row[names[c]] = cols[c];
        // The game fires automatically for >= 1; keep odd values visible as numbers.
        if (cols[6] == 0 || cols[6] == 1) row["automatic"] = cols[6] == 1;
        row["ratings"] = {cols[8], cols[9], cols[10], cols[11]};
        out["weapons"].push_back(row);
    }
    w.expectEnd("weapon table");
}

void armourTable(Walker& w, Json& out) {
    // The count is followed by 12 bytes per row, so 4 armours make a 52-byte table.
    int n = w.i32("the armour count");
    if (n < 0) throw Damaged("negative armour count " + std::to_string(n));
    out["armours"] = Json::array();
    for (int i = 0; i < n; ++i) {
        Json row;
        row["id"] = w.i32(idx("armour", i) + ", column 0");
        row["durability"] = w.i32(idx("armour", i) + ", column 1");
        row["price"] = w.i32(idx("armour", i) + ", column 2");
        out["armours"].push_back(row);
    }
    w.expectEnd("armour table");
}

void levelTable(Walker& w, Json& out) {
    // A row is five int32 columns, 20 bytes. Values are shown as stored, so a level without a
    // time-out keeps its zero or negative limit.
    int n = w.i32("the level count");
    if (n < 0) throw Damaged("negative level count " + std::to_string(n));
    out["levels"] = Json::array();
    for (int i = 0; i < n; ++i) {
        Json row;
        row["id"] = w.i32(idx("level", i) + ", column 0");
        row["killTarget"] = w.i32(idx("level", i) + ", column 1");
        row["timeLimit"] = w.i32(idx("level", i) + ", column 2");
        row["difficulty"] = w.i32(idx("level", i) + ", column 3");
        row["reward"] = w.i32(idx("level", i) + ", column 4");
        out["levels"].push_back(row);
    }
    w.expectEnd("level table");
}

// ---------------------------------------------------------------- save record

struct TableCounts {
    // The -1 start value means not yet read, and saveRecord refuses a table whose count is still
    // negative.
    int weapons = -1, armours = -1, levels = -1;
};

// Reads just the leading row count of a table, looking in the folder itself and then in its
// GameRes subfolder. The first regular file found decides: if it cannot be opened or is too short,
// the result is -1 and the second place is not tried.
int tableCount(const fs::path& dir, const char* name) {
    for (fs::path p : {dir / name, dir / "GameRes" / name}) {
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) continue;
        // The tables are little-endian, unlike the save record they describe, so each gets its own
        // Walker with that order.
        Walker w(fs::absolute(p, ec).string(), true);
        if (!w.ok() || w.size() < 4) return -1;
        return w.i32(name);
    }
    return -1;
}

// The record stores no list lengths, so the row counts of the three tables are needed before the
// first list can be read. They also give the size the whole record should have.
void saveRecord(Walker& w, Json& out, const Options& options) {
    if (options.tablesDir.empty())
        throw Damaged("a save record can only be read with its tables: pass --tables FOLDER "
                      "(the folder with weapon.bin, armour.bin and level.bin, or a resource folder)");
    TableCounts t;
    t.weapons = tableCount(options.tablesDir, "weapon.bin");
    t.armours = tableCount(options.tablesDir, "armour.bin");
    t.levels = tableCount(options.tablesDir, "level.bin");
    // A negative count inside a table is handled like a table that cannot be read, so the loops
    // below run with counts of zero or more.
    if (t.weapons < 0 || t.armours < 0 || t.levels < 0)
        throw Damaged("the tables in " + options.tablesDir + " cannot be read (weapon.bin, armour.bin, level.bin)");
    out["tables"] = {{"weapons", t.weapons}, {"armours", t.armours}, {"levels", t.levels}};
    // Each level takes two int32 values, and each weapon or armour a flag byte and an int32. With
    // 16 levels, 10 weapons and 4 armours this is 124 + 128 + 50 + 20 = 322 bytes.
    const uint32_t expected = 124u + 8u * t.levels + 5u * t.weapons + 5u * t.armours;
    for (const char* k : {"money", "bullets", "bloodPacks", "spareDateA", "spareCountA", "spareDateB", "spareCountB"})
        out[k] = w.i32(k);
    out["reservedByte"] = w.u8("the reserved byte");
    out["levelStars"] = Json::array();
    for (int i = 0; i < t.levels; ++i) out["levelStars"].push_back(w.i32(idx("levelStars", i)));
    out["challengeBest"] = Json::array();
    for (int i = 0; i < t.levels; ++i) out["challengeBest"].push_back(w.i32(idx("challengeBest", i)));
    out["weapons"] = Json::array();
    // Flag and durability alternate item by item; they are not two separate lists, so both reads
    // belong in one loop.
    for (int i = 0; i < t.weapons; ++i) {
        bool owned = w.flag(idx("weaponOwned", i));
        int dur = w.i32(idx("weaponDurability", i));
        out["weapons"].push_back({{"owned", owned}, {"durability", dur}});
    }
    out["curWeapon"] = w.i32("curWeapon");
    out["armours"] = Json::array();
    for (int i = 0; i < t.armours; ++i) {
        bool owned = w.flag(idx("armourOwned", i));
        int dur = w.i32(idx("armourDurability", i));
        out["armours"].push_back({{"owned", owned}, {"durability", dur}});
    }
    out["curArmour"] = w.i32("curArmour");
    out["loginDate"] = w.i32("loginDate");
    out["loginDays"] = w.i32("loginDays");
    out["loginTaken"] = Json::array();
    for (int i = 0; i < 7; ++i) out["loginTaken"].push_back(w.flag(idx("loginTaken", i)));
    out["achieveDone"] = Json::array();
    for (int i = 0; i < 8; ++i) out["achieveDone"].push_back(w.flag(idx("achieveDone", i)));
    out["achieveStats"] = Json::array();
    for (int i = 0; i < 4; ++i) out["achieveStats"].push_back(w.i32(idx("achieveStats", i)));
    out["dailyDate"] = w.i32("dailyDate");
    out["dailyStats"] = Json::array();
    for (int i = 0; i < 8; ++i) out["dailyStats"].push_back(w.i32(idx("dailyStats", i)));
    out["lotteryDate"] = w.i32("lotteryDate");
    out["reservedWord"] = w.i32("the reserved word");
    out["lotterySpins"] = w.i32("lotterySpins");
    // The sizes are compared after the fields are read, so a record with surplus bytes still shows
    // its values beside the message. A mismatch often means that the tables belong to another set
    // of data.
    if (w.size() != expected)
        throw Damaged("the record is " + std::to_string(w.size()) + " bytes, but the tables make it " +
                      std::to_string(expected));
    w.expectEnd("save record");
}

// ---------------------------------------------------------------- config and base data

const char* actorTypeName(int type) {
    switch (type) {
    case 10: return "enemy";
    case 11: return "hostage";
    case 12: return "box";
    case 101: return "none";
    // Null tells configData to print the raw number, so a type without a name stays visible.
    default: return nullptr;
    }
}

// Reads the layout that writeConfigData produces. The offsets are listed but not followed: the
// scene lists and classes are read one after another from where the cursor stands.
void configData(Walker& w, Json& out) {
    int s = w.u8("the scene count");
    out["sceneCount"] = s;
    out["offsets"] = Json::array();
    // One offset per scene and one more for the class table, so a file without scenes still has
    // one.
    for (int i = 0; i <= s; ++i) out["offsets"].push_back(w.i32(idx("offset", i)));
    out["values"] = w.shorts(6, "the six values");
    // The fifth of the six values is the animation count; it is repeated under its own key and
    // also stays in the list.
    out["animationCount"] = out["values"][4];
    out["sheetCount"] = w.i16("the sheet count");
    out["scenes"] = Json::array();
    for (int i = 0; i < s; ++i) {
        int n = w.i16(idx("the animation count of scene", i));
        out["scenes"].push_back(w.shorts(n, idx("the animation ids of scene", i)));
    }
    int k = w.u8("the class count");
    out["classes"] = Json::array();
    for (int i = 0; i < k; ++i) {
        Json c;
        c["first"] = w.i16(idx("class", i) + ", first value");
        int type = w.i16(idx("class", i) + ", actor type");
        if (const char* name = actorTypeName(type)) c["type"] = name;
        else c["type"] = type;
        c["third"] = w.u8(idx("class", i) + ", third value");
        c["flags"] = w.u8(idx("class", i) + ", flags");
        c["fifth"] = w.u8(idx("class", i) + ", fifth value");
        out["classes"].push_back(c);
    }
    w.expectEnd("config data");
}

// Only the count is a single byte; the values themselves are 16-bit, so 3 values take 1 + 6 bytes.
Json byteList(Walker& w, const std::string& what) {
    int k = w.u8("the count of " + what);
    return w.shorts(k, what);
}

// The caller reads the count, because some lists store it in one byte, others in two, and some
// have a fixed length. The two reads are separate statements, which keeps the first word of the
// file first in the pair.
Json pairList(Walker& w, int k, const std::string& what) {
    Json out = Json::array();
    for (int i = 0; i < k; ++i) {
        int a = w.i16(what);
        int b = w.i16(what);
        out.push_back({a, b});
    }
    return out;
}

Json texts(Walker& w, int n, const std::string& what) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(w.utf(idx(what + ", text", i)));
    return out;
}

// The sections follow each other without markers or sizes: header, name lists, states, skills,
// equipment, goods, jobs, roles, dealers, monsters. One field read with the wrong width shifts
// everything after it, so a change here must keep both the order and the widths.
void baseData(Walker& w, Json& out) {
    int m = w.u8("the header count");
    Json header;
    header["offsets"] = Json::array();
    // There is one offset more than the header count. They are shown for checking and not used to
    // find the sections.
    for (int i = 0; i <= m; ++i) header["offsets"].push_back(w.i32(idx("header offset", i)));
    header["byte"] = w.u8("the header byte");
    out["header"] = header;
    out["names"] = Json::array();
    for (int l = 0; l < 3; ++l) {
        int n = w.u8(idx("the count of name list", l));
        out["names"].push_back(texts(w, n, idx("name list", l)));
    }
    // From here on n is reused as the record count of each section, so it must be read right
    // before that section's loop.
    int n = w.u8("the state count");
    out["states"] = Json::array();
    for (int i = 0; i < n; ++i) {
        Json r;
        r["name"] = w.utf(idx("state", i));
        r["values"] = w.shorts(4, idx("state", i));
        out["states"].push_back(r);
    }
    n = w.u8("the skill count");
    out["skills"] = Json::array();
    for (int i = 0; i < n; ++i) {
        std::string what = idx("skill", i);
        Json r;
        r["texts"] = texts(w, 3, what);
        r["values"] = w.shorts(12, what);
        r["elements"] = byteList(w, what + " elements");
        r["properties"] = byteList(w, what + " properties");
        // The state pairs of skills and goods have a one-byte count, unlike the pair lists of jobs
        // and roles, which have a 16-bit one.
        int k = w.u8("the count of " + what + " states");
        r["states"] = pairList(w, k, what + " states");
        out["skills"].push_back(r);
    }
    n = w.u8("the equipment count");
    out["equipment"] = Json::array();
    for (int i = 0; i < n; ++i) {
        std::string what = idx("equipment", i);
        Json r;
        r["texts"] = texts(w, 3, what);
        r["values"] = w.shorts(9, what);
        r["elements"] = byteList(w, what + " elements");
        r["properties"] = byteList(w, what + " properties");
        out["equipment"].push_back(r);
    }
    n = w.u8("the goods count");
    out["goods"] = Json::array();
    for (int i = 0; i < n; ++i) {
        std::string what = idx("goods", i);
        Json r;
        r["texts"] = texts(w, 3, what);
        r["values"] = w.shorts(8, what);
        r["properties"] = byteList(w, what + " properties");
        int k = w.u8("the count of " + what + " states");
        r["states"] = pairList(w, k, what + " states");
        out["goods"].push_back(r);
    }
    n = w.u8("the job count");
    out["jobs"] = Json::array();
    for (int i = 0; i < n; ++i) {
        std::string what = idx("job", i);
        Json r;
        r["name"] = w.utf(what);
        // Both lists of a job have 16-bit counts, so byteList cannot be used for them.
        int k = w.i16("the skill count of " + what);
        r["skills"] = w.shorts(k, what + " skills");
        int c = w.i16("the pair count of " + what);
        r["pairs"] = pairList(w, c, what + " pairs");
        out["jobs"].push_back(r);
    }
    n = w.u8("the role count");
    out["roles"] = Json::array();
    for (int i = 0; i < n; ++i) {
        std::string what = idx("role", i);
        Json r;
        r["texts"] = texts(w, 2, what);
        // From here a role has a fixed run of 3 + 12 + 1 + 48 + 5 = 69 words, or 138 bytes. The
        // counted pairs and elements come after it.
        r["values"] = w.shorts(3, what);
        r["pairs"] = pairList(w, 6, what);
        r["dropped"] = w.i16(what);
        Json table = Json::array();
        for (int t = 0; t < 12; ++t) table.push_back(w.shorts(4, what));
        r["table"] = table;
        r["values2"] = w.shorts(5, what);
        int c = w.i16("the pair count of " + what);
        r["extraPairs"] = pairList(w, c, what);
        r["elements"] = byteList(w, what + " elements");
        out["roles"].push_back(r);
    }
    n = w.u8("the dealer count");
    out["dealers"] = Json::array();
    for (int i = 0; i < n; ++i) {
        std::string what = idx("dealer", i);
        Json r;
        r["texts"] = texts(w, 2, what);
        r["values"] = w.shorts(2, what);
        Json lists = Json::array();
        // A dealer has exactly three lists, each with its own 16-bit count; an empty list still
        // takes the two count bytes.
        for (int l = 0; l < 3; ++l) {
            int k = w.i16(idx("the count of list", l) + " of " + what);
            lists.push_back(w.shorts(k, what));
        }
        r["lists"] = lists;
        out["dealers"].push_back(r);
    }
    n = w.u8("the monster count");
    out["monsters"] = Json::array();
    for (int i = 0; i < n; ++i) {
        std::string what = idx("monster", i);
        Json r;
        r["texts"] = texts(w, 2, what);
        // The fixed part of a monster is 3 + 4 + 3 + 6 = 16 words, or 32 bytes, followed by two
        // lists with one-byte counts.
        r["values"] = w.shorts(3, what);
        r["pairs"] = pairList(w, 2, what);
        r["values2"] = w.shorts(3, what);
        r["pairs2"] = pairList(w, 3, what);
        r["elements"] = byteList(w, what + " elements");
        r["elements2"] = byteList(w, what + " second elements");
        out["monsters"].push_back(r);
    }
    w.expectEnd("base data");
}

// ---------------------------------------------------------------- block files

// "3.gameres" and "4.gameres": a count, n + 1 offsets from the end of the table, the blocks.
void blockFile(Walker& w, Json& out, const std::function<Json(Walker&, size_t)>& block) {
    // The callback reads one block from the cursor, so the same walk serves strings and key maps.
    // An n of 0 still leaves one offset in the table.
    int n = w.i16("the block count");
    if (n < 0) throw Damaged("negative block count " + std::to_string(n));
    std::vector<int> offsets;
    for (int i = 0; i <= n; ++i) offsets.push_back(w.i32(idx("block offset", i)));
    // Offsets count from the end of the table, so the base is taken once the table has been read.
    // With two blocks it is 2 + 12 = 14, and offset 5 means byte 19.
    const uint32_t base = w.pos();
    out["offsets"] = offsets;
    out["blocks"] = Json::array();
    uint32_t end = base;
    for (int k = 0; k < n; ++k) {
        // Tested before the cast below, which would turn a negative offset into a huge position.
        if (offsets[k] < 0) throw Damaged(idx("block", k) + " has a negative offset");
        w.seek(base + static_cast<uint32_t>(offsets[k]), idx("block", k));
        out["blocks"].push_back(block(w, static_cast<size_t>(k)));
        // Blocks are reached by seeking and may lie in any order, so the farthest byte read is
        // kept; the last block in the table need not be the last in the file.
        end = std::max(end, w.pos());
    }
    // Bytes past the farthest block count as damage. A gap between two blocks is not noticed,
    // though the printed offsets let a reader see it.
    if (end < w.size())
        throw Damaged(std::to_string(w.size() - end) + " bytes follow the last block at byte " + std::to_string(end));
}

// The index k only serves the messages; blockFile has already moved the cursor to the block.
Json stringBlock(Walker& w, size_t k) {
    int s = w.i16(idx("the string count of block", k));
    Json strings = Json::array();
    for (int i = 0; i < s; ++i) strings.push_back(w.utf(idx("string", i) + " of " + idx("block", k)));
    return {{"strings", strings}};
}

Json keyMapBlock(Walker& w, size_t k) {
    int m = w.i16(idx("the array count of block", k));
    Json arrays = Json::array();
    for (int a = 0; a < m; ++a) {
        std::string what = idx("array", a) + " of " + idx("block", k);
        int count = w.i16("the count of " + what);
        Json arr = Json::array();
        for (int i = 0; i < count; ++i) {
            int v[4];
            // An entry is four int32 values, 16 bytes, collected in file order before it is added
            // as one row.
            for (int& x : v) x = w.i32(what);
            arr.push_back({v[0], v[1], v[2], v[3]});
        }
        arrays.push_back(arr);
    }
    return {{"arrays", arrays}};
}

// ---------------------------------------------------------------- scripts

Json wordsAndText(Walker& w, const std::string& what, const char* textKey) {
    // Choices, their options, statements and the UI string section share this shape: a 16-bit
    // count, that many words, then one text. The caller picks the key for the text, so a choice
    // shows a title.
    Json r;
    int k = w.i16("the word count of " + what);
    r["words"] = w.shorts(k, what);
    r[textKey] = w.utf(what);
    return r;
}

void choices(Walker& w, Json& out) {
    int n = w.i16("the choice count");
    if (n < 0) throw Damaged("negative choice count " + std::to_string(n));
    out["offsets"] = Json::array();
    // The offsets are only listed. The choices are read back to back, so a wrong offset does not
    // stop the file from being shown.
    for (int i = 0; i <= n; ++i) out["offsets"].push_back(w.i32(idx("offset", i)));
    out["choices"] = Json::array();
    for (int c = 0; c < n; ++c) {
        std::string what = idx("choice", c);
        Json r = wordsAndText(w, what, "title");
        int m = w.i16("the option count of " + what);
        r["options"] = Json::array();
        // The options belong to the choice just read and follow its title directly, so they must
        // be read before the next choice.
        for (int o = 0; o < m; ++o) r["options"].push_back(wordsAndText(w, idx("option", o) + " of " + what, "text"));
        out["choices"].push_back(r);
    }
    w.expectEnd("choice file");
}

void statements(Walker& w, Json& out) {
    int n = w.i16("the statement count");
    out["statements"] = Json::array();
    for (int i = 0; i < n; ++i) out["statements"].push_back(wordsAndText(w, idx("statement", i), "text"));
    w.expectEnd("statement file");
}

// The stored length leaves out the trailing bytes, and the caller says how many there are. The
// result is a plain string when these are zeros, and otherwise an object with the text and the
// tail, so users of the JSON must accept both forms.
Json dialogueText(Walker& w, int extra, const std::string& what) {
    int len = w.i32("the length of " + what);
    if (len < 0) throw Damaged("negative length " + std::to_string(len) + " of " + what);
    // Text and tail are fetched together and split at len: for length 3 and two extra bytes, 5 are
    // read, of which the last two are the tail.
    std::vector<uint8_t> raw = w.bytes(len + extra, what);
    std::string text(raw.begin(), raw.begin() + len);
    // The usual trailing bytes are zeros; anything else is shown beside the text.
    if (std::all_of(raw.begin() + len, raw.end(), [](uint8_t b) { return b == 0; })) return text;
    Json r;
    r["text"] = text;
    r["tail"] = std::vector<int>(raw.begin() + len, raw.end());
    return r;
}

void dialogue(Walker& w, Json& out) {
    int g = w.i16("the group count");
    out["groups"] = Json::array();
    for (int i = 0; i < g; ++i) {
        std::string what = idx("group", i);
        int n = w.i16("the entry count of " + what);
        Json group;
        group["first"] = Json::array();
        group["second"] = Json::array();
        // One count covers both lists, and all first texts stand before the second ones, so two
        // loops are needed. A first text has two trailing bytes, a second text one.
        for (int e = 0; e < n; ++e) group["first"].push_back(dialogueText(w, 2, idx("first text", e) + " of " + what));
        for (int e = 0; e < n; ++e) group["second"].push_back(dialogueText(w, 1, idx("second text", e) + " of " + what));
        out["groups"].push_back(group);
    }
    w.expectEnd("dialogue file");
}

// ---------------------------------------------------------------- level world

void levelMap(Walker& w, Json& out) {
    int cols = w.i16("the column count");
    int rows = w.i16("the row count");
    out["columns"] = cols;
    out["rows"] = rows;
    out["tileWidth"] = w.u8("the tile width");
    out["tileHeight"] = w.u8("the tile height");
    // The elements of a braced list are evaluated from left to right, so the two bytes are shown
    // in file order.
    out["unused"] = {w.u8("the first unused byte"), w.u8("the second unused byte")};
    // The test comes after the header fields are stored, so the result still shows them when the
    // size is refused. It must stay ahead of the products and iterator ranges below, which rely on
    // sizes of zero or more.
    if (cols < 0 || rows < 0) throw Damaged("negative map size " + std::to_string(cols) + " x " + std::to_string(rows));
    out["width"] = cols * out["tileWidth"].get<int>();
    out["height"] = rows * out["tileHeight"].get<int>();
    const int n = cols * rows;
    // Both tile layers have to be read even if they are blank, because the physics layer lies
    // behind them.
    std::vector<uint8_t> layer0 = w.bytes(n, "the first tile layer");
    std::vector<uint8_t> layer1 = w.bytes(n, "the second tile layer");
    std::vector<uint8_t> phys = w.bytes(n, "the physics layer");
    // Cuts a flat layer into rows: with 4 columns, row 2 holds cells 8 to 11. A map without rows
    // gives an empty grid.
    auto gridOf = [&](const std::vector<uint8_t>& layer) {
        Json grid = Json::array();
        for (int r = 0; r < rows; ++r)
            grid.push_back(std::vector<int>(layer.begin() + r * cols, layer.begin() + (r + 1) * cols));
        return grid;
    };
    // A layer with no cells also counts as blank, because all_of is true for an empty range.
    bool blankTiles = std::all_of(layer0.begin(), layer0.end(), [](uint8_t b) { return b == 0; }) &&
                      std::all_of(layer1.begin(), layer1.end(), [](uint8_t b) { return b == 0; });
    // The game skips both tile layers; show them only when they hold something.
    if (!blankTiles) out["tileLayers"] = {gridOf(layer0), gridOf(layer1)};
    out["physics"] = gridOf(phys);
    w.expectEnd("map");
}

void scene(Walker& w, Json& out) {
    out["sceneStringIndex"] = w.i16("the scene-string index");
    out["keyMapIndex"] = w.i16("the key-map index");
    out["unusedInt"] = w.i32("the unused 32-bit value");
    out["unusedShort"] = w.i16("the unused 16-bit value");
    int n = w.i16("the actor count");
    if (n < 0) throw Damaged("negative actor count " + std::to_string(n));
    std::vector<int> offsets;
    // The extra offset marks the end of the last record, so each length is the difference of two
    // neighbours.
    for (int i = 0; i <= n; ++i) offsets.push_back(w.i32(idx("record offset", i)));
    out["offsets"] = offsets;
    out["actors"] = Json::array();
    for (int i = 0; i < n; ++i) {
        // The difference is taken in 64 bits, since two distant 32-bit offsets could overflow an
        // int.
        int64_t len = static_cast<int64_t>(offsets[i + 1]) - offsets[i];
        if (len < 0) throw Damaged(idx("actor record", i) + " has a negative length " + std::to_string(len));
        // The word count is held against the bytes left before it is narrowed to int, so a wild
        // offset cannot wrap into a small count.
        if (len / 2 > w.left()) throw Damaged(idx("actor record", i) + " is longer than the rest of the file");
        // Records are read one after another, and the offsets only give the lengths. An odd length
        // is rounded down: 7 bytes give 3 words, and the cursor moves 6 bytes.
        out["actors"].push_back(w.shorts(static_cast<int>(len / 2), idx("actor record", i)));
    }
    int t = w.u8("the trailer count");
    out["trailers"] = Json::array();
    for (int i = 0; i < t; ++i) {
        std::string what = idx("trailer", i);
        Json tr;
        tr["id"] = w.i16("the id of " + what);
        int b = w.u8("the camera count of " + what);
        tr["cameras"] = Json::array();
        for (int c = 0; c < b; ++c) {
            std::string cw = idx("camera", c) + " of " + what;
            Json cam;
            cam["id"] = w.i16("the id of " + cw);
            int records = w.u8("the record count of " + cw);
            // A camera record is 9 bytes and the count fits in a byte, so the block is at most
            // 2295 bytes. It is read whole and cut into records below.
            std::vector<uint8_t> data = w.bytes(9 * records, "the data of " + cw);
            cam["records"] = Json::array();
            for (int r = 0; r < records; ++r)
                cam["records"].push_back(std::vector<int>(data.begin() + 9 * r, data.begin() + 9 * (r + 1)));
            tr["cameras"].push_back(cam);
        }
        out["trailers"].push_back(tr);
    }
    w.expectEnd("scene file");
}

// ---------------------------------------------------------------- animations and sheets

Json animation(Walker& w, const std::string& what) {
    // Reads one animation from the cursor and stops right behind it without testing for the end of
    // the file. That lets animationFile use it for a single animation and uiAnimations for several
    // in a row.
    Json a;
    int n = w.i16("the sheet count of " + what);
    a["sheets"] = w.shorts(n, "the sheet ids of " + what);
    a["sheetWordLists"] = Json::array();
    // The word lists of all sheets come before the byte lists of all sheets, hence two loops over
    // the same count.
    for (int i = 0; i < n; ++i) {
        int c = w.i16(idx("the word-list count of sheet", i) + " of " + what);
        a["sheetWordLists"].push_back(w.shorts(c, what));
    }
    a["sheetByteLists"] = Json::array();
    for (int i = 0; i < n; ++i) {
        // Here the list length is one byte, while the listed values are still 16-bit.
        int c = w.u8(idx("the byte-list count of sheet", i) + " of " + what);
        a["sheetByteLists"].push_back(w.shorts(c, what));
    }
    int r = w.i16("the module-reference count of " + what);
    a["moduleRefs"] = Json::array();
    for (int i = 0; i < r; ++i) {
        // The upper half is the sheet and the lower half the module: 0x00020005 is module 5 of
        // sheet 2. The unsigned cast keeps a set top bit from spreading when shifted.
        uint32_t v = static_cast<uint32_t>(w.i32(idx("module reference", i) + " of " + what));
        a["moduleRefs"].push_back({{"sheet", v >> 16}, {"module", v & 0xFFFF}});
    }
    int f = w.i16("the frame count of " + what);
    // Frames are stored by column, not by record: two box bytes for each frame, then the placement
    // counts, then the first placements. The loop below puts them together again by frame index.
    std::vector<uint8_t> boxes = w.bytes(2 * f, "the frame box indices of " + what);
    std::vector<uint8_t> counts = w.bytes(f, "the frame placement counts of " + what);
    // There is one value more than there are frames; the last one is read to keep the cursor right
    // but is not shown.
    std::vector<int> firsts = w.shorts(f + 1, "the frame first placements of " + what);
    a["frames"] = Json::array();
    for (int i = 0; i < f; ++i)
        a["frames"].push_back({{"collisionBox", boxes[2 * i]}, {"attackBox", boxes[2 * i + 1]},
                               {"first", firsts[i]}, {"count", counts[i]}});
    int p = w.i16("the placement count of " + what);
    a["placements"] = Json::array();
    for (int i = 0; i < p; ++i) {
        uint32_t v = static_cast<uint32_t>(w.i32(idx("placement", i) + " of " + what));
        // Both shifts are 9-bit signed numbers below the 10-bit reference and the transform. A set
        // bit 8 means negative: 0x1FF is 511, and 511 - 512 = -1, so the range is -256 to 255.
        int dx = (v >> 9) & 0x1FF, dy = v & 0x1FF;
        if (dx & 0x100) dx -= 512;
        if (dy & 0x100) dy -= 512;
        a["placements"].push_back(
            {{"transform", (v >> 28) & 7}, {"ref", (v >> 18) & 0x3FF}, {"dx", dx}, {"dy", dy}});
    }
    int ac = w.i16("the action count of " + what);
    // Actions are also stored by column: mech indices, sequence lengths, then the starts with one
    // extra value at the end.
    std::vector<uint8_t> mechs = w.bytes(ac, "the action mech indices of " + what);
    std::vector<uint8_t> lengths = w.bytes(ac, "the action sequence lengths of " + what);
    std::vector<int> starts = w.shorts(ac + 1, "the action starts of " + what);
    int s = w.i16("the sequence entry count of " + what);
    // A sequence entry is two words, so s entries need 2 * s of them.
    std::vector<int> seq = w.shorts(2 * s, "the sequence words of " + what);
    a["actions"] = Json::array();
    for (int i = 0; i < ac; ++i) {
        Json act;
        act["mech"] = mechs[i];
        act["start"] = starts[i];
        act["sequence"] = Json::array();
        for (int k = 0; k < lengths[i]; ++k) {
            // The start counts words, not entries: an action starting at 6 has its second entry at
            // word 8.
            int fw = starts[i] + 2 * k;
            // Both words of the entry must lie inside the sequence list. An entry beyond it is
            // shown by its position, and the rest of the file is still read.
            if (fw < 0 || fw + 1 >= 2 * s) {
                act["sequence"].push_back({{"outside", fw}});
                continue;
            }
            // The words arrive as signed numbers; the cast gives back the 16 raw bits before they
            // are split.
            uint16_t frame = static_cast<uint16_t>(seq[fw]);
            uint16_t info = static_cast<uint16_t>(seq[fw + 1]);
            // Bits 0 to 9 are the frame and bits 10 to 14 the duration, so 0x0C05 is frame 5 with
            // duration 3.
            act["sequence"].push_back({{"frame", frame & 0x3FF}, {"duration", (frame >> 10) & 0x1F}, {"info", info}});
        }
        a["actions"].push_back(act);
    }
    // The two counts stand together ahead of both box lists, so both are read before the first
    // box.
    int nc = w.i16("the collision-box count of " + what);
    int na = w.i16("the attack-box count of " + what);
    a["collisionBoxes"] = Json::array();
    for (int i = 0; i < nc; ++i) a["collisionBoxes"].push_back(w.shorts(4, idx("collision box", i) + " of " + what));
    a["attackBoxes"] = Json::array();
    for (int i = 0; i < na; ++i) a["attackBoxes"].push_back(w.shorts(4, idx("attack box", i) + " of " + what));
    int m = w.i16("the mech count of " + what);
    // Mech records are 5 bytes each and are shown as raw numbers, record i being bytes 5 * i to 5
    // * i + 4.
    std::vector<uint8_t> mech = w.bytes(5 * m, "the mech records of " + what);
    a["mechs"] = Json::array();
    for (int i = 0; i < m; ++i) a["mechs"].push_back(std::vector<int>(mech.begin() + 5 * i, mech.begin() + 5 * (i + 1)));
    return a;
}

void animationFile(Walker& w, Json& out) {
    Json a = animation(w, "the animation");
    // The keys are copied one by one, because out already holds the file, kind and size entries
    // and assigning the whole value would lose them.
    for (auto it = a.begin(); it != a.end(); ++it) out[it.key()] = it.value();
    w.expectEnd("animation");
}

void uiAnimations(Walker& w, Json& out) {
    int a = w.i16("the animation count");
    int m = w.i16("the sheet count");
    out["sheetCount"] = m;
    out["offsets"] = Json::array();
    for (int i = 0; i <= std::max(a, -1); ++i) out["offsets"].push_back(w.i32(idx("offset", i)));
    out["animations"] = Json::array();
    // The records are read back to back, with the cursor left by one animation serving as the
    // start of the next. The offsets above are only shown.
    for (int i = 0; i < a; ++i) out["animations"].push_back(animation(w, idx("UI animation", i)));
    w.expectEnd("UI animation file");
}

// Placements an animation file holds (for show.gameshowi: the most of any UI animation);
// -1 when the file is missing or damaged.
int placementsOf(const fs::path& animPath, bool uiBundle) {
    std::error_code ec;
    if (!fs::is_regular_file(animPath, ec)) return -1;
    Walker w(fs::absolute(animPath, ec).string());
    if (!w.ok()) return -1;
    try {
        // The full readers run into a throwaway value; just the number of placements is taken from
        // it.
        Json out;
        if (uiBundle) {
            uiAnimations(w, out);
            // Each UI animation reads the position file from its start, so the one with the most
            // placements decides how many pairs are needed: counts of 5, 12 and 8 give 12.
            int most = 0;
            for (const Json& a : out["animations"]) most = std::max(most, static_cast<int>(a["placements"].size()));
            return most;
        }
        animationFile(w, out);
        return static_cast<int>(out["placements"].size());
    } catch (const Damaged&) {
        // Damage in the neighbouring animation becomes -1 here, so it is not reported as damage of
        // the position file.
        return -1;
    }
}

void spritePositions(Walker& w, Json& out, const std::string& path) {
    // A pair is two int32 values, 8 bytes. With this tested first, the loop below ends exactly at
    // the end of the file.
    if (w.size() % 8 != 0)
        throw Damaged("the file is " + std::to_string(w.size()) + " bytes, not a whole number of (dx, dy) pairs");
    out["positions"] = Json::array();
    while (w.left() > 0) {
        int dx = w.i32("dx"), dy = w.i32("dy");
        out["positions"].push_back({dx, dy});
    }
    // The file carries no count: it is read against the animation beside it.
    fs::path p(path);
    const bool ui = p.filename() == "show.xy";
    // The partner has the same stem: 3.xy is held against 3.gifac in the same folder, and show.xy
    // against show.gameshowi.
    fs::path anim = p.parent_path() / (ui ? std::string("show.gameshowi") : p.stem().string() + ".gifac");
    int placements = placementsOf(anim, ui);
    // Without a readable partner there is nothing to compare, and the positions are reported as
    // they are.
    if (placements < 0) return;
    out["placements"] = placements;
    const int pairs = static_cast<int>(out["positions"].size());
    // Too few pairs are damage, as with 12 pairs for 15 placements; surplus pairs are accepted.
    if (pairs < placements)
        throw Damaged("holds " + std::to_string(pairs) + " positions but " + anim.filename().string() + " has " +
                      std::to_string(placements) + " placements; the game would read the rest as -1");
}

void moduleSheet(Walker& w, Json& out) {
    int flag = w.u8("the table flag");
    int n = w.i16("the module count");
    out["tableFlag"] = flag;
    out["moduleCount"] = n;
    // A non-zero flag means that the rectangle tables are absent, so the picture name follows the
    // count directly. The module count is shown in both cases.
    if (flag == 0) {
        // All sizes come before all corners, two words per module in each table, so module i uses
        // words 2 * i and 2 * i + 1 of both. The max keeps a negative count from asking for a
        // negative number of words.
        std::vector<int> sizes = w.shorts(2 * std::max(n, 0), "the module sizes");
        std::vector<int> corners = w.shorts(2 * std::max(n, 0), "the module corners");
        out["modules"] = Json::array();
        for (int i = 0; i < n; ++i)
            out["modules"].push_back({{"x", corners[2 * i]}, {"y", corners[2 * i + 1]}, {"width", sizes[2 * i]},
                                      {"height", sizes[2 * i + 1]}});
    }
    // The name has a 16-bit length and no end mark, so exactly len bytes belong to it.
    int len = w.i16("the picture name length");
    std::vector<uint8_t> name = w.bytes(len, "the picture name");
    out["picture"] = std::string(name.begin(), name.end());
    w.expectEnd("module sheet");
}

// "5.gameres": the editor's string section, then the forms of 18-word block records.
void uiLayout(Walker& w, Json& out) {
    int s = w.i16("the string count");
    out["strings"] = Json::array();
    // The game does not use these strings, but their lengths vary, so they must be read to reach
    // the forms.
    for (int i = 0; i < s; ++i) out["strings"].push_back(wordsAndText(w, idx("string", i), "text"));
    int f = w.i16("the form count");
    out["forms"] = Json::array();
    for (int i = 0; i < f; ++i) {
        int b = w.i16(idx("the block count of form", i));
        Json blocks = Json::array();
        for (int k = 0; k < b; ++k) {
            // The indices below mirror UIBlockDesc::record: nine words have a meaning, and the
            // other nine are gathered as editor words. A change of one side needs the same change
            // on the other.
            std::vector<int> r = w.shorts(18, idx("block", k) + " of " + idx("form", i));
            Json blk;
            blk["left"] = r[9];
            blk["top"] = r[10];
            blk["width"] = r[11];
            blk["height"] = r[12];
            blk["anim"] = r[2];
            blk["action"] = r[3];
            blk["altAnim"] = r[15];
            blk["altAction"] = r[16];
            // Any non-zero word counts as true, while the writer stores 1.
            blk["startAlternate"] = r[7] != 0;
            blk["editorWords"] = {r[0], r[1], r[4], r[5], r[6], r[8], r[13], r[14], r[17]};
            blocks.push_back(blk);
        }
        out["forms"].push_back({{"blocks", blocks}});
    }
    w.expectEnd("UI layout");
}

// ---------------------------------------------------------------- pictures and sounds

void picture(Walker& w, Json& out) {
    const unsigned char* d = w.data();
    const uint32_t n = w.size();
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes cover the signature (8), the chunk length (4), the chunk type at byte 12 (4),
    // and width and height (8), so the reads below stay inside the file.
    if (n >= 24 && std::memcmp(d, png, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        out["format"] = "png";
        // PNG numbers are big-endian. Each byte is widened to uint32_t first, because a shift by
        // 24 could reach the sign bit of an int.
        out["width"] = (uint32_t(d[16]) << 24) | (uint32_t(d[17]) << 16) | (uint32_t(d[18]) << 8) | d[19];
        out["height"] = (uint32_t(d[20]) << 24) | (uint32_t(d[21]) << 16) | (uint32_t(d[22]) << 8) | d[23];
        return;
    }
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        out["format"] = "jpeg";
        // Walk the markers to the frame header, which carries the size.
        uint32_t p = 2;
        // The furthest byte used is p + 8, and the bound keeps it inside the file. The walk also
        // stops where a marker's 0xFF is missing.
        while (p + 9 < n && d[p] == 0xFF) {
            int marker = d[p + 1];
            uint32_t len = (uint32_t(d[p + 2]) << 8) | d[p + 3];
            // Frame headers use 0xC0 to 0xCF, except three codes in that range: 0xC4 is Huffman
            // tables, 0xC8 is reserved and 0xCC is arithmetic coding conditions.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                // The sample precision at p + 4 is passed over; the height stands before the
                // width.
                out["height"] = (d[p + 5] << 8) | d[p + 6];
                out["width"] = (d[p + 7] << 8) | d[p + 8];
                return;
            }
            // The segment length includes its own two bytes but not the marker's two: a segment at
            // byte 2 with length 16 leads to byte 20.
            p += 2 + len;
        }
        throw Damaged("a JPEG picture without a frame header");
    }
    throw Damaged("neither a PNG nor a JPEG picture");
}

// Walks the MPEG layer III frames from the first to the last byte (an ID3v2 tag before them and
// an ID3v1 tag after them are allowed), so that a cut or garbled stream is named as damaged.
void sound(Walker& w, Json& out) {
    const unsigned char* d = w.data();
    const uint32_t n = w.size();
    bool id3 = n >= 3 && std::memcmp(d, "ID3", 3) == 0;
    // A frame starts with eleven set bits: the whole first byte and the top three bits of the
    // second.
    bool sync = n >= 2 && d[0] == 0xFF && (d[1] & 0xE0) == 0xE0;
    if (!id3 && !sync) throw Damaged("not an MP3 stream (no ID3 tag or frame sync at the start)");
    out["format"] = "mp3";
    uint32_t p = 0;
    if (id3) {
        if (n < 10) throw Damaged("the ID3 tag is cut short");
        // The tag size uses 7 bits of each byte and leaves out the 10-byte tag header. Size bytes
        // 0, 0, 2, 1 mean 257, so the first frame is expected at byte 267.
        p = 10 + ((uint32_t(d[6] & 0x7F) << 21) | (uint32_t(d[7] & 0x7F) << 14) | (uint32_t(d[8] & 0x7F) << 7) | (d[9] & 0x7F));
    }
    uint32_t end = n;
    // An ID3v1 tag is the last 128 bytes and begins with TAG; it is cut off so that the walk does
    // not take it for a broken frame.
    if (end >= 128 && std::memcmp(d + end - 128, "TAG", 3) == 0) end -= 128;
    // The tables are indexed by the header's 4-bit rate field. Entries 0 and 15 have no usable
    // rate, and the loop refuses them before the lookup.
    static const int kbpsV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kbpsV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int ratesV1[3] = {44100, 48000, 32000};
    int rate = 0, channels = 0, firstKbps = 0;
    bool constant = true, infoFrame = false;
    uint32_t frames = 0;
    long long samples = 0;
    while (p < end) {
        // The length test comes first, so the header bytes are only looked at when four of them
        // are left.
        if (end - p < 4 || d[p] != 0xFF || (d[p + 1] & 0xE0) != 0xE0)
            throw Damaged("no frame sync at byte " + std::to_string(p) + " (frame " + std::to_string(frames) + ")");
        int version = (d[p + 1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        int layer = (d[p + 1] >> 1) & 3;   // 1 is layer III
        int bitIndex = d[p + 2] >> 4, rateIndex = (d[p + 2] >> 2) & 3, padding = (d[p + 2] >> 1) & 1;
        if (version == 1 || layer != 1 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3)
            throw Damaged("frame " + std::to_string(frames) + " at byte " + std::to_string(p) +
                          " is not a layer III frame of a known rate");
        int kbps = version == 3 ? kbpsV1[bitIndex] : kbpsV2[bitIndex];
        // MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters them: 44100 becomes 22050 or 11025.
        int hz = ratesV1[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        int perFrame = version == 3 ? 1152 : 576;
        // The frame length in bytes includes the header, and the division rounds down: 128 kbps at
        // 44100 Hz gives 144000 * 128 / 44100 = 417, or 418 with padding. The next header is
        // sought exactly that far on.
        uint32_t length = static_cast<uint32_t>((version == 3 ? 144000 : 72000) * kbps / hz + padding);
        // The first frame sets the sample rate, channel count and bit rate that later frames are
        // compared with or reported by.
        if (frames == 0) {
            rate = hz;
            channels = (d[p + 3] >> 6) == 3 ? 1 : 2;
            firstKbps = kbps;
            // The search for an info mark stays within the first frame and the stream, even if
            // that frame turns out to be cut short below.
            uint32_t look = std::min<uint32_t>(length, end - p);
            for (uint32_t i = p + 4; i + 4 <= p + look; ++i)
                if (std::memcmp(d + i, "Info", 4) == 0 || std::memcmp(d + i, "Xing", 4) == 0) infoFrame = true;
        } else if (kbps != firstKbps) {
            constant = false;
        }
        // A new bit rate only marks the stream as variable, but a new sample rate is damage, as
        // the duration is worked out from a single rate.
        if (hz != rate) throw Damaged("the sample rate changes at frame " + std::to_string(frames));
        if (length > end - p) throw Damaged("frame " + std::to_string(frames) + " is cut short");
        // An info frame describes the stream and carries no sound of its own, so its samples do
        // not count toward the duration, though it is included in the frame count.
        if (!(frames == 0 && infoFrame)) samples += perFrame;
        p += length;
        ++frames;
    }
    out["frames"] = frames;
    out["rate"] = rate;
    out["channels"] = channels;
    out["kbps"] = constant ? Json(firstKbps) : Json("variable");
    out["infoFrame"] = infoFrame;
    // The encoder's delay and padding (in the info frame) are not taken off.
    out["seconds"] = rate ? std::round(samples * 1000.0 / rate) / 1000.0 : 0.0;
}

// ---------------------------------------------------------------- kinds

struct Kind {
    const char* name;
    // True for the weapon, armour and level tables; the other kinds are entered as false.
    bool littleEndian;
    // All readers are called in one form. The lambdas drop the options for readers that have no
    // use for them; the save record needs the tables folder and the sprite positions need the
    // file's path.
    std::function<void(Walker&, Json&, const Options&)> read;
};

const std::map<std::string, Kind>& kinds() {
    // Built once, on the first call. The keys must match the strings that kindOfName returns and
    // the names a caller may pass as options.kind; a mismatch ends as an unknown kind.
    static const std::map<std::string, Kind> table = {
        {"weapon table", {"weapon table", true, [](Walker& w, Json& o, const Options&) { weaponTable(w, o); }}},
        {"armour table", {"armour table", true, [](Walker& w, Json& o, const Options&) { armourTable(w, o); }}},
        {"level table", {"level table", true, [](Walker& w, Json& o, const Options&) { levelTable(w, o); }}},
        {"save record", {"save record", false, saveRecord}},
        {"config data", {"config data", false, [](Walker& w, Json& o, const Options&) { configData(w, o); }}},
        {"base data", {"base data", false, [](Walker& w, Json& o, const Options&) { baseData(w, o); }}},
        {"key-map blocks",
         {"key-map blocks", false, [](Walker& w, Json& o, const Options&) { blockFile(w, o, keyMapBlock); }}},
        {"scene-string blocks",
         {"scene-string blocks", false, [](Walker& w, Json& o, const Options&) { blockFile(w, o, stringBlock); }}},
        {"UI layout", {"UI layout", false, [](Walker& w, Json& o, const Options&) { uiLayout(w, o); }}},
        {"choices", {"choices", false, [](Walker& w, Json& o, const Options&) { choices(w, o); }}},
        {"UI animations", {"UI animations", false, [](Walker& w, Json& o, const Options&) { uiAnimations(w, o); }}},
        {"sprite positions",
         {"sprite positions", false,
          [](Walker& w, Json& o, const Options& opt) { spritePositions(w, o, opt.currentPath); }}},
        {"animation", {"animation", false, [](Walker& w, Json& o, const Options&) { animationFile(w, o); }}},
        {"module sheet", {"module sheet", false, [](Walker& w, Json& o, const Options&) { moduleSheet(w, o); }}},
        {"map", {"map", false, [](Walker& w, Json& o, const Options&) { levelMap(w, o); }}},
        {"scene", {"scene", false, [](Walker& w, Json& o, const Options&) { scene(w, o); }}},
        {"statements", {"statements", false, [](Walker& w, Json& o, const Options&) { statements(w, o); }}},
        {"dialogue", {"dialogue", false, [](Walker& w, Json& o, const Options&) { dialogue(w, o); }}},
        {"picture", {"picture", false, [](Walker& w, Json& o, const Options&) { picture(w, o); }}},
        {"sound", {"sound", false, [](Walker& w, Json& o, const Options&) { sound(w, o); }}},
    };
    return table;
}

// The game names most files by number and extension; a few shared files by their whole name.
std::string kindOfName(const std::string& fileName) {
    // Names are compared exactly, including upper and lower case. The .gameres files have no entry
    // by extension, so a number not listed here is unknown.
    static const std::map<std::string, std::string> byName = {
        {"weapon.bin", "weapon table"},   {"armour.bin", "armour table"},     {"level.bin", "level table"},
        {"record.sav", "save record"},    {"0.gameres", "config data"},       {"2.gameres", "base data"},
        {"3.gameres", "key-map blocks"},  {"4.gameres", "scene-string blocks"}, {"5.gameres", "UI layout"},
        {"7.gameres", "choices"},         {"show.gameshowi", "UI animations"}, {"show.xy", "sprite positions"},
    };
    static const std::map<std::string, std::string> byExtension = {
        {".gifac", "animation"}, {".xy", "sprite positions"}, {".omd", "module sheet"}, {".umd", "module sheet"},
        {".gamemux", "map"},     {".gamepoints", "scene"},   {".gametxt1", "statements"}, {".gametxt2", "dialogue"},
        {".gifppic", "picture"}, {".gifjpic", "picture"},    {".mp3", "sound"},
        {".png", "picture"}, // the desktop's icons
    };
    // The whole name is tried before the extension, since it says more about the layout.
    auto it = byName.find(fileName);
    if (it != byName.end()) return it->second;
    // The last dot counts, and the extension keeps it: a.b.mp3 is looked up as .mp3.
    auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return "";
    auto ext = byExtension.find(fileName.substr(dot));
    // An empty string means no match; no kind has an empty name, so inspectFile reports the file
    // as unknown.
    return ext == byExtension.end() ? "" : ext->second;
}

} // namespace

// This list is kept by hand, apart from the maps in kindOfName, so a new file type has to be added
// in both places.
std::string kindNames() {
    return "weapon.bin, armour.bin, level.bin, record.sav, 0.gameres (config), 2.gameres (base data), "
           "3.gameres (key maps), 4.gameres (scene strings), 5.gameres (UI layout), 7.gameres (choices), "
           "show.gameshowi, show.xy, N.gifac, N.xy, N.omd, N.umd, N.gamemux, N.gamepoints, N.gametxt1, "
           "N.gametxt2, .gifppic/.gifjpic/.png pictures and .mp3 sounds";
}

Result inspectFile(const std::string& path, const Options& options) {
    Result result;
    // The readers fill the result through this reference, so what they stored before a failure is
    // still there afterwards.
    Json& out = result.value;
    out["file"] = path;
    // A kind given by the caller wins over the file name, so a renamed file can still be read.
    std::string kind = options.kind.empty() ? kindOfName(fs::path(path).filename().string()) : options.kind;
    auto k = kinds().find(kind);
    if (k == kinds().end()) {
        out["kind"] = "unknown";
        out["error"] = options.kind.empty() ? "unknown kind of file: the name does not say which layout it has"
                                            : "unknown kind \"" + options.kind + "\"";
        result.status = Status::Unknown;
        return result;
    }
    out["kind"] = k->second.name;
    std::error_code ec;
    // A relative name would be looked up in the game's resource folder; the inspector means files.
    std::string full = fs::absolute(path, ec).string();
    // Failure to form the path and a path that is not a regular file, such as a folder, give the
    // same answer.
    if (ec || !fs::is_regular_file(full, ec)) {
        out["error"] = "cannot be read";
        result.status = Status::Unreadable;
        return result;
    }
    Walker w(full, k->second.littleEndian);
    if (!w.ok()) {
        out["error"] = "cannot be read";
        result.status = Status::Unreadable;
        return result;
    }
    out["size"] = w.size();
    try {
        // The path goes into a copy, as the caller's options are const. spritePositions uses it to
        // find the animation beside the file.
        Options withPath = options;
        withPath.currentPath = full;
        k->second.read(w, out, withPath);
    } catch (const Damaged& e) {
        // Damage is a result and not a failure of the call: the message is stored next to the
        // values already read. Other exception types are not caught here.
        out["damaged"] = e.what();
        result.status = Status::Damaged;
    }
    return result;
}

} // namespace TamskInspect
