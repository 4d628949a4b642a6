// UiRecipes.cpp: the C++ picture recipes of the menus, popups and HUD: buttons, panels, labels,
// digit fonts, bars, icons, backdrops, the weapon grid and the lottery wheel. One look runs
// through them all: olive and steel panels, amber highlights, bold DejaVu lettering.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tools/content/art/Recipes.h"

namespace TamskContent {

using TamskArt::Align;
using TamskArt::Canvas;
using TamskArt::Colour;
using TamskArt::Font;
using TamskArt::Paint;
using TamskArt::TextStyle;
using TamskArt::argb;
using TamskArt::darker;
using TamskArt::lighter;
using TamskArt::rgb;

namespace {

// Turns picture descriptions into finished canvases for the menus and HUD. A recipe function reads
// its parameters from a node with defaults, sizes a canvas, paints back to front and hands the
// canvas to the caller. Pictures with symbols share drawIcon, lettering starts from style(), and
// the weapon and armour pictures take their captions from the build's tables through tableNames.
// Random-looking scenery comes from small seeded generators held inside the recipe, so nothing
// carries over from one picture to the next. The registrations between and after the functions
// make them reachable by name.
constexpr Colour kAmber = rgb(0xF2B632);
constexpr Colour kInk = rgb(0x1B1F16);

// The value is read as a double and cut towards zero, so 47.9 becomes 47. The canvas sizes below
// come through here, which is why they end up as whole pixels.
int intParam(const Node& p, const char* key, int fallback) { return static_cast<int>(number(p, key, fallback)); }
bool boolParam(const Node& p, const char* key, bool fallback) { return p.optional(key).booleanOr(fallback); }

// Maps a font name of the picture source to a font. "sans-bold" has no test of its own: it reaches
// the last line like an empty or unknown name, so a misspelt name gives bold sans without a
// message.
Font fontNamed(const std::string& s) {
    if (s == "sans") return Font::Sans;
    if (s == "condensed") return Font::Condensed;
    if (s == "condensed-bold") return Font::CondensedBold;
    if (s == "serif") return Font::Serif;
    if (s == "serif-bold") return Font::SerifBold;
    if (s == "mono") return Font::Mono;
    if (s == "mono-bold") return Font::MonoBold;
    return Font::SansBold;
}

// Starts the text style that callers then adjust through its font, alignment, fill or shadow. An
// outline colour of 0 means no outline: the width is forced to 0 as well, so code that adds
// outlineWidth to a text's size, as label does, reserves no room for it.
TextStyle style(double size, Colour fill, Colour outline = argb(0xC0, 0x000000), double ow = 2) {
    TextStyle s;
    s.size = size;
    s.fill = Paint::solid(fill);
    s.outline = outline;
    s.outlineWidth = outline ? ow : 0;
    return s;
}

} // namespace

// Draws one symbol by walking a chain of names. Offsets are fractions of r, half the box size, so
// shapes scale with the box, while line widths mostly have a floor such as max(1, s / 16) that
// keeps them visible in tiny icons: at s = 12 the star's outline would be 0.75 and is drawn at 1.
// A name that matches no branch draws nothing and reports nothing. Some symbols, among them coin,
// pointer and gift, use fixed colours and ignore the colour passed in.
void drawIcon(Canvas& c, const std::string& kind, double cx, double cy, double s, Colour col) {
    const Colour dark = darker(col, 0.55);
    const double r = s / 2;
    if (kind == "star") {
        c.star(cx, cy + r * 0.06, r, r * 0.45, Paint::vertical(cy - r, cy + r, lighter(col, 0.4), darker(col, 0.2)), dark,
               std::max(1.0, s / 16));
    } else if (kind == "star_empty") {
        c.star(cx, cy + r * 0.06, r, r * 0.45, Paint::solid(argb(0x90, 0x202020)), argb(0xC0, 0x808080), std::max(1.0, s / 16));
    } else if (kind == "lock") {
        // The shackle goes first and its legs run down to cy + 0.05 r, a little below the top of
        // the body at cy. The body is painted over them, which hides the leg ends and leaves no
        // gap.
        c.arc(cx, cy - r * 0.15, r * 0.42, 180, 360, r * 0.18, lighter(col, 0.2));
        c.line(cx - r * 0.42, cy - r * 0.15, cx - r * 0.42, cy + r * 0.05, r * 0.18, lighter(col, 0.2));
        c.line(cx + r * 0.42, cy - r * 0.15, cx + r * 0.42, cy + r * 0.05, r * 0.18, lighter(col, 0.2));
        c.roundRect(cx - r * 0.7, cy, r * 1.4, r * 0.95, r * 0.15, Paint::vertical(cy, cy + r, lighter(col, 0.3), darker(col, 0.3)));
        c.circle(cx, cy + r * 0.4, r * 0.14, Paint::solid(dark));
    } else if (kind == "skull") {
        c.circle(cx, cy - r * 0.15, r * 0.7, Paint::solid(col));
        c.roundRect(cx - r * 0.4, cy + r * 0.25, r * 0.8, r * 0.5, r * 0.1, Paint::solid(col));
        // The eyes use the fixed ink colour and not a shade of the icon's colour, so they need a
        // skull colour light enough to contrast with it.
        c.circle(cx - r * 0.28, cy - r * 0.15, r * 0.18, Paint::solid(kInk));
        c.circle(cx + r * 0.28, cy - r * 0.15, r * 0.18, Paint::solid(kInk));
    } else if (kind == "heart" || kind == "blood") {
        // Samples the well-known heart curve in 40 steps, the last point repeating the first. The
        // curve counts y upwards, hence the minus when it is turned into canvas coordinates. At t
        // = pi it gives y = -13 - 5 + 2 - 1 = -17, so dividing by 17 puts the tip exactly at cy +
        // r, the bottom of the box; x stays within 16 / 17 of r.
        std::vector<double> pts;
        for (int i = 0; i <= 40; ++i) {
            double t = i * 2 * M_PI / 40;
            double x = 16 * std::pow(std::sin(t), 3);
            double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            pts.push_back(cx + x * r / 17);
            pts.push_back(cy - y * r / 17);
        }
        c.polygon(pts, Paint::radial(cx - r * 0.3, cy - r * 0.3, r * 1.3, lighter(col, 0.45), darker(col, 0.3)));
        c.strokePolygon(pts, std::max(1.0, s / 20), dark);
        // The blood symbol is the same heart with a white cross laid over it, so a change to the
        // curve changes both icons.
        if (kind == "blood") {
            c.rect(cx - r * 0.12, cy - r * 0.45, r * 0.24, r * 0.7, Paint::solid(rgb(0xFFFFFF)));
            c.rect(cx - r * 0.35, cy - r * 0.22, r * 0.7, r * 0.24, Paint::solid(rgb(0xFFFFFF)));
        }
    } else if (kind == "shield") {
        std::vector<double> pts = {cx, cy - r, cx + r * 0.8, cy - r * 0.65, cx + r * 0.7, cy + r * 0.2,
                                   cx, cy + r, cx - r * 0.7, cy + r * 0.2, cx - r * 0.8, cy - r * 0.65};
        c.polygon(pts, Paint::vertical(cy - r, cy + r, lighter(col, 0.35), darker(col, 0.35)));
        c.strokePolygon(pts, std::max(1.0, s / 18), dark);
        c.line(cx, cy - r * 0.7, cx, cy + r * 0.7, std::max(1.0, s / 20), argb(0x90, 0xFFFFFF));
    } else if (kind == "bullet") {
        c.roundRect(cx - r * 0.22, cy - r * 0.3, r * 0.44, r * 1.2, r * 0.06,
                    Paint::horizontal(cx - r * 0.22, cx + r * 0.22, lighter(col, 0.4), darker(col, 0.3)));
        // The tip is an ellipse centred on the top edge of the case, cy - 0.3 r, and painted over
        // it. Its upper half rises to cy - 0.9 r and its lower half gives the rounded seam.
        c.ellipse(cx, cy - r * 0.3, r * 0.22, r * 0.6, Paint::horizontal(cx - r * 0.22, cx + r * 0.22, rgb(0xE8C080), rgb(0x8A5A20)));
        c.rect(cx - r * 0.26, cy + r * 0.75, r * 0.52, r * 0.15, Paint::solid(darker(col, 0.2)));
    } else if (kind == "crosshair") {
        c.ring(cx, cy, r * 0.7, std::max(1.5, s / 14), col);
        // The four hairs stop 0.25 r short of the centre. The dot has radius s / 16, which is
        // 0.125 r, so a clear gap of the same width remains around it.
        c.line(cx - r, cy, cx - r * 0.25, cy, std::max(1.5, s / 14), col);
        c.line(cx + r * 0.25, cy, cx + r, cy, std::max(1.5, s / 14), col);
        c.line(cx, cy - r, cx, cy - r * 0.25, std::max(1.5, s / 14), col);
        c.line(cx, cy + r * 0.25, cx, cy + r, std::max(1.5, s / 14), col);
        c.circle(cx, cy, s / 16, Paint::solid(rgb(0xE03020)));
    } else if (kind == "coin") {
        c.circle(cx, cy, r * 0.85, Paint::radial(cx - r * 0.3, cy - r * 0.3, r * 1.4, rgb(0xFFF0A0), rgb(0xC08010)));
        c.ring(cx, cy, r * 0.62, std::max(1.0, s / 18), argb(0xA0, 0x805000));
        TextStyle t = style(r * 0.9, rgb(0x805000), 0);
        t.align = Align::Center;
        c.text(cx, cy + r * 0.32, "$", t);
    } else if (kind == "sound_on" || kind == "sound_off") {
        // Both sound icons share this speaker outline, which ends just right of the centre. The
        // space beyond it holds either the two waves or the red cross.
        std::vector<double> sp = {cx - r * 0.7, cy - r * 0.25, cx - r * 0.35, cy - r * 0.25, cx + r * 0.05, cy - r * 0.6,
                                  cx + r * 0.05, cy + r * 0.6, cx - r * 0.35, cy + r * 0.25, cx - r * 0.7, cy + r * 0.25};
        c.polygon(sp, Paint::solid(col));
        if (kind == "sound_on") {
            c.arc(cx + r * 0.1, cy, r * 0.35, -50, 50, std::max(1.5, s / 12), col);
            c.arc(cx + r * 0.1, cy, r * 0.65, -50, 50, std::max(1.5, s / 12), col);
        } else {
            c.line(cx + r * 0.25, cy - r * 0.3, cx + r * 0.8, cy + r * 0.3, std::max(2.0, s / 9), rgb(0xE03020));
            c.line(cx + r * 0.25, cy + r * 0.3, cx + r * 0.8, cy - r * 0.3, std::max(2.0, s / 9), rgb(0xE03020));
        }
    } else if (kind == "exit" || kind == "close") {
        double w = std::max(2.0, s / 7);
        c.line(cx - r * 0.5, cy - r * 0.5, cx + r * 0.5, cy + r * 0.5, w, col);
        c.line(cx - r * 0.5, cy + r * 0.5, cx + r * 0.5, cy - r * 0.5, w, col);
    } else if (kind == "pause") {
        c.roundRect(cx - r * 0.5, cy - r * 0.6, r * 0.35, r * 1.2, r * 0.08, Paint::solid(col));
        c.roundRect(cx + r * 0.15, cy - r * 0.6, r * 0.35, r * 1.2, r * 0.08, Paint::solid(col));
    } else if (kind == "play") {
        c.polygon({cx - r * 0.4, cy - r * 0.6, cx + r * 0.6, cy, cx - r * 0.4, cy + r * 0.6}, Paint::solid(col));
    } else if (kind == "arrow_left" || kind == "arrow_right" || kind == "back") {
        // d mirrors the arrow: x offsets are multiplied by it, so 1 points right and -1 points
        // left. "back" takes the same path as "arrow_left" and gives the same picture.
        double d = kind == "arrow_right" ? 1 : -1;
        std::vector<double> pts = {cx + d * r * 0.7, cy, cx - d * r * 0.1, cy - r * 0.7, cx - d * r * 0.1, cy - r * 0.3,
                                   cx - d * r * 0.7, cy - r * 0.3, cx - d * r * 0.7, cy + r * 0.3, cx - d * r * 0.1, cy + r * 0.3,
                                   cx - d * r * 0.1, cy + r * 0.7};
        c.polygon(pts, Paint::vertical(cy - r, cy + r, lighter(col, 0.3), darker(col, 0.2)));
        c.strokePolygon(pts, std::max(1.0, s / 20), dark);
    } else if (kind == "help") {
        TextStyle t = style(s * 0.8, col, 0);
        t.align = Align::Center;
        c.text(cx, cy + s * 0.28, "?", t);
    } else if (kind == "info") {
        TextStyle t = style(s * 0.8, col, 0);
        t.font = Font::SerifBold;
        t.align = Align::Center;
        c.text(cx, cy + s * 0.28, "i", t);
    } else if (kind == "trophy") {
        c.polygon({cx - r * 0.55, cy - r * 0.7, cx + r * 0.55, cy - r * 0.7, cx + r * 0.4, cy, cx + r * 0.1, cy + r * 0.2,
                   cx - r * 0.1, cy + r * 0.2, cx - r * 0.4, cy},
                  Paint::vertical(cy - r, cy, lighter(col, 0.4), darker(col, 0.2)));
        c.arc(cx - r * 0.55, cy - r * 0.4, r * 0.25, 90, 270, std::max(1.5, s / 14), col);
        c.arc(cx + r * 0.55, cy - r * 0.4, r * 0.25, -90, 90, std::max(1.5, s / 14), col);
        // The stem ends at cy + 0.6 r and the foot begins at cy + 0.55 r, so they overlap by 0.05
        // r and no seam shows between them.
        c.rect(cx - r * 0.1, cy + r * 0.2, r * 0.2, r * 0.4, Paint::solid(col));
        c.roundRect(cx - r * 0.45, cy + r * 0.55, r * 0.9, r * 0.25, r * 0.05, Paint::solid(darker(col, 0.2)));
    } else if (kind == "more") {
        for (int i = -1; i <= 1; ++i) c.circle(cx + i * r * 0.5, cy, r * 0.16, Paint::solid(col));
    } else if (kind == "repair") {
        c.line(cx - r * 0.55, cy + r * 0.55, cx + r * 0.25, cy - r * 0.25, std::max(2.0, s / 7), col);
        c.arc(cx + r * 0.35, cy - r * 0.35, r * 0.32, 100, 350, std::max(2.0, s / 8), col);
    } else if (kind == "cover") {
        c.roundRect(cx - r * 0.8, cy - r * 0.1, r * 1.6, r * 0.8, r * 0.1, Paint::vertical(cy, cy + r, rgb(0xA08860), rgb(0x5A4A30)));
        for (int i = 0; i < 3; ++i) c.line(cx - r * 0.8, cy + r * (0.1 + i * 0.22), cx + r * 0.8, cy + r * (0.1 + i * 0.22), 1, argb(0x80, 0x302010));
        c.circle(cx, cy - r * 0.45, r * 0.3, Paint::solid(col));
    } else if (kind == "hand") {
        c.roundRect(cx - r * 0.12, cy - r * 0.9, r * 0.28, r * 1.0, r * 0.14, Paint::solid(col));
        c.roundRect(cx - r * 0.5, cy - r * 0.1, r * 1.0, r * 0.95, r * 0.3, Paint::solid(col));
        c.strokeRoundRect(cx - r * 0.5, cy - r * 0.1, r * 1.0, r * 0.95, r * 0.3, std::max(1.0, s / 20), dark);
        c.strokeRoundRect(cx - r * 0.12, cy - r * 0.9, r * 0.28, r * 1.0, r * 0.14, std::max(1.0, s / 20), dark);
    } else if (kind == "swap") {
        // The two arcs cover 140 degrees each and leave gaps of 40 degrees at the sides for the
        // arrowheads. The second arrowhead is the first with its offsets negated, which keeps the
        // symbol the same when turned by half a turn.
        c.arc(cx, cy, r * 0.65, 200, 340, std::max(2.0, s / 8), col);
        c.arc(cx, cy, r * 0.65, 20, 160, std::max(2.0, s / 8), col);
        c.polygon({cx + r * 0.75, cy - r * 0.45, cx + r * 0.95, cy - r * 0.05, cx + r * 0.45, cy - r * 0.1}, Paint::solid(col));
        c.polygon({cx - r * 0.75, cy + r * 0.45, cx - r * 0.95, cy + r * 0.05, cx - r * 0.45, cy + r * 0.1}, Paint::solid(col));
    } else if (kind == "pointer") {
        c.polygon({cx - r * 0.45, cy - r, cx + r * 0.45, cy - r, cx, cy + r}, Paint::vertical(cy - r, cy + r, rgb(0xFF6040), rgb(0xA01010)));
        c.strokePolygon({cx - r * 0.45, cy - r, cx + r * 0.45, cy - r, cx, cy + r}, std::max(1.0, s / 20), rgb(0x400000));
    } else if (kind == "wheel") {
        c.ring(cx, cy, r * 0.7, std::max(2.0, s / 10), col);
        // Eight spokes at steps of 45 degrees end on the ring's radius of 0.7 r. The hub is drawn
        // after them and covers the point where they meet.
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            c.line(cx, cy, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7, std::max(1.0, s / 20), col);
        }
        c.circle(cx, cy, r * 0.18, Paint::solid(col));
    } else if (kind == "tick") {
        // The last argument leaves the outline open. Closing it would add a stroke from the end of
        // the long arm back to the start of the short one and turn the tick into a triangle.
        c.strokePolygon({cx - r * 0.6, cy, cx - r * 0.15, cy + r * 0.45, cx + r * 0.65, cy - r * 0.5}, std::max(2.0, s / 6), col, false);
    } else if (kind == "list") {
        for (int i = 0; i < 3; ++i) {
            c.circle(cx - r * 0.55, cy - r * 0.5 + i * r * 0.5, r * 0.1, Paint::solid(col));
            c.line(cx - r * 0.3, cy - r * 0.5 + i * r * 0.5, cx + r * 0.65, cy - r * 0.5 + i * r * 0.5, std::max(1.5, s / 12), col);
        }
    } else if (kind == "clock") {
        c.circle(cx, cy, r * 0.85, Paint::solid(argb(0x40, 0x000000)));
        c.ring(cx, cy, r * 0.8, std::max(1.5, s / 12), col);
        c.line(cx, cy, cx, cy - r * 0.55, std::max(1.5, s / 12), col);
        c.line(cx, cy, cx + r * 0.4, cy + r * 0.1, std::max(1.5, s / 12), col);
    } else if (kind == "gift") {
        c.rect(cx - r * 0.7, cy - r * 0.2, r * 1.4, r * 0.9, Paint::vertical(cy - r * 0.2, cy + r * 0.7, rgb(0xE04040), rgb(0x901818)));
        c.rect(cx - r * 0.8, cy - r * 0.45, r * 1.6, r * 0.3, Paint::solid(rgb(0xF05050)));
        // The ribbon is painted after the box and the lid and spans both: from the lid's top at cy
        // - 0.45 r over 1.15 r down to the box's bottom at cy + 0.7 r.
        c.rect(cx - r * 0.12, cy - r * 0.45, r * 0.24, r * 1.15, Paint::solid(kAmber));
    }
}

