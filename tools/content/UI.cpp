// UI.cpp: the UI layout "5.gameres", the UI animations "show.gameshowi" with their sprite
// positions "show.xy", and the UI sheets "<i>.umd", from ui/layout.json, ui/anims, ui/sheets.
#include <string>
#include <utility>
#include <vector>

#include "tools/content/Build.h"
#include "tools/content/Loaders.h"
#include "tools/content/art/Widgets.h"
#include "tools/formats/UIFormats.h"

namespace TamskContent {

namespace {

// The UI reads its animations and sheets by position, so their ids must run 0, 1, 2 ...
std::vector<std::string> contiguous(Build& build, const std::string& dir, const char* what) {
    std::vector<std::string> files = build.sourcesIn(dir, ".json");
    // One slot per file. N files with different ids below N must fill all N slots, so testing for
    // range and for duplicates is enough to rule out gaps. Files numbered 0, 1 and 3 give three
    // slots, and 3 is refused as out of range.
    std::vector<std::string> ordered(files.size());
    for (const std::string& rel : files) {
        const SourceFile* file = build.source(rel);
        if (!file) continue;
        Node root = Node::root(*file, build.diag());
        int id = idOfSourceName(root, rel);
        // A negative id means that no usable number came back; the file is passed over and a slot
        // stays empty.
        if (id < 0) continue;
        if (static_cast<size_t>(id) >= files.size() || !ordered[static_cast<size_t>(id)].empty()) {
            root.error(std::string(what) + " are numbered 0 to " + std::to_string(files.size() - 1) +
                       " without gaps; " + std::to_string(id) + " does not fit");
            continue;
        }
        ordered[static_cast<size_t>(id)] = rel;
    }
    // The result has one entry per file even after an error, and a slot nobody filled is an empty
    // string. Callers must skip those.
    return ordered;
}

// An animation named by number, or by the name of a widget of ui/widgets.json.
int animOf(const Node& n, int animCount, const WidgetSet& widgets) {
    // -1 stands for "no animation" throughout the layout code, both for a missing key and for a
    // name that is not found.
    if (!n.present()) return -1;
    if (n.raw()->is_string()) {
        std::string name = n.raw()->get<std::string>();
        auto it = widgets.animByName.find(name);
        if (it == widgets.animByName.end()) {
            n.error("no widget named \"" + name + "\" in ui/widgets.json");
            return -1;
        }
        return it->second;
    }
    // `animCount` includes the widgets' animations, so a widget can be named by number too. With 5
    // animations from ui/anims and 3 widgets, -1 to 7 is accepted.
    return n.integerOr(-1, animCount - 1, -1);
}

// Actions beyond a widget's own are drawn as nothing: almost certainly a slip in the layout.
void checkAction(const Node& b, const char* animKey, const char* actionKey, int anim, int action, int firstWidget,
                 const WidgetSet& widgets) {
    // Only widgets have a known number of actions here. Animations below `firstWidget` come from
    // ui/anims and are not checked, and a negative action means none was chosen.
    if (anim < firstWidget || action < 0) return;
    // Widgets are numbered after the ui/anims animations, so the subtraction gives the widget's
    // own index. With `firstWidget` 5, animation 6 is widget 1; if that has 2 actions, 0 and 1
    // pass and 2 is reported.
    size_t w = static_cast<size_t>(anim - firstWidget);
    if (w < widgets.actionCounts.size() && action >= widgets.actionCounts[w])
        b.field(actionKey).error(std::string("the widget of \"") + animKey + "\" has " +
                                 std::to_string(widgets.actionCounts[w]) + " action(s)");
}

// Reads one block of a form. Each animation has to be resolved before its action, because the
// action's default depends on whether the animation is a widget.
TamskFormats::UIBlockDesc loadBlock(const Node& b, int animCount, int firstWidget, const WidgetSet& widgets) {
    b.allowOnly({"left", "top", "width", "height", "anim", "action", "altAnim", "altAction", "startAlternate",
                 "editorWords"});
    TamskFormats::UIBlockDesc d;
    // Positions may be negative and span the signed 16-bit range; width and height share its upper
    // end but start at 0.
    d.left = b.field("left").integer(-32768, 32767);
    d.top = b.field("top").integer(-32768, 32767);
    d.width = b.field("width").integer(0, 32767);
    d.height = b.field("height").integer(0, 32767);
    d.anim = animOf(b.optional("anim"), animCount, widgets);
    // A widget named without an action plays its first.
    d.action = b.optional("action").integerOr(-1, 255, d.anim >= firstWidget ? 0 : -1);
    d.altAnim = animOf(b.optional("altAnim"), animCount, widgets);
    // The alternate follows the same rule as the main pair: a widget defaults to action 0, while
    // an animation from ui/anims, or none at all, defaults to -1.
    d.altAction = b.optional("altAction").integerOr(-1, 255, d.altAnim >= firstWidget ? 0 : -1);
    checkAction(b, "anim", "action", d.anim, d.action, firstWidget, widgets);
    checkAction(b, "altAnim", "altAction", d.altAnim, d.altAction, firstWidget, widgets);
    d.startAlternate = b.optional("startAlternate").booleanOr(false);
    Node editor = b.optional("editorWords");
    if (editor.present()) {
        std::vector<int> v = editor.integers(9, 9, -32768, 32767);
        // The double bound keeps the copy inside both lists if the number of words read is not
        // nine.
        for (size_t i = 0; i < v.size() && i < 9; ++i) d.editorWords[i] = v[i];
    }
    return d;
}

} // namespace

// Works in dependency order: sheets and animations from JSON first, then the widgets, which are
// numbered after them, and the layout last, because its blocks may name any of these. Errors are
// gathered all the way down, and output starts only after the single check near the end.
void buildUI(Build& build) {
    const SourceFile* file = build.source("ui/layout.json");
    if (!file) return;
    std::vector<std::string> sheetFiles = contiguous(build, "ui/sheets", "UI sheets");
    std::vector<std::string> animFiles = contiguous(build, "ui/anims", "UI animations");
    // These count the source files and not the successful loads, so one broken file does not shift
    // the number at which widgets begin.
    const int jsonSheets = static_cast<int>(sheetFiles.size());
    const int jsonAnims = static_cast<int>(animFiles.size());

    std::vector<TamskFormats::SheetDesc> sheets;
    // The list is in id order, so a sheet's index in `sheets` is its id and later the number in
    // its .umd name.
    for (const std::string& rel : sheetFiles) {
        if (rel.empty()) continue;
        const SourceFile* sf = build.source(rel);
        if (sf) sheets.push_back(loadSheetSource(Node::root(*sf, build.diag())));
    }
    std::vector<TamskFormats::AnimDesc> anims;
    // `positions` is the content of show.xy. `positionOwner` runs parallel to it and remembers
    // which file first set each entry, for the conflict message; the two must grow together.
    std::vector<std::pair<int, int>> positions;
    std::vector<std::string> positionOwner;
    for (size_t i = 0; i < animFiles.size(); ++i) {
        if (animFiles[i].empty()) continue;
        const SourceFile* af = build.source(animFiles[i]);
        if (!af) continue;
        Node aroot = Node::root(*af, build.diag());
        anims.push_back(loadAnimationSource(aroot, jsonSheets));
        // Every UI animation takes its offsets from the start of the one "show.xy", so
        // animations must agree wherever their placement numbers overlap.
        size_t k = 0;
        // `k` runs on across all frames of one animation and starts again at 0 for the next. If
        // the first animation has 3 placements and the second has 5, the second must match entries
        // 0 to 2 and then adds entries 3 and 4.
        for (const auto& frame : anims.back().frames) {
            for (const auto& p : frame.placements) {
                std::pair<int, int> xy(p.dx, p.dy);
                if (k < positions.size()) {
                    if (positions[k] != xy)
                        aroot.error("placement " + std::to_string(k) + " is at (" + std::to_string(p.dx) + ", " +
                                    std::to_string(p.dy) + ") but " + positionOwner[k] + " puts it at (" +
                                    std::to_string(positions[k].first) + ", " + std::to_string(positions[k].second) +
                                    "): all UI animations read their offsets from the one show.xy");
                } else {
                    positions.push_back(xy);
                    positionOwner.push_back(animFiles[i]);
                }
                ++k;
            }
        }
    }
    WidgetSet widgets = compileWidgets(build, jsonAnims, jsonSheets, positions);
    // Appending after the JSON animations puts widget i at `jsonAnims` + i, which is what
    // checkAction and loadBlock count on. Only the elements are moved, so widgets.anims keeps its
    // length for the summary.
    for (auto& a : widgets.anims) anims.push_back(std::move(a));
    for (auto& sh : widgets.sheets) sheets.push_back(std::move(sh));
    const int sheetCount = static_cast<int>(sheets.size());
    const int animCount = static_cast<int>(anims.size());

    Node root = Node::root(*file, build.diag());
    root.allowOnly({"strings", "forms"});
    TamskFormats::UILayoutDesc layout;
    Node strings = root.optional("strings");
    // `strings` may be left out; the count is then 0 and the loop below does not run.
    size_t ns = strings.present() ? strings.array(0, 32767, "strings") : 0;
    for (size_t i = 0; i < ns; ++i) {
        Node s = strings.at(i);
        s.allowOnly({"words", "text"});
        TamskFormats::UIStringDesc d;
        d.words = s.optional("words").present() ? s.field("words").integers(0, 32767, -32768, 32767) : std::vector<int>();
        d.text = s.field("text").text(true);
        layout.strings.push_back(d);
    }
    Node forms = root.field("forms");
    // Form numbers 0 to 12 are the game's screens and popups.
    size_t nf = forms.array(13, 32767, "forms");
    size_t blocks = 0;
    for (size_t i = 0; i < nf; ++i) {
        Node f = forms.at(i);
        f.allowOnly({"blocks"});
        Node bl = f.field("blocks");
        // At least one block is required, since block 0 is the frame of the form.
        size_t nb = bl.array(1, 32767, "blocks (block 0 is the form's frame)");
        TamskFormats::UIFormDesc form;
        // `jsonAnims` is passed as the first widget number, so it must be the same count that was
        // given to compileWidgets.
        for (size_t k = 0; k < nb; ++k) form.blocks.push_back(loadBlock(bl.at(k), animCount, jsonAnims, widgets));
        blocks += nb;
        layout.forms.push_back(form);
    }
    // Past this point the lists are complete: no slot was skipped with an error, so indexes and
    // ids agree.
    if (!build.diag().ok()) return;

    std::vector<uint8_t> layoutBytes = TamskFormats::writeUILayout(layout);
    std::vector<std::vector<uint8_t>> records;
    for (const auto& a : anims) records.push_back(TamskFormats::writeAnimation(a));
    std::vector<uint8_t> bundle = TamskFormats::writeUIAnimBundle(records, sheetCount);
    std::vector<uint8_t> xy = TamskFormats::writeSpritePositions(positions);
    // Each size is added to the total before its bytes are moved into emit; the sheets and
    // pictures below do the same.
    size_t total = layoutBytes.size() + bundle.size() + xy.size();
    build.emit("GameRes/5.gameres", std::move(layoutBytes), "ui/layout.json");
    build.emit("GameRes/show.gameshowi", std::move(bundle), "ui/anims");
    build.emit("GameRes/show.xy", std::move(xy), "ui/anims");
    for (size_t i = 0; i < sheets.size(); ++i) {
        std::vector<uint8_t> sb = TamskFormats::writeModuleSheet(sheets[i]);
        total += sb.size();
        // The source named for a sheet depends on its index. With 4 files in ui/sheets and 2
        // widget sheets, 0 to 3 name their own JSON file and 4 and 5 name ui/widgets.json.
        build.emit(TamskFormats::uiSheetName(static_cast<int>(i)), std::move(sb),
                   i < sheetFiles.size() ? sheetFiles[i] : std::string("ui/widgets.json"));
    }
    // The binding is a non-const reference because the bytes are moved out of the widget set.
    for (auto& [name, bytes] : widgets.pictures) {
        total += bytes.size();
        build.emit(name, std::move(bytes), "ui/widgets.json");
    }
    build.summary("UI: 5.gameres " + countText(layout.forms.size(), "form") + ", " + countText(blocks, "block") +
                  "; show.gameshowi " + countText(anims.size(), "animation") + " (" +
                  countText(widgets.anims.size(), "widget") + "); show.xy " + countText(positions.size(), "position") +
                  "; " + std::to_string(sheets.size()) + " .umd (" + bytesText(total) + ")");
}

} // namespace TamskContent
