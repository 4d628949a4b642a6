// Config.cpp: the config data "0.gameres" (table sizes, scene animation lists, actor classes).
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tools/content/Build.h"
#include "tools/formats/ConfigWriter.h"

namespace TamskContent {

namespace {

// The actor types the game builds; "none" is the type whose records build no actor.
const std::map<std::string, int> ACTOR_TYPES = {{"enemy", 10}, {"hostage", 11}, {"box", 12}, {"none", 101}};

// An absent value and an unrecognised one both give 101, the type that builds no actor, so the
// caller can go on checking; only the unrecognised one is reported here.
int actorType(const Node& n) {
    if (!n.present()) return 101;
    if (n.raw()->is_string()) {
        auto it = ACTOR_TYPES.find(n.raw()->get<std::string>());
        if (it != ACTOR_TYPES.end()) return it->second;
    }
    n.error("expected one of \"enemy\", \"hostage\", \"box\", \"none\"");
    return 101;
}

} // namespace

// Builds the config data in one descriptor while filling the facts that later stages check
// against. Scene lists come from the config first and from the level art stage for scenes the
// config leaves out, then the class table is matched against what the generated actors need. The
// file is emitted only if the whole build is free of errors so far, but the facts are filled
// either way.
void buildConfig(Build& build) {
    const SourceFile* file = build.source("config.json");
    if (!file) return;
    Node root = Node::root(*file, build.diag());
    root.allowOnly({"animationCount", "sheetCount", "otherValues", "sceneAnimations", "classes"});
    TamskFormats::ConfigDesc desc;
    desc.animCount = root.field("animationCount").integer(0, 32767);
    desc.sheetCount = root.field("sheetCount").integer(0, 32767);
    Node other = root.optional("otherValues");
    if (other.present()) {
        std::vector<int> v = other.integers(5, 5, -32768, 32767);
        for (size_t i = 0; i < v.size() && i < 5; ++i) desc.otherValues[i] = static_cast<int16_t>(v[i]);
    }
    // Published before the rest is checked, so that later stages have their limits even when this
    // one ends without emitting a file.
    build.facts().animationCount = desc.animCount;
    build.facts().sheetCount = desc.sheetCount;

    // Level i is scene i in the campaign and scene L + i in challenge mode.
    // Without a clean level table the scene range is unknown; its own errors say why.
    const int scenes = build.facts().levelsKnown ? 2 * build.facts().levelCount : 255;
    // Each level counts twice: 127 levels make 254 scenes and pass, 128 make 256 and are refused.
    if (scenes > 255) root.error("the level table makes " + std::to_string(scenes) + " scenes, more than 255");
    desc.sceneAnims.assign(static_cast<size_t>(scenes), {});
    Node lists = root.field("sceneAnimations");
    if (lists.present() && !lists.isObject()) lists.error("expected an object of scene index to animation ids");
    if (lists.isObject()) {
        for (auto it = lists.raw()->begin(); it != lists.raw()->end(); ++it) {
            // Keys that start with an underscore are passed over without a check, so they can hold
            // remarks.
            if (!it.key().empty() && it.key()[0] == '_') continue;
            Node list = lists.optional(it.key());
            char* end = nullptr;
            long scene = std::strtol(it.key().c_str(), &end, 10);
            // With 12 levels there are 24 scenes, so "23" is the last key accepted; "24" or "3x"
            // is reported and skipped, which also keeps the index into sceneAnims in range.
            if (it.key().empty() || *end != '\0' || scene < 0 || scene >= scenes) {
                list.error("\"" + it.key() + "\" is not a scene index (0 to " + std::to_string(scenes - 1) +
                           ": levels, then their challenges)");
                continue;
            }
            std::vector<int> ids = list.integers(0, 255, 0, desc.animCount - 1);
            for (size_t i = 0; i < ids.size(); ++i) {
                desc.sceneAnims[static_cast<size_t>(scene)].push_back(static_cast<int16_t>(ids[i]));
                // emplace leaves an existing entry alone, so the place kept for an animation is
                // the first one that names it.
                build.facts().usedAnimations.emplace(ids[i], std::make_pair(file->display, list.at(i).place()));
            }
        }
    }

    // Scenes the level art stage made load the animations their actors use, unless the config
    // lists a scene itself.
    for (const auto& [scene, ids] : build.facts().generatedSceneAnims) {
        // The level art may know of scenes beyond the range in force here; indexing sceneAnims
        // with them would run past its end.
        if (scene < 0 || scene >= scenes) continue;
        // A list in the config replaces the generated one completely; the two are not merged.
        if (lists.isObject() && lists.has(std::to_string(scene))) continue;
        for (int id : ids) desc.sceneAnims[static_cast<size_t>(scene)].push_back(static_cast<int16_t>(id));
    }
    // Runs after both sources of lists are in, so the set covers configured and generated scenes
    // alike.
    for (const auto& list : desc.sceneAnims)
        for (int id : list) build.facts().sceneAnimationIds.insert(id);
    const Facts& facts = build.facts();
    // The set is ordered, so its last element is the largest id; the emptiness test must come
    // first because there is no last element otherwise. A largest id of 40 needs a count of at
    // least 41.
    if (!facts.generatedAnimations.empty() && *facts.generatedAnimations.rbegin() >= desc.animCount)
        root.field("animationCount").error("the level art makes animations up to " +
                                           std::to_string(*facts.generatedAnimations.rbegin()) + "; animationCount must be at least " +
                                           std::to_string(*facts.generatedAnimations.rbegin() + 1));
    if (!facts.generatedSheets.empty() && *facts.generatedSheets.rbegin() >= desc.sheetCount)
        root.field("sheetCount").error("the level art makes sheets up to " + std::to_string(*facts.generatedSheets.rbegin()) +
                                       "; sheetCount must be at least " + std::to_string(*facts.generatedSheets.rbegin() + 1));

    Node classes = root.field("classes");
    size_t n = classes.array(1, 255, "classes");
    // The position in the list is the class id, so inserting or moving an entry renumbers the
    // classes after it.
    for (size_t i = 0; i < n; ++i) {
        Node c = classes.at(i);
        c.allowOnly({"type", "flags", "first", "third", "fifth"});
        TamskFormats::ConfigClass cls;
        cls.actorType = static_cast<int16_t>(actorType(c.field("type")));
        cls.flags = static_cast<uint8_t>(c.optional("flags").integerOr(0, 255, 0));
        cls.first = static_cast<int16_t>(c.optional("first").integerOr(-32768, 32767, 0));
        cls.third = static_cast<uint8_t>(c.optional("third").integerOr(0, 255, 0));
        cls.fifth = static_cast<uint8_t>(c.optional("fifth").integerOr(0, 255, 0));
        auto gen = facts.generatedClasses.find(static_cast<int>(i));
        // Generated actor records already refer to class ids, so the class at that position must
        // have the type they were made for.
        if (gen != facts.generatedClasses.end() && gen->second != cls.actorType)
            c.field("type").error("the level art's actor records need class " + std::to_string(i) + " to be the actor type " +
                                  std::to_string(gen->second));
        desc.classes.push_back(cls);
        build.facts().classIds.insert(static_cast<int>(i));
        build.facts().classTypes[static_cast<int>(i)] = cls.actorType;
    }
    // Catches needed classes the loop above never reached: with five classes the ids run from 0 to
    // 4, and a need for class 5 is reported on the list as a whole.
    for (const auto& [cls, type] : facts.generatedClasses)
        if (cls >= static_cast<int>(n))
            classes.error("the level art's actor records need class " + std::to_string(cls) + " (actor type " +
                          std::to_string(type) + ")");
    // Placed after all checks, so one run reports as many config errors as it can find.
    if (!build.diag().ok()) return;

    std::vector<uint8_t> bytes = TamskFormats::writeConfigData(desc);
    size_t listed = 0;
    // Counts scenes with at least one animation, not the animations themselves.
    for (const auto& l : desc.sceneAnims) listed += l.empty() ? 0 : 1;
    build.summary("config data: 0.gameres " + countText(static_cast<size_t>(scenes), "scene") + " (" +
                  std::to_string(listed) + " with animations), " + std::to_string(desc.classes.size()) + " actor classes" + " (" +
                  bytesText(bytes.size()) + ")");
    // Comes after the summary because the move empties bytes, whose size the summary needs.
    build.emit("GameRes/0.gameres", std::move(bytes), "config.json");
}

} // namespace TamskContent
