// LevelMaps.cpp: a level's map picture: sky and far scenery by theme and time of day, then
// every platform of the layout drawn where the physics grid makes it solid.
#include <algorithm>
#include <cmath>

#include "tools/content/art/LevelArt.h"

namespace TamskContent {

using TamskArt::Canvas;
using TamskArt::Colour;
using TamskArt::Paint;
using TamskArt::argb;
using TamskArt::darker;
using TamskArt::lighter;
using TamskArt::mix;
using TamskArt::rgb;

namespace {

// Small deterministic generator for the scenery (one per map, seeded by the layout).
struct Rng {
    // Current state, advanced by each draw. All scenery shares this one sequence, so adding,
    // removing or reordering a draw changes everything painted after it for the same seed.
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        // The low 8 bits of such a generator repeat in short cycles, so they are dropped and
        // callers get the upper 24.
        return s >> 8;
    }
    // Uses 16 bits of a draw, giving a value from 0 up to but not including 1 in steps of 1/65536.
    double unit() { return (next() & 0xFFFF) / 65536.0; }
    double range(double a, double b) { return a + (b - a) * unit(); }
};

// Colours resolved once per map and shared by the drawing functions. far and near are the two
// depths of background scenery; ground and groundDark are the top and bottom of the ground
// gradient.
struct Palette {
    Colour skyTop, skyLow, far, near, ground, groundDark, wall, window, light;
};

// Picks sky colours by time and base materials by theme, then derives the rest. Neither switch has
// a default, so a new enumerator needs its own case here or its colours are never assigned.
Palette paletteOf(Theme th, TimeOfDay t) {
    Palette p;
    switch (t) {
    case TimeOfDay::Day: p.skyTop = rgb(0x4F8FD8); p.skyLow = rgb(0xCFE6F5); p.light = rgb(0xFFF6D8); break;
    case TimeOfDay::Dusk: p.skyTop = rgb(0x3B3F7A); p.skyLow = rgb(0xF2A05A); p.light = rgb(0xFFD49A); break;
    case TimeOfDay::Night: p.skyTop = rgb(0x060A1C); p.skyLow = rgb(0x24305A); p.light = rgb(0xFFE9A0); break;
    }
    switch (th) {
    case Theme::Desert: p.ground = rgb(0xD9B878); p.wall = rgb(0xC8A470); p.far = rgb(0xC89A60); break;
    case Theme::Snow: p.ground = rgb(0xE8EEF4); p.wall = rgb(0x8A8F99); p.far = rgb(0xA8B4C8); break;
    case Theme::Jungle: p.ground = rgb(0x4E6B2E); p.wall = rgb(0x7A6040); p.far = rgb(0x2E5A2A); break;
    case Theme::Harbour: p.ground = rgb(0x8C8C88); p.wall = rgb(0x7A6A5A); p.far = rgb(0x5E6E80); break;
    case Theme::Railyard: p.ground = rgb(0x6E6458); p.wall = rgb(0x8A5A40); p.far = rgb(0x6A7080); break;
    case Theme::Refinery: p.ground = rgb(0x5E5C58); p.wall = rgb(0x9A9A98); p.far = rgb(0x5A5E66); break;
    case Theme::Industrial: p.ground = rgb(0x6A6A66); p.wall = rgb(0x8E7E6A); p.far = rgb(0x5A6270); break;
    case Theme::Compound: p.ground = rgb(0x6E6A5E); p.wall = rgb(0x807A6A); p.far = rgb(0x4A5058); break;
    case Theme::Rooftops: p.ground = rgb(0x5A5A5E); p.wall = rgb(0xA07A62); p.far = rgb(0x56607A); break;
    case Theme::Street: p.ground = rgb(0x55565A); p.wall = rgb(0xB08A6A); p.far = rgb(0x66708A); break;
    }
    // Shared darkening for ground, walls and scenery, so that one set of daytime theme colours
    // serves all three times of day.
    double dim = t == TimeOfDay::Night ? 0.62 : (t == TimeOfDay::Dusk ? 0.3 : 0.0);
    p.ground = darker(p.ground, dim);
    p.wall = darker(p.wall, dim);
    // Blending the dimmed colour towards the horizon sky gives distance haze. near and groundDark
    // are derived from already dimmed values, so these lines must stay in this order.
    p.far = mix(darker(p.far, dim), p.skyLow, 0.35);
    p.near = darker(p.far, 0.25);
    p.groundDark = darker(p.ground, 0.35);
    // Bluish unlit glass by day, warm lamplight at dusk and at night. drawRoof darkens some of the
    // lit ones again at night.
    p.window = t == TimeOfDay::Day ? rgb(0x6C8BA8) : rgb(0xF2D27A);
    return p;
}

// Fills the width with flat building silhouettes standing on base, from left to right. Window
// draws are interleaved with the building sizes, so with windows on, the same seed gives a
// different row of buildings.
void skyline(Canvas& c, Rng& r, double base, double minH, double maxH, Colour col, bool windows, Colour win) {
    double x = -10;
    while (x < MAP_W) {
        double w = r.range(40, 110), h = r.range(minH, maxH);
        // y grows downwards, so base - h is the roof line. The extra 2 px carry the block slightly
        // below base.
        c.rect(x, base - h, w, h + 2, Paint::solid(col));
        if (r.unit() < 0.3) c.rect(x + w * 0.4, base - h - 18, 4, 18, Paint::solid(col));
        // The margins keep windows inside the silhouette. A block 100 wide and 200 high has 8
        // columns and 14 rows, 112 places, of which about 39 are lit at 0.35.
        if (windows)
            for (double wy = base - h + 8; wy < base - 8; wy += 14)
                for (double wx = x + 6; wx < x + w - 8; wx += 12)
                    if (r.unit() < 0.35) c.rect(wx, wy, 5, 6, Paint::solid(win));
        // The smallest step is 35 (width 40 less 5), so the loop always advances. A negative
        // offset overlaps neighbours, a positive one leaves a gap.
        x += w + r.range(-5, 12);
    }
}

// Builds a ridge from two sine waves with random phases, sampled every 10 px. It takes just two
// draws, whatever the map width.
void hills(Canvas& c, Rng& r, double base, double amp, Colour col, double freq) {
    std::vector<double> xy;
    double p1 = r.range(0, 6), p2 = r.range(0, 6);
    for (int x = 0; x <= MAP_W; x += 10) {
        xy.push_back(x);
        // The crest lies between 0.1 amp below base and 1.3 amp above it. With base 430 and amp
        // 60, y stays within 352 to 436.
        xy.push_back(base - amp * (0.6 + 0.4 * std::sin(x * freq + p1)) - amp * 0.3 * std::sin(x * freq * 2.7 + p2));
    }
    // The two bottom corners close the outline, so the fill runs from the ridge to the lower edge
    // of the map.
    xy.push_back(MAP_W);
    xy.push_back(MAP_H);
    xy.push_back(0);
    xy.push_back(MAP_H);
    c.polygon(xy, Paint::solid(col));
}

// Draws a row of triangular peaks, starting and ending outside the map so that its edges are not
// left bare.
void mountains(Canvas& c, Rng& r, double base, Colour col, bool snowCaps) {
    double x = -60;
    while (x < MAP_W + 60) {
        double w = r.range(160, 300), h = r.range(120, 230);
        c.polygon({x, base, x + w / 2, base - h, x + w, base}, Paint::solid(col));
        // The cap's lower corners sit exactly on the slopes: 0.12 of the width from the centre
        // leaves 1 - 0.12 / 0.5 = 0.76 of the height. For a peak 200 wide and 200 high, that is 24
        // px either side at height 152.
        if (snowCaps) c.polygon({x + w / 2 - w * 0.12, base - h * 0.76, x + w / 2, base - h, x + w / 2 + w * 0.12, base - h * 0.76},
                                Paint::solid(rgb(0xF4F8FF)));
        // Stepping by 50 to 80 percent of the width makes each peak overlap the one before.
        x += w * r.range(0.5, 0.8);
    }
}

// Paints the backdrop between sky and water. Within a theme the paler far layer comes before the
// nearer shapes, which must cover it. The heights are fixed map coordinates and do not depend on
// the platforms.
void farScenery(Canvas& c, const LevelLayout& L, const Palette& p, Rng& r) {
    const bool night = L.time == TimeOfDay::Night;
    switch (L.theme) {
    case Theme::Street:
    case Theme::Rooftops:
    case Theme::Compound:
        skyline(c, r, 430, 120, 300, p.far, night, argb(200, 0xF0D070));
        skyline(c, r, 470, 60, 200, p.near, night, argb(220, 0xF0C060));
        break;
    case Theme::Harbour:
        skyline(c, r, 400, 40, 120, p.far, night, argb(200, 0xF0D070));
        for (int k = 0; k < 3; ++k) { // cranes
            // Spacing of 320 with a shift of at most 40 keeps the masts at least 240 px apart.
            // Each mast ends at y 400, the base of the skyline behind it.
            double x = 120 + k * 320 + r.range(-40, 40);
            c.rect(x, 150, 8, 250, Paint::solid(p.near));
            c.rect(x - 60, 150, 170, 8, Paint::solid(p.near));
            c.line(x + 4, 120, x - 60, 154, 2, p.near);
            c.line(x + 4, 120, x + 110, 154, 2, p.near);
            c.line(x + 80, 158, x + 80, 230, 1.5, p.near);
        }
        break;
    case Theme::Desert:
        hills(c, r, 430, 60, p.far, 0.006);
        hills(c, r, 480, 40, mix(p.far, p.ground, 0.5), 0.009);
        break;
    case Theme::Snow:
        mountains(c, r, 470, p.far, true);
        hills(c, r, 500, 40, mix(p.far, p.ground, 0.6), 0.008);
        break;
    case Theme::Jungle:
        mountains(c, r, 520, p.far, false);
        for (int k = 0; k < 40; ++k) {
            double x = r.range(0, MAP_W), h = r.range(80, 200);
            c.line(x, 520, x + r.range(-10, 10), 520 - h, 5, darker(p.far, 0.3));
            // The crown is centred over the foot of the trunk. The trunk leans at most 10 px and
            // the crown reaches at least 25 px sideways, so the tip stays hidden under it.
            c.ellipse(x, 520 - h, r.range(25, 45), r.range(15, 25), Paint::solid(darker(p.far, 0.15 + 0.2 * r.unit())));
        }
        break;
    case Theme::Industrial:
    case Theme::Railyard:
        skyline(c, r, 440, 60, 160, p.far, night, argb(180, 0xF0C060));
        for (int k = 0; k < 4; ++k) {
            double x = r.range(40, 960);
            // The chimney runs from y 200 to 440, ending at the skyline's base; the translucent
            // puff is centred 10 to 30 px above its top.
            c.rect(x, 200, 18, 240, Paint::solid(p.near));
            c.circle(x + 9, 190 - r.range(0, 20), 18, Paint::solid(argb(90, 0xC0C0C0)));
        }
        break;
    case Theme::Refinery:
        hills(c, r, 470, 30, p.far, 0.01);
        for (int k = 0; k < 5; ++k) {
            double x = 60 + k * 200 + r.range(-30, 30), w = r.range(60, 110), h = r.range(60, 110);
            c.rect(x, 450 - h, w, h, Paint::solid(p.near));
            // A flat ellipse as wide as the tank, centred on its top edge, makes the box look like
            // a cylinder.
            c.ellipse(x + w / 2, 450 - h, w / 2, 8, Paint::solid(lighter(p.near, 0.1)));
        }
        for (int k = 0; k < 3; ++k) {
            double x = r.range(80, 920);
            c.rect(x, 180, 10, 270, Paint::solid(p.near));
            // The larger orange disc goes first, so the smaller yellow one above it reads as the
            // core of the flame.
            c.circle(x + 5, 172, 9, Paint::solid(rgb(0xFF8A20)));
            c.circle(x + 5, 164, 6, Paint::solid(rgb(0xFFD060)));
        }
        break;
    }
}

// Fills from the platform's top to the bottom of the map, then adds the theme's surface. pl.y is
// the ground line, so details that rise above it, such as snow and grass, must stay small.
void drawGround(Canvas& c, const LevelLayout& L, const Palette& p, const Platform& pl, Rng& r) {
    double x = pl.x, y = pl.y, w = pl.w;
    c.rect(x, y, w, MAP_H - y, Paint::vertical(y, MAP_H, p.ground, p.groundDark));
    c.rect(x, y, w, 5, Paint::solid(lighter(p.ground, 0.2)));
    switch (L.theme) {
    case Theme::Street:
    case Theme::Compound:
        c.rect(x, y, w, 14, Paint::solid(lighter(p.ground, 0.12)));
        c.rect(x, y + 14, w, 3, Paint::solid(darker(p.ground, 0.4)));
        for (double dx = x + 20; dx < x + w - 30; dx += 90) c.rect(dx, y + 42, 40, 4, Paint::solid(argb(200, 0xE8E0A0)));
        break;
    case Theme::Desert:
        // Speck counts follow the width alone: 300 px of desert gets 50. r.next() supplies a
        // separate seed, so each platform has its own pattern.
        c.speckle(x, y + 6, w, MAP_H - y - 6, static_cast<int>(w / 6), 1.5, darker(p.ground, 0.15), r.next());
        break;
    case Theme::Snow:
        // Starts 3 px above the ground line and ends 5 px below it, covering the highlight drawn
        // earlier.
        c.rect(x, y - 3, w, 8, Paint::solid(rgb(0xFFFFFF)));
        c.speckle(x, y + 8, w, MAP_H - y - 8, static_cast<int>(w / 8), 2, rgb(0xD0DCEC), r.next());
        break;
    case Theme::Jungle:
        for (double gx = x; gx < x + w; gx += 6)
            c.line(gx, y + 2, gx + r.range(-3, 3), y - r.range(3, 9), 2, darker(p.ground, -0.1 + 0.2 * r.unit()));
        c.speckle(x, y + 10, w, MAP_H - y - 10, static_cast<int>(w / 7), 2, rgb(0x3A2A1A), r.next());
        break;
    case Theme::Railyard:
        c.speckle(x, y + 4, w, MAP_H - y, static_cast<int>(w / 3), 1.4, darker(p.ground, 0.3), r.next());
        for (double ry : {y + 22.0, y + 50.0}) {
            // Sleepers are laid before the rail so that it crosses over them: they span ry - 3 to
            // ry + 9, the rail ry to ry + 3.
            for (double tx = x + 4; tx < x + w; tx += 16) c.rect(tx, ry - 3, 8, 12, Paint::solid(rgb(0x4A3420)));
            c.rect(x, ry, w, 3, Paint::solid(rgb(0x9A9AA2)));
        }
        break;
    // Harbour, Refinery, Industrial and Rooftops share this paving, with a seam every 80 px.
    default:
        for (double sx = x; sx < x + w; sx += 80) c.line(sx, y + 5, sx, MAP_H, 1, darker(p.ground, 0.2));
        c.rect(x, y + 5, w, 3, Paint::solid(darker(p.ground, 0.25)));
        break;
    }
}

// Draws a whole building whose roof line is pl.y and whose front reaches the bottom of the map.
// Platforms drawn later may cover parts of that front.
void drawRoof(Canvas& c, const LevelLayout& L, const Palette& p, const Platform& pl, Rng& r) {
    double x = pl.x, y = pl.y, w = pl.w;
    // A small random tint tells neighbouring buildings apart. Desert replaces it with a sandy
    // shade mixed from p.wall, though the draw made here still advances the generator.
    Colour wall = mix(p.wall, rgb(r.next() & 0xFFFFFF), 0.12);
    if (L.theme == Theme::Desert) wall = mix(p.wall, rgb(0xE0C090), 0.3 * r.unit());
    c.rect(x, y, w, MAP_H - y, Paint::horizontal(x, x + w, wall, darker(wall, 0.25)));
    c.rect(x - 4, y, w + 8, 10, Paint::solid(darker(wall, 0.35)));
    c.rect(x - 4, y, w + 8, 3, Paint::solid(lighter(wall, 0.2)));
    const bool night = L.time == TimeOfDay::Night;
    // Windows are 24 by 32 on a 44 by 56 grid, and a column is drawn only if it fits with 10 px to
    // spare. A front 200 wide gets 4 columns; one under 50 gets none.
    for (double wy = y + 30; wy < MAP_H - 30; wy += 56)
        for (double wx = x + 16; wx + 24 <= x + w - 10; wx += 44) {
            Colour win = p.window;
            // The night test comes first, so no draw is spent per window by day or at dusk. At
            // night about half the windows go dark.
            if (night && r.unit() < 0.5) win = darker(p.window, 0.75);
            c.rect(wx - 2, wy - 2, 28, 36, Paint::solid(darker(wall, 0.4)));
            c.rect(wx, wy, 24, 32, Paint::vertical(wy, wy + 32, lighter(win, 0.15), win));
            c.line(wx + 12, wy, wx + 12, wy + 32, 1.5, darker(wall, 0.4));
        }
    if (L.theme == Theme::Rooftops || L.theme == Theme::Street) { // water tank or aerial on some roofs
        if (r.unit() < 0.5) {
            // The lower limit of 11 keeps the range in order on narrow roofs: at width 55 the
            // upper end would otherwise be 5, below the start of 10.
            double tx = x + r.range(10, std::max(11.0, w - 50));
            c.line(tx + 20, y, tx + 20, y - 36, 2, darker(wall, 0.5));
            c.line(tx + 10, y - 30, tx + 30, y - 30, 2, darker(wall, 0.5));
        }
    }
}

// Draws a thin platform on posts, as a railed walkway or, with dock set, a planked jetty. all must
// be the full platform list, since the post length depends on what lies beneath.
void drawLedge(Canvas& c, const Palette& p, const Platform& pl, const std::vector<Platform>& all, bool dock) {
    double x = pl.x, y = pl.y, w = pl.w;
    // Supports reach down to whatever lies below (another platform or the bottom).
    double below = MAP_H;
    // Smaller y is higher, so the minimum finds the first surface below. The strict comparisons
    // leave out the platform itself and those that merely touch at a side. A ledge at 300 above
    // platforms at 420 and 500 gets posts ending at 420.
    for (const Platform& o : all)
        if (o.y > y && o.x < x + w && o.x + o.w > x) below = std::min<double>(below, o.y);
    Colour beam = dock ? rgb(0x5A4632) : darker(p.wall, 0.45);
    if (dock) beam = darker(beam, 0.0);
    // Posts start at the deck's top edge and are drawn first, so the deck covers their upper ends.
    for (double sx = x + 8; sx < x + w; sx += dock ? 60 : 80) c.rect(sx, y, 8, below - y, Paint::solid(darker(beam, 0.2)));
    c.rect(x, y, w, 12, Paint::vertical(y, y + 12, lighter(beam, 0.25), beam));
    if (dock) {
        for (double px = x; px < x + w; px += 14) c.line(px, y, px, y + 12, 1, darker(beam, 0.4));
    } else {
        c.line(x, y - 22, x + w, y - 22, 2.5, darker(beam, 0.1));
        for (double px = x + 2; px <= x + w; px += 20) c.line(px, y - 22, px, y, 1.5, darker(beam, 0.1));
    }
}

// Weather over the whole scene, light enough that every figure stays readable through it.
void drawWeather(Canvas& c, const LevelLayout& L, Rng& r) {
    const bool night = L.time == TimeOfDay::Night;
    switch (L.weather) {
    case Weather::Clear: break;
    case Weather::Rain:
        c.rect(0, 0, MAP_W, MAP_H, Paint::vertical(0, MAP_H, argb(70, 0x30384A), argb(30, 0x30384A)));
        for (int k = 0; k < 420; ++k) {
            // Starting up to 60 px left of the map feeds the left edge too, because streaks slant
            // to the right: one 20 long shifts by 7.
            const double x = r.range(-60, MAP_W), y = r.range(0, MAP_H), len = r.range(10, 22);
            c.line(x, y, x + len * 0.35, y + len, 1, argb(night ? 70 : 95, 0xD0DCF0));
        }
        break;
    case Weather::Snow:
        c.rect(0, 0, MAP_W, MAP_H, Paint::solid(argb(28, 0xE8F0FF)));
        for (int k = 0; k < 360; ++k) {
            const double x = r.range(0, MAP_W), y = r.range(0, MAP_H), rad = r.range(1.0, 2.6);
            c.circle(x, y, rad, Paint::solid(argb(200, 0xFFFFFF)));
        }
        break;
    case Weather::Fog:
        // Mist thickens towards the ground, where the far scenery fades into it.
        c.rect(0, 0, MAP_W, MAP_H, Paint::vertical(120, MAP_H, argb(night ? 20 : 30, 0xC0C8C8), argb(night ? 80 : 110, 0xC8D0D0)));
        break;
    case Weather::Dust:
        c.rect(0, 0, MAP_W, MAP_H, Paint::vertical(0, MAP_H, argb(60, 0xD8A860), argb(25, 0xC09050)));
        for (int k = 0; k < 240; ++k) {
            const double x = r.range(0, MAP_W), y = r.range(120, MAP_H);
            // Nearly level streaks, 6 to 18 px long with at most 1 px of rise or fall, read as
            // wind-blown.
            c.line(x, y, x + r.range(6, 18), y + r.range(-1, 1), 1, argb(70, 0xF0D8A0));
        }
        break;
    }
}

} // namespace