namespace {

// What sets each of the ten weapons apart at a glance in the shop.
struct RifleLook {
    // A value from each of these enums picks a branch in drawRifle. The rows of kRifles fill the
    // members by position, so the member order matters: body and furniture share a type, as do
    // barrel and bore, and swapping either pair would still compile and draw the wrong rifle.
    enum Stock { Classic, Thumbhole, Skeleton, Bullpup } stock;
    enum Muzzle { Plain, Brake, Suppressor } muzzle;
    enum Magazine { Internal, Box, Curved, Drum } magazine;
    enum Sight { SmallScope, LongScope, RedDot, BigScope } sight;
    enum Bipod { NoBipod, Folded, Deployed } bipod;
    // Plain 0xRRGGBB values without alpha; drawRifle passes them through rgb() before use.
    uint32_t body, furniture; // metal of the action and colour of the stock
    // The share is measured from where the barrel leaves the action, not from the picture's edge.
    // A muzzle device comes on top of it: a suppressor reaches a further 0.12 of the width, which
    // is why the two suppressed rifles have short barrels, for example 0.62 + 0.24 + 0.12 = 0.98.
    double barrel;            // barrel length as a share of the width
    double bore;              // barrel thickness as a share of the height
    bool accent;              // a gold line along the body
};

// The row number is the weapon number. The weapons recipe uses the same number to pick the caption
// from the weapon table, so moving a row here without moving its table entry puts a name under the
// wrong rifle.
const RifleLook kRifles[10] = {
    {RifleLook::Classic, RifleLook::Plain, RifleLook::Internal, RifleLook::SmallScope, RifleLook::NoBipod, 0x3A3F44, 0x7A4A22, 0.30, 0.06, false},
    {RifleLook::Classic, RifleLook::Brake, RifleLook::Internal, RifleLook::LongScope, RifleLook::NoBipod, 0x33383E, 0x8A5A2A, 0.32, 0.06, false},
    {RifleLook::Thumbhole, RifleLook::Plain, RifleLook::Box, RifleLook::LongScope, RifleLook::Folded, 0x2E3338, 0x5A3A1A, 0.32, 0.07, false},
    {RifleLook::Thumbhole, RifleLook::Suppressor, RifleLook::Box, RifleLook::LongScope, RifleLook::Folded, 0x2A2E33, 0x4A5A3A, 0.24, 0.07, false},
    {RifleLook::Skeleton, RifleLook::Brake, RifleLook::Curved, RifleLook::RedDot, RifleLook::NoBipod, 0x2A2F2A, 0x4F5A34, 0.20, 0.07, false},
    {RifleLook::Bullpup, RifleLook::Plain, RifleLook::Curved, RifleLook::RedDot, RifleLook::NoBipod, 0x3A3630, 0xB09060, 0.24, 0.07, false},
    {RifleLook::Classic, RifleLook::Brake, RifleLook::Box, RifleLook::BigScope, RifleLook::Deployed, 0x1E2024, 0x26282C, 0.32, 0.08, false},
    {RifleLook::Skeleton, RifleLook::Suppressor, RifleLook::Box, RifleLook::LongScope, RifleLook::Folded, 0x5A5040, 0xA08A60, 0.22, 0.07, false},
    {RifleLook::Thumbhole, RifleLook::Brake, RifleLook::Box, RifleLook::BigScope, RifleLook::Deployed, 0x24272C, 0x30343A, 0.34, 0.11, true},
    {RifleLook::Bullpup, RifleLook::Brake, RifleLook::Drum, RifleLook::BigScope, RifleLook::NoBipod, 0x202228, 0x2A2A36, 0.28, 0.09, true},
};

// A rifle of the shop, drawn from its look: stock, action, barrel, muzzle, magazine, sight, bipod.
void drawRifle(Canvas& c, double x, double y, double w, double h, int v) {
    // The clamp keeps the index inside the ten rows, so a number out of range draws the first or
    // last rifle. From here on, sizes are fractions of w and h around the line cy, apart from a
    // few thin lines given in pixels. Parts are painted in an order that lets later ones hide the
    // joins of earlier ones.
    const RifleLook& L = kRifles[std::clamp(v, 0, 9)];
    const Colour metal = rgb(L.body), wood = rgb(L.furniture);
    const double cy = y + h * 0.48;
    const bool bullpup = L.stock == RifleLook::Bullpup;
    // The action sits further back on a bullpup, so the barrel starts nearer the stock.
    const double bodyL = bullpup ? 0.08 : 0.28, bodyW = bullpup ? 0.50 : 0.36;
    // The barrel starts 0.02 inside the action, so no gap opens between them. The first rifle
    // gives 0.28 + 0.36 - 0.02 + 0.30 = 0.92 of the width; the bullpup with a barrel of 0.24 gives
    // 0.08 + 0.50 - 0.02 + 0.24 = 0.80.
    const double muzzleAt = bodyL + bodyW - 0.02 + L.barrel;
    const Paint woodPaint = Paint::vertical(cy - h * 0.12, cy + h * 0.3, lighter(wood, 0.25), darker(wood, 0.3));
    // stock
    switch (L.stock) {
    case RifleLook::Classic:
        // The stocks of the normal layout run to 0.30 or 0.32 of the width although the action
        // begins at 0.28. The action is painted next and covers the overlap, so shortening a stock
        // below 0.28 would leave it detached.
        c.polygon({x + w * 0.04, cy - h * 0.08, x + w * 0.30, cy - h * 0.12, x + w * 0.32, cy + h * 0.12, x + w * 0.18,
                   cy + h * 0.12, x + w * 0.04, cy + h * 0.30}, woodPaint);
        break;
    case RifleLook::Thumbhole:
        c.polygon({x + w * 0.03, cy - h * 0.10, x + w * 0.30, cy - h * 0.12, x + w * 0.32, cy + h * 0.14, x + w * 0.03,
                   cy + h * 0.30}, woodPaint);
        // The thumb hole is painted in opaque black and not cut out, so it shows black on whatever
        // background the picture is placed.
        c.ellipse(x + w * 0.22, cy + h * 0.04, w * 0.035, h * 0.06, Paint::solid(argb(0xFF, 0x000000)));
        c.rect(x + w * 0.03, cy - h * 0.12, w * 0.015, h * 0.44, Paint::solid(darker(wood, 0.5)));
        break;
    case RifleLook::Skeleton:
        c.line(x + w * 0.06, cy - h * 0.06, x + w * 0.30, cy - h * 0.06, h * 0.05, wood);
        c.line(x + w * 0.06, cy + h * 0.22, x + w * 0.30, cy + h * 0.04, h * 0.05, wood);
        c.rect(x + w * 0.04, cy - h * 0.10, w * 0.03, h * 0.38, Paint::solid(darker(wood, 0.3)));
        break;
    case RifleLook::Bullpup:
        // A bullpup has just a butt plate here. Its shell, painted below in the stock's colour,
        // takes the place of the stock and starts at 0.08, just inside the plate's front edge at
        // 0.09.
        c.rect(x + w * 0.04, cy - h * 0.08, w * 0.05, h * 0.30, Paint::solid(darker(wood, 0.4)));
        break;
    }
    // body (the action; a bullpup's shell is the stock's colour)
    const Colour shell = bullpup ? wood : metal;
    // The top edge is the same for both layouts, cy - 0.12 h, so sights can sit at one height. The
    // underside differs: cy + 0.08 h normally and cy + 0.14 h on a bullpup.
    c.roundRect(x + w * bodyL, cy - h * 0.12, w * bodyW, h * (bullpup ? 0.26 : 0.2), h * 0.05,
                Paint::vertical(cy - h * 0.12, cy + h * 0.12, lighter(shell, 0.35), darker(shell, 0.2)));
    if (L.accent) c.line(x + w * (bodyL + 0.02), cy - h * 0.02, x + w * (bodyL + bodyW - 0.02), cy - h * 0.02, 1.5, kAmber);
    // barrel, with a hand guard over its first part
    const double b0 = bodyL + bodyW - 0.02;
    // The barrel's lower edge is fixed at cy - 0.04 h and a larger bore grows upwards from there.
    // The hand guard that follows covers the first 35 percent of its length.
    c.rect(x + w * b0, cy - h * (0.04 + L.bore), w * L.barrel, h * L.bore,
           Paint::vertical(cy - h * (0.04 + L.bore), cy - h * 0.04, lighter(metal, 0.4), metal));
    c.roundRect(x + w * b0, cy - h * 0.12, w * L.barrel * 0.35, h * 0.14, h * 0.03,
                Paint::vertical(cy - h * 0.12, cy + h * 0.02, lighter(wood, 0.15), darker(wood, 0.25)));
    // The middle line of the barrel, used to centre the muzzle devices on it whatever the bore. A
    // bore of 0.06 gives cy - 0.07 h.
    const double my = cy - h * (0.04 + L.bore / 2);
    switch (L.muzzle) {
    case RifleLook::Plain: c.rect(x + w * (muzzleAt - 0.01), my - h * 0.05, w * 0.02, h * 0.1, Paint::solid(darker(metal, 0.3))); break;
    case RifleLook::Brake:
        c.rect(x + w * (muzzleAt - 0.01), my - h * 0.08, w * 0.06, h * 0.16, Paint::solid(darker(metal, 0.2)));
        // Three dark slots at 0.002, 0.019 and 0.036 past the muzzle, each 0.006 wide. They stay
        // within the brake, which reaches from 0.01 before the muzzle to 0.05 past it.
        for (int k = 0; k < 3; ++k) c.rect(x + w * (muzzleAt + 0.002 + k * 0.017), my - h * 0.06, w * 0.006, h * 0.12, Paint::solid(rgb(0x0A0A0A)));
        break;
    case RifleLook::Suppressor:
        c.roundRect(x + w * (muzzleAt - 0.02), my - h * 0.08, w * 0.14, h * 0.16, h * 0.04,
                    Paint::vertical(my - h * 0.08, my + h * 0.08, rgb(0x50545A), rgb(0x15171A)));
        break;
    }
    // grip and magazine
    const double gx = bullpup ? 0.44 : 0.36;
    c.polygon({x + w * gx, cy + h * 0.08, x + w * (gx + 0.06), cy + h * 0.08, x + w * (gx + 0.04), cy + h * 0.34,
               x + w * (gx - 0.03), cy + h * 0.34}, Paint::solid(darker(wood, 0.2)));
    // The magazine's place relative to the grip tells the layouts apart: on a bullpup it sits
    // behind the grip, 0.22 against 0.44, and otherwise in front of it, 0.48 against 0.36.
    const double mx = bullpup ? 0.22 : 0.48;
    const Paint magPaint = Paint::vertical(cy, cy + h * 0.4, lighter(metal, 0.15), darker(metal, 0.3));
    switch (L.magazine) {
    case RifleLook::Internal: c.rect(x + w * mx, cy + h * 0.08, w * 0.08, h * 0.06, magPaint); break;
    case RifleLook::Box:
        c.rect(x + w * mx, cy + h * 0.08, w * 0.07, h * 0.22, magPaint);
        break;
    case RifleLook::Curved:
        c.polygon({x + w * mx, cy + h * 0.08, x + w * (mx + 0.07), cy + h * 0.08, x + w * (mx + 0.11), cy + h * 0.38,
                   x + w * (mx + 0.04), cy + h * 0.40}, magPaint);
        break;
    case RifleLook::Drum:
        c.circle(x + w * (mx + 0.05), cy + h * 0.24, h * 0.17, magPaint);
        c.ring(x + w * (mx + 0.05), cy + h * 0.24, h * 0.10, 1.5, kAmber);
        break;
    }
    // sight
    const Colour glass = rgb(0x60A0E0), dark = rgb(0x15181C);
    // Sights are placed from the rear of the action, so they move back together with it on a
    // bullpup: 0.14 of the width there and 0.34 otherwise.
    const double sx = bodyL + 0.06;
    switch (L.sight) {
    case RifleLook::RedDot:
        c.roundRect(x + w * sx, cy - h * 0.27, w * 0.08, h * 0.15, h * 0.03, Paint::solid(dark));
        c.circle(x + w * (sx + 0.04), cy - h * 0.20, h * 0.03, Paint::solid(rgb(0xF04030)));
        break;
    case RifleLook::SmallScope:
    case RifleLook::LongScope:
    case RifleLook::BigScope: {
        // The three scopes share one drawing and differ in length and height, and the big one also
        // gets a turret. The tube's lower edge stays at cy - 0.17 h for any height, because the
        // two mounts below it are exactly 0.05 h tall and must reach the action's top at cy - 0.12
        // h.
        const double sl = L.sight == RifleLook::SmallScope ? 0.20 : L.sight == RifleLook::LongScope ? 0.27 : 0.30;
        const double sh = L.sight == RifleLook::BigScope ? 0.17 : 0.13;
        c.roundRect(x + w * sx, cy - h * (0.17 + sh), w * sl, h * sh, h * 0.06,
                    Paint::vertical(cy - h * (0.17 + sh), cy - h * 0.17, rgb(0x5A6068), dark));
        c.rect(x + w * (sx + 0.05), cy - h * 0.17, w * 0.03, h * 0.05, Paint::solid(dark));
        c.rect(x + w * (sx + sl - 0.07), cy - h * 0.17, w * 0.03, h * 0.05, Paint::solid(dark));
        c.circle(x + w * (sx + sl), cy - h * (0.17 + sh / 2), h * sh * 0.4, Paint::solid(glass));
        if (L.sight == RifleLook::BigScope)
            c.circle(x + w * (sx + sl * 0.45), cy - h * (0.17 + sh), h * 0.04, Paint::solid(darker(metal, 0.3)));
        break;
    }
    }
    // bipod
    const double bx = x + w * (b0 + L.barrel * 0.55), by = cy - h * 0.04;
    if (L.bipod == RifleLook::Folded) c.line(bx, by, bx + w * 0.14, by + h * 0.02, h * 0.035, darker(metal, 0.2));
    if (L.bipod == RifleLook::Deployed) {
        c.line(bx, by, bx - w * 0.05, by + h * 0.40, h * 0.035, darker(metal, 0.2));
        c.line(bx, by, bx + w * 0.05, by + h * 0.40, h * 0.035, darker(metal, 0.2));
    }
    c.line(x + w * bodyL, cy - h * 0.12, x + w * (bodyL + bodyW), cy - h * 0.12, 1, argb(0x60, 0xFFFFFF));
}

// Reads the names of a table's rows by position. A row without a text name still adds an empty
// string, since dropping it would shift the names after it onto the wrong pictures. A table that
// can't be had, or that lacks the list, gives an empty vector, and the callers then fall back to
// numbered captions.
std::vector<std::string> tableNames(Build& build, const char* file, const char* list) {
    std::vector<std::string> out;
    const SourceFile* f = build.source(file, false);
    if (!f || !f->root.is_object() || !f->root.contains(list) || !f->root[list].is_array()) return out;
    for (const auto& row : f->root[list])
        out.push_back(row.is_object() && row.contains("name") && row["name"].is_string() ? row["name"].get<std::string>() : "");
    return out;
}

// Paints the face first, then the icon, then the text. There are two layouts: icon above a
// caption, which returns early, and icon to the left of the text, which also serves buttons that
// have just one of the two.
std::unique_ptr<Canvas> button(const RecipeArgs& a) {
    const Node& p = a.params;
    const int w = intParam(p, "width", 160), h = intParam(p, "height", 56);
    const bool pressed = boolParam(p, "pressed", false);
    const bool disabled = boolParam(p, "disabled", false);
    Colour base = colourOr(p, "colour", rgb(0x5A6B2E));
    // Pressed is applied before disabled, so a button with both flags is darkened first and then
    // mixed with grey. The text colour is replaced outright when disabled, while the icon keeps
    // its own colour.
    if (pressed) base = darker(base, 0.25);
    if (disabled) base = TamskArt::mix(base, rgb(0x707070), 0.7);
    const std::string shape = textOr(p, "shape", "round");
    const std::string text = textOr(p, "text", "");
    const std::string icon = textOr(p, "icon", "");
    auto c = std::make_unique<Canvas>(w, h);
    const double m = 2;
    if (shape == "circle") {
        // The margin of 2 leaves room for the shadow. On a button 56 high the radius is 26 and the
        // shadow's centre lies 2 lower, so its edge reaches 28 + 2 + 26 = 56, the last row of the
        // picture.
        double r = std::min(w, h) / 2.0 - m;
        c->circle(w / 2.0 + 1, h / 2.0 + 2, r, Paint::solid(argb(0x70, 0x000000)));
        c->circle(w / 2.0, h / 2.0, r, Paint::vertical(h / 2.0 - r, h / 2.0 + r, lighter(base, 0.35), darker(base, 0.35)));
        c->ring(w / 2.0, h / 2.0, r - 1, 2, darker(base, 0.6));
        c->ring(w / 2.0, h / 2.0, r - 3, 1, argb(0x60, 0xFFFFFF));
        c->ellipse(w / 2.0, h / 2.0 - r * 0.45, r * 0.6, r * 0.3, Paint::solid(argb(0x38, 0xFFFFFF)));
    } else {
        // A pill's ends are half circles. Other shapes get a quarter of the height, at most 12: a
        // height of 56 would give 14 and is held at 12. A shape name that is neither "circle" nor
        // "pill" lands here too.
        double r = shape == "pill" ? h / 2.0 : std::min(12.0, h / 4.0);
        c->roundRect(m + 1, m + 2, w - 2 * m, h - 2 * m, r, Paint::solid(argb(0x70, 0x000000)));
        c->bevelPanel(m, m, w - 2 * m - 1, h - 2 * m - 2, r, base, pressed ? 0.2 : 0.35);
    }
    Colour textColour = colourOr(p, "textColour", rgb(0xFFF4D0));
    if (disabled) textColour = rgb(0xC0C0C0);
    double iconSize = number(p, "iconSize", std::min(w, h) * 0.55);
    double tx = 0;
    // This layout needs an icon. With iconAbove set and no icon, control falls through to the
    // ordinary layout and the text takes the whole button.
    if (!icon.empty() && boolParam(p, "iconAbove", false)) {
        drawIcon(*c, icon, w / 2.0, h * 0.36, iconSize, colourOr(p, "iconColour", rgb(0xFFF4D0)));
        if (!text.empty()) {
            TextStyle s = style(number(p, "textSize", h * 0.22), textColour, argb(0xB0, 0x000000), 2);
            s.font = fontNamed(textOr(p, "font", "sans-bold"));
            c->textInBox(6, h * 0.62, w - 12, h * 0.3, text, s);
        }
        return c;
    }
    if (!icon.empty()) {
        // An icon alone is centred; beside text it moves to the left end. With the default 160 by
        // 56, ix is 32 and the icon size 30.8, so tx is 47.4, and the text box below runs from
        // 51.4 to 156, clear of the icon and 4 pixels short of the edge.
        double ix = text.empty() ? w / 2.0 : h * 0.5 + 4;
        drawIcon(*c, icon, ix, h / 2.0 - 1, iconSize, colourOr(p, "iconColour", rgb(0xFFF4D0)));
        tx = text.empty() ? 0 : ix + iconSize / 2;
    }
    if (!text.empty()) {
        TextStyle s = style(number(p, "textSize", h * 0.42), textColour, argb(0xB0, 0x000000), 2);
        s.font = fontNamed(textOr(p, "font", "sans-bold"));
        c->textInBox(tx + 4, 0, w - tx - 8, h - 3, text, s);
    }
    return c;
}

// Paints shadow, body, frame, rivets, title plate and text lines in that order. The body stops 4
// pixels short of the right edge and 5 short of the bottom, and the shadow shows in that space.
std::unique_ptr<Canvas> panel(const RecipeArgs& a) {
    const Node& p = a.params;
    const int w = intParam(p, "width", 400), h = intParam(p, "height", 300);
    Colour base = colourOr(p, "colour", rgb(0x2A3320));
    Colour border = colourOr(p, "border", rgb(0xB89A4A));
    auto c = std::make_unique<Canvas>(w, h);
    double r = number(p, "radius", 16);
    c->roundRect(3, 5, w - 6, h - 6, r, Paint::solid(argb(0x60, 0x000000)));
    c->roundRect(2, 2, w - 6, h - 7, r, Paint::vertical(0, h, lighter(base, 0.12), darker(base, 0.25)));
    c->strokeRoundRect(2, 2, w - 6, h - 7, r, 3, border);
    // A faint second frame 5 pixels inside the first. Its radius is 5 smaller so that the corners
    // stay parallel, and it is held at 0 for panels whose radius is below 5.
    c->strokeRoundRect(7, 7, w - 16, h - 17, std::max(0.0, r - 5), 1, argb(0x50, 0xFFFFFF));
    // Rivets in the corners.
    for (double x : {14.0, w - 18.0})
        for (double y : {14.0, h - 19.0}) c->circle(x, y, 3, Paint::radial(x - 1, y - 1, 4, rgb(0xE8D8A0), rgb(0x6A5A30)));
    const std::string title = textOr(p, "title", "");
    if (!title.empty()) {
        double th = number(p, "titleHeight", 44);
        // The title plate takes 60 percent of the width unless told otherwise, but leaves at least
        // 30 pixels on either side. A panel 400 wide gets min(340, 240) = 240, starting at x = 80.
        double tw = std::min(w - 60.0, number(p, "titleWidth", w * 0.6));
        c->bevelPanel((w - tw) / 2, 10, tw, th, th / 2, colourOr(p, "titleColour", rgb(0x8A5A1A)), 0.3);
        TextStyle s = style(th * 0.55, rgb(0xFFF0C0), argb(0xC0, 0x000000), 2);
        c->textInBox((w - tw) / 2, 10, tw, th - 2, title, s);
    }
    Node lines = p.optional("lines");
    if (lines.present()) {
        // The array call gets the bounds 0 and 64 and returns the count that the loop uses. Lines
        // are placed by baseline, 1.45 sizes apart: with the defaults at 80, 109, 138 and so on.
        // The panel's height doesn't grow with them, so the source has to choose one that fits.
        size_t n = lines.array(0, 64, "lines");
        double size = number(p, "lineSize", 20);
        double y = number(p, "linesTop", 80);
        double left = number(p, "linesLeft", 30);
        for (size_t i = 0; i < n; ++i) {
            TextStyle s = style(size, rgb(0xF0EAD0), argb(0x90, 0x000000), 1.2);
            s.font = Font::Sans;
            c->text(left, y + i * size * 1.45, lines.at(i).text(true), s);
        }
    }
    return c;
}

// Draws a single text on a canvas that fits it unless the source fixes the size. The style must be
// complete before measuring, because font and outline width both enter into the picture's size.
std::unique_ptr<Canvas> label(const RecipeArgs& a) {
    const Node& p = a.params;
    const std::string text = textOr(p, "text", "");
    const double size = number(p, "size", 24);
    TextStyle s = style(size, colourOr(p, "colour", rgb(0xFFF4D0)), colourOr(p, "outline", argb(0xC0, 0x000000)),
                        number(p, "outlineWidth", size / 10));
    s.font = fontNamed(textOr(p, "font", "sans-bold"));
    // With a second colour the first is read through field() and not through colourOr, so the
    // cream default above doesn't apply here: a source that gives "colour2" has to give "colour"
    // as well. The gradient runs from 0 to 1 and not over pixels, as in digits.
    if (p.has("colour2")) s.fill = Paint::vertical(0, 1, colourOf(p.field("colour")), colourOf(p.field("colour2")));
    s.shadow = colourOr(p, "shadow", 0);
    // Measuring needs a canvas, but the final one can't be made until the width is known. This
    // one-pixel canvas is used for measuring and nothing is drawn on it.
    Canvas probe(1, 1);
    const double tw = probe.textWidth(text, s);
    const int w = intParam(p, "width", static_cast<int>(std::ceil(tw + 2 * s.outlineWidth + 6)));
    // For the default size of 24 the outline is 2.4, which gives 32.4 + 4.8 = 37.2, rounded up to
    // a height of 38. Rounding up keeps the last partial pixel row.
    const int h = intParam(p, "height", static_cast<int>(std::ceil(size * 1.35 + 2 * s.outlineWidth)));
    auto c = std::make_unique<Canvas>(w, h);
    if (p.has("background")) {
        c->roundRect(0, 0, w, h, number(p, "radius", h / 4.0), Paint::solid(colourOf(p.field("background"))));
    }
    const std::string align = textOr(p, "align", "center");
    if (align == "left") {
        s.align = Align::Left;
        // Left-aligned text is placed by its baseline, so it is lowered by 0.36 of the size to
        // look centred: with size 24 and height 38 it lies at 19 + 8.64 = 27.64. The start is
        // moved in by the outline width so that the outline isn't cut off.
        c->text(s.outlineWidth + 2, h / 2.0 + size * 0.36, text, s);
    } else {
        c->textInBox(0, 0, w, h, text, s);
    }
    return c;
}

// Draws a strip with one cell per character, in the order given, so the order of "chars" decides
// which cell holds which glyph. Cells are counted per byte, so the characters have to be
// single-byte ones.
std::unique_ptr<Canvas> digits(const RecipeArgs& a) {
    const Node& p = a.params;
    const std::string chars = textOr(p, "chars", "0123456789");
    const int cw = intParam(p, "cellWidth", 20), ch = intParam(p, "cellHeight", 28);
    auto c = std::make_unique<Canvas>(cw * static_cast<int>(chars.size()), ch);
    TextStyle s = style(number(p, "size", ch * 0.9), rgb(0xFFFFFF), colourOr(p, "outline", argb(0xE0, 0x101010)),
                        number(p, "outlineWidth", ch / 14.0));
    s.font = fontNamed(textOr(p, "font", "sans-bold"));
    s.fill = Paint::vertical(0, 1, colourOr(p, "colour", rgb(0xFFFFFF)), colourOr(p, "colour2", colourOr(p, "colour", rgb(0xFFFFFF))));
    // The game steps numbers by whole cells, so each glyph fills its cell at full height, its ink
    // condensed where it would not fit: numbers then read as one word, not as spaced-out digits.
    double widest = 0;
    // The widest glyph decides one stretch for the whole strip, which keeps the digits alike in
    // shape; fitting them one by one would make a 1 broader than an 8.
    for (char ch1 : chars) widest = std::max(widest, c->inkWidth(std::string(1, ch1), s));
    const double room = cw - 2 * s.outlineWidth - 1;
    // With the default cell of 20 by 28 the outline is 2, so room is 20 - 4 - 1 = 15, and a widest
    // glyph of 18 gives a stretch of 0.83. It stops at 0.6, so glyphs wider than 25 would still
    // overrun the room. The second test avoids dividing by zero when the characters have no ink
    // and the room is negative.
    if (widest > room && widest > 0) s.stretch = std::max(0.6, room / widest);
    for (size_t i = 0; i < chars.size(); ++i) {
        c->textCentred(static_cast<double>(i * cw), 0, cw, ch, std::string(1, chars[i]), s);
    }
    return c;
}

// Makes either the empty slot or the filling of a bar, not both. The slot returns early with
// rounded corners and a border; the filling has square corners, so "radius" and "border" have no
// effect on it.
std::unique_ptr<Canvas> bar(const RecipeArgs& a) {
    const Node& p = a.params;
    const int w = intParam(p, "width", 200), h = intParam(p, "height", 16);
    Colour c0 = colourOr(p, "colour", rgb(0x40D040)), c1 = colourOr(p, "colour2", darker(c0, 0.4));
    auto c = std::make_unique<Canvas>(w, h);
    const double r = number(p, "radius", h / 3.0);
    if (boolParam(p, "slot", false)) {
        c->roundRect(0, 0, w, h, r, Paint::vertical(0, h, rgb(0x101410), rgb(0x2A302A)));
        c->strokeRoundRect(0, 0, w, h, r, 2, colourOr(p, "border", rgb(0x9A8A5A)));
        return c;
    }
    c->rect(0, 0, w, h, Paint::vertical(0, h, lighter(c0, 0.3), c1));
    c->rect(0, 0, w, h * 0.4, Paint::solid(argb(0x50, 0xFFFFFF)));
    // Slanted strokes every 10 pixels, leaning 4 pixels to the left at the bottom. They are nearly
    // transparent black, so they darken the filling without changing its colour.
    for (int x = 8; x < w; x += 10) c->line(x, 0, x - 4, h, 1.5, argb(0x22, 0x000000));
    return c;
}

std::unique_ptr<Canvas> icon(const RecipeArgs& a) {
    const Node& p = a.params;
    // The height follows the width when it is left out, so a source can ask for a square icon with
    // the width alone.
    const int w = intParam(p, "width", 48), h = intParam(p, "height", w);
    auto c = std::make_unique<Canvas>(w, h);
    if (p.has("disc")) c->circle(w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 1, Paint::solid(colourOf(p.field("disc"))));
    drawIcon(*c, textOr(p, "kind", "star"), w / 2.0, h / 2.0, number(p, "size", std::min(w, h) * 0.9),
             colourOr(p, "colour", kAmber));
    return c;
}

// Full-screen backgrounds: a dusk sky over layered ridges and a ruined skyline.
std::unique_ptr<Canvas> backdrop(const RecipeArgs& a) {
    const Node& p = a.params;
    const int w = intParam(p, "width", 800), h = intParam(p, "height", 480);
    // The seed steers the moon, the stars and the skyline, so levels can have differing backdrops
    // from one recipe.
    const uint32_t seed = static_cast<uint32_t>(intParam(p, "seed", 1));
    Colour top = colourOr(p, "sky", rgb(0x1C2A3A)), low = colourOr(p, "sky2", rgb(0xC8784A));
    auto c = std::make_unique<Canvas>(w, h, rgb(0x000000));
    c->rect(0, 0, w, h, Paint::vertical(0, h * 0.75, top, low));
    // A small moon high in the sky, between the level map's icon columns: a halo centred on its
    // disc (a glow centred elsewhere reads as a smear between the icons).
    const double mx = w * (0.36 + (seed % 2) * 0.28), my = h * 0.14, mr = h * 0.03;
    // The halo fades to the same colour with alpha 0, not to transparent black, so its rim doesn't
    // turn dark on the way out.
    c->circle(mx, my, mr * 3, Paint::radial(mx, my, mr * 3, argb(0x50, 0xFFE8C0), argb(0x00, 0xFFE8C0)));
    c->circle(mx, my, mr, Paint::radial(mx - mr * 0.3, my - mr * 0.3, mr * 1.2, argb(0xF0, 0xFFF6E0), argb(0xE0, 0xD8C8A0)));
    c->speckle(0, 0, w, h * 0.35, 60, 1.2, argb(0xA0, 0xFFFFFF), seed);
    // The multiplication moves neighbouring seeds far apart in the generator's sequence. Overflow
    // is harmless because unsigned arithmetic wraps round.
    uint32_t s = seed * 7919u + 13u;
    // A linear congruential generator giving 0.000 to 0.999 in steps of a thousandth. The lowest 8
    // bits are dropped because in such a generator they repeat after very short cycles. It holds
    // the state by reference, so another call anywhere in the recipe shifts the numbers that
    // follow it and changes the scenery.
    auto rnd = [&s]() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % 1000 / 1000.0;
    };
    // Layers are painted from the back to the front, with base lines at 60, 70 and 80 percent of
    // the height, so a lower ridge covers the foot of the one behind it. The share given to mix
    // with the lower sky colour goes 0.45, 0.25, 0.05.
    for (int layer = 0; layer < 3; ++layer) {
        Colour col = TamskArt::mix(colourOr(p, "ground", rgb(0x2A2A22)), low, 0.45 - layer * 0.2);
        double base = h * (0.6 + layer * 0.1);
        std::vector<double> pts = {0, static_cast<double>(h)};
        double x = 0;
        // Each pass adds one flat roof, and the jump to the next roof forms the wall between them.
        // The loop continues until x has passed the right edge, so the closing line to the bottom
        // right corner lies outside the picture and cuts no slope into the last roof.
        while (x <= w) {
            double bw = 20 + rnd() * 50, bh = (layer == 1 ? 30 + rnd() * 90 : 10 + rnd() * 40);
            pts.insert(pts.end(), {x, base - bh, x + bw, base - bh});
            x += bw;
        }
        pts.insert(pts.end(), {static_cast<double>(w), static_cast<double>(h)});
        c->polygon(pts, Paint::solid(col));
        if (layer == 1)
            for (int i = 0; i < 40; ++i)
                c->rect(rnd() * w, base - 20 - rnd() * 70, 3, 4, Paint::solid(argb(0x90, 0xF0C060)));
    }
    c->rect(0, h * 0.88, w, h * 0.12, Paint::vertical(h * 0.88, h, rgb(0x1A1A14), rgb(0x0A0A08)));
    // Vignette.
    c->rect(0, 0, w, h, Paint::radial(w / 2.0, h / 2.0, w * 0.7, argb(0x00, 0x000000), argb(0x90, 0x000000)));
    if (boolParam(p, "grid", false)) {
        for (int gx = 0; gx < w; gx += 40) c->line(gx, 0, gx, h, 1, argb(0x18, 0xA0FFA0));
        for (int gy = 0; gy < h; gy += 40) c->line(0, gy, w, gy, 1, argb(0x18, 0xA0FFA0));
    }
    Node lines = p.optional("lines");
    if (lines.present()) {
        size_t n = lines.array(0, 64, "lines");
        double size = number(p, "lineSize", 22);
        double y = number(p, "linesTop", 120);
        // The backing box grows with the number of lines. Three lines of size 22 from y = 120 give
        // a box from 84.8 to 214.6 around baselines at 120, 153 and 186. Its sides are fixed at 60
        // pixels from the edges, whatever the text's width.
        c->roundRect(60, y - size * 1.6, w - 120, n * size * 1.5 + size * 1.4, 18, Paint::solid(argb(0xA8, 0x10140C)));
        for (size_t i = 0; i < n; ++i) {
            TextStyle st = style(size, rgb(0xF4EED8), argb(0xA0, 0x000000), 1.5);
            st.font = i == 0 && boolParam(p, "firstIsTitle", false) ? Font::SansBold : Font::Sans;
            if (i == 0 && boolParam(p, "firstIsTitle", false)) st.fill = Paint::solid(kAmber);
            st.align = Align::Center;
            c->text(w / 2.0, y + i * size * 1.5, lines.at(i).text(true), st);
        }
    }
    return c;
}

