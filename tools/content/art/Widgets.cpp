// Widgets.cpp: the widget compiler: draws every frame picture of ui/widgets.json, shares equal
// pictures, packs them into UI sheet pictures and builds one UI animation per widget whose
// frames show their picture centred on the block's anchor.
#include "tools/content/art/Widgets.h"

#include <algorithm>
#include <map>
#include <memory>

#include "tools/content/art/Canvas.h"
#include "tools/content/art/Recipes.h"

namespace TamskContent {

namespace {

// One distinct drawn image: rgba holds rows from the top, four bytes per pixel. sheet, x and y
// stay zero until the packing step fills them in. sheet counts from 0 within this run; firstSheet
// is added only when ids are written out.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    int sheet = 0, x = 0, y = 0;
};

// One shown frame before packing. picture indexes the shared pictures list, and dx and dy are
// added to the centring offset later, once the picture size is read.
struct FramePlan {
    int picture = 0;
    int dx = 0, dy = 0;
    int duration = 1;
};

// Plans are kept until every widget is drawn, because sheet and module numbers are known only
// after all pictures are packed. The outer vector has one entry per action, the inner one its
// frames in playing order.
struct WidgetPlan {
    std::string name;
    std::vector<std::vector<FramePlan>> actions;
};

// Later objects win key by key, so {size 10, tint 1} merged with {size 12} gives {size 12, tint
// 1}. The merge is shallow: a nested object is replaced whole. Null pointers and values that are
// not objects are skipped.
Json mergedParams(const Json* a, const Json* b, const Json* c) {
    Json out = Json::object();
    for (const Json* j : {a, b, c})
        if (j && j->is_object())
            for (auto it = j->begin(); it != j->end(); ++it) out[it.key()] = it.value();
    return out;
}

// Finds a run of `need` table entries from `from` on that equal the offsets (appending where
// the table ends), and returns its start.
size_t placeRun(std::vector<std::pair<int, int>>& table, size_t from, const std::vector<std::pair<int, int>>& need) {
    // Entries past the end of the table count as a match, so start == table.size() fits at the
    // latest and the loop ends. With table [A, B] and need [B, C], start 0 fails, start 1 matches
    // B, C is appended and 1 is returned.
    for (size_t start = from;; ++start) {
        bool fits = true;
        for (size_t k = 0; k < need.size() && fits; ++k)
            if (start + k < table.size() && table[start + k] != need[k]) fits = false;
        if (!fits) continue;
        for (size_t k = 0; k < need.size(); ++k)
            if (start + k >= table.size()) table.push_back(need[k]);
        return start;
    }
}

} // namespace

