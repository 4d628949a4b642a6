// PopupRecorder.h: a renderer that keeps the quads and the solid rectangles it was asked to draw,
// both through the current transform, so tests can read dims, panel scale and positions.
#pragma once
#include <vector>

#include "tests/support/QuadRecorder.h"

namespace tamsk_test {

class PopupRecorder : public QuadRecorder {
public:
    struct Fill {
        Box box;  // drawing space, y up
        float alpha;
    };

    void drawSolidRect(plat::Vec2 origin, plat::Vec2 dest, plat::Color4F colour) override {
        const plat::Vec2 a = transform().apply(origin.x, origin.y), b = transform().apply(dest.x, dest.y);
        fills.push_back(Fill{Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
                             colour.a});
    }
    void clear() {
        fills.clear();
        draws.clear();
    }
    // The transparency word (0 opaque .. 255 invisible) of a recorded fill.
    static int transparency(const Fill& f) { return static_cast<int>(255 - f.alpha * 255 + 0.5f); }

    std::vector<Fill> fills;
};

} // namespace tamsk_test