// The weapon grid: 2 columns x 5 rows, weapon w in column w / 5, row w % 5, named from the table.
std::unique_ptr<Canvas> weapons(const RecipeArgs& a) {
    const Node& p = a.params;
    const int cw = intParam(p, "cellWidth", 200), ch = intParam(p, "cellHeight", 90);
    auto c = std::make_unique<Canvas>(cw * 2, ch * 5);
    std::vector<std::string> names = tableNames(a.build, "tables/weapons.json", "weapons");
    for (int wpn = 0; wpn < 10; ++wpn) {
        // The integer division picks the column and the remainder the row: weapon 7 goes to column
        // 1, row 2, which with cells of 200 by 90 starts at x = 200, y = 180. Whoever cuts the
        // sheet has to use the same order.
        double x = (wpn / 5) * cw, y = (wpn % 5) * ch;
        drawRifle(*c, x + cw * 0.04, y + ch * 0.02, cw * 0.92, ch * 0.78, wpn);
        // The numbered caption, counted from 1, stands in for weapons past the end of the table. A
        // row that exists without a name yields an empty caption instead.
        std::string name = wpn < static_cast<int>(names.size()) ? names[wpn] : "Weapon " + std::to_string(wpn + 1);
        TextStyle s = style(ch * 0.17, rgb(0xFFE8A0), argb(0xD0, 0x000000), 2);
        c->textInBox(x + 4, y + ch * 0.76, cw - 8, ch * 0.22, name, s);
    }
    return c;
}

