// Animations.cpp: level animations (anims/<id>.json -> "<id>.gifac", "<id>.xy") and module
// sheets (sheets/<id>.json -> "<id>.omd"), named by the ids the config data counts.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/content/Build.h"
#include "tools/content/Loaders.h"

namespace TamskContent {

// Turns the JSON sources of module sheets and animations into descriptors, checks them, and emits
// the binary files. Problems are reported through the node they concern and loading carries on
// with fallback values, so one run can show many errors. buildAnimations drives it all: sheets go
// first, because each animation is then checked against the sheet ids found. The id limits come
// from the build's facts, so the config stage must have run before.
int idOfSourceName(const Node& root, const std::string& rel) {
    std::string stem = std::filesystem::path(rel).stem().string();
    char* end = nullptr;
    long id = std::strtol(stem.c_str(), &end, 10);
    // A non-zero *end means characters were left over, as in "3b"; a number too large for long
    // comes back as the largest long and fails the upper limit.
    if (stem.empty() || *end != '\0' || id < 0 || id > 32767) {
        root.error("the file must be named by its id, a number (for example 0.json)");
        return -1;
    }
    return static_cast<int>(id);
}

namespace {

TamskFormats::AnimBox box(const Node& n) {
    std::vector<int> v = n.integers(4, 4, -32768, 32767);
    TamskFormats::AnimBox b;
    // A list of the wrong length leaves the default box, and the caller still appends it, so the
    // indices of later boxes do not shift.
    if (v.size() == 4) b = {v[0], v[1], v[2], v[3]};
    return b;
}

} // namespace

// The order of reading matters: module references, boxes and mech records come before the frames
// and actions that index them, since each upper limit is the size of a list already filled. With
// three frames loaded, a sequence entry may name frame 0 to 2.
TamskFormats::AnimDesc loadAnimationSource(const Node& root, int sheetCount) {
    TamskFormats::AnimDesc a;
    root.allowOnly({"sheets", "moduleRefs", "frames", "actions", "collisionBoxes", "attackBoxes", "mechs",
                    "sheetWordLists", "sheetByteLists"});
    a.sheetIds = root.field("sheets").integers(1, 64, 0, sheetCount - 1);
    Node refs = root.field("moduleRefs");
    size_t nr = refs.array(1, 1024, "module references");
    for (size_t i = 0; i < nr; ++i) {
        Node r = refs.at(i);
        r.allowOnly({"sheet", "module"});
        TamskFormats::AnimModuleRef ref;
        ref.sheetId = r.field("sheet").integer(0, sheetCount - 1);
        ref.module = r.field("module").integer(0, 65535);
        bool own = false;
        for (int s : a.sheetIds) own = own || s == ref.sheetId;
        // The presence test keeps a reference without a sheet from getting this second message
        // about a value that was never given.
        if (!own && r.field("sheet").present()) r.field("sheet").error("sheet is not one of the animation's \"sheets\"");
        a.moduleRefs.push_back(ref);
    }
    Node colBoxes = root.field("collisionBoxes");
    size_t nc = colBoxes.array(1, 255, "collision boxes");
    for (size_t i = 0; i < nc; ++i) a.colBoxes.push_back(box(colBoxes.at(i)));
    Node attBoxes = root.field("attackBoxes");
    size_t na = attBoxes.array(1, 255, "attack boxes");
    for (size_t i = 0; i < na; ++i) a.attBoxes.push_back(box(attBoxes.at(i)));
    Node mechs = root.optional("mechs");
    size_t nm = mechs.present() ? mechs.array(1, 255, "mech records") : 0;
    for (size_t i = 0; i < nm; ++i) {
        std::vector<int> v = mechs.at(i).integers(5, 5, 0, 255);
        // Starts out zeroed, so a record with too few values still has defined bytes.
        std::array<uint8_t, 5> m{};
        for (size_t k = 0; k < v.size() && k < 5; ++k) m[k] = static_cast<uint8_t>(v[k]);
        a.mechs.push_back(m);
    }
    // Guarantees a record 0, which is what an action without "mech" refers to; with an empty list
    // the limit for that index would be -1.
    if (a.mechs.empty()) a.mechs.push_back({0, 0, 0, 0, 0});

    Node frames = root.field("frames");
    size_t nf = frames.array(1, 1024, "frames");
    size_t placements = 0;
    for (size_t i = 0; i < nf; ++i) {
        Node f = frames.at(i);
        f.allowOnly({"collisionBox", "attackBox", "placements"});
        TamskFormats::AnimFrame frame;
        // The size is made signed before 1 is taken off; an empty list then gives -1 instead of
        // wrapping to a huge unsigned limit.
        frame.colBox = f.field("collisionBox").integer(0, static_cast<int64_t>(a.colBoxes.size()) - 1);
        frame.attBox = f.field("attackBox").integer(0, static_cast<int64_t>(a.attBoxes.size()) - 1);
        Node ps = f.field("placements");
        size_t np = ps.array(0, 255, "placements");
        for (size_t k = 0; k < np; ++k) {
            Node p = ps.at(k);
            p.allowOnly({"transform", "ref", "dx", "dy"});
            TamskFormats::AnimPlacement pl;
            pl.transform = p.optional("transform").integerOr(0, 7, 0);
            pl.moduleRef = p.field("ref").integer(0, static_cast<int64_t>(a.moduleRefs.size()) - 1);
            pl.dx = p.field("dx").integer(-100000, 100000);
            pl.dy = p.field("dy").integer(-100000, 100000);
            frame.placements.push_back(pl);
        }
        placements += np;
        a.frames.push_back(frame);
    }
    // The limit per frame does not cover this: 1024 frames of 255 placements would make 261120.
    // The sum is therefore checked once all frames are read.
    if (placements > 32767) frames.error("more than 32767 placements in all");
    Node actions = root.field("actions");
    size_t nact = actions.array(1, 255, "actions");
    for (size_t i = 0; i < nact; ++i) {
        Node act = actions.at(i);
        act.allowOnly({"mech", "sequence"});
        TamskFormats::AnimAction action;
        action.mech = act.optional("mech").integerOr(0, static_cast<int64_t>(a.mechs.size()) - 1, 0);
        Node seq = act.field("sequence");
        size_t ns = seq.array(1, 255, "sequence entries");
        for (size_t k = 0; k < ns; ++k) {
            Node e = seq.at(k);
            e.allowOnly({"frame", "duration", "info"});
            TamskFormats::AnimSeqEntry entry;
            entry.frame = e.field("frame").integer(0, static_cast<int64_t>(a.frames.size()) - 1);
            // An entry without a duration gets 1; 0 is accepted when written out.
            entry.duration = e.optional("duration").integerOr(0, 31, 1);
            entry.info = static_cast<uint16_t>(e.optional("info").integerOr(0, 65535, 0));
            action.entries.push_back(entry);
        }
        a.actions.push_back(action);
    }
    // One loop serves both keys; key[5], the letter after "sheet", is 'W' or 'B' and picks the
    // length limit and the target list.
    for (const char* key : {"sheetWordLists", "sheetByteLists"}) {
        Node lists = root.optional(key);
        if (!lists.present()) continue;
        // Minimum and maximum are both the number of sheets, so list i belongs to sheetIds[i].
        size_t n = lists.array(a.sheetIds.size(), a.sheetIds.size(), "lists (one per sheet)");
        for (size_t i = 0; i < n; ++i) {
            // The two kinds differ in how many entries a list may have, 255 or 32767; the values
            // have the same signed 16-bit range in both.
            std::vector<int> v = lists.at(i).integers(0, key[5] == 'B' ? 255 : 32767, -32768, 32767);
            std::vector<int16_t> w(v.begin(), v.end());
            (key[5] == 'B' ? a.sheetByteLists : a.sheetWordLists).push_back(w);
        }
    }
    return a;
}

TamskFormats::SheetDesc loadSheetSource(const Node& root) {
    root.allowOnly({"picture", "modules"});
    TamskFormats::SheetDesc sheet;
    sheet.picture = root.field("picture").text();
    Node mods = root.field("modules");
    size_t n = mods.array(1, 32767, "modules");
    for (size_t i = 0; i < n; ++i) {
        Node m = mods.at(i);
        m.allowOnly({"x", "y", "width", "height"});
        TamskFormats::SheetModule mod;
        mod.x = m.field("x").integer(0, 32767);
        mod.y = m.field("y").integer(0, 32767);
        // Sizes start at 1, so an empty module is refused, while a position may be 0.
        mod.w = m.field("width").integer(1, 32767);
        mod.h = m.field("height").integer(1, 32767);
        sheet.modules.push_back(mod);
    }
    return sheet;
}

void buildAnimations(Build& build) {
    const int animCount = build.facts().animationCount;
    const int sheetCount = build.facts().sheetCount;
    size_t anims = 0, positions = 0, sheets = 0, bytes = 0;
    std::set<int> sheetIds;
    for (const std::string& rel : build.sourcesIn("sheets", ".json")) {
        const SourceFile* file = build.source(rel);
        // The name came from a directory listing, so null here means the file did not parse; there
        // is nothing to check in it.
        if (!file) continue;
        Node root = Node::root(*file, build.diag());
        int id = idOfSourceName(root, rel);
        if (id >= sheetCount) root.error("sheet " + std::to_string(id) + " is beyond the config's sheetCount " +
                                         std::to_string(sheetCount));
        TamskFormats::SheetDesc sheet = loadSheetSource(root);
        // Recorded even when the sheet has errors, so that animations using it are not also told
        // that its source is missing. An id of -1 from a bad name matches no valid sheet.
        sheetIds.insert(id);
        // ok() covers the whole build: after an error in any earlier stage nothing more is emitted
        // here, but the remaining sources are still checked.
        if (id < 0 || !build.diag().ok()) continue;
        std::vector<uint8_t> out = TamskFormats::writeModuleSheet(sheet);
        bytes += out.size();
        ++sheets;
        build.emit("GameRes/" + std::to_string(id) + ".omd", std::move(out), rel);
    }
    std::set<int> animIds;
    for (const std::string& rel : build.sourcesIn("anims", ".json")) {
        const SourceFile* file = build.source(rel);
        if (!file) continue;
        Node root = Node::root(*file, build.diag());
        int id = idOfSourceName(root, rel);
        if (id >= animCount)
            root.error("animation " + std::to_string(id) + " is beyond the config's animationCount " +
                       std::to_string(animCount));
        TamskFormats::AnimDesc anim = loadAnimationSource(root, sheetCount);
        // Added before the error check for the same reason as the sheets: a faulty animation
        // should not also count as absent in the check after this loop.
        animIds.insert(id);
        // A sheet without a source would leave the animation's modules undrawn.
        for (size_t i = 0; i < anim.sheetIds.size(); ++i)
            if (!sheetIds.count(anim.sheetIds[i]) && !build.facts().generatedSheets.count(anim.sheetIds[i]))
                root.field("sheets").at(i).error("sheet " + std::to_string(anim.sheetIds[i]) +
                                                 " has no source sheets/" + std::to_string(anim.sheetIds[i]) + ".json");
        if (id < 0 || !build.diag().ok()) continue;
        std::vector<uint8_t> out = TamskFormats::writeAnimation(anim);
        bytes += out.size();
        ++anims;
        build.emit("GameRes/" + std::to_string(id) + ".gifac", std::move(out), rel);
        // Offsets beyond the packed word's nine bits travel in the sprite-position file.
        if (TamskFormats::needsSpritePositions(anim)) {
            // Written in addition to the .gifac file and under the same id, so the two must come
            // from the same descriptor.
            std::vector<uint8_t> xy = TamskFormats::writeSpritePositions(anim);
            bytes += xy.size();
            ++positions;
            build.emit("GameRes/" + std::to_string(id) + ".xy", std::move(xy), rel);
        }
    }
    // Can only run once every animation source has been seen. The error is placed at the reference
    // to the animation, as there is no source file to point to, and animations made by the level
    // art stage need none.
    for (const auto& [id, where] : build.facts().usedAnimations)
        if (!animIds.count(id) && !build.facts().generatedAnimations.count(id))
            build.diag().error(where.first, where.second,
                               "animation " + std::to_string(id) + " has no source anims/" + std::to_string(id) + ".json");
    // Stays silent when nothing was emitted, for example after errors in earlier stages.
    if (anims + sheets > 0)
        build.summary("animations: " + std::to_string(anims) + " .gifac, " + std::to_string(positions) + " .xy, " +
                      std::to_string(sheets) + " .omd (" + bytesText(bytes) + ")");
}

} // namespace TamskContent
