// Pictures.cpp: the picture stage: every pictures/*.json lists pictures, each drawn either by
// a list of drawing operations or by a named C++ recipe, and written as PNG (".gifppic") or
// JPEG (".gifjpic") under GameRes/ or uiRes/.
#include <cmath>
#include <string>
#include <vector>

#include "tools/content/Build.h"
#include "tools/content/art/Recipes.h"

namespace TamskContent {

using TamskArt::Canvas;
using TamskArt::Colour;
using TamskArt::Paint;

// The table is built on the first call, so code that registers a recipe during static
// initialisation finds it ready whatever the order of the source files. Callers get the table
// itself and can add to it.
std::map<std::string, Recipe>& recipes() {
    static std::map<std::string, Recipe> table;
    return table;
}

// Reads an optional number. A missing key gives the fallback without a word; a value of the wrong
// type or size is reported and gives the fallback too, so the caller can always go on drawing.
double number(const Node& n, const char* key, double fallback) {
    Node v = n.optional(key);
    if (!v.present()) return fallback;
    if (!v.raw()->is_number()) {
        v.error("expected a number");
        return fallback;
    }
    double d = v.raw()->get<double>();
    // Limits the size to 100000 either way, both ends allowed.
    if (!std::isfinite(d) || std::fabs(d) > 100000) {
        v.error("number out of range");
        return fallback;
    }
    return d;
}

// Like number, but a missing key is an error. The 0 returned then only keeps the drawing going so
// that further mistakes are found.
double requiredNumber(const Node& n, const char* key) {
    if (!n.has(key)) {
        n.field(key);  // reports the missing field
        return 0;
    }
    return number(n, key, 0);
}

// Reads "#RRGGBB" or "#AARRGGBB"; the second is used as it stands, so "#80FF0000" becomes
// 0x80FF0000. An absent or malformed colour gives 0, which has no alpha and is therefore
// transparent. An absent node is not reported here: for a required colour the caller's field()
// does that.
Colour colourOf(const Node& n) {
    if (!n.present()) return 0;
    if (!n.raw()->is_string()) {
        n.error("expected a colour \"#RRGGBB\" or \"#AARRGGBB\"");
        return 0;
    }
    std::string s = n.raw()->get<std::string>();
    bool hex = s.size() == 7 || s.size() == 9;
    // Starts at 1 to leave out the "#". The cast matters because isxdigit is undefined for
    // negative char values, which bytes outside ASCII can be.
    for (size_t i = 1; hex && i < s.size(); ++i) hex = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    if (!hex || s[0] != '#') {
        n.error("expected a colour \"#RRGGBB\" or \"#AARRGGBB\", not \"" + s + "\"");
        return 0;
    }
    // stoul cannot throw here: the text is known to be 6 or 8 hex digits, and 8 of them just fit
    // into 32 bits.
    uint32_t v = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    return s.size() == 7 ? TamskArt::rgb(v) : v;
}

// The fallback stands in only for a missing key; a colour that is present but malformed is
// reported and gives 0.
Colour colourOr(const Node& parent, const char* key, Colour fallback) {
    Node n = parent.optional(key);
    return n.present() ? colourOf(n) : fallback;
}

std::string textOr(const Node& parent, const char* key, const std::string& fallback) {
    Node n = parent.optional(key);
    return n.present() ? n.text(true) : fallback;
}

namespace {

// Reads a flat list of numbers. An entry of the wrong type is reported and becomes 0, so the
// entries after it keep their places.
std::vector<double> numbers(const Node& n, size_t minCount, size_t maxCount) {
    std::vector<double> out;
    size_t k = n.array(minCount, maxCount, "numbers");
    for (size_t i = 0; i < k; ++i) {
        Node v = n.at(i);
        if (!v.raw()->is_number()) {
            v.error("expected a number");
            out.push_back(0);
        } else {
            out.push_back(v.raw()->get<double>());
        }
    }
    return out;
}

// A paint: "#colour", or {"vertical": [top, bottom] | "horizontal": [left, right] |
// "linear": [x0, y0, x1, y1] | "radial": [cx, cy, r], "colours": ["#..", "#..", ...]}.
Paint paintOf(const Node& n) {
    // Something that cannot be read as a paint becomes fully transparent, so the drawing call
    // still gets a paint to work with.
    if (!n.present()) return Paint::solid(0);
    if (n.raw()->is_string()) return Paint::solid(colourOf(n));
    n.allowOnly({"vertical", "horizontal", "linear", "radial", "colours"});
    Node cs = n.field("colours");
    size_t nc = cs.array(2, 16, "colours");
    std::vector<Colour> colours;
    for (size_t i = 0; i < nc; ++i) colours.push_back(colourOf(cs.at(i)));
    // A gradient needs two ends, and the spacing of the stops below divides by the number of
    // colours minus one.
    if (colours.size() < 2) return Paint::solid(0);
    Paint p;
    // If several directions are given, the first in this order counts: vertical, horizontal,
    // linear, radial. The length is tested again before the values are used because the list may
    // come back short after an error.
    if (n.has("vertical")) {
        auto v = numbers(n.field("vertical"), 2, 2);
        if (v.size() == 2) p = Paint::vertical(v[0], v[1], colours[0], colours.back());
    } else if (n.has("horizontal")) {
        auto v = numbers(n.field("horizontal"), 2, 2);
        if (v.size() == 2) p = Paint::horizontal(v[0], v[1], colours[0], colours.back());
    } else if (n.has("linear")) {
        auto v = numbers(n.field("linear"), 4, 4);
        if (v.size() == 4) p = Paint::linear(v[0], v[1], v[2], v[3], colours[0], colours.back());
    } else if (n.has("radial")) {
        auto v = numbers(n.field("radial"), 3, 3);
        if (v.size() == 3) p = Paint::radial(v[0], v[1], v[2], colours[0], colours.back());
    } else {
        n.error("a gradient needs \"vertical\", \"horizontal\", \"linear\" or \"radial\"");
        return Paint::solid(0);
    }
    // The calls above know only the first and last colour, so their stops are replaced by the
    // whole list at equal distances: three colours sit at 0, 0.5 and 1.
    p.stops.clear();
    for (size_t i = 0; i < colours.size(); ++i) p.stops.push_back({double(i) / (colours.size() - 1), colours[i]});
    return p;
}

// Both a missing and an unknown font give bold sans; only the unknown one is an error.
TamskArt::Font fontOf(const Node& parent) {
    static const std::map<std::string, TamskArt::Font> fonts = {
        {"sans", TamskArt::Font::Sans},           {"sans-bold", TamskArt::Font::SansBold},
        {"condensed", TamskArt::Font::Condensed}, {"condensed-bold", TamskArt::Font::CondensedBold},
        {"serif", TamskArt::Font::Serif},         {"serif-bold", TamskArt::Font::SerifBold},
        {"mono", TamskArt::Font::Mono},           {"mono-bold", TamskArt::Font::MonoBold}};
    Node n = parent.optional("font");
    if (!n.present()) return TamskArt::Font::SansBold;
    std::string s = n.text();
    auto it = fonts.find(s);
    if (it == fonts.end()) {
        n.error("unknown font \"" + s + "\" (sans, sans-bold, condensed, condensed-bold, serif, serif-bold, mono, mono-bold)");
        return TamskArt::Font::SansBold;
    }
    return it->second;
}

TamskArt::TextStyle styleOf(const Node& op) {
    TamskArt::TextStyle s;
    s.font = fontOf(op);
    s.size = number(op, "size", 16);
    // Without a fill the text style keeps its own default, whereas reading the missing field would
    // report an error.
    if (op.has("fill")) s.fill = paintOf(op.field("fill"));
    s.outline = colourOr(op, "outline", 0);
    // The default width depends on the outline colour read just before: 1.5 if there is one, 0 if
    // not. Naming an outline colour is therefore enough to get an outline.
    s.outlineWidth = number(op, "outlineWidth", s.outline ? 1.5 : 0);
    s.shadow = colourOr(op, "shadow", 0);
    s.shadowOffset = number(op, "shadowOffset", 1.5);
    std::string align = textOr(op, "align", "left");
    // An unknown alignment is drawn as left and reported on the next line.
    s.align = align == "center" ? TamskArt::Align::Center : align == "right" ? TamskArt::Align::Right : TamskArt::Align::Left;
    if (align != "left" && align != "center" && align != "right") op.field("align").error("align is left, center or right");
    return s;
}

// Draws one operation, chosen by its "op" text. Each branch first lists the keys it accepts, so a
// misspelt key is reported instead of being quietly ignored. A new operation needs its branch here
// and its name in the error text at the end.
void drawOp(Canvas& c, const Node& op) {
    std::string kind = op.field("op").text();
    // N reads a number that must be given, O one with a default. C++ leaves the order of
    // evaluating arguments open, so when several are missing the order of the errors may vary.
    auto N = [&](const char* k) { return requiredNumber(op, k); };
    auto O = [&](const char* k, double f) { return number(op, k, f); };
    if (kind == "rect") {
        op.allowOnly({"op", "x", "y", "w", "h", "fill"});
        c.rect(N("x"), N("y"), N("w"), N("h"), paintOf(op.field("fill")));
    } else if (kind == "roundRect") {
        op.allowOnly({"op", "x", "y", "w", "h", "r", "fill"});
        c.roundRect(N("x"), N("y"), N("w"), N("h"), N("r"), paintOf(op.field("fill")));
    } else if (kind == "circle") {
        op.allowOnly({"op", "x", "y", "r", "fill"});
        c.circle(N("x"), N("y"), N("r"), paintOf(op.field("fill")));
    } else if (kind == "ellipse") {
        op.allowOnly({"op", "x", "y", "rx", "ry", "fill"});
        c.ellipse(N("x"), N("y"), N("rx"), N("ry"), paintOf(op.field("fill")));
    } else if (kind == "polygon") {
        op.allowOnly({"op", "points", "fill", "outline", "width"});
        // Points are written flat as x, y, x, y, so 6 numbers are the three corners a polygon
        // needs at least; the polyline below starts at 4, two points.
        auto pts = numbers(op.field("points"), 6, 4096);
        c.polygon(pts, paintOf(op.field("fill")));
        // Stroked after the fill, so the outline lies on top of the polygon's edge.
        if (op.has("outline")) c.strokePolygon(pts, O("width", 1), colourOf(op.field("outline")));
    } else if (kind == "polyline") {
        op.allowOnly({"op", "points", "colour", "width", "closed"});
        c.strokePolygon(numbers(op.field("points"), 4, 4096), O("width", 1), colourOf(op.field("colour")),
                        op.optional("closed").booleanOr(false));
    } else if (kind == "line") {
        op.allowOnly({"op", "x0", "y0", "x1", "y1", "colour", "width"});
        c.line(N("x0"), N("y0"), N("x1"), N("y1"), O("width", 1), colourOf(op.field("colour")));
    } else if (kind == "ring") {
        op.allowOnly({"op", "x", "y", "r", "width", "colour"});
        c.ring(N("x"), N("y"), N("r"), O("width", 1), colourOf(op.field("colour")));
    } else if (kind == "arc") {
        op.allowOnly({"op", "x", "y", "r", "from", "to", "width", "colour"});
        c.arc(N("x"), N("y"), N("r"), N("from"), N("to"), O("width", 1), colourOf(op.field("colour")));
    } else if (kind == "strokeRect") {
        op.allowOnly({"op", "x", "y", "w", "h", "r", "width", "colour"});
        c.strokeRoundRect(N("x"), N("y"), N("w"), N("h"), O("r", 0), O("width", 1), colourOf(op.field("colour")));
    } else if (kind == "bevel") {
        op.allowOnly({"op", "x", "y", "w", "h", "r", "colour", "depth"});
        c.bevelPanel(N("x"), N("y"), N("w"), N("h"), O("r", 6), colourOf(op.field("colour")), O("depth", 0.35));
    } else if (kind == "shadow") {
        op.allowOnly({"op", "x", "y", "w", "h", "r", "spread", "colour"});
        // The default colour is black at about half opacity.
        c.softShadow(N("x"), N("y"), N("w"), N("h"), O("r", 6), O("spread", 4), colourOr(op, "colour", 0x80000000u));
    } else if (kind == "star") {
        op.allowOnly({"op", "x", "y", "r", "inner", "fill", "outline", "width"});
        // Read once into a variable because the inner radius defaults to a share of it: r = 20
        // gives 9.
        double r = N("r");
        c.star(N("x"), N("y"), r, O("inner", r * 0.45), paintOf(op.field("fill")), colourOr(op, "outline", 0),
               O("width", 1));
    } else if (kind == "text") {
        op.allowOnly({"op", "x", "y", "text", "font", "size", "fill", "outline", "outlineWidth", "shadow",
                      "shadowOffset", "align"});
        c.text(N("x"), N("y"), op.field("text").text(true), styleOf(op));
    } else if (kind == "textBox") {
        op.allowOnly({"op", "x", "y", "w", "h", "text", "font", "size", "fill", "outline", "outlineWidth", "shadow",
                      "shadowOffset", "align"});
        c.textInBox(N("x"), N("y"), N("w"), N("h"), op.field("text").text(true), styleOf(op));
    } else if (kind == "speckle") {
        op.allowOnly({"op", "x", "y", "w", "h", "count", "size", "colour", "seed"});
        // The seed defaults to a fixed 1, not to something that changes between runs; give another
        // seed to have a different pattern.
        c.speckle(N("x"), N("y"), N("w"), N("h"), op.field("count").integer(0, 100000), O("size", 1.5),
                  colourOf(op.field("colour")), static_cast<uint32_t>(op.optional("seed").integerOr(0, 1 << 30, 1)));
    } else if (kind == "icon") {
        op.allowOnly({"op", "kind", "x", "y", "size", "colour"});
        drawIcon(c, op.field("kind").text(), N("x"), N("y"), N("size"), colourOr(op, "colour", 0xFFF2B632u));
    } else {
        op.field("op").error("unknown drawing operation \"" + kind +
                             "\" (rect, roundRect, circle, ellipse, polygon, polyline, line, ring, arc, strokeRect, "
                             "bevel, shadow, star, text, textBox, speckle, icon)");
    }
}

} // namespace

// The length is compared first because the subtraction is unsigned and would wrap round for a name
// shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Makes the canvas for one picture. A recipe takes precedence: if one is named, the size,
// background and ops of the description are not read here and the recipe decides everything. Null
// means there is no picture, for one thing when the recipe is unknown.
std::unique_ptr<Canvas> drawPictureDesc(Build& build, const Node& p, const std::string& name) {
    std::unique_ptr<Canvas> canvas;
    if (p.has("recipe")) {
        std::string recipe = p.field("recipe").text();
        auto it = recipes().find(recipe);
        if (it == recipes().end()) {
            p.field("recipe").error("no picture recipe named \"" + recipe + "\"");
            return nullptr;
        }
        Node params = p.optional("params");
        // A recipe always gets an object for its parameters, an empty one if none are given. The
        // fallback node carries the path of the missing "params", so errors point to where they
        // belong. The object is static because its address is handed on.
        static const Json empty = Json::object();
        Node fallback = p.over(&empty, p.pointer() + "/params");
        RecipeArgs args{build, params.present() ? params : fallback, name};
        return it->second(args);
    }
    int w = p.field("width").integer(1, 4096);
    int h = p.field("height").integer(1, 4096);
    // Without a background the canvas starts out transparent.
    canvas = std::make_unique<Canvas>(w, h, colourOr(p, "background", 0));
    Node ops = p.field("ops");
    size_t no = ops.array(0, 100000, "drawing operations");
    // Operations are drawn in list order, so later ones cover earlier ones.
    for (size_t k = 0; k < no; ++k) drawOp(*canvas, ops.at(k));
    return canvas;
}

// Draws and writes all pictures of all files. A bad entry is reported and skipped while the rest
// go on, so one run shows the mistakes of every picture.
void buildPictures(Build& build) {
    size_t count = 0, total = 0;
    for (const std::string& rel : build.sourcesIn("pictures", ".json")) {
        const SourceFile* file = build.source(rel);
        if (!file) continue;
        Node root = Node::root(*file, build.diag());
        root.allowOnly({"pictures"});
        Node list = root.field("pictures");
        size_t n = list.array(1, 100000, "pictures");
        for (size_t i = 0; i < n; ++i) {
            Node p = list.at(i);
            p.allowOnly({"file", "width", "height", "background", "ops", "recipe", "params", "quality"});
            std::string name = p.field("file").text();
            const bool png = endsWith(name, ".gifppic");
            const bool jpeg = endsWith(name, ".gifjpic");
            // rfind with position 0 can match only at the very start, which makes it a test for
            // the beginning of the name.
            const bool folder = name.rfind("GameRes/", 0) == 0 || name.rfind("uiRes/", 0) == 0;
            // Any ".." is refused, even inside a longer name such as "a..b", because as a path
            // step it would lead out of the two folders.
            if (!folder || !(png || jpeg) || name.find("..") != std::string::npos) {
                p.field("file").error("a picture is GameRes/<name> or uiRes/<name> ending in .gifppic (PNG) or .gifjpic (JPEG)");
                continue;
            }
            std::unique_ptr<Canvas> canvas = drawPictureDesc(build, p, name);
            if (!canvas) continue;
            // The ending picks the format. Quality is read only for a JPEG and is 88 if not given.
            std::vector<uint8_t> bytes =
                png ? canvas->encodePng() : canvas->encodeJpeg(p.optional("quality").integerOr(1, 100, 88));
            if (bytes.empty()) {
                p.error("the picture could not be encoded");
                continue;
            }
            // The size has to be added before the bytes are moved into emit.
            total += bytes.size();
            ++count;
            build.emit(name, std::move(bytes), rel);
        }
    }
    // Nothing is printed when no picture was written.
    if (count) build.summary("pictures: " + countText(count, "picture") + " (" + bytesText(total) + ")");
}

} // namespace TamskContent