// The lottery wheel. The game turns the picture clockwise by 36 i + 18 degrees to bring prize i
// under the pointer at the top, so sector i is drawn that far anticlockwise from the top.
std::unique_ptr<Canvas> wheel(const RecipeArgs& a) {
    const Node& p = a.params;
    const int size = intParam(p, "size", 300);
    auto c = std::make_unique<Canvas>(size, size);
    // The margin of 4 is the radius of the studs on the rim: with a size of 300, r is 146 and a
    // stud reaches 150, exactly the picture's edge.
    const double cx = size / 2.0, cy = size / 2.0, r = size / 2.0 - 4;
    std::vector<std::string> labels;
    Node ls = p.optional("labels");
    // A wheel has ten sectors, so both bounds of the array are 10. Without labels the count is 0
    // and the sectors are drawn bare, thanks to the size test in the loop.
    size_t n = ls.present() ? ls.array(10, 10, "labels") : 0;
    for (size_t i = 0; i < n; ++i) labels.push_back(ls.at(i).text(true));
    c->circle(cx, cy, r + 3, Paint::solid(rgb(0x3A2A10)));
    for (int i = 0; i < 10; ++i) {
        // Sector 0 gets -108 degrees, which is 18 anticlockwise from the top at -90, so turning
        // the picture clockwise by 18 brings it under the pointer. Changing this formula means
        // changing the game's turning angle and the studs below with it.
        double mid = -(36.0 * i + 18) - 90;  // degrees in picture space, 0 = +x, clockwise positive
        double a0 = (mid - 18) * M_PI / 180, a1 = (mid + 18) * M_PI / 180;
        std::vector<double> pts = {cx, cy};
        // The arc is approximated by 12 chords of 3 degrees, close enough to a circle that the
        // ring drawn later hides the difference.
        for (int k = 0; k <= 12; ++k) {
            double t = a0 + (a1 - a0) * k / 12;
            pts.push_back(cx + std::cos(t) * r);
            pts.push_back(cy + std::sin(t) * r);
        }
        Colour col = i % 2 ? rgb(0xC8A040) : rgb(0x6A7A3A);
        // Sectors 1 to 3 are red, overriding the alternation of olive and gold.
        if (i >= 1 && i <= 3) col = rgb(0xB03A2A);
        c->polygon(pts, Paint::radial(cx, cy, r, lighter(col, 0.2), darker(col, 0.2)));
        c->strokePolygon(pts, 2, rgb(0x2A1A08));
        if (i < static_cast<int>(labels.size())) {
            double am = mid * M_PI / 180;
            double tx = cx + std::cos(am) * r * 0.62, ty = cy + std::sin(am) * r * 0.62;
            TextStyle s = style(size * 0.05, rgb(0xFFFFFF), argb(0xE0, 0x000000), 2);
            s.align = Align::Center;
            std::string text = labels[static_cast<size_t>(i)];
            size_t br = text.find('\n');
            // Each line fits the sector's width where it is written, so no label crosses a border.
            const double room = 2 * r * 0.62 * std::sin(18 * M_PI / 180) - 6;
            // Both halves of a label are measured against the same style, so the longer one sets
            // the size for the two. Without a line break the second half is empty on purpose:
            // substr(br + 1) would wrap round to 0 and measure the whole text again. Shrinking
            // stops at 7, so a very long label can still be wider than the room.
            for (const std::string& line : {text.substr(0, br), br == std::string::npos ? std::string() : text.substr(br + 1)})
                while (s.size > 7 && c->textWidth(line, s) + 2 * s.outlineWidth > room) s.size -= 0.5;
            if (br == std::string::npos) {
                c->text(tx, ty + size * 0.018, text, s);
            } else {
                c->text(tx, ty - size * 0.01, text.substr(0, br), s);
                c->text(tx, ty + size * 0.045, text.substr(br + 1), s);
            }
        }
    }
    c->ring(cx, cy, r, 5, rgb(0xE8C860));
    for (int i = 0; i < 10; ++i) {
        // Here the 18 degrees are left out, so the studs fall on the borders between sectors and
        // not on their middles. The first one is at the top.
        double t = (-(36.0 * i) - 90) * M_PI / 180;
        c->circle(cx + std::cos(t) * r, cy + std::sin(t) * r, 4, Paint::solid(rgb(0xFFF0B0)));
    }
    c->circle(cx, cy, r * 0.16, Paint::radial(cx - 4, cy - 4, r * 0.2, rgb(0xFFF0B0), rgb(0x906010)));
    return c;
}

