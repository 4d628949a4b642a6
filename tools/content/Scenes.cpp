// Scenes.cpp: one level scene per scenes/<index>.json: its map ".gamemux", its scene file with
// the actor records ".gamepoints", and its script files ".gametxt1" and ".gametxt2".
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/content/Build.h"
#include "tools/content/Loaders.h"
#include "tools/formats/MapFormat.h"
#include "tools/formats/SceneFormat.h"
#include "tools/formats/ScriptFormat.h"

namespace TamskContent {

namespace {

// Turns each scene source into four binary files: the scene with its actors, the map, the
// statements and the dialogue. buildScenes walks the sources, and the loaders check the values
// while filling plain descriptions, which the format writers then turn into bytes. A fault goes to
// the build's shared diagnostics and reading continues, so one run can show many; once an error
// stands there, nothing more is emitted. The checks lean on facts about classes, animations,
// levels and blocks, which must be filled in beforehand. In return this stage records which
// animations are used and whether key maps are read.
constexpr int64_t S16_MIN = -32768;
constexpr int64_t S16_MAX = 32767;

// Physics cells drawn as characters; the raw codes are the map editor's.
const std::map<char, uint8_t> PHYSICS_LEGEND = {
    {'.', 0}, {'#', 1}, {'=', 2}, {'o', 3}, {'!', 7}, {'x', 10},
};

// Compared with the type that facts.classTypes gives for a class, not with the class id in the
// actor record.
constexpr int ACTOR_TYPE_ENEMY = 10;

// Bits of the actor's word 2, joined with OR: "flip" with "visible" gives 17.
const std::map<std::string, int> ACTOR_FLAGS = {{"flip", 1}, {"spawn", 2}, {"active", 8}, {"visible", 16}};

// Keeps reading after an error, so the returned map is fit for writing only while the diagnostics
// are clear.
TamskFormats::MapDesc loadMap(const Node& m) {
    m.allowOnly({"tileWidth", "tileHeight", "physics"});
    TamskFormats::MapDesc d;
    d.tileWidth = m.field("tileWidth").integer(1, 255);
    d.tileHeight = m.field("tileHeight").integer(1, 255);
    Node rows = m.field("physics");
    size_t nr = rows.array(1, 1000, "rows");
    d.rows = static_cast<int>(nr);
    for (size_t r = 0; r < nr; ++r) {
        Node row = rows.at(r);
        std::vector<uint8_t> cells;
        // A row may be a string in the legend's characters or a list of raw codes from 0 to 255,
        // which reaches codes the legend has no character for. One map can mix both kinds.
        if (row.raw() && row.raw()->is_string()) {
            std::string s = row.text();
            for (size_t c = 0; c < s.size(); ++c) {
                auto it = PHYSICS_LEGEND.find(s[c]);
                if (it == PHYSICS_LEGEND.end()) {
                    row.error("column " + std::to_string(c) + ": '" + std::string(1, s[c]) +
                              "' is not a physics cell (. empty, # and = block, o marked, ! danger, x deadly)");
                    cells.push_back(0);
                } else {
                    cells.push_back(it->second);
                }
            }
        } else {
            for (int v : row.integers(1, 1000, 0, 255)) cells.push_back(static_cast<uint8_t>(v));
        }
        // Row 0 sets the width and the later rows must match it. The cells are stored row after
        // row, so cell (r, c) is at r * columns + c, which holds only for equal rows.
        if (r == 0) d.columns = static_cast<int>(cells.size());
        else if (static_cast<int>(cells.size()) != d.columns)
            row.error(std::to_string(cells.size()) + " cells, but row 0 has " + std::to_string(d.columns));
        d.physics.insert(d.physics.end(), cells.begin(), cells.end());
    }
    // The map size in pixels is held in 16 bits.
    if (static_cast<int64_t>(d.columns) * d.tileWidth > S16_MAX || static_cast<int64_t>(d.rows) * d.tileHeight > S16_MAX)
        m.error("the map is wider or taller than 32767 pixels");
    return d;
}

struct ActorInfo {
    int classId;
    Node node;
};

// Builds one actor as 16-bit words: 15 for a plain actor, 24 with params. ids is shared by the
// actors of one scene and collects their ids for the duplicate test here and the hostage test in
// buildScenes.
std::vector<int16_t> loadActor(Build& build, const std::string& file, const Node& a, std::map<int, ActorInfo>& ids) {
    std::vector<int16_t> w;
    // Raw words are taken as they are, checked only for range and number. This path enters nothing
    // in ids and records no animation.
    if (a.has("words")) {
        a.allowOnly({"words"});
        for (int v : a.field("words").integers(1, 4096, S16_MIN, S16_MAX)) w.push_back(static_cast<int16_t>(v));
        return w;
    }
    a.allowOnly({"class", "id", "flags", "depth", "anim", "action", "x", "y", "box", "params"});
    // Starts at zero, so the words not set below (3, 5 and 14, and 10 to 13 without a box) are
    // written as 0.
    w.assign(15, 0);
    const Facts& facts = build.facts();
    Node cls = a.field("class");
    w[0] = static_cast<int16_t>(cls.integer(0, 254));
    // An empty class table turns this check off, so its absence does not raise an error for each
    // actor.
    if (cls.present() && !facts.classIds.empty() && !facts.classIds.count(w[0]))
        cls.error("class " + std::to_string(w[0]) + " is not in the config's class table");
    Node id = a.field("id");
    w[1] = static_cast<int16_t>(id.integer(0, S16_MAX));
    if (id.present() && ids.count(w[1])) id.error("actor id " + std::to_string(w[1]) + " is used twice");
    // emplace leaves an existing entry alone, so after a duplicate the first actor keeps the id.
    ids.emplace(w[1], ActorInfo{w[0], a});
    int flags = 0;
    Node fl = a.optional("flags");
    // At most four entries, as many as there are flag names; without the field the word stays 0.
    size_t nf = fl.present() ? fl.array(0, 4, "flags") : 0;
    for (size_t i = 0; i < nf; ++i) {
        std::string f = fl.at(i).text();
        auto it = ACTOR_FLAGS.find(f);
        if (it == ACTOR_FLAGS.end()) fl.at(i).error("\"" + f + "\" is not a flag (flip, spawn, active, visible)");
        else flags |= it->second;
    }
    w[2] = static_cast<int16_t>(flags);
    w[4] = static_cast<int16_t>(a.optional("depth").integerOr(S16_MIN, S16_MAX, 0));
    Node anim = a.field("anim");
    // -1 is allowed and means no animation; otherwise the id must be below the number of
    // animations.
    w[6] = static_cast<int16_t>(anim.integer(-1, facts.animationCount - 1));
    // Notes the file and place of the first use; later uses of the same animation do not replace
    // it.
    if (anim.present() && w[6] >= 0)
        build.facts().usedAnimations.emplace(w[6], std::make_pair(file, anim.place()));
    w[7] = static_cast<int16_t>(a.field("action").integer(-1, 254));
    w[8] = static_cast<int16_t>(a.field("x").integer(S16_MIN, S16_MAX));
    w[9] = static_cast<int16_t>(a.field("y").integer(S16_MIN, S16_MAX));
    Node box = a.optional("box");
    if (box.present()) {
        std::vector<int> b = box.integers(4, 4, S16_MIN, S16_MAX);
        // The bound of 4 keeps the box within words 10 to 13 whatever length comes back from a
        // faulty list.
        for (size_t i = 0; i < b.size() && i < 4; ++i) w[10 + i] = static_cast<int16_t>(b[i]);
    }
    Node params = a.optional("params");
    // The defaults below apply only when "params" is there; without it the record stays at 15
    // words and has no word 23.
    if (params.present()) {
        // Behaviour words from 15 on, by name: enemies read all of them, hostages all but
        // attack, attackInterval and hostage.
        params.allowOnly({"health", "attack", "scale", "speed", "patrolLeft", "patrolRight", "attackInterval",
                          "hostage"});
        // Keeps the first 15 words and adds nine zeros; word 17 is not set below and stays 0.
        w.resize(24, 0);
        w[15] = static_cast<int16_t>(params.field("health").integer(1, S16_MAX));
        w[16] = static_cast<int16_t>(params.optional("attack").integerOr(0, 10000, 0));
        w[18] = static_cast<int16_t>(params.optional("scale").integerOr(1, 1000, 100));
        w[19] = static_cast<int16_t>(params.optional("speed").integerOr(0, 100, 0));
        w[20] = static_cast<int16_t>(params.optional("patrolLeft").integerOr(0, 2000, 0));
        w[21] = static_cast<int16_t>(params.optional("patrolRight").integerOr(0, 2000, 0));
        w[22] = static_cast<int16_t>(params.optional("attackInterval").integerOr(0, 600, 0));
        // -1 stands for no linked hostage, since 0 is a valid actor id.
        w[23] = static_cast<int16_t>(params.optional("hostage").integerOr(-1, S16_MAX, -1));
    }
    return w;
}

// Reads the nested trailers, cameras and records. An absent list gives an empty result and no
// error.
std::vector<TamskFormats::SceneTrailerDesc> loadTrailers(const Node& list) {
    std::vector<TamskFormats::SceneTrailerDesc> out;
    if (!list.present()) return out;
    size_t n = list.array(0, 255, "trailers");
    for (size_t i = 0; i < n; ++i) {
        Node t = list.at(i);
        t.allowOnly({"id", "cameras"});
        TamskFormats::SceneTrailerDesc d;
        d.id = t.field("id").integer(S16_MIN, S16_MAX);
        Node cams = t.field("cameras");
        size_t nc = cams.array(0, 255, "cameras");
        for (size_t c = 0; c < nc; ++c) {
            Node cam = cams.at(c);
            cam.allowOnly({"id", "records"});
            TamskFormats::SceneCameraDesc cd;
            cd.cameraId = cam.field("id").integer(S16_MIN, S16_MAX);
            Node recs = cam.field("records");
            size_t nr = recs.array(0, 255, "records of nine bytes");
            // The records of a camera are joined into one run of bytes, nine for each: two records
            // give 18 bytes.
            for (size_t r = 0; r < nr; ++r)
                for (int b : recs.at(r).integers(9, 9, 0, 255)) cd.data.push_back(static_cast<uint8_t>(b));
            d.cameras.push_back(cd);
        }
        out.push_back(d);
    }
    return out;
}

} // namespace

void buildScenes(Build& build) {
    const Facts& facts = build.facts();
    // With 10 levels the scenes may be numbered 0 to 19. While the level table is unknown, 255
    // stands in as the limit.
    const int sceneLimit = facts.levelsKnown ? 2 * facts.levelCount : 255;
    size_t scenes = 0, actors = 0, bytes = 0;
    for (const std::string& rel : build.sourcesIn("scenes", ".json")) {
        const SourceFile* file = build.source(rel);
        if (!file) continue;
        Node root = Node::root(*file, build.diag());
        // A file name that is not a number gives -1, already reported; the contents are still
        // checked, and the test before writing stops the output.
        int scene = idOfSourceName(root, rel);
        if (scene >= sceneLimit)
            root.error("scene " + std::to_string(scene) + " is beyond the " + std::to_string(sceneLimit) +
                       " scenes of the level table (levels, then their challenges)");
        root.allowOnly({"sceneStringIndex", "keyMapIndex", "map", "actors", "trailers", "statements", "dialogue"});

        TamskFormats::SceneDesc sd;
        Node ssi = root.field("sceneStringIndex");
        sd.sceneStringIndex = ssi.integer(-1, S16_MAX);
        // Indexes count from 0, so with 5 blocks the highest is 4; -1 passes as no block.
        if (ssi.present() && sd.sceneStringIndex >= facts.sceneStringBlocks)
            ssi.error("scene/strings.json has " + countText(facts.sceneStringBlocks, "block"));
        Node kmi = root.optional("keyMapIndex");
        sd.keyMapIndex = kmi.integerOr(-1, S16_MAX, -1);
        if (kmi.present() && sd.keyMapIndex >= facts.keyMapBlocks)
            kmi.error("scene/keymaps.json has " + countText(facts.keyMapBlocks, "block"));
        TamskFormats::MapDesc map = loadMap(root.field("map"));

        // New for each source, so ids must be unique within a scene but may repeat between scenes.
        std::map<int, ActorInfo> ids;
        Node list = root.field("actors");
        size_t na = list.array(1, 4096, "actors");
        for (size_t i = 0; i < na; ++i) sd.actors.push_back(loadActor(build, rel, list.at(i), ids));
        // The game wakes dormant enemies in waves of a third of those built: with fewer than three
        // none ever wakes, and a level without a time limit never ends.
        if (list.isArray() && !facts.classTypes.empty()) {
            int spawning = 0;
            for (const auto& w : sd.actors) {
                // A record given as raw words can be shorter than three, and then has no flags
                // word to test.
                auto type = w.size() > 2 ? facts.classTypes.find(w[0]) : facts.classTypes.end();
                if (type != facts.classTypes.end() && type->second == ACTOR_TYPE_ENEMY && (w[2] & ACTOR_FLAGS.at("spawn")))
                    ++spawning;
            }
            if (spawning < 3)
                list.error(std::to_string(spawning) + (spawning == 1 ? " enemy" : " enemies") +
                           " with the flag \"spawn\"; the game wakes enemies in thirds, so a scene needs at least 3");
        }
        // An enemy's linked hostage must be an actor of this scene.
        for (size_t i = 0; i < na; ++i) {
            // A second pass over the actors, because an enemy may name a hostage listed after it.
            Node h = list.at(i).optional("params").optional("hostage");
            // Word 23 exists only in records with params, and a negative value there means no
            // link, so neither case is looked up.
            if (h.present() && sd.actors[i].size() > 23 && sd.actors[i][23] >= 0 && !ids.count(sd.actors[i][23]))
                h.error("no actor of this scene has the id " + std::to_string(sd.actors[i][23]));
        }
        sd.trailers = loadTrailers(root.optional("trailers"));

        std::vector<TamskFormats::StatementDesc> statements;
        Node st = root.optional("statements");
        // Without statements the list stays empty, but the ".gametxt1" file is still written; the
        // same goes for dialogue and ".gametxt2".
        size_t ns = st.present() ? st.array(0, 32767, "statements") : 0;
        for (size_t i = 0; i < ns; ++i) {
            Node s = st.at(i);
            s.allowOnly({"words", "text"});
            TamskFormats::StatementDesc d;
            if (s.has("words"))
                for (int v : s.field("words").integers(0, 32767, S16_MIN, S16_MAX)) d.words.push_back(static_cast<int16_t>(v));
            d.text = s.field("text").text(true);
            statements.push_back(d);
        }
        std::vector<TamskFormats::DialogueGroupDesc> dialogue;
        Node dl = root.optional("dialogue");
        size_t ng = dl.present() ? dl.array(0, 32767, "dialogue groups") : 0;
        for (size_t i = 0; i < ng; ++i) {
            Node g = dl.at(i);
            g.allowOnly({"first", "second"});
            TamskFormats::DialogueGroupDesc d;
            Node first = g.field("first");
            Node second = g.field("second");
            size_t nfirst = first.array(0, 32767, "texts");
            // The length of "first" is both the lower and the upper limit, so each first text has
            // a second one at the same index.
            size_t nsecond = second.array(nfirst, nfirst, "texts (as many as \"first\")");
            for (size_t k = 0; k < nfirst; ++k) d.firstTexts.push_back(first.at(k).text(true));
            for (size_t k = 0; k < nsecond; ++k) d.secondTexts.push_back(second.at(k).text(true));
            dialogue.push_back(d);
        }
        // The diagnostics cover the whole build, so one error anywhere stops the output of this
        // scene and the ones after it, while their sources are still read and checked.
        if (scene < 0 || !build.diag().ok()) continue;

        const std::string base = "GameRes/" + std::to_string(scene);
        std::vector<std::vector<uint8_t>> files = {TamskFormats::writeScene(sd), TamskFormats::writeMap(map),
                                                   TamskFormats::writeStatements(statements),
                                                   TamskFormats::writeDialogue(dialogue)};
        // The sizes are added up before the moves below, which hand the contents over.
        for (const auto& f : files) bytes += f.size();
        build.emit(base + ".gamepoints", std::move(files[0]), rel);
        build.emit(base + ".gamemux", std::move(files[1]), rel);
        build.emit(base + ".gametxt1", std::move(files[2]), rel);
        build.emit(base + ".gametxt2", std::move(files[3]), rel);
        ++scenes;
        actors += sd.actors.size();
        // Set only for a scene that was emitted; it decides on 3.gameres below, and checkGameFiles
        // asks for that file by the same fact.
        if (sd.keyMapIndex >= 0) build.facts().keyMapsRead = true;
    }
    // Nothing else reads the key maps: without a scene that loads them they would ship unread.
    if (build.facts().keyMapsRead && build.diag().ok())
        build.emit("GameRes/3.gameres", build.facts().keyMapFile, "scene/keymaps.json");
    // No summary line when no scene was written, whether for lack of sources or because of errors.
    if (scenes > 0)
        build.summary("scenes: " + countText(scenes, "scene") + " with " + countText(actors, "actor record") +
                      " (.gamepoints, .gamemux, .gametxt1, .gametxt2; " + bytesText(bytes) + ")" +
                      (build.facts().keyMapsRead ? "; 3.gameres for their key maps" : ""));
}

} // namespace TamskContent
