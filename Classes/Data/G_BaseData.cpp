// G_BaseData.cpp: reading the base data file section by section.
#include "Classes/Data/G_BaseData.h"

#include <cstdio>

#include "Classes/Data/G_DataGuard.h"
#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {

namespace {
// Fills nine tables from one file in a single forward pass. data_load skips the offsets, keeps a
// header byte and calls the section readers in file order; none of them seeks, so a reader that
// takes too much or too little throws off all that follow. Every list of records opens with a
// one-byte count, which fitCount checks against the smallest size a record can have. Within a
// record, fixed arrays are read whole and variable lists bring their own counts.
std::string readText(G_File* file) {
    char* text = file->readUTF();
    std::string s = text ? text : "";
    // The text has been copied into s, and the buffer from readUTF belongs to this function, so it
    // is freed here.
    delete[] text;
    return s;
}

// The array's own length decides how many shorts are read, so resizing an array in the header
// changes the file layout this code expects.
template <size_t N> void readShorts(G_File* file, std::array<short, N>& out) {
    for (short& v : out) v = file->readShort();
}

template <size_t N> void readTexts(G_File* file, std::array<std::string, N>& out) {
    for (std::string& s : out) s = readText(file);
}

// A record count: one byte, cut to what the rest of the file can hold.
int recordCount(G_File* file, unsigned minBytes, const char* what) {
    return fitCount(*file, file->readByte(), minBytes, what);
}
} // namespace

G_BaseData::G_BaseData() {
    data_free();
    data_load();
}

G_BaseData::~G_BaseData() { data_free(); }

void G_BaseData::data_load() {
    char path[64];
    std::snprintf(path, sizeof path, "%s%s", "GameRes/", "2.gameres");
    G_File file(path, G_File::FILE_OPEN_READ);
    // Nothing reads the tables afterwards, so a missing file simply leaves them empty.
    G_ASSERT(file.getOpenSucc(), "load base data[2.gameres] fail");
    if (!file.getOpenSucc()) return;
    const int offsets = fitCount(file, file.readByte(), 4, "base data offset");
    // The loop includes its upper bound: a count of 9 skips 10 ints. The values are dropped
    // because the sections are read in sequence.
    for (int i = 0; i <= offsets; ++i) file.readInt();
    headerByte_ = file.readByte();
    load_baseName(&file);
    load_states(&file);
    load_skills(&file);
    load_equips(&file);
    load_goods(&file);
    load_jobs(&file);
    load_roles(&file);
    load_dealers(&file);
    load_monsters(&file);
    bytesRead_ = file.getPosition();
}

void G_BaseData::data_free() {
    free_baseName();
    free_states();
    free_skills();
    free_equips();
    free_goods();
    free_jobs();
    free_roles();
    free_dealers();
    free_monsters();
}

G_BaseData::Shorts G_BaseData::readData_Short(G_File* file, int k) {
    if (!file || k <= 0) return {};
    Shorts values(static_cast<size_t>(fitCount(*file, k, 2, "base data list")));
    for (short& v : values) v = file->readShort();
    return values;
}

G_BaseData::Shorts G_BaseData::read_addState(G_File* file, int k) {
    if (!file || k <= 0) return {};
    // k counts pairs, so 3 reads six shorts; callers pass the count from the file undoubled.
    return readData_Short(file, 2 * k);
}

void G_BaseData::load_baseName(G_File* file) {
    for (auto& list : names_) {
        // assign replaces the old contents, so loading again leaves no earlier entries behind.
        list.assign(static_cast<size_t>(recordCount(file, 2, "base name")), {});
        for (std::string& name : list) name = readText(file);
    }
}

void G_BaseData::load_states(G_File* file) {
    // The minimum is the size of a record whose texts and lists are empty: 2 bytes of text length
    // plus 4 shorts make 10. It must follow any change to the fields.
    states_.assign(static_cast<size_t>(recordCount(file, 10, "base state")), {});
    for (State& s : states_) {
        s.name = readText(file);
        readShorts(file, s.values);
    }
}