// Horizontal strips of frames for pulsing rings (level circles) and similar.
std::unique_ptr<Canvas> ringStrip(const RecipeArgs& a) {
    const Node& p = a.params;
    const int fw = intParam(p, "frameWidth", 120), fh = intParam(p, "frameHeight", 60);
    const int frames = intParam(p, "frames", 3);
    Colour col = colourOr(p, "colour", rgb(0x80A040));
    auto c = std::make_unique<Canvas>(fw * frames, fh);
    // Each frame grows by 8 percent. With three frames the largest halo has a half width of 0.42 *
    // 1.16 = 0.487 of the frame, just inside its own cell; a fourth would reach 0.52 and run into
    // its neighbour.
    for (int f = 0; f < frames; ++f) {
        double cx = f * fw + fw / 2.0, cy = fh / 2.0;
        double grow = 1.0 + 0.08 * f;
        c->ellipse(cx, cy, fw * 0.42 * grow, fh * 0.36 * grow, Paint::radial(cx, cy, fw * 0.45 * grow, argb(0x70, col), argb(0x00, col)));
        c->ellipse(cx, cy, fw * 0.34, fh * 0.28, Paint::solid(argb(0x60, 0x000000)));
        for (int k = 0; k < 2; ++k) {
            double rx = fw * (0.30 + 0.06 * k) * grow, ry = fh * (0.24 + 0.05 * k) * grow;
            std::vector<double> pts;
            for (int i = 0; i <= 40; ++i) {
                double t = i * 2 * M_PI / 40;
                pts.push_back(cx + std::cos(t) * rx);
                pts.push_back(cy + std::sin(t) * ry);
            }
            // The second ring is larger, thinner and fainter than the first, and both fade from
            // frame to frame. For the second ring the alpha reaches 0 at frame number 5, so the
            // sum stays non-negative for strips of up to six frames. The points already return to
            // the start, so the outline is left open.
            c->strokePolygon(pts, 2.5 - k, argb(static_cast<uint32_t>(0xF0 - 0x50 * k - 0x20 * f), col), false);
        }
    }
    return c;
}

