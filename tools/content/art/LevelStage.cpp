// LevelStage.cpp: the level art stage: levelart/looks.json (enemy, hostage and prop looks) and
// levelart/levels.json (the sixteen level layouts) become the actors' sheets, pictures and
// animations, the map pictures, and every scene a scenes/<n>.json does
// not give by hand (level i is scene i; its challenge is scene L + i on the same map).
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/content/Build.h"
#include "tools/content/art/LevelArt.h"
#include "tools/content/art/Recipes.h"
#include "tools/formats/MapFormat.h"
#include "tools/formats/SceneFormat.h"
#include "tools/formats/ScriptFormat.h"
#include "tools/formats/SheetWriter.h"

namespace TamskContent {

namespace {

// Looks up a node's text in a table of names. An absent node gives the fallback silently, which
// suits optional fields. A name not in the table is reported with the full list of allowed names,
// in the map's sorted order, and also gives the fallback, so reading goes on and later mistakes in
// the file are reported in the same run.
template <typename E>
E choice(const Node& n, const std::map<std::string, E>& names, E fallback) {
    if (!n.present()) return fallback;
    std::string s = n.text();
    auto it = names.find(s);
    if (it != names.end()) return it->second;
    std::string list;
    for (const auto& [k, v] : names) list += (list.empty() ? "\"" : ", \"") + k + "\"";
    n.error("\"" + s + "\" is not one of " + list);
    return fallback;
}

const std::map<std::string, Headgear> HEADGEAR = {{"helmet", Headgear::Helmet}, {"cap", Headgear::Cap},
                                                  {"beret", Headgear::Beret},   {"balaclava", Headgear::Balaclava},
                                                  {"wrap", Headgear::Wrap}};
const std::map<std::string, PropKind> PROPS = {{"crate", PropKind::Crate}, {"barrel", PropKind::Barrel},
                                               {"sandbags", PropKind::Sandbags}, {"flag", PropKind::Flag}};
const std::map<std::string, PlatformKind> PLATFORMS = {{"ground", PlatformKind::Ground}, {"roof", PlatformKind::Roof},
                                                       {"ledge", PlatformKind::Ledge}, {"dock", PlatformKind::Dock}};
const std::map<std::string, Theme> THEMES = {
    {"harbour", Theme::Harbour},   {"street", Theme::Street}, {"rooftops", Theme::Rooftops}, {"desert", Theme::Desert},
    {"industrial", Theme::Industrial}, {"snow", Theme::Snow}, {"jungle", Theme::Jungle},     {"railyard", Theme::Railyard},
    {"refinery", Theme::Refinery}, {"compound", Theme::Compound}};
const std::map<std::string, TimeOfDay> TIMES = {{"day", TimeOfDay::Day}, {"dusk", TimeOfDay::Dusk}, {"night", TimeOfDay::Night}};
const std::map<std::string, Weather> WEATHERS = {
    {"clear", Weather::Clear}, {"rain", Weather::Rain}, {"snow", Weather::Snow}, {"fog", Weather::Fog}, {"dust", Weather::Dust}};

// Record classes of the generated actors (entries of the config's class table).
constexpr int CLASS_ENEMY = 0, CLASS_HOSTAGE = 1, CLASS_BOX = 2;

// The three lists share one run of animation ids: enemies first, then hostages, then props. With 3
// enemies and 2 hostages, hostageAnim(0) is 3 and propAnim(0) is 5. buildLevelArt paints the looks
// in this same order and uses the position as the id, so changing one order without the other
// gives actors the wrong pictures.
struct Looks {
    std::vector<EnemyLook> enemies;
    std::vector<HostageLook> hostages;
    std::vector<PropLook> props;
    int enemyAnim(int i) const { return i; }
    int hostageAnim(int i) const { return static_cast<int>(enemies.size()) + i; }
    int propAnim(int i) const { return static_cast<int>(enemies.size() + hostages.size()) + i; }
};

// Reads the looks in file order, which fixes their ids: inserting an enemy look shifts the ids of
// the hostages and props after it. Each list needs at least one entry, because the layouts refer
// to looks by index from 0 to size minus one.
Looks loadLooks(const Node& root) {
    Looks L;
    root.allowOnly({"enemies", "hostages", "props"});
    Node es = root.field("enemies");
    for (size_t i = 0, n = es.array(1, 32, "enemy looks"); i < n; ++i) {
        Node e = es.at(i);
        e.allowOnly({"name", "uniform", "trim", "skin", "gear", "boots", "headgear", "smg"});
        EnemyLook k;
        k.name = e.field("name").text();
        k.uniform = colourOf(e.field("uniform"));
        // Trim and gear default to darker shades of the uniform, so the uniform has to be read
        // before them.
        k.trim = colourOr(e, "trim", TamskArt::darker(k.uniform, 0.3));
        k.skin = colourOf(e.field("skin"));
        k.gear = colourOr(e, "gear", TamskArt::darker(k.uniform, 0.15));
        k.boots = colourOr(e, "boots", TamskArt::rgb(0x2A2420));
        k.headgear = choice(e.field("headgear"), HEADGEAR, Headgear::Helmet);
        k.smg = e.optional("smg").booleanOr(false);
        L.enemies.push_back(k);
    }
    Node hs = root.field("hostages");
    for (size_t i = 0, n = hs.array(1, 8, "hostage looks"); i < n; ++i) {
        Node h = hs.at(i);
        h.allowOnly({"name", "woman", "shirt", "legs", "skin", "hair"});
        HostageLook k;
        k.name = h.field("name").text();
        k.woman = h.optional("woman").booleanOr(false);
        k.shirt = colourOf(h.field("shirt"));
        k.legs = colourOf(h.field("legs"));
        k.skin = colourOf(h.field("skin"));
        k.hair = colourOf(h.field("hair"));
        L.hostages.push_back(k);
    }
    Node ps = root.field("props");
    for (size_t i = 0, n = ps.array(1, 16, "prop looks"); i < n; ++i) {
        Node p = ps.at(i);
        p.allowOnly({"name", "kind", "colour"});
        PropLook k;
        k.name = p.field("name").text();
        k.kind = choice(p.field("kind"), PROPS, PropKind::Crate);
        k.colour = colourOf(p.field("colour"));
        L.props.push_back(k);
    }
    return L;
}

// Reads the layouts in order; the position in the list is the level number and so the scene
// number. Mistakes are reported through the nodes and the possibly incomplete list is still
// returned, so the caller has to check the diagnostics before using it.
std::vector<LevelLayout> loadLevels(const Node& root, const Looks& looks, int levelCount) {
    std::vector<LevelLayout> out;
    root.allowOnly({"levels"});
    Node ls = root.field("levels");
    // The minimum and maximum are the same, so a missing or surplus layout is an error. Otherwise
    // the challenge scenes, numbered from levelCount upwards, would not line up with their levels.
    size_t n = ls.array(static_cast<size_t>(levelCount), static_cast<size_t>(levelCount), "level layouts (one per level of the level table)");
    const int ne = static_cast<int>(looks.enemies.size()), nh = static_cast<int>(looks.hostages.size()),
              np = static_cast<int>(looks.props.size());
    for (size_t i = 0; i < n; ++i) {
        Node l = ls.at(i);
        l.allowOnly({"name", "theme", "time", "weather", "water", "enemyLooks", "hostageLooks", "platforms"});
        LevelLayout L;
        L.name = l.field("name").text();
        L.theme = choice(l.field("theme"), THEMES, Theme::Street);
        L.time = choice(l.field("time"), TIMES, TimeOfDay::Day);
        L.weather = choice(l.optional("weather"), WEATHERS, Weather::Clear);
        L.water = l.optional("water").integerOr(0, MAP_H, 0);
        // The seed depends only on the position, so a rebuild gives a level the same seed, while
        // moving it in the list gives it another.
        L.seed = static_cast<uint32_t>(i + 1);
        // At least one look is required because actorsOf takes the turn number modulo the list's
        // size, and the range check lets it turn each entry into an animation id without testing
        // it again.
        L.enemyLooks = l.field("enemyLooks").integers(1, 8, 0, ne - 1);
        // A level that names no hostage looks uses look 0, which exists because loadLooks demands
        // at least one.
        L.hostageLooks = l.optional("hostageLooks").present() ? l.field("hostageLooks").integers(1, 8, 0, nh - 1) : std::vector<int>{0};
        Node ps = l.field("platforms");
        int enemies = 0;
        for (size_t k = 0, m = ps.array(1, 32, "platforms"); k < m; ++k) {
            Node p = ps.at(k);
            p.allowOnly({"kind", "x", "w", "y", "enemies", "hostages", "props"});
            Platform pl;
            pl.kind = choice(p.field("kind"), PLATFORMS, PlatformKind::Ground);
            pl.x = p.field("x").integer(0, MAP_W - TILE);
            pl.w = p.field("w").integer(TILE, MAP_W);
            // Feet below 160 would put heads where the scope cannot reach; below 560 the feet.
            pl.y = p.field("y").integer(160, 560);
            // physicsOf divides these values by TILE and drops the remainder, so an x of 50 would
            // put the cells at 40 while the figures used 50.
            if (pl.x % TILE || pl.w % TILE || pl.y % TILE) p.error("x, w and y must be multiples of 40 (the physics cells)");
            // Cells are stored row after row, so a column past the right edge would land at the
            // start of the next row.
            if (pl.x + pl.w > MAP_W) p.field("w").error("the platform runs past the right edge of the map");
            pl.enemies = p.optional("enemies").integerOr(0, 8, 0);
            // Each hostage is tied to one enemy of the same platform, so there can be no more
            // hostages than enemies.
            pl.hostages = p.optional("hostages").integerOr(0, pl.enemies, 0);
            Node pr = p.optional("props");
            for (size_t q = 0, nq = pr.present() ? pr.array(0, 8, "props") : 0; q < nq; ++q) {
                pr.at(q).allowOnly({"look", "x"});
                PropPlace pp;
                pp.look = pr.at(q).field("look").integer(0, np - 1);
                // Props keep 20 pixels from both ends. On the narrowest platform, 40 wide, both
                // bounds are x + 20, leaving only the middle; the max keeps the range from turning
                // inside out.
                pp.x = pr.at(q).field("x").integer(pl.x + 20, std::max(pl.x + 20, pl.x + pl.w - 20));
                pl.props.push_back(pp);
            }
            enemies += pl.enemies;
            L.platforms.push_back(pl);
        }
        // The game wakes enemies in waves of a third of them: fewer than three never wake.
        if (enemies < 3) ps.error(std::to_string(enemies) + " enemies in all; a level needs at least 3");
        out.push_back(L);
    }
    return out;
}

// Builds the collision grid, row by row from the top: 0 is empty, 1 solid, 2 a ledge or dock and
// 10 deadly water. Platforms are written in list order, so where two overlap the later one decides
// the cell.
std::vector<uint8_t> physicsOf(const LevelLayout& L) {
    const int cols = MAP_W / TILE, rows = MAP_H / TILE;
    std::vector<uint8_t> cells(static_cast<size_t>(cols * rows), 0);
    for (const Platform& p : L.platforms) {
        // The platform's y is the top edge of its first row, so feet at y = 320 stand on row 8,
        // which begins at pixel 320.
        int r0 = p.y / TILE;
        for (int c = p.x / TILE; c < (p.x + p.w) / TILE; ++c) {
            bool solid = p.kind == PlatformKind::Ground || p.kind == PlatformKind::Roof;
            // Ground and roofs fill every row down to the bottom of the map, as a building does;
            // ledges and docks take a single row and leave the space under them empty.
            for (int r = r0; r < (solid ? rows : r0 + 1); ++r) cells[static_cast<size_t>(r * cols + c)] = solid ? 1 : 2;
        }
    }
    // The division rounds up, so a row turns deadly only when it lies wholly below the water line:
    // water at 410 starts at row 11 (pixel 440), water at 400 at row 10. Only empty cells change,
    // so this has to come after the platforms. A water value of 0 means none.
    if (L.water > 0)
        for (int r = (L.water + TILE - 1) / TILE; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (cells[static_cast<size_t>(r * cols + c)] == 0) cells[static_cast<size_t>(r * cols + c)] = 10; // deadly
    return cells;
}

// Figure size in percent, smaller for platforms higher up the picture: y = 160 gives 70, 360 gives
// 85 and 560 gives 100. loadLevels keeps y within these ends.
int scaleAt(int y) { return 70 + (y - 160) * 30 / 400; }

// A scene's actor records together with the animation ids they use, each id once and in rising
// order.
struct SceneOut {
    TamskFormats::SceneDesc scene;
    std::vector<int> anims;
};

// The actors of one scene: the platforms' posts spread evenly, hostages beside the first
// posts of their platform, props where the layout puts them.
// Stretches of a platform with free room above (not inside a taller building), in pixels.
std::vector<std::pair<int, int>> freeSpans(const Platform& p, const std::vector<uint8_t>& cells) {
    const int cols = MAP_W / TILE;
    // Only the row directly over the surface is looked at; a building reaching higher than this
    // platform fills that row too.
    const int above = p.y / TILE - 1;
    std::vector<std::pair<int, int>> spans;
    for (int c = p.x / TILE; c < (p.x + p.w) / TILE; ++c) {
        // Any cell other than 0 blocks the column, so a ledge or deadly water right above the
        // surface counts as no room.
        bool free = above >= 0 && cells[static_cast<size_t>(above * cols + c)] == 0;
        if (!free) continue;
        // Each span is a start and a width. A column that touches the last span widens it,
        // otherwise a new one begins: a platform from 0 to 200 with a building over 80 to 120
        // gives {0, 80} and {120, 80}.
        if (!spans.empty() && spans.back().first + spans.back().second == c * TILE) spans.back().second += TILE;
        else spans.push_back({c * TILE, TILE});
    }
    return spans;
}

// The scope centres map points from 62.5 to 937.5 across (its aim stops 50 screen pixels from the
// edges); a figure stands at least 24 pixels inside its stretch and its head reaches some 20 to
// either side, so posts keep to stretches cut to 60..940 or the enemy could never be shot.
constexpr int SCOPE_REACH_LEFT = 60;
constexpr int SCOPE_REACH_RIGHT = MAP_W - 60;

// Least distance in pixels between two neighbouring posts on one stretch; a post alone on its
// stretch is not measured.
constexpr int MIN_POST_SPACING = 28;

// Cuts each span to the reach and drops what is left if it is narrower than a tile: {0, 120}
// becomes {60, 60}, while {0, 80} would keep only 20 pixels and goes. The minimum also leaves a
// positive width once actorsOf takes 24 pixels off for the ends.
std::vector<std::pair<int, int>> withinScope(const std::vector<std::pair<int, int>>& spans) {
    std::vector<std::pair<int, int>> out;
    for (auto [sx, sw] : spans) {
        const int l = std::max(sx, SCOPE_REACH_LEFT), r = std::min(sx + sw, SCOPE_REACH_RIGHT);
        if (r - l >= TILE) out.push_back({l, r - l});
    }
    return out;
}

// Both limits are included: for the span {80, 80} and a margin of 16, x may be 96 to 144.
bool onFreeSpan(const std::vector<std::pair<int, int>>& spans, int x, int margin) {
    for (auto [sx, sw] : spans)
        if (x >= sx + margin && x <= sx + sw - margin) return true;
    return false;
}

// Turns a layout into actor records: enemies in platform order, then hostages, then props. A
// layout that does not work out is described in problem; a later problem overwrites an earlier
// one, and the caller throws the scene away whenever the text is not empty. The same input always
// gives the same scene, as nothing here is random.
SceneOut actorsOf(const LevelLayout& L, const Looks& looks, int level, bool challenge, std::string& problem) {
    SceneOut out;
    const std::vector<uint8_t> cells = physicsOf(L);
    std::set<int> anims;
    // The look turns run on across the whole level instead of restarting per platform, so with
    // enemyLooks {0, 2} the enemies take 0, 2, 0, 2 from one platform to the next.
    int enemyId = 1, hostageId = 100, propId = 200, lookTurn = 0, hostageTurn = 0;
    // Fills the 15 words shared by all actors. Words 10 to 13 are a box 44 pixels wide that stands
    // on y and reaches h upwards: x = 300, y = 400, h = 73 gives 278, 327, 322, 400. Words not set
    // stay 0, and enemies and hostages lengthen the record afterwards.
    auto record = [](int cls, int id, int flags, int depth, int anim, int x, int y, int h) {
        std::vector<int16_t> w(15, 0);
        w[0] = static_cast<int16_t>(cls);
        w[1] = static_cast<int16_t>(id);
        w[2] = static_cast<int16_t>(flags);
        w[4] = static_cast<int16_t>(depth);
        w[6] = static_cast<int16_t>(anim);
        w[7] = 0;
        w[8] = static_cast<int16_t>(x);
        w[9] = static_cast<int16_t>(y);
        w[10] = static_cast<int16_t>(x - 22);
        w[11] = static_cast<int16_t>(y - h);
        w[12] = static_cast<int16_t>(x + 22);
        w[13] = static_cast<int16_t>(y);
        return w;
    };
    // Held back until all platforms are done, so that the enemies come first in the scene.
    std::vector<std::vector<int16_t>> hostages, props;
    for (size_t pi = 0; pi < L.platforms.size(); ++pi) {
        const Platform& p = L.platforms[pi];
        const std::vector<std::pair<int, int>> free = freeSpans(p, cells);
        for (const PropPlace& pp : p.props)
            if (!onFreeSpan(free, pp.x, 16)) problem = "platform " + std::to_string(pi) + ": the prop at " + std::to_string(pp.x) + " stands inside a building";
        // The challenge adds one enemy to a platform that already has some and is at least 240
        // wide; narrow platforms keep their number.
        int n = p.enemies + (challenge && p.enemies > 0 && p.w >= 240 ? 1 : 0);
        if (n == 0) continue;
        const std::vector<std::pair<int, int>> spans = withinScope(free);
        if (spans.empty()) {
            problem = "platform " + std::to_string(pi) +
                      " has no room to stand within the scope's reach (60 to 940): taller buildings or the map's "
                      "edge cover it";
            continue;
        }
        // Posts go where the room is: each to the stretch that leaves it the most space.
        std::vector<int> per(spans.size(), 0);
        // Each post goes to the stretch with the largest width per post after adding it, compared
        // by cross-multiplying to avoid fractions. Stretches of 200 and 80 with 3 posts get 2 and
        // 1: the third goes right because 80 is more than 200 / 3. On a tie the leftmost wins.
        for (int k = 0; k < n; ++k) {
            size_t best = 0;
            for (size_t q = 1; q < spans.size(); ++q)
                if (spans[q].second * (per[best] + 1) > spans[best].second * (per[q] + 1)) best = q;
            ++per[best];
        }
        std::vector<std::pair<int, int>> posts; // home x, patrol
        for (size_t q = 0; q < spans.size(); ++q) {
            if (per[q] == 0) continue;
            // 12 pixels stay free at each end and the rest is shared equally. A stretch of 200
            // with 2 posts has a step of 88, putting them 56 and 144 pixels from its start.
            double step = (spans[q].second - 24.0) / per[q];
            // Closer posts would draw the figures inside each other.
            if (per[q] > 1 && step < MIN_POST_SPACING)
                problem = "platform " + std::to_string(pi) + ": " + std::to_string(n) + " posts" +
                          (challenge ? " (with the challenge's extra one)" : "") + " leave " +
                          std::to_string(static_cast<int>(step)) + " pixels between figures on the stretch from " +
                          std::to_string(spans[q].first) + " to " + std::to_string(spans[q].first + spans[q].second) +
                          "; they need " + std::to_string(MIN_POST_SPACING) + " (fewer enemies or more free room)";
            // A patrol covers half a step less 12 pixels, at most 90, so neighbours walking
            // towards each other stay at least 24 apart. A step of 88 gives 32: the posts at 56
            // and 144 reach 88 and 112. Where half a step is 12 or less the enemy stands still.
            int patrol = std::max(0, std::min(90, static_cast<int>(step / 2) - 12));
            for (int j = 0; j < per[q]; ++j) posts.push_back({static_cast<int>(spans[q].first + 12 + step * (j + 0.5)), patrol});
        }
        int scale = scaleAt(p.y);
        for (int k = 0; k < n; ++k) {
            const int x = posts[static_cast<size_t>(k)].first, patrol = posts[static_cast<size_t>(k)].second;
            int look = L.enemyLooks[static_cast<size_t>(lookTurn++) % L.enemyLooks.size()];
            int anim = looks.enemyAnim(look);
            anims.insert(anim);
            // The depth is twice y, which leaves the odd number after it free for props: at y =
            // 400 figures have 800 and props 801, still behind a platform further down. The box
            // height follows the scale, so 88 percent gives 73 pixels.
            std::vector<int16_t> w = record(CLASS_ENEMY, enemyId, 2, p.y * 2, anim, x, p.y, 84 * scale / 100);
            w.resize(24, 0);
            // This word and the next rise with the level: level 3 gives 110 and 165, or 130 and
            // 165 in the challenge.
            w[15] = static_cast<int16_t>((challenge ? 100 : 80) + 10 * level);
            w[16] = static_cast<int16_t>(120 + 15 * level);
            w[18] = static_cast<int16_t>(scale / FIGURE_DENSITY);
            // 0 when there is no room to patrol, otherwise 1 or 2 in turn along the platform;
            // adding the level swaps the pattern from one level to the next.
            w[19] = static_cast<int16_t>(patrol > 0 ? 1 + (k + level) % 2 : 0);
            // Every group of three enemies mixes its patrols: the first has a distance in both
            // words, the second only in word 20, the third only in word 21.
            w[20] = static_cast<int16_t>(k % 3 == 2 ? 0 : patrol);
            w[21] = static_cast<int16_t>(k % 3 == 1 ? 0 : patrol);
            // Falls by one every four levels, from 5 down to 2 at level 12; the challenge starts
            // at 4 and reaches 2 at level 8.
            w[22] = static_cast<int16_t>(std::max(2, (challenge ? 4 : 5) - level / 4));
            // Stands for no hostage; the block below replaces it with the hostage's id.
            w[23] = -1;
            if (k < p.hostages) {
                // The hostage stands 34 pixels to the right, or to the left if the right side is
                // blocked or ends. The left side has not been tested yet at that point, hence the
                // second check. Both use the free spans before the scope cut, since only the
                // enemies have to be within reach.
                int hx = onFreeSpan(free, x + 34, 16) ? x + 34 : x - 34;
                if (!onFreeSpan(free, hx, 16)) problem = "platform " + std::to_string(pi) + ": no room for a hostage beside its enemy";
                int hl = L.hostageLooks[static_cast<size_t>(hostageTurn++) % L.hostageLooks.size()];
                int hanim = looks.hostageAnim(hl);
                anims.insert(hanim);
                std::vector<int16_t> h = record(CLASS_HOSTAGE, hostageId, 2, p.y * 2, hanim, hx, p.y, 84 * scale / 100);
                h.resize(23, 0);
                h[15] = 1;
                h[18] = static_cast<int16_t>(scale / FIGURE_DENSITY);
                h[19] = 1;
                // Hostages move at most 20 pixels either way, and not at all beside an enemy that
                // stands still.
                h[20] = static_cast<int16_t>(std::min(20, patrol));
                h[21] = static_cast<int16_t>(std::min(20, patrol));
                // Links the enemy to its hostage. The id goes up only here, after the hostage's
                // own record has used it, so both hold the same number.
                w[23] = static_cast<int16_t>(hostageId++);
                hostages.push_back(h);
            }
            // The record is copied into the scene, so this has to follow the hostage block that
            // may still change word 23.
            out.scene.actors.push_back(w);
            ++enemyId;
        }
        for (const PropPlace& pp : p.props) {
            // Props keep a box 44 high on every platform; unlike the figures they are not scaled
            // with y.
            int anim = looks.propAnim(pp.look);
            anims.insert(anim);
            // Props stand in front of the figures on their platform: cover from the scope.
            props.push_back(record(CLASS_BOX, propId++, 2 | 8 | 16, p.y * 2 + 1, anim, pp.x, p.y, 44));
        }
    }
    for (auto& h : hostages) out.scene.actors.push_back(h);
    for (auto& b : props) out.scene.actors.push_back(b);
    out.anims.assign(anims.begin(), anims.end());
    out.scene.sceneStringIndex = 0;
    out.scene.keyMapIndex = -1;
    return out;
}

} // namespace

// Does nothing when neither source file exists, and stops when either cannot be had. The looks are
// read before the level table is consulted, so their mistakes are reported even if that table is
// broken.
void buildLevelArt(Build& build) {
    if (!build.sourceExists("levelart/looks.json") && !build.sourceExists("levelart/levels.json")) return;
    const SourceFile* lf = build.source("levelart/looks.json");
    const SourceFile* vf = build.source("levelart/levels.json");
    if (!lf || !vf) return;
    Facts& facts = build.facts();
    Looks looks = loadLooks(Node::root(*lf, build.diag()));
    if (!facts.levelsKnown) return; // the level table's own errors say why
    std::vector<LevelLayout> levels = loadLevels(Node::root(*vf, build.diag()), looks, facts.levelCount);
    // After an error the looks and layouts may hold fallback values, so nothing is painted or
    // written from them.
    if (!build.diag().ok()) return;

    size_t bytes = 0;
    // Every output goes through here so that the summary's byte count is complete; the size is
    // taken before the bytes are moved away.
    auto put = [&](const std::string& rel, std::vector<uint8_t> b, const std::string& from) {
        bytes += b.size();
        build.emit(rel, std::move(b), from);
    };
    // Actor looks: animation id = sheet id = position in looks.json (enemies, hostages, props).
    std::vector<ActorArt> arts;
    for (const EnemyLook& e : looks.enemies) arts.push_back(paintEnemy(e));
    for (const HostageLook& h : looks.hostages) arts.push_back(paintHostage(h));
    for (const PropLook& p : looks.props) arts.push_back(paintProp(p));
    for (size_t id = 0; id < arts.size(); ++id) {
        ActorArt& art = arts[id];
        const int sid = static_cast<int>(id);
        // The painted animation gets its sheet id here, in the sheet list and in every module
        // reference, because the id is known only from the position in arts.
        art.anim.sheetIds = {sid};
        for (auto& ref : art.anim.moduleRefs) ref.sheetId = sid;
        TamskFormats::SheetDesc sheet;
        sheet.picture = "actor_" + std::to_string(id);
        // All cells of an actor have the same size; only their corners differ from one to the
        // next.
        for (size_t f = 0; f < art.cellX.size(); ++f) sheet.modules.push_back({art.cellX[f], art.cellY[f], art.cellW, art.cellH});
        put("GameRes/" + std::to_string(id) + ".gifac", TamskFormats::writeAnimation(art.anim), lf->display);
        put("GameRes/" + std::to_string(id) + ".omd", TamskFormats::writeModuleSheet(sheet), lf->display);
        put("GameRes/" + sheet.picture + ".gifppic", art.picture->encodePng(), lf->display);
        facts.generatedAnimations.insert(sid);
        facts.generatedSheets.insert(sid);
    }

    // Maps and scenes.
    size_t scenes = 0, actors = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelLayout& L = levels[i];
        // One picture per level serves both its scenes, and it is painted even when both scenes
        // are made by hand.
        put("uiRes/map_" + std::to_string(i) + ".gifjpic", paintMap(L)->encodeJpeg(88), vf->display);
        TamskFormats::MapDesc map;
        map.columns = MAP_W / TILE;
        map.rows = MAP_H / TILE;
        map.tileWidth = map.tileHeight = TILE;
        map.physics = physicsOf(L);
        for (int challenge = 0; challenge < 2; ++challenge) {
            // With 16 levels, level 3 gives scene 3 and, as its challenge, scene 19.
            const int scene = static_cast<int>(i) + challenge * facts.levelCount;
            // A hand-made scene replaces the generated one.
            if (build.sourceExists("scenes/" + std::to_string(scene) + ".json")) continue;
            std::string problem;
            SceneOut s = actorsOf(L, looks, static_cast<int>(i), challenge == 1, problem);
            // The plain scene and its challenge are judged separately: the extra enemies can make
            // the challenge fail where the plain scene fits. The loop goes on, so one run reports
            // the problems of all levels.
            if (!problem.empty()) {
                build.diag().error(vf->display, "/levels/" + std::to_string(i), problem);
                continue;
            }
            std::vector<TamskFormats::StatementDesc> statements = {{{static_cast<int16_t>(i), static_cast<int16_t>(challenge)}, L.name}};
            std::vector<TamskFormats::DialogueGroupDesc> dialogue = {
                {{challenge ? "Hold out as long as you can: " + L.name + "." : "Clear the area: " + L.name + "."}, {"Copy."}}};
            const std::string base = "GameRes/" + std::to_string(scene);
            put(base + ".gamepoints", TamskFormats::writeScene(s.scene), vf->display);
            // The map data is the same for both scenes but is written under each scene's own
            // number.
            put(base + ".gamemux", TamskFormats::writeMap(map), vf->display);
            put(base + ".gametxt1", TamskFormats::writeStatements(statements), vf->display);
            put(base + ".gametxt2", TamskFormats::writeDialogue(dialogue), vf->display);
            facts.generatedSceneAnims[scene] = s.anims;
            ++scenes;
            actors += s.scene.actors.size();
        }
    }
    facts.generatedClasses = {{CLASS_ENEMY, 10}, {CLASS_HOSTAGE, 11}, {CLASS_BOX, 12}};
    build.summary("level art: " + countText(arts.size(), "actor look") + ", " + countText(levels.size(), "map") + ", " +
                  countText(scenes, "scene") + " with " + countText(actors, "actor record") + " (" + bytesText(bytes) + ")");
}

} // namespace TamskContent
