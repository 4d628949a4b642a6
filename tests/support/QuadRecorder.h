// QuadRecorder.h: a renderer that keeps the quads it was asked to draw, through the transform.
#pragma once
#include <algorithm>
#include <vector>

#include "plat/Renderer.h"

namespace tamsk_test {

class QuadRecorder : public plat::Renderer {
public:
    struct Draw {
        const plat::Texture2D* texture;
        plat::Quad quad; // positions already through the current transform
    };
    struct Box {
        float l, b, r, t;
    };

    void drawQuads(const plat::Texture2D* texture, const plat::Quad* quads, int count) override {
        for (int i = 0; i < count; ++i) {
            plat::Quad q = quads[i];
            for (plat::QuadVertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
                plat::Vec2 p = transform().apply(v->x, v->y);
                v->x = p.x;
                v->y = p.y;
            }
            draws.push_back(Draw{texture, q});
        }
    }
    // The bounding box of one recorded quad in drawing space (y up).
    static Box box(const plat::Quad& q) {
        Box b{q.tl.x, q.tl.y, q.tl.x, q.tl.y};
        for (const plat::QuadVertex* v : {&q.bl, &q.tr, &q.br}) {
            b.l = std::min(b.l, v->x); b.r = std::max(b.r, v->x);
            b.b = std::min(b.b, v->y); b.t = std::max(b.t, v->y);
        }
        return b;
    }

    std::vector<Draw> draws;
};

} // namespace tamsk_test
