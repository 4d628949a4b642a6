// G_BaseData.h: the base data tables of "2.gameres": names, states, skills, equipment, goods,
// jobs, roles, dealers and monsters, held from start-up to the end of the program.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace Tamsk {

// Holds the parsed tables as plain structs and hands them out as const references. Construction
// loads everything, so the getters can be used at once and return empty tables if the file did not
// open. The structs follow the file closely: their array lengths set how much the loaders read.
// Loading or freeing again invalidates references into the tables taken earlier.
class G_File;

class G_BaseData {
public:
    using Shorts = std::vector<short>;
    // Changing the length of values also changes what load_states reads and the minimum size of 10
    // it passes.
    struct State { std::string name; std::array<short, 4> values{}; };
    struct Skill {
        std::array<std::string, 3> texts;
        std::array<short, 12> values{};
        Shorts elements, props, states; // states: pairs
    };
    struct Equip {
        std::array<std::string, 3> texts;
        std::array<short, 9> values{};
        Shorts elements, props;
    };
    struct Goods {
        std::array<std::string, 3> texts;
        std::array<short, 8> values{};
        Shorts props, states;
    };
    struct Job {
        std::string name;
        Shorts list;
        // Stored flat: pair i is at 2 * i and 2 * i + 1, so pair 2 is elements 4 and 5.
        Shorts pairs;
    };
    struct Role {
        std::array<std::string, 2> texts;
        std::array<short, 3> values{};
        std::array<short, 12> pairs6{};   // 6 pairs
        // Group g starts at 4 * g; the last one, group 11, takes elements 44 to 47.
        std::array<short, 48> quads12{};  // 12 groups of 4
        std::array<short, 5> values5{};
        Shorts pairs;
        Shorts elements;
    };
    struct Dealer {
        std::array<std::string, 2> texts;
        std::array<short, 2> values{};
        // Each list has its own length, so an index valid in one may be out of range in another.
        std::array<Shorts, 3> lists;
    };
    struct Monster {
        std::array<std::string, 2> texts;
        std::array<short, 3> values{};
        std::array<short, 4> pairs2{};
        std::array<short, 3> values2{};
        std::array<short, 6> pairs3{};
        Shorts elements, elements2;
    };

    G_BaseData();
    ~G_BaseData();
    G_BaseData(const G_BaseData&) = delete;
    G_BaseData& operator=(const G_BaseData&) = delete;

    // When the file does not open, tables from an earlier load stay as they were.
    void data_load();
    // Empties the tables only; the header byte and the byte count keep the values of the last
    // load.
    void data_free();

    // k shorts (2k for a state list); none when k <= 0 or when the file cannot hold them.
    static Shorts readData_Short(G_File* file, int k);
    // Same reading as read_fiveElem, one short per count; only read_addState doubles k.
    static Shorts read_baseProp(G_File* file, int k) { return readData_Short(file, k); }
    static Shorts read_fiveElem(G_File* file, int k) { return readData_Short(file, k); }
    static Shorts read_addState(G_File* file, int k);

    int getHeaderByte() const { return headerByte_; }
    // An index outside 0 to 2 falls back to list 0, so both -1 and 3 return the first list and a
    // wrong index does not show as an empty result.
    const std::vector<std::string>& getNames(int list) const { return names_[list >= 0 && list < 3 ? list : 0]; }
    const std::vector<State>& getStates() const { return states_; }
    const std::vector<Skill>& getSkills() const { return skills_; }
    const std::vector<Equip>& getEquips() const { return equips_; }
    const std::vector<Goods>& getGoods() const { return goods_; }
    const std::vector<Job>& getJobs() const { return jobs_; }
    const std::vector<Role>& getRoles() const { return roles_; }
    const std::vector<Dealer>& getDealers() const { return dealers_; }
    const std::vector<Monster>& getMonsters() const { return monsters_; }
    // Bytes the reader consumed (the whole file when it is well-formed).
    unsigned getBytesRead() const { return bytesRead_; }

    // The section readers take a non-null stream that already stands at their section's count
    // byte. They do not look for it, so calling one by itself or out of order reads other data as
    // counts.
    void load_baseName(G_File* file);
    void load_states(G_File* file);
    void load_skills(G_File* file);
    void load_equips(G_File* file);
    void load_goods(G_File* file);
    void load_jobs(G_File* file);
    void load_roles(G_File* file);
    void load_dealers(G_File* file);
    void load_monsters(G_File* file);

    // Empties the three inner lists; the outer array keeps its size, so getNames still works after
    // a release.
    void free_baseName() { for (auto& list : names_) list.clear(); }
    void free_states() { states_.clear(); }
    void free_skills() { skills_.clear(); }
    void free_equips() { equips_.clear(); }
    void free_goods() { goods_.clear(); }
    void free_jobs() { jobs_.clear(); }
    void free_roles() { roles_.clear(); }
    void free_dealers() { dealers_.clear(); }
    void free_monsters() { monsters_.clear(); }

private:
    int headerByte_ = 0;
    unsigned bytesRead_ = 0;
    std::array<std::vector<std::string>, 3> names_;
    std::vector<State> states_;
    std::vector<Skill> skills_;
    std::vector<Equip> equips_;
    std::vector<Goods> goods_;
    std::vector<Job> jobs_;
    std::vector<Role> roles_;
    std::vector<Dealer> dealers_;
    std::vector<Monster> monsters_;
};

} // namespace Tamsk