// Rows of text stacked in one picture (loading tips, level descriptions).
std::unique_ptr<Canvas> textRows(const RecipeArgs& a) {
    const Node& p = a.params;
    const int w = intParam(p, "width", 600), rh = intParam(p, "rowHeight", 40);
    Node rows = p.field("rows");
    size_t n = rows.array(1, 64, "rows");
    // The height is held at one row or more, so a canvas can still be made when the array call
    // returns 0.
    auto c = std::make_unique<Canvas>(w, rh * static_cast<int>(std::max<size_t>(1, n)));
    const double size = number(p, "size", rh * 0.45);
    const std::string align = textOr(p, "align", "center");
    for (size_t i = 0; i < n; ++i) {
        std::string text = rows.at(i).text(true);
        TextStyle s = style(size, colourOr(p, "colour", rgb(0xF4EED8)), argb(0xC0, 0x000000), 1.6);
        s.font = fontNamed(textOr(p, "font", "sans"));
        double y0 = static_cast<double>(i * rh);
        // A row splits at its first line break into at most two parts; a further break stays
        // inside the second one.
        size_t br = text.find('\n');
        std::vector<std::string> parts;
        if (br == std::string::npos) parts = {text};
        else parts = {text.substr(0, br), text.substr(br + 1)};
        for (size_t k = 0; k < parts.size(); ++k) {
            // Spreads the parts evenly around the middle of the row. With rows of 40 and a size of
            // 18, one line has its baseline at 26.48, and two lines move 11.25 up and down from
            // there, to 15.23 and 37.73. The unshrunk size is used, so a narrowed line keeps its
            // baseline.
            double lineY = y0 + rh / 2.0 + size * 0.36 + (static_cast<double>(k) - (parts.size() - 1) / 2.0) * size * 1.25;
            if (align == "left") {
                s.align = Align::Left;
                c->text(4, lineY, parts[k], s);
            } else {
                s.align = Align::Center;
                while (s.size > 8 && c->textWidth(parts[k], s) > w - 8) s.size -= 0.5;
                c->text(w / 2.0, lineY, parts[k], s);
                // Shrinking applies to one line at a time. Without this reset a long first line
                // would make the second one small too. Left-aligned text isn't shrunk.
                s.size = size;
            }
        }
        // Captions every row repeats: the level panel's value labels come with the level's row, so
        // a screen that draws no row (the challenge map) shows no label without its value.
        Node labels = p.optional("labels");
        if (!labels.present()) continue;
        const size_t m = labels.array(0, 8, "labels");
        for (size_t k = 0; k < m; ++k) {
            const Node l = labels.at(k);
            TextStyle ls = style(number(l, "size", 16), colourOr(l, "colour", rgb(0xF0EAD0)), argb(0x90, 0x000000), 1.2);
            ls.font = Font::Sans;
            // The label's position is relative to the top left corner of its row, so the same
            // offsets hold in each row of the strip.
            c->text(number(l, "x", 0), y0 + number(l, "y", 0), l.field("text").text(true), ls);
        }
    }
    return c;
}


