// RecordedFrames.h: frames of the shipped game as the renderer received them (quads, primitives,
// transforms), kept in a small text file so that benchmarks and tests replay the real thing.
// The recorder is a renderer put in the game's place for one frame; the replay feeds any renderer
// the same calls. Pictures are named by their path in the resource folder and decoded from there;
// pictures made at run time go beside the file as raw premultiplied pixels.
//
// The file, version 1 (one record a line; floats printed so that they read back exactly):
//   tamsk-frames 1
//   texture <id> <width> <height> res:<path> | raw:<name beside the frames file: premultiplied RGBA8>
//   frame <state name> <width> <height>
//   m <a> <b> <c> <d> <tx> <ty>          the transform from here on
//   c <r> <g> <b> <a>                    the drawing colour of primitives from here on
//   q <texture id> then per corner tl bl tr br: <x> <y> <u> <v> <rgba hex>
//   point <x> <y> | line <x0> <y0> <x1> <y1> | rect <x0> <y0> <x1> <y1>
//   solid <x0> <y0> <x1> <y1> <r> <g> <b> <a> | circle <x> <y> <radius> <angle> <segments> <toCentre> <sx>
//   <sy> end
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "plat/Renderer.h"
#include "plat/SoftwareRenderer.h"
#include "plat/Texture2D.h"
#include "plat/TextureCache.h"

namespace tamsk_frames {

constexpr int kVersion = 1;

struct Op {
    enum Kind { Quad, Point, Line, Rect, Solid, Circle };
    Kind kind = Quad;
    plat::Affine m;
    plat::Color4F colour;  // drawing colour (primitives)
    int texture = -1;      // Quad
    plat::Quad quad;       // Quad
    float v[8] = {};       // primitive arguments, in the order of the call
    int segments = 0;      // Circle
    bool toCentre = false; // Circle
};

struct Frame {
    std::string state;
    int width = 0, height = 0;
    std::vector<Op> ops;
};

struct TextureRef {
    int width = 0, height = 0;
    std::string source; // res:<path> or raw:<name>
    std::unique_ptr<plat::Texture2D> texture;
};

struct Recording {
    std::vector<TextureRef> textures;
    std::vector<Frame> frames;
};

// Feeds a frame to a renderer exactly as the game called it.
inline void replay(const Recording& rec, const Frame& f, plat::Renderer& r) {
    r.beginFrame(f.width, f.height);
    for (const Op& op : f.ops) {
        r.resetTransform();
        r.multiply(op.m);
        r.setDrawColor(op.colour);
        switch (op.kind) {
        case Op::Quad:
            r.drawQuads(rec.textures[size_t(op.texture)].texture.get(), &op.quad, 1);
            break;
        case Op::Point:
            r.drawPoint(plat::Vec2{op.v[0], op.v[1]});
            break;
        case Op::Line:
            r.drawLine(plat::Vec2{op.v[0], op.v[1]}, plat::Vec2{op.v[2], op.v[3]});
            break;
        case Op::Rect:
            r.drawRect(plat::Vec2{op.v[0], op.v[1]}, plat::Vec2{op.v[2], op.v[3]});
            break;
        case Op::Solid:
            r.drawSolidRect(plat::Vec2{op.v[0], op.v[1]}, plat::Vec2{op.v[2], op.v[3]},
                            plat::Color4F{op.v[4], op.v[5], op.v[6], op.v[7]});
            break;
        case Op::Circle:
            r.drawCircle(plat::Vec2{op.v[0], op.v[1]}, op.v[2], op.v[3], op.segments, op.toCentre, op.v[4],
                         op.v[5]);
            break;
        }
    }
    r.endFrame();
}

// A software renderer that also keeps every call of the frames it draws.
class Recorder : public plat::SoftwareRenderer {
  public:
    Frame frame;
    std::vector<const plat::Texture2D*> textures; // in the order first drawn

