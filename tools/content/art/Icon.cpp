// Icon.cpp: the game's application icon (a scope's view with its crosshair over a dusk sky), drawn
// at every size the desktop asks for, into icons/ of the resource folder (the game never reads it).
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/content/Build.h"
#include "tools/content/art/Canvas.h"

namespace TamskContent {

namespace {

using TamskArt::argb;
using TamskArt::Canvas;
using TamskArt::Paint;
using TamskArt::rgb;

// The sizes of the hicolor theme the installer fills.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

std::unique_ptr<Canvas> drawGameIcon(int size) {
    auto c = std::make_unique<Canvas>(size, size, 0);
    const double s = size, m = s * 0.04, r = s / 2.0;
    // A rounded tile the colour of the game's dusk levels.
    c->roundRect(m, m, s - 2 * m, s - 2 * m, s * 0.18,
                 Paint::vertical(m, s - m, rgb(0x3A4A6B), rgb(0x17202E)));
    // The lens: a lit scene seen through the glass.
    const double lens = s * 0.36;
    c->circle(r, r, lens, Paint::radial(r, r * 0.9, lens, rgb(0xE7C27A), rgb(0x8A5A2B)));
    // Rooftops on the horizon inside the lens; below them the lens's own rim closes the shape.
    if (size >= 24) {
        const double h = 0.35, e = std::sqrt(1.0 - h * h);
        std::vector<double> xy = {r - lens * e,    r + lens * h,    r - lens * 0.55, r + lens * h,
                                  r - lens * 0.55, r + lens * 0.05, r - lens * 0.2,  r + lens * 0.05,
                                  r - lens * 0.2,  r + lens * 0.25, r + lens * 0.3,  r + lens * 0.25,
                                  r + lens * 0.3,  r - lens * 0.1,  r + lens * 0.6,  r - lens * 0.1,
                                  r + lens * 0.6,  r + lens * h,    r + lens * e,    r + lens * h};
        const double from = std::asin(h), to = 3.14159265358979 - std::asin(h);
        for (int k = 1; k < 24; ++k) {
            const double a = from + (to - from) * k / 24.0;
            xy.push_back(r + lens * std::cos(a));
            xy.push_back(r + lens * std::sin(a));
        }
        c->polygon(xy, Paint::solid(argb(0xD0, 0x2A1A12)));
    }
    // The scope's ring and crosshair; the line width never falls below one pixel.
    const double w = std::max(1.0, s * 0.045);
    c->ring(r, r, lens, w * 1.2, rgb(0x0B0E14));
    c->line(r - lens, r, r - lens * 0.25, r, w, rgb(0x0B0E14));
    c->line(r + lens * 0.25, r, r + lens, r, w, rgb(0x0B0E14));
    c->line(r, r - lens, r, r - lens * 0.25, w, rgb(0x0B0E14));
    c->line(r, r + lens * 0.25, r, r + lens, w, rgb(0x0B0E14));
    c->circle(r, r, std::max(1.0, s * 0.035), Paint::solid(rgb(0xE03A2F)));
    return c;
}

} // namespace

void buildIcons(Build& build) {
    size_t total = 0;
    for (int size : kIconSizes) {
        std::vector<uint8_t> bytes = drawGameIcon(size)->encodePng();
        total += bytes.size();
        build.emit("icons/tamsk-" + std::to_string(size) + ".png", std::move(bytes),
                   "tools/content/art/Icon.cpp");
    }
    build.summary("icons: " + std::to_string(sizeof(kIconSizes) / sizeof(kIconSizes[0])) + " sizes (" +
                  std::to_string(total) + " bytes)");
}

} // namespace TamskContent