// A light band sweeping across a button-sized box (frame / frames of the sweep; the second half
// of the cycle is idle so the shine comes now and then).
std::unique_ptr<Canvas> shine(const RecipeArgs& a) {
    const Node& p = a.params;
    const int w = intParam(p, "width", 260), h = intParam(p, "height", 76);
    // At least one frame is assumed, since the count is a divisor below.
    const int frame = intParam(p, "frame", 0), frames = std::max(1, intParam(p, "frames", 24));
    auto c = std::make_unique<Canvas>(w, h);
    // Time runs to 1 over half of the frames: with 24, frames 0 to 11 show the sweep and 12 to 23
    // have no band.
    const double t = frame / (frames * 0.5);
    if (t < 1.0) {
        double r = number(p, "radius", 14);
        c->pushClip(4, 4, w - 8, h - 10);
        // The path starts and ends outside the box, so the shine neither pops up nor vanishes in
        // view. At t = 0 the rightmost point of both bands is at -0.1 w. For a width of 260 the
        // last moving frame has x at about 303, and the band's left corner at 259 is already past
        // the clip's edge at 256.
        double x = -w * 0.3 + t * w * 1.6;
        c->polygon({x, 0.0, x + w * 0.12, 0.0, x - w * 0.05, static_cast<double>(h), x - w * 0.17, static_cast<double>(h)},
                   Paint::solid(argb(0x70, 0xFFFFFF)));
        c->polygon({x + w * 0.16, 0.0, x + w * 0.2, 0.0, x + w * 0.03, static_cast<double>(h), x - w * 0.01, static_cast<double>(h)},
                   Paint::solid(argb(0x50, 0xFFFFFF)));
        // Pairs with the pushClip above; anything drawn between the two is limited to the inner
        // box, which leaves the button's rim unlit.
        c->popClip();
        (void)r;
    } else {
        c->rect(0, 0, 1, 1, Paint::solid(0));
    }
    return c;
}

// A comic panel of the opening: a scene backdrop behind a thick frame and a caption box.
std::unique_ptr<Canvas> comic(const RecipeArgs& a) {
    const Node& p = a.params;
    const int w = intParam(p, "width", 340), h = intParam(p, "height", 240);
    auto c = std::make_unique<Canvas>(w, h);
    Colour sky = colourOr(p, "sky", rgb(0x203040)), sky2 = colourOr(p, "sky2", rgb(0xB06040));
    c->rect(0, 0, w, h, Paint::vertical(0, h, sky, sky2));
    // The large odd factor scatters small neighbouring seeds over the 32-bit range, wrapping on
    // overflow. A seed of 0 still works, because the generator below adds a constant at each step.
    uint32_t s = static_cast<uint32_t>(intParam(p, "seed", 3)) * 2654435761u;
    auto rnd = [&s]() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % 1000 / 1000.0;
    };
    double x = 0;
    std::vector<double> pts = {0, static_cast<double>(h)};
    while (x < w) {
        // Buildings here are between 20 and 55 percent of the height, measured from the bottom
        // edge, so the skyline scales with the panel. Their widths are in pixels and don't.
        double bw = 18 + rnd() * 40, bh = h * (0.2 + rnd() * 0.35);
        pts.insert(pts.end(), {x, h - bh, x + bw, h - bh});
        x += bw;
    }
    pts.insert(pts.end(), {static_cast<double>(w), static_cast<double>(h)});
    c->polygon(pts, Paint::solid(rgb(0x14140F)));
    const std::string figure = textOr(p, "figure", "");
    if (figure == "sniper") {
        const double fx = w * 0.5, fy = h * 0.72;
        c->ellipse(fx, fy - h * 0.34, h * 0.07, h * 0.08, Paint::solid(rgb(0x0A0A08)));
        c->polygon({fx - h * 0.12, fy - h * 0.26, fx + h * 0.12, fy - h * 0.26, fx + h * 0.16, fy + h * 0.28,
                    fx - h * 0.16, fy + h * 0.28}, Paint::solid(rgb(0x0A0A08)));
        c->rect(fx - h * 0.05, fy - h * 0.2, h * 0.55, h * 0.035, Paint::solid(rgb(0x0A0A08)));
        c->rect(fx + h * 0.05, fy - h * 0.25, h * 0.16, h * 0.04, Paint::solid(rgb(0x0A0A08)));
    } else if (figure == "crosshair") {
        drawIcon(*c, "crosshair", w * 0.5, h * 0.45, std::min(w, h) * 0.6, rgb(0xE0E0E0));
    } else if (figure == "burst") {
        std::vector<double> b;
        // Twenty-four corners 15 degrees apart alternate between the long and the short radius and
        // form twelve spikes. For 340 by 240 the radii are 110.4 and 52.8.
        for (int i = 0; i < 24; ++i) {
            double t = i * M_PI / 12, rr = (i % 2 ? 0.22 : 0.46) * std::min(w, h);
            b.push_back(w / 2.0 + std::cos(t) * rr);
            b.push_back(h / 2.0 + std::sin(t) * rr);
        }
        c->polygon(b, Paint::radial(w / 2.0, h / 2.0, std::min(w, h) * 0.45, rgb(0xFFF8C0), rgb(0xE05010)));
    }
    if (boolParam(p, "border", true)) {
        // The wide light frame goes down first and the thin black one over the same rectangle,
        // leaving a black line within a light border.
        c->strokeRect(0, 0, w, h, 6, rgb(0xF4F0E0));
        c->strokeRect(0, 0, w, h, 2, rgb(0x000000));
    }
    const std::string caption = textOr(p, "caption", "");
    if (!caption.empty()) {
        double ch = number(p, "captionHeight", 34);
        double cy = textOr(p, "captionAt", "top") == "bottom" ? h - ch - 10 : 10;
        // A panel that the opening lays partly under another keeps its caption on the side that shows.
        const double cw = w * number(p, "captionWidth", 0.75);
        // The defaults give a box 255 wide in a panel of 340: it starts at 10 on the left, or at
        // 340 - 255 - 10 = 75 when aligned right. A value other than "right" counts as left, and
        // one other than "bottom" in "captionAt" counts as top.
        const double cx = textOr(p, "captionAlign", "left") == "right" ? w - cw - 10 : 10;
        c->rect(cx, cy, cw, ch, Paint::solid(rgb(0xF6E7A8)));
        c->strokeRect(cx, cy, cw, ch, 2, rgb(0x000000));
        TextStyle st = style(ch * 0.5, rgb(0x111111), 0);
        st.font = Font::SansBold;
        c->textInBox(cx + 4, cy, cw - 8, ch, caption, st);
    }
    return c;
}