    void beginFrame(int width, int height) override {
        frame = Frame{};
        frame.width = width;
        frame.height = height;
        plat::SoftwareRenderer::beginFrame(width, height);
    }
    void drawQuads(const plat::Texture2D* texture, const plat::Quad* quads, int count) override {
        if (texture && quads) {
            int id = -1;
            for (size_t i = 0; i < textures.size(); ++i)
                if (textures[i] == texture)
                    id = int(i);
            if (id < 0) {
                id = int(textures.size());
                textures.push_back(texture);
            }
            for (int i = 0; i < count; ++i) {
                Op op = here(Op::Quad);
                op.texture = id;
                op.quad = quads[i];
                frame.ops.push_back(op);
            }
        }
        plat::SoftwareRenderer::drawQuads(texture, quads, count);
    }
    void drawPoint(plat::Vec2 p) override {
        add(Op::Point, {p.x, p.y});
        plat::SoftwareRenderer::drawPoint(p);
    }
    void drawLine(plat::Vec2 a, plat::Vec2 b) override {
        add(Op::Line, {a.x, a.y, b.x, b.y});
        plat::SoftwareRenderer::drawLine(a, b);
    }
    void drawRect(plat::Vec2 a, plat::Vec2 b) override {
        add(Op::Rect, {a.x, a.y, b.x, b.y});
        plat::SoftwareRenderer::drawRect(a, b);
    }
    void drawSolidRect(plat::Vec2 a, plat::Vec2 b, plat::Color4F c) override {
        add(Op::Solid, {a.x, a.y, b.x, b.y, c.r, c.g, c.b, c.a});
        plat::SoftwareRenderer::drawSolidRect(a, b, c);
    }
    void drawCircle(plat::Vec2 centre, float radius, float angle, int segments, bool lineToCentre,
                    float scaleX, float scaleY) override {
        Op& op = add(Op::Circle, {centre.x, centre.y, radius, angle, scaleX, scaleY});
        op.segments = segments;
        op.toCentre = lineToCentre;
        plat::SoftwareRenderer::drawCircle(centre, radius, angle, segments, lineToCentre, scaleX, scaleY);
    }

  private:
    Op here(Op::Kind k) const {
        Op op;
        op.kind = k;
        op.m = transform();
        op.colour = drawColor();
        return op;
    }
    Op& add(Op::Kind k, std::initializer_list<float> args) {
        Op op = here(k);
        int i = 0;
        for (float a : args)
            op.v[i++] = a;
        frame.ops.push_back(op);
        return frame.ops.back();
    }
};

// ---- the file ----

inline std::string number(float f) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", double(f));
    return b;
}

inline uint32_t rgba(plat::Color4B c) {
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

inline std::string write(const Recording& rec) {
    std::ostringstream o;
    o << "tamsk-frames " << kVersion << "\n";
    for (size_t i = 0; i < rec.textures.size(); ++i)
        o << "texture " << i << " " << rec.textures[i].width << " " << rec.textures[i].height << " "
          << rec.textures[i].source << "\n";
    for (const Frame& f : rec.frames) {
        o << "frame " << f.state << " " << f.width << " " << f.height << "\n";
        plat::Affine m;
        plat::Color4F c;
        for (const Op& op : f.ops) {
            if (std::memcmp(&m, &op.m, sizeof m) != 0) {
                m = op.m;
                o << "m " << number(m.a) << " " << number(m.b) << " " << number(m.c) << " " << number(m.d)
                  << " " << number(m.tx) << " " << number(m.ty) << "\n";
            }
            if (op.kind != Op::Quad && std::memcmp(&c, &op.colour, sizeof c) != 0) {
                c = op.colour;
                o << "c " << number(c.r) << " " << number(c.g) << " " << number(c.b) << " " << number(c.a)
                  << "\n";
            }
            auto args = [&](int n) {
                for (int i = 0; i < n; ++i)
                    o << " " << number(op.v[i]);
            };
            switch (op.kind) {
            case Op::Quad: {
                o << "q " << op.texture;
                for (const plat::QuadVertex* v : {&op.quad.tl, &op.quad.bl, &op.quad.tr, &op.quad.br}) {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "%08x", rgba(v->color));
                    o << " " << number(v->x) << " " << number(v->y) << " " << number(v->u) << " "
                      << number(v->v) << " " << hex;
                }
                break;
            }
            case Op::Point:
                o << "point";
                args(2);
                break;
            case Op::Line:
                o << "line";
                args(4);
                break;
            case Op::Rect:
                o << "rect";
                args(4);
                break;
            case Op::Solid:
                o << "solid";
                args(8);
                break;
            case Op::Circle:
                o << "circle " << number(op.v[0]) << " " << number(op.v[1]) << " " << number(op.v[2]) << " "
                  << number(op.v[3]) << " " << op.segments << " " << int(op.toCentre) << " "
                  << number(op.v[4]) << " " << number(op.v[5]);
                break;
            }
            o << "\n";
        }
        o << "end\n";
    }
    return o.str();
}