void G_BaseData::load_skills(G_File* file) {
    // Three empty texts (6), 12 shorts (24) and three count bytes make 33.
    skills_.assign(static_cast<size_t>(recordCount(file, 33, "base skill")), {});
    for (Skill& s : skills_) {
        readTexts(file, s.texts);
        readShorts(file, s.values);
        s.elements = read_fiveElem(file, file->readByte());
        s.props = read_baseProp(file, file->readByte());
        s.states = read_addState(file, file->readByte());
    }
}

void G_BaseData::load_equips(G_File* file) {
    equips_.assign(static_cast<size_t>(recordCount(file, 26, "base equipment")), {});
    for (Equip& e : equips_) {
        readTexts(file, e.texts);
        readShorts(file, e.values);
        e.elements = read_fiveElem(file, file->readByte());
        e.props = read_baseProp(file, file->readByte());
    }
}

void G_BaseData::load_goods(G_File* file) {
    goods_.assign(static_cast<size_t>(recordCount(file, 24, "base goods")), {});
    for (Goods& g : goods_) {
        readTexts(file, g.texts);
        readShorts(file, g.values);
        g.props = read_baseProp(file, file->readByte());
        g.states = read_addState(file, file->readByte());
    }
}

void G_BaseData::load_jobs(G_File* file) {
    jobs_.assign(static_cast<size_t>(recordCount(file, 6, "base job")), {});
    for (Job& j : jobs_) {
        j.name = readText(file);
        // Job lists have a two-byte count, unlike the one-byte counts in skills, equipment and
        // goods.
        j.list = readData_Short(file, file->readShort());
        const short pairs = file->readShort();
        // The file counts pairs, so 4 means eight shorts; a zero or negative count gives an empty
        // list.
        j.pairs = readData_Short(file, pairs > 0 ? 2 * pairs : 0);
    }
}

void G_BaseData::load_roles(G_File* file) {
    // 145 is 4 for two empty texts, 136 for the 68 fixed shorts, 2 for the dropped short, 2 for
    // the pair count and 1 for the element count.
    roles_.assign(static_cast<size_t>(recordCount(file, 145, "base role")), {});
    for (Role& r : roles_) {
        readTexts(file, r.texts);
        readShorts(file, r.values);
        readShorts(file, r.pairs6);
        // The read has to stay, as it moves the stream past two bytes that lie between pairs6 and
        // quads12.
        file->readShort(); // dropped
        readShorts(file, r.quads12);
        readShorts(file, r.values5);
        const short pairs = file->readShort();
        r.pairs = readData_Short(file, pairs > 0 ? 2 * pairs : 0);
        r.elements = read_fiveElem(file, file->readByte());
    }
}

void G_BaseData::load_dealers(G_File* file) {
    dealers_.assign(static_cast<size_t>(recordCount(file, 14, "base dealer")), {});
    for (Dealer& d : dealers_) {
        readTexts(file, d.texts);
        readShorts(file, d.values);
        // The three lists lie one after another, each behind its own two-byte count, so an empty
        // one still takes 2 bytes.
        for (Shorts& list : d.lists) list = readData_Short(file, file->readShort());
    }
}

void G_BaseData::load_monsters(G_File* file) {
    monsters_.assign(static_cast<size_t>(recordCount(file, 38, "base monster")), {});
    for (Monster& m : monsters_) {
        readTexts(file, m.texts);
        readShorts(file, m.values);
        readShorts(file, m.pairs2);
        readShorts(file, m.values2);
        readShorts(file, m.pairs3);
        // Each element list has its own count byte; the second count can be found only after the
        // first list is consumed.
        m.elements = read_fiveElem(file, file->readByte());
        m.elements2 = read_fiveElem(file, file->readByte());
    }
}

} // namespace Tamsk