// An armour picture: a vest whose plates grow with the index, named from the armour table.
std::unique_ptr<Canvas> armour(const RecipeArgs& a) {
    const Node& p = a.params;
    const int w = intParam(p, "width", 140), h = intParam(p, "height", 130);
    const int index = intParam(p, "index", 0);
    auto c = std::make_unique<Canvas>(w, h);
    static const Colour cols[] = {rgb(0x6A7A4A), rgb(0x556070), rgb(0x7A7A80), rgb(0x3A3A44)};
    // The clamp covers the colour alone. The plates, the extras and the caption use the index as
    // given.
    Colour col = cols[std::clamp(index, 0, 3)];
    const double cx = w / 2.0, top = h * 0.06, bottom = h * 0.78, hw = w * 0.32;
    std::vector<double> pts = {cx - hw * 0.45, top, cx - hw * 0.15, top + h * 0.1, cx + hw * 0.15, top + h * 0.1,
                               cx + hw * 0.45, top, cx + hw, top + h * 0.12, cx + hw, bottom, cx - hw, bottom,
                               cx - hw, top + h * 0.12};
    c->polygon(pts, Paint::vertical(top, bottom, lighter(col, 0.3), darker(col, 0.35)));
    c->strokePolygon(pts, 2, darker(col, 0.6));
    for (int i = 0; i <= index; ++i) {
        // Plates follow each other at 14 percent of the height. The fourth runs from 0.06 + 0.62 =
        // 0.68 to 0.78, exactly the vest's hem, so 3 is the highest index whose plates stay on the
        // vest.
        double py = top + h * (0.2 + 0.14 * i);
        c->roundRect(cx - hw * 0.75, py, hw * 1.5, h * 0.1, 3, Paint::vertical(py, py + h * 0.1, lighter(col, 0.45), darker(col, 0.1)));
    }
    c->line(cx, top + h * 0.1, cx, bottom, 1.5, darker(col, 0.5));
    // Heavier armour shows more of it: pouches, then shoulder guards, then a raised collar.
    if (index >= 1)
        for (int k = -1; k <= 1; k += 2)
            c->roundRect(cx + k * hw * 0.55 - hw * 0.2, bottom - h * 0.13, hw * 0.4, h * 0.11, 2,
                         Paint::vertical(bottom - h * 0.13, bottom - h * 0.02, lighter(col, 0.2), darker(col, 0.4)));
    // The extras add up: index 2 has the pouches as well as the guards. The guards reach 1.33
    // times the vest's half width, about 0.43 of the picture's width from the centre, and so stay
    // inside it.
    if (index >= 2)
        for (int k = -1; k <= 1; k += 2)
            c->ellipse(cx + k * hw * 1.05, top + h * 0.16, hw * 0.28, h * 0.09,
                       Paint::vertical(top + h * 0.07, top + h * 0.25, lighter(col, 0.35), darker(col, 0.45)));
    if (index >= 3)
        c->roundRect(cx - hw * 0.55, top - h * 0.02, hw * 1.1, h * 0.1, 4,
                     Paint::vertical(top - h * 0.02, top + h * 0.08, lighter(col, 0.3), darker(col, 0.5)));
    std::vector<std::string> names = tableNames(a.build, "tables/armour.json", "armours");
    // The list is looked for under either of two keys, "armours" first. When both give nothing,
    // the caption is numbered from 1.
    if (names.empty()) names = tableNames(a.build, "tables/armour.json", "armour");
    std::string name = index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : "Armour " + std::to_string(index + 1);
    TextStyle s = style(h * 0.14, rgb(0xFFE8A0), argb(0xD0, 0x000000), 2);
    c->textInBox(0, h * 0.8, w, h * 0.2, name, s);
    return c;
}

// The macro defines a static object whose constructor enters the function in the recipe map during
// static initialisation, before main as a rule. It has to follow the function's definition, and
// the object is named after its line, so two registrations can't share a line. A repeated name
// replaces the earlier entry.
TAMSK_RECIPE("shine", shine);
TAMSK_RECIPE("comic", comic);
TAMSK_RECIPE("armour", armour);

// Strips of effect frames side by side: "headshot" (a red burst), "blood" (a splash), "dust"
// (a puff where a shot missed), "sparks" (a bullet stopped by the cover).
std::unique_ptr<Canvas> effectStrip(const RecipeArgs& a) {
    const Node& p = a.params;
    const int fs = intParam(p, "frameSize", 64), frames = std::max(1, intParam(p, "frames", 4));
    const std::string kind = textOr(p, "kind", "dust");
    auto c = std::make_unique<Canvas>(fs * frames, fs);
    for (int f = 0; f < frames; ++f) {
        // Time counts from the end of a frame, so with four frames it runs 0.25, 0.5, 0.75, 1: the
        // first frame already shows something and none is empty.
        const double t = (f + 1.0) / frames, cx = f * fs + fs / 2.0, cy = fs / 2.0, r = fs * 0.45;
        // The alpha drops from 216 in the first of four frames to about 102 in the last. The
        // effect doesn't fade out completely within the strip; whoever plays it ends it by no
        // longer drawing it.
        const uint32_t fade = static_cast<uint32_t>(255 * (1.0 - 0.6 * t));
        if (kind == "headshot" || kind == "sparks") {
            const Colour core = kind == "headshot" ? rgb(0xFF3020) : rgb(0xFFE080);
            std::vector<double> pts;
            for (int i = 0; i < 16; ++i) {
                // Sixteen corners alternating between full and 0.3 radius make eight spikes. The
                // star turns by 0.3 radians per frame and grows from 55 percent of its size to
                // full size over four frames.
                double ang = i * M_PI / 8 + f * 0.3, rr = (i % 2 ? 0.3 : 1.0) * r * (0.4 + 0.6 * t);
                pts.push_back(cx + std::cos(ang) * rr);
                pts.push_back(cy + std::sin(ang) * rr);
            }
            c->polygon(pts, Paint::radial(cx, cy, r, argb(fade, 0xFFFFFF), argb(fade / 3, core)));
            if (kind == "sparks")
                for (int i = 0; i < 8; ++i) {
                    double ang = i * M_PI / 4 + 0.4;
                    c->line(cx + std::cos(ang) * r * 0.3 * t, cy + std::sin(ang) * r * 0.3 * t, cx + std::cos(ang) * r * t,
                            cy + std::sin(ang) * r * t, 2, argb(fade, 0xFFF0A0));
                }
        } else if (kind == "blood") {
            // The seed is set anew for each frame, so the nine drops keep their directions and
            // relative distances and seem to fly outwards as t grows. Moving it out of the frame
            // loop would make them jump about.
            uint32_t seed = 77;
            for (int i = 0; i < 9; ++i) {
                seed = seed * 1664525u + 1013904223u;
                double ang = (seed >> 8) % 628 / 100.0, d = r * t * (0.3 + ((seed >> 4) % 70) / 100.0);
                c->circle(cx + std::cos(ang) * d, cy + std::sin(ang) * d, fs * (0.06 + 0.05 * (1 - t)), Paint::solid(argb(fade, 0xB01010)));
            }
            c->circle(cx, cy, fs * 0.14 * (1.2 - t), Paint::solid(argb(fade, 0xD02020)));
        } else {
            // This is the fallback for "dust" and for unknown kinds. Six puffs drift apart and
            // turn slightly, and the term t * 6 lifts them by up to 6 pixels, since y counts
            // downwards.
            for (int i = 0; i < 6; ++i) {
                double ang = i * M_PI / 3 + f * 0.2, d = r * 0.45 * t;
                c->circle(cx + std::cos(ang) * d, cy + std::sin(ang) * d - t * 6, fs * 0.16 * (0.6 + t),
                          Paint::radial(cx, cy, r, argb(fade, 0xC8B890), argb(fade / 4, 0x807050)));
            }
        }
    }
    return c;
}

// The scope: the screen dark around a clear round window with its rim.
std::unique_ptr<Canvas> scopeMask(const RecipeArgs& a) {
    const Node& p = a.params;
    const int w = intParam(p, "width", 800), h = intParam(p, "height", 480);
    const double r = number(p, "radius", 225);
    auto c = std::make_unique<Canvas>(w, h);
    // Gradients pad beyond their radius, so one radial fill darkens all outside the window.
    Paint edge = Paint::radial(w / 2.0, h / 2.0, r + 2, argb(0, 0x050605), argb(0xFF, 0x050605));
    // Replaces the two stops made by radial() but keeps its circle. For a radius of 225 the window
    // is clear up to 217 / 227, about 0.956 of the gradient, and then darkens to full over the
    // last 10 pixels, which gives a soft edge. The rings drawn afterwards cover that edge.
    edge.stops = {{0.0, argb(0, 0x050605)}, {(r - 8) / (r + 2), argb(0, 0x050605)}, {1.0, argb(0xFF, 0x050605)}};
    c->rect(0, 0, w, h, edge);
    c->ring(w / 2.0, h / 2.0, r, 6, rgb(0x202420));
    c->ring(w / 2.0, h / 2.0, r - 4, 1.5, argb(0x80, 0x6A7050));
    return c;
}

// Reticles, one per pair of weapons: `style` 0..4.
std::unique_ptr<Canvas> reticle(const RecipeArgs& a) {
    const Node& p = a.params;
    const int size = intParam(p, "size", 440);
    const int st = intParam(p, "style", 0);
    auto c = std::make_unique<Canvas>(size, size);
    const double m = size / 2.0, r = size * 0.48;
    const Colour ink = argb(0xE0, 0x101010), red = rgb(0xE02818);
    const double lw = 2;
    // The hairs stop 14 pixels from the centre so that the aiming point stays free. The gap is in
    // pixels and doesn't scale with the picture.
    c->line(m - r, m, m - 14, m, lw, ink);
    c->line(m + 14, m, m + r, m, lw, ink);
    c->line(m, m - r, m, m - 14, lw, ink);
    c->line(m, m + 14, m, m + r, lw, ink);
    // The thick outer parts exist on the left, right and bottom. The upper hair stays thin over
    // its whole length.
    c->line(m - r, m, m - r * 0.55, m, 6, ink);
    c->line(m + r * 0.55, m, m + r, m, 6, ink);
    c->line(m, m + r * 0.55, m, m + r, 6, ink);
    if (st >= 1) for (int i = 1; i <= 4; ++i) {
        // The marks are a tenth of the radius apart: for a size of 440, about 21, 42, 63 and 84
        // pixels. The first thus lies beyond the gap of 14, and the last before the thick part at
        // about 116. There are none above the centre.
        double d = r * 0.1 * i;
        c->line(m - 5, m + d, m + 5, m + d, 1.5, ink);
        c->line(m - d, m - 5, m - d, m + 5, 1.5, ink);
        c->line(m + d, m - 5, m + d, m + 5, 1.5, ink);
    }
    if (st == 2 || st == 4) c->ring(m, m, r * 0.22, 1.5, ink);
    // The tip is 3 pixels below the centre, where it just touches the dot of style 4, whose radius
    // is 3.
    if (st >= 3) c->polygon({m, m + 3, m - 7, m + 16, m + 7, m + 16}, Paint::solid(red));
    c->circle(m, m, st == 4 ? 3 : 2, Paint::solid(red));
    return c;
}

// These names are what a picture source writes under "recipe", so renaming one breaks the sources
// that use it, while the function behind it can be renamed freely.
TAMSK_RECIPE("effectStrip", effectStrip);
TAMSK_RECIPE("scopeMask", scopeMask);
TAMSK_RECIPE("reticle", reticle);

TAMSK_RECIPE("button", button);
TAMSK_RECIPE("panel", panel);
TAMSK_RECIPE("label", label);
TAMSK_RECIPE("digits", digits);
TAMSK_RECIPE("bar", bar);
TAMSK_RECIPE("icon", icon);
TAMSK_RECIPE("backdrop", backdrop);
TAMSK_RECIPE("weapons", weapons);
TAMSK_RECIPE("wheel", wheel);
TAMSK_RECIPE("ringStrip", ringStrip);
TAMSK_RECIPE("textRows", textRows);

} // namespace

} // namespace TamskContent