inline std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads a recording; its pictures from resDir (res:) and dir (raw:). False, with why, on any
// fault: a damaged or outdated file is reported, never half used.
inline bool read(const std::string& path, const std::string& resDir, const std::string& dir, Recording& rec,
                 std::string& why) {
    rec = Recording{};
    std::ifstream in(path);
    if (!in) {
        why = "cannot open " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        why = path + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    lineNo = 1;
    if (!std::getline(in, line) || line != "tamsk-frames " + std::to_string(kVersion))
        return fail("not a version 1 frames file");
    Frame* f = nullptr;
    plat::Affine m;
    plat::Color4F c;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream s(line);
        std::string word;
        if (!(s >> word))
            continue;
        if (word == "texture") {
            TextureRef t;
            size_t id = 0;
            if (!(s >> id >> t.width >> t.height >> t.source) || id != rec.textures.size())
                return fail("bad texture");
            std::string file;
            if (t.source.rfind("res:", 0) == 0) {
                file = resDir + "/" + t.source.substr(4);
                const std::vector<unsigned char> bytes = fileBytes(file);
                t.texture.reset(bytes.empty() ? nullptr
                                              : plat::TextureCache::decode(bytes.data(), bytes.size(), file));
            } else if (t.source.rfind("raw:", 0) == 0 && t.width > 0 && t.height > 0 && t.width <= 8192 &&
                       t.height <= 8192) {
                file = dir + "/" + t.source.substr(4);
                std::vector<unsigned char> bytes = fileBytes(file);
                if (bytes.size() == size_t(t.width) * size_t(t.height) * 4) {
                    t.texture = std::make_unique<plat::Texture2D>();
                    t.texture->initWithPixels(t.width, t.height, std::move(bytes));
                }
            } else {
                return fail("bad texture source");
            }
            if (!t.texture || t.texture->getPixelsWide() != t.width || t.texture->getPixelsHigh() != t.height)
                return fail("picture " + file + " missing or of another size");
            rec.textures.push_back(std::move(t));
        } else if (word == "frame") {
            rec.frames.emplace_back();
            f = &rec.frames.back();
            if (!(s >> f->state >> f->width >> f->height) || f->width <= 0 || f->height <= 0 ||
                f->width > 8192 || f->height > 8192)
                return fail("bad frame");
            m = plat::Affine{};
            c = plat::Color4F{};
        } else if (!f) {
            return fail("a drawing outside a frame");
        } else if (word == "end") {
            f = nullptr;
        } else if (word == "m") {
            if (!(s >> m.a >> m.b >> m.c >> m.d >> m.tx >> m.ty))
                return fail("bad transform");
        } else if (word == "c") {
            if (!(s >> c.r >> c.g >> c.b >> c.a))
                return fail("bad colour");
        } else {
            Op op;
            op.m = m;
            op.colour = c;
            auto args = [&](int n) {
                for (int i = 0; i < n; ++i)
                    if (!(s >> op.v[i]))
                        return false;
                return true;
            };
            bool ok = true;
            if (word == "q") {
                op.kind = Op::Quad;
                ok = bool(s >> op.texture) && op.texture >= 0 && size_t(op.texture) < rec.textures.size();
                for (plat::QuadVertex* v : {&op.quad.tl, &op.quad.bl, &op.quad.tr, &op.quad.br}) {
                    std::string hex;
                    if (!ok || !(s >> v->x >> v->y >> v->u >> v->v >> hex) || hex.size() != 8) {
                        ok = false;
                        break;
                    }
                    const uint32_t x = uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
                    v->color = plat::Color4B{uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)};
                }
            } else if (word == "point") {
                op.kind = Op::Point;
                ok = args(2);
            } else if (word == "line") {
                op.kind = Op::Line;
                ok = args(4);
            } else if (word == "rect") {
                op.kind = Op::Rect;
                ok = args(4);
            } else if (word == "solid") {
                op.kind = Op::Solid;
                ok = args(8);
            } else if (word == "circle") {
                op.kind = Op::Circle;
                int toCentre = 0;
                ok = bool(s >> op.v[0] >> op.v[1] >> op.v[2] >> op.v[3] >> op.segments >> toCentre >>
                          op.v[4] >> op.v[5]);
                op.toCentre = toCentre != 0;
            } else {
                return fail("unknown record " + word);
            }
            if (!ok)
                return fail("bad " + word);
            f->ops.push_back(op);
        }
    }
    if (f)
        return fail("the last frame has no end");
    return true;
}

// Where the recording lives in the source tree.
inline std::string framesDir(const std::string& sourceDir) {
    return sourceDir + "/bench/frames";
}
inline std::string framesFile(const std::string& sourceDir) {
    return framesDir(sourceDir) + "/frames.txt";
}

} // namespace tamsk_frames