// Works in three stages: draw all frames into plans, pack the distinct pictures into sheets, then
// turn each plan into an animation. positions is both input and output: entries are appended but
// never changed or removed, so indexes already relied on stay valid.
WidgetSet compileWidgets(Build& build, int firstAnim, int firstSheet, std::vector<std::pair<int, int>>& positions) {
    WidgetSet out;
    // A project without the file has no widgets, which is not an error here; the empty set is
    // returned.
    if (!build.sourceExists("ui/widgets.json")) return out;
    const SourceFile* file = build.source("ui/widgets.json");
    if (!file) return out;
    Node root = Node::root(*file, build.diag());
    root.allowOnly({"widgets"});
    Node list = root.field("widgets");
    size_t n = list.array(1, 4096, "widgets");

    std::vector<Picture> pictures;
    std::map<std::vector<uint8_t>, int> pictureByContent;  // key: size then pixels
    std::vector<WidgetPlan> plans;

    auto addPicture = [&](const TamskArt::Canvas& c) {
        std::vector<uint8_t> rgba = c.rgba();
        // The size is part of the key because pixels alone are ambiguous: a 2x8 and a 4x4 picture
        // of one colour have the same 64 bytes. Each dimension takes two bytes, high byte first,
        // so width 300 becomes 1, 44.
        std::vector<uint8_t> key = {static_cast<uint8_t>(c.width() >> 8), static_cast<uint8_t>(c.width()),
                                    static_cast<uint8_t>(c.height() >> 8), static_cast<uint8_t>(c.height())};
        key.insert(key.end(), rgba.begin(), rgba.end());
        auto it = pictureByContent.find(key);
        if (it != pictureByContent.end()) return it->second;
        Picture p;
        p.w = c.width();
        p.h = c.height();
        p.rgba = std::move(rgba);
        pictures.push_back(std::move(p));
        int id = static_cast<int>(pictures.size()) - 1;
        pictureByContent.emplace(std::move(key), id);
        return id;
    };

    for (size_t i = 0; i < n; ++i) {
        Node w = list.at(i);
        w.allowOnly({"name", "recipe", "params", "frames", "repeat", "duration", "actions", "dx", "dy"});
        WidgetPlan plan;
        plan.name = w.field("name").text();
        if (out.animByName.count(plan.name)) w.field("name").error("a second widget named \"" + plan.name + "\"");
        // The animation id follows the place in the list: with firstAnim 10 the third widget gets
        // 12. The last loop must therefore emit animations in the same order.
        out.animByName[plan.name] = firstAnim + static_cast<int>(i);
        // A widget without "actions" is one action made of its own frames / repeat.
        std::vector<Node> actionNodes;
        if (w.has("actions")) {
            Node acts = w.field("actions");
            size_t na = acts.array(1, 255, "actions");
            for (size_t a = 0; a < na; ++a) actionNodes.push_back(acts.at(a));
        } else {
            actionNodes.push_back(w);
        }
        const int widgetDx = static_cast<int>(number(w, "dx", 0));
        const int widgetDy = static_cast<int>(number(w, "dy", 0));
        for (size_t a = 0; a < actionNodes.size(); ++a) {
            const Node& act = actionNodes[a];
            const bool ownAction = w.has("actions");
            // Without "actions" the node is the widget itself, already checked against the wider
            // list above; this narrower one does not include its "name".
            if (ownAction) act.allowOnly({"recipe", "params", "frames", "repeat", "duration"});
            // Duration falls back from action to widget to 1, and a frame may override the result
            // below.
            const int duration = act.optional("duration").integerOr(0, 31, w.optional("duration").integerOr(0, 31, 1));
            const Node recipeNode = act.has("recipe") ? act.field("recipe") : w.optional("recipe");
            const Json* widgetParams = w.optional("params").raw();
            // Stays null when the widget is its own action, since its params are already passed as
            // widgetParams.
            const Json* actionParams = (ownAction && act.has("params")) ? act.field("params").raw() : nullptr;
            std::vector<FramePlan> frames;
            // Draws one frame and appends it to frames. A pictureSpec takes precedence over the
            // recipe, and the merged params are then not used. When nothing could be drawn no
            // frame is added, so an action can end up shorter than its source list.
            auto drawFrame = [&](const Node& where, const Json* frameParams, const Node* pictureSpec, int dx, int dy,
                                 int dur) {
                std::unique_ptr<TamskArt::Canvas> canvas;
                if (pictureSpec) {
                    canvas = drawPictureDesc(build, *pictureSpec, plan.name);
                } else {
                    if (!recipeNode.present()) {
                        where.error("a frame needs a \"picture\" or a \"recipe\" on its widget or action");
                        return;
                    }
                    Json desc = Json::object();
                    desc["recipe"] = *recipeNode.raw();
                    desc["params"] = mergedParams(widgetParams, actionParams, frameParams);
                    // descNode refers to the local desc but carries the JSON pointer of the frame
                    // it was built for. It must not be kept beyond this call.
                    Node descNode = where.over(&desc, where.pointer());
                    canvas = drawPictureDesc(build, descNode, plan.name);
                }
                if (!canvas) return;
                FramePlan f;
                f.picture = addPicture(*canvas);
                f.dx = dx;
                f.dy = dy;
                f.duration = dur;
                frames.push_back(f);
            };
            if (act.has("repeat")) {
                int count = act.field("repeat").integer(1, 255);
                for (int k = 0; k < count; ++k) {
                    Json fp = Json::object();
                    // These two go in as frame params, the last to be merged, so they replace
                    // widget or action params of the same name. A repeat of 3 draws with frame 0,
                    // 1 and 2, and frames 3 each time.
                    fp["frame"] = k;
                    fp["frames"] = count;
                    drawFrame(act, &fp, nullptr, widgetDx, widgetDy, duration);
                }
            } else {
                Node fs = act.field("frames");
                size_t nf = fs.array(1, 255, "frames");
                for (size_t k = 0; k < nf; ++k) {
                    Node f = fs.at(k);
                    f.allowOnly({"params", "picture", "duration", "dx", "dy"});
                    Node pic = f.optional("picture");
                    drawFrame(f, f.optional("params").raw(), pic.present() ? &pic : nullptr,
                              widgetDx + static_cast<int>(number(f, "dx", 0)),
                              widgetDy + static_cast<int>(number(f, "dy", 0)),
                              f.optional("duration").integerOr(0, 31, duration));
                }
            }
            plan.actions.push_back(std::move(frames));
        }
        plans.push_back(std::move(plan));
    }
    // Packing starts only when no error was reported, so the stages below can rely on complete
    // plans.
    if (!build.diag().ok()) return out;

    // Shelf packing, tallest first, into sheets at most 2048 high.
    const int sheetWidth = 1024, maxHeight = 2048, pad = 1;
    std::vector<int> order(pictures.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // With falling heights the first picture on a shelf sets its height. The stable sort keeps
    // equal heights in order of first use, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pictures[a].h > pictures[b].h; });
    std::vector<int> sheetHeights(1, 0);
    std::vector<int> sheetWidths(1, sheetWidth);
    int shelfX = 0, shelfY = 0, shelfH = 0;
    for (int id : order) {
        Picture& p = pictures[id];
        const int w = p.w + pad, h = p.h + pad;
        // The width test comes first because a new shelf moves shelfY, which the height test
        // reads. Two pictures 600 wide need 601 each, and 1202 exceeds 1024, so the second opens a
        // shelf. The shelfX > 0 condition lets an overwide picture stay at the start of its shelf.
        if (shelfX + w > sheetWidths.back() && shelfX > 0) {
            shelfY += shelfH;
            shelfX = 0;
            shelfH = 0;
        }
        // shelfY is 0 on a sheet's first shelf, so a very tall picture is placed there instead of
        // leaving an empty sheet behind.
        if (shelfY + h > maxHeight && shelfY > 0) {
            sheetHeights.push_back(0);
            sheetWidths.push_back(sheetWidth);
            shelfX = shelfY = shelfH = 0;
        }
        // A picture wider than the sheet widens it; later shelves of that sheet then use the
        // larger limit.
        sheetWidths.back() = std::max(sheetWidths.back(), w);
        p.sheet = static_cast<int>(sheetHeights.size()) - 1;
        p.x = shelfX;
        p.y = shelfY;
        shelfX += w;
        shelfH = std::max(shelfH, h);
        sheetHeights.back() = std::max(sheetHeights.back(), shelfY + h);
    }
    std::vector<std::vector<int>> modulesOfSheet(sheetHeights.size());
    std::vector<int> moduleOf(pictures.size());
    for (size_t id = 0; id < pictures.size(); ++id) {
        // Modules are numbered by picture id within their sheet, not by packing order. The atlas
        // loop walks the same lists when it fills sheet.modules, which keeps moduleOf correct.
        moduleOf[id] = static_cast<int>(modulesOfSheet[pictures[id].sheet].size());
        modulesOfSheet[pictures[id].sheet].push_back(static_cast<int>(id));
    }
    for (size_t s = 0; s < sheetHeights.size(); ++s) {
        const int sw = sheetWidths[s], sh = std::max(1, sheetHeights[s]);
        // Zero bytes leave the padding and unused area fully transparent.
        std::vector<uint8_t> atlas(static_cast<size_t>(sw) * sh * 4, 0);
        TamskFormats::SheetDesc sheet;
        sheet.picture = "ui_sheet" + std::to_string(firstSheet + static_cast<int>(s));
        for (int id : modulesOfSheet[s]) {
            const Picture& p = pictures[id];
            // Copies row by row, as the atlas rows are longer than the picture's. At x 3, y 2 in a
            // sheet 1024 wide, the first row lands at byte (2 * 1024 + 3) * 4 = 8204.
            for (int y = 0; y < p.h; ++y)
                std::copy_n(p.rgba.begin() + static_cast<size_t>(y) * p.w * 4, static_cast<size_t>(p.w) * 4,
                            atlas.begin() + (static_cast<size_t>(p.y + y) * sw + p.x) * 4);
            sheet.modules.push_back({p.x, p.y, p.w, p.h});
        }
        out.pictures.emplace_back("GameRes/" + sheet.picture + ".gifppic", TamskArt::encodePng(sw, sh, atlas));
        out.sheets.push_back(std::move(sheet));
    }

    for (const WidgetPlan& plan : plans) {
        TamskFormats::AnimDesc a;
        a.colBoxes.push_back({0, 0, 0, 0});
        a.attBoxes.push_back({0, 0, 0, 0});
        a.mechs.push_back({0, 0, 0, 0, 0});
        std::map<int, int> refOfPicture;
        std::map<int, int> sheetSlot;
        // Returns the widget's own index for a picture, adding the module reference on first use
        // and listing each sheet once.
        auto refFor = [&](int picture) {
            auto it = refOfPicture.find(picture);
            if (it != refOfPicture.end()) return it->second;
            int sheet = firstSheet + pictures[picture].sheet;
            if (!sheetSlot.count(sheet)) {
                sheetSlot[sheet] = static_cast<int>(a.sheetIds.size());
                a.sheetIds.push_back(sheet);
            }
            a.moduleRefs.push_back({sheet, moduleOf[picture]});
            int ref = static_cast<int>(a.moduleRefs.size()) - 1;
            refOfPicture[picture] = ref;
            return ref;
        };
        // Frames in order; before each, padding frames (never shown) that step over offset-table
        // entries this widget cannot use.
        size_t cursor = 0;
        std::map<std::pair<int, std::pair<int, int>>, int> frameOf;  // picture + offset -> frame
        for (const auto& action : plan.actions) {
            TamskFormats::AnimAction act;
            for (const FramePlan& f : action) {
                const Picture& p = pictures[f.picture];
                // The minus applies before the division, which rounds toward zero: width 16 gives
                // -8, width 15 gives -7.
                std::pair<int, int> off(-p.w / 2 + f.dx, -p.h / 2 + f.dy);
                auto key = std::make_pair(f.picture, off);
                auto found = frameOf.find(key);
                int frameIndex;
                // A repeated picture and offset reuses its frame and takes no further table entry;
                // the duration sits in the action entry, so it may differ.
                if (found != frameOf.end()) {
                    frameIndex = found->second;
                } else {
                    int ref = refFor(f.picture);
                    // With positions [(-8,-8), (0,0)] and a first offset of (0,0), this returns 1.
                    // One padding frame takes entry 0, the real frame gets index 1 and cursor ends
                    // at 2.
                    size_t start = placeRun(positions, cursor, {off});
                    while (cursor < start) {
                        TamskFormats::AnimFrame pad;
                        // A padding frame holds at most 255 placements, so a gap of 600 becomes
                        // frames of 255, 255 and 90.
                        size_t take = std::min<size_t>(255, start - cursor);
                        for (size_t k = 0; k < take; ++k)
                            pad.placements.push_back({0, ref, positions[cursor + k].first, positions[cursor + k].second});
                        cursor += take;
                        a.frames.push_back(std::move(pad));
                    }
                    TamskFormats::AnimFrame frame;
                    frame.placements.push_back({0, ref, off.first, off.second});
                    a.frames.push_back(std::move(frame));
                    ++cursor;
                    // Read after the padding is pushed, so the index skips those frames.
                    frameIndex = static_cast<int>(a.frames.size()) - 1;
                    frameOf[key] = frameIndex;
                }
                act.entries.push_back({frameIndex, f.duration, 0});
            }
            // An action without frames shows frame 0 for a duration of 1. The check below rejects
            // the widget if it has no frame at all.
            if (act.entries.empty()) act.entries.push_back({0, 1, 0});
            a.actions.push_back(std::move(act));
        }
        if (a.frames.empty()) {
            build.diag().error("ui/widgets.json", "/", "widget \"" + plan.name + "\" has no frames");
            continue;
        }
        // Pushed together with the animation, so both lists keep matching indexes.
        out.actionCounts.push_back(static_cast<int>(plan.actions.size()));
        out.anims.push_back(std::move(a));
    }
    return out;
}

} // namespace TamskContent