// Paints back to front: sky, scenery, water, platforms, night tint, weather. Later layers cover
// earlier ones and all but the stars share one generator, so the order decides both overlap and
// random detail. The caller owns the returned canvas.
std::unique_ptr<Canvas> paintMap(const LevelLayout& L) {
    auto c = std::make_unique<Canvas>(MAP_W, MAP_H, rgb(0));
    Palette p = paletteOf(L.theme, L.time);
    // The multiplier spreads neighbouring layout seeds far apart, so that consecutive levels do
    // not start with similar draws.
    Rng r{L.seed * 2654435761u + 12345u};
    // Rain, snow and fog come under a grey sky with no sun or moon.
    const bool overcast = L.weather == Weather::Rain || L.weather == Weather::Snow || L.weather == Weather::Fog;
    if (overcast) {
        // Only the sky entries turn grey. p.far was already blended with the original horizon
        // colour and keeps it, while the water below picks up the greyed one.
        p.skyTop = mix(p.skyTop, rgb(0x5A6068), 0.55);
        p.skyLow = mix(p.skyLow, rgb(0x9098A0), 0.55);
    }
    c->rect(0, 0, MAP_W, MAP_H, Paint::vertical(0, 480, p.skyTop, p.skyLow));
    if (overcast) {
        const Colour cloud = L.time == TimeOfDay::Night ? rgb(0x30343C) : rgb(0x8A9098);
        for (int k = 0; k < 9; ++k) {
            const double cx = r.range(0, MAP_W), cy = r.range(20, 150);
            // Five overlapping ellipses from cx - 60 to cx + 60, every second one 8 px lower, form
            // one lumpy cloud.
            for (int b = 0; b < 5; ++b)
                c->ellipse(cx + b * 30 - 60, cy + (b % 2) * 8, 48, 22, Paint::solid(argb(170, cloud)));
        }
    } else if (L.time == TimeOfDay::Night) {
        // Stars take their seed straight from the layout, so they use no draws from r.
        c->speckle(0, 0, MAP_W, 320, 160, 1.3, argb(220, 0xFFFFFF), L.seed + 99);
        c->circle(820, 90, 30, Paint::radial(820, 90, 30, rgb(0xFFFBE8), rgb(0xE8E0C0)));
    } else if (L.time == TimeOfDay::Dusk) {
        c->circle(220, 360, 60, Paint::radial(220, 360, 60, rgb(0xFFE0A0), argb(120, 0xFF9040)));
    } else {
        // The gradient radius of 60 exceeds the disc's 34, so the rim is cut off about 57 percent
        // of the way through the fade.
        c->circle(860, 80, 34, Paint::radial(860, 80, 60, rgb(0xFFFFF0), argb(0, 0xFFF0C0)));
        for (int k = 0; k < 4; ++k) {
            double cx = r.range(50, 950), cy = r.range(40, 180);
            for (int b = 0; b < 4; ++b)
                c->ellipse(cx + b * 22 - 33, cy + (b % 2) * 6, 30, 16, Paint::solid(argb(200, 0xFFFFFF)));
        }
    }
    farScenery(*c, L, p, r);
    // L.water is the y of the surface; zero or less means no water. Painting it here hides the
    // feet of the scenery and leaves platforms in front.
    if (L.water > 0) {
        c->rect(0, L.water, MAP_W, MAP_H - L.water, Paint::vertical(L.water, MAP_H, mix(p.skyLow, rgb(0x1E4A6A), 0.6), rgb(0x0A2030)));
        for (int k = 0; k < 60; ++k) {
            double wx = r.range(0, MAP_W), wy = r.range(L.water + 6, MAP_H);
            c->line(wx, wy, wx + r.range(10, 30), wy, 1.5, argb(120, 0xC0E0F0));
        }
    }
    // Far platforms first so nearer ones overlap them.
    std::vector<const Platform*> order;
    for (const Platform& pl : L.platforms) order.push_back(&pl);
    // Roofs come first, then ledges and docks, then ground; within a rank, higher platforms
    // precede lower ones. Roofs at 300 and 380, a ledge at 250 and ground at 500 are drawn in just
    // that order. The stable sort keeps ties in layout order, which matters because drawing
    // consumes random numbers.
    std::stable_sort(order.begin(), order.end(), [](const Platform* a, const Platform* b) {
        auto rank = [](const Platform* q) { return q->kind == PlatformKind::Roof ? 0 : (q->kind == PlatformKind::Ground ? 2 : 1); };
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a->y < b->y;
    });
    for (const Platform* pl : order) {
        switch (pl->kind) {
        case PlatformKind::Ground: drawGround(*c, L, p, *pl, r); break;
        case PlatformKind::Roof: drawRoof(*c, L, p, *pl, r); break;
        case PlatformKind::Ledge: drawLedge(*c, p, *pl, L.platforms, false); break;
        case PlatformKind::Dock: drawLedge(*c, p, *pl, L.platforms, true); break;
        }
    }
    // Comes on top of the palette's own dimming and ties sky, water and platforms together.
    // Weather follows it, so rain and snow are not tinted.
    if (L.time == TimeOfDay::Night) c->rect(0, 0, MAP_W, MAP_H, Paint::solid(argb(40, 0x101840)));
    drawWeather(*c, L, r);
    return c;
}

} // namespace TamskContent
