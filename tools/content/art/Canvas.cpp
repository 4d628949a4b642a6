// Canvas.cpp: the painter on a cairo image surface, the DejaVu faces loaded straight from their
// files through FreeType (no font lookup, so every machine draws the same text), and PNG/JPEG
// encoders with fixed settings.
#include "tools/content/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>

namespace TamskArt {

namespace {

// One 8-bit channel of a colour as 0 to 1, the form cairo wants. Shift 24 is alpha, 16 red, 8
// green and 0 blue: for 0x80FF0000, shift 24 gives 128 / 255, about 0.5, and shift 16 gives 1.
double ch(Colour c, int shift) { return ((c >> shift) & 0xFF) / 255.0; }

const char* fontFile(Font f) {
    switch (f) {
    case Font::Sans: return "DejaVuSans.ttf";
    case Font::SansBold: return "DejaVuSans-Bold.ttf";
    case Font::Condensed: return "DejaVuSansCondensed.ttf";
    case Font::CondensedBold: return "DejaVuSansCondensed-Bold.ttf";
    case Font::Serif: return "DejaVuSerif.ttf";
    case Font::SerifBold: return "DejaVuSerif-Bold.ttf";
    case Font::Mono: return "DejaVuSansMono.ttf";
    case Font::MonoBold: return "DejaVuSansMono-Bold.ttf";
    }
    // Reached only by a value outside the cases above, which then gets the plain sans face.
    return "DejaVuSans.ttf";
}

// Faces live for the whole run of the tool.
cairo_font_face_t* fontFace(Font f) {
    static FT_Library library = nullptr;
    static std::map<Font, cairo_font_face_t*> faces;
    // A face that was not found is cached as nullptr, and that counts as a hit here too. The disk
    // is searched, and the message printed, once per font.
    auto it = faces.find(f);
    if (it != faces.end()) return it->second;
    if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
    cairo_font_face_t* out = nullptr;
    // The two directories are tried in this order, and the first file that opens is used.
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/"}) {
        std::string path = std::string(dir) + fontFile(f);
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
            // Cairo's face only refers to the FreeType face and does not free it. The FT_Face must
            // therefore stay open as long as the cached cairo face is in use, which is why no
            // FT_Done_Face follows.
            out = cairo_ft_font_face_create_for_ft_face(face, 0);
            break;
        }
    }
    if (!out) std::fprintf(stderr, "tamsk-content: font %s not found (install fonts-dejavu-core)\n", fontFile(f));
    faces[f] = out;
    return out;
}

// One step of a linear congruential generator, modulo 2^32 by unsigned overflow. The low 8 bits
// are dropped because in such a generator they repeat after short cycles; 24 bits are left. The
// state changes through the reference, and new constants would change every speckled picture.
uint32_t nextRand(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

} // namespace

// Blends each of the four channels, alpha included, in a straight line from `a` (t = 0) to `b` (t
// = 1). Channels 100 and 200 with t = 0.25 give 125. Clamping `t` keeps each result within 0 to
// 255, so no channel spills into its neighbour when shifted back.
Colour mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    Colour out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        out |= static_cast<Colour>(std::lround(v)) << shift;
    }
    return out;
}
// The target is white with the colour's own alpha, so the opacity stays as it is. Black,
// 0xFF000000, with t = 0.5 gives 0xFF808080.
Colour lighter(Colour c, double t) { return mix(c, (c & 0xFF000000u) | 0xFFFFFFu, t); }
// Goes towards black with the alpha kept: a channel of 100 with t = 0.6 becomes 40.
Colour darker(Colour c, double t) { return mix(c, c & 0xFF000000u, t); }

// A flat colour is a paint with a single stop; setPaint takes its colour from there.
Paint Paint::solid(Colour c) {
    Paint p;
    p.kind = Solid;
    p.stops = {{0.0, c}};
    return p;
}
// The end points are canvas coordinates and not relative to the shape being filled, so a gradient
// has to be built for the place it is drawn at. Canvas::text is the exception: it converts linear
// fills itself.
Paint Paint::linear(double x0, double y0, double x1, double y1, Colour a, Colour b) {
    Paint p;
    p.kind = Linear;
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    p.stops = {{0.0, a}, {1.0, b}};
    return p;
}
Paint Paint::vertical(double top, double bottom, Colour a, Colour b) { return linear(0, top, 0, bottom, a, b); }
Paint Paint::horizontal(double left, double right, Colour a, Colour b) { return linear(left, 0, right, 0, a, b); }
// Uses the fields of the linear kind: x0 and y0 hold the centre and x1 the outer radius, which is
// how setPaint reads them back.
Paint Paint::radial(double cx, double cy, double r, Colour inner, Colour outer) {
    Paint p;
    p.kind = Radial;
    p.x0 = cx;
    p.y0 = cy;
    p.x1 = r;
    p.stops = {{0.0, inner}, {1.0, outer}};
    return p;
}
// Keeps the stops sorted by position, so they can be added in any order. The sort is stable, so
// two stops at the same position stay in the order added; at 0.5 with red and then blue, that
// gives a hard edge from red to blue. Returns the paint itself so calls can be chained.
Paint& Paint::stop(double at, Colour c) {
    stops.push_back({at, c});
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return *this;
}

// A width or height below 1 becomes 1, so the later size and pixel arithmetic never meets an empty
// picture.
Canvas::Canvas(int width, int height, Colour background) : width_(std::max(1, width)), height_(std::max(1, height)) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cr_ = cairo_create(surface_);
    cairo_font_options_t* fo = cairo_font_options_create();
    // Grey antialiasing, no hinting and unrounded metrics keep glyph shapes and advances
    // independent of display settings. Text widths are therefore fractions and not whole pixels.
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    // SOURCE stores the background as given, alpha included. The switch back to OVER is needed for
    // everything drawn later: under SOURCE a half-transparent shape would replace what lies
    // beneath it and not blend with it.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, ch(background, 16), ch(background, 8), ch(background, 0), ch(background, 24));
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

// The context holds its own reference to the surface, so the pixels are freed only once both have
// been given up.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::setPaint(const Paint& p) {
    // A gradient needs two stops; with fewer it is drawn as the flat colour of its first stop, and
    // with none as fully transparent.
    if (p.kind == Paint::Solid || p.stops.size() < 2) {
        Colour c = p.stops.empty() ? 0 : p.stops[0].second;
        cairo_set_source_rgba(cr_, ch(c, 16), ch(c, 8), ch(c, 0), ch(c, 24));
        return;
    }
    // Cairo fixes a pattern's coordinates to the transform in force when it becomes the source.
    // Callers must undo their own scaling before this runs, or the gradient would be scaled as
    // well.
    cairo_pattern_t* pat = p.kind == Paint::Linear ? cairo_pattern_create_linear(p.x0, p.y0, p.x1, p.y1)
                                                   : cairo_pattern_create_radial(p.x0, p.y0, 0, p.x0, p.y0, p.x1);
    for (const auto& [at, c] : p.stops) cairo_pattern_add_color_stop_rgba(pat, at, ch(c, 16), ch(c, 8), ch(c, 0), ch(c, 24));
    cairo_set_source(cr_, pat);
    // The context took its own reference in cairo_set_source; this gives up ours.
    cairo_pattern_destroy(pat);
}

// cairo_fill uses up the current path, so a shape that is filled and also stroked has to build its
// path twice.
void Canvas::fillWith(const Paint& p) {
    setPaint(p);
    cairo_fill(cr_);
}

namespace {
void roundPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held between 0 and half the shorter side, so opposite corners cannot overlap:
    // a 40 by 20 box asked for 15 gets 10. A radius of 0 takes the plain rectangle below.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    cairo_new_path(cr);
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Four quarter circles, clockwise from the top right corner; y grows downwards, so -M_PI / 2
    // points up. cairo_arc draws a line from the current point to its own start, which supplies
    // the straight sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}
void polyPath(cairo_t* cr, const std::vector<double>& xy, bool closed) {
    cairo_new_path(cr);
    // `xy` holds x and y in turn. The test on i + 1 leaves out a last x without a y, and an empty
    // list gives an empty path.
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (i == 0) cairo_move_to(cr, xy[0], xy[1]);
        else cairo_line_to(cr, xy[i], xy[i + 1]);
    }
    if (closed) cairo_close_path(cr);
}
void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, ch(c, 16), ch(c, 8), ch(c, 0), ch(c, 24)); }
} // namespace

void Canvas::rect(double x, double y, double w, double h, const Paint& p) {
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    fillWith(p);
}
void Canvas::roundRect(double x, double y, double w, double h, double r, const Paint& p) {
    roundPath(cr_, x, y, w, h, r);
    fillWith(p);
}
void Canvas::circle(double cx, double cy, double r, const Paint& p) { ellipse(cx, cy, r, r, p); }
void Canvas::ellipse(double cx, double cy, double rx, double ry, const Paint& p) {
    // A scale of 0 cannot be inverted and would put the cairo context into an error state that
    // lasts, so nothing drawn afterwards would appear.
    if (rx <= 0 || ry <= 0) return;
    cairo_new_path(cr_);
    // Draws a unit circle under a scaled transform. cairo_restore brings the transform back but
    // leaves the path in place, and it must come before fillWith so that the gradient stays in
    // canvas coordinates.
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
    fillWith(p);
}
void Canvas::polygon(const std::vector<double>& xy, const Paint& p) {
    polyPath(cr_, xy, true);
    fillWith(p);
}
void Canvas::ring(double cx, double cy, double r, double width, Colour c) { arc(cx, cy, r, 0, 360, width, c); }
// Angles are in degrees, with 0 to the right and growing clockwise. If `toDeg` is less than
// `fromDeg`, cairo adds full turns: 270 to 90 runs from the top over the right side to the bottom.
// The stroke is centred on `r`, so r = 20 with width 4 covers 18 to 22.
void Canvas::arc(double cx, double cy, double r, double fromDeg, double toDeg, double width, Colour c) {
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, fromDeg * M_PI / 180, toDeg * M_PI / 180);
    cairo_set_line_width(cr_, width);
    setColour(cr_, c);
    cairo_stroke(cr_);
}
void Canvas::strokeRect(double x, double y, double w, double h, double lw, Colour c) {
    strokeRoundRect(x, y, w, h, 0, lw, c);
}
void Canvas::strokeRoundRect(double x, double y, double w, double h, double r, double lw, Colour c) {
    // A stroke lies half on each side of its path, so the path is moved in by half the line width
    // and the frame stays within the box. With x = 10, w = 100 and lw = 4 the path runs from 12 to
    // 108 and the ink from 10 to 110.
    roundPath(cr_, x + lw / 2, y + lw / 2, w - lw, h - lw, r);
    cairo_set_line_width(cr_, lw);
    setColour(cr_, c);
    cairo_stroke(cr_);
}
void Canvas::strokePolygon(const std::vector<double>& xy, double lw, Colour c, bool closed) {
    polyPath(cr_, xy, closed);
    cairo_set_line_width(cr_, lw);
    // Round joins keep sharp corners, such as the points of a star, from growing long spikes;
    // round caps finish the ends of an open line.
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    setColour(cr_, c);
    cairo_stroke(cr_);
}
void Canvas::line(double x0, double y0, double x1, double y1, double lw, Colour c) {
    strokePolygon({x0, y0, x1, y1}, lw, c, false);
}

// Paints from back to front: the shaded body, the gloss, a dark frame and a thin light line inside
// it. Each covers part of the one before, so the order matters.
void Canvas::bevelPanel(double x, double y, double w, double h, double r, Colour base, double depth) {
    roundRect(x, y, w, h, r, Paint::vertical(y, y + h, lighter(base, depth), darker(base, depth)));
    // Gloss on the upper half.
    pushClip(x, y, w, h / 2);
    // The gloss is a rounded box of almost full height, cut off by the clip at half. That gives it
    // rounded upper corners and a straight lower edge.
    roundRect(x + 2, y + 2, w - 4, h - 2, std::max(0.0, r - 2),
              Paint::vertical(y, y + h / 2, argb(0x60, 0xFFFFFF), argb(0x08, 0xFFFFFF)));
    popClip();
    // The frame grows with the panel: a 24th of the shorter side but at least 1, so a height of 48
    // gives 2.
    strokeRoundRect(x, y, w, h, r, std::max(1.0, std::min(w, h) / 24), darker(base, 0.6));
    strokeRoundRect(x + 1.5, y + 1.5, w - 3, h - 3, std::max(0.0, r - 1.5), 1, argb(0x50, 0xFFFFFF));
}

// Stacks rounded boxes from the widest to the tightest, each with an equal share of the alpha.
// Points close to the box lie under more layers, so the shadow is densest there and fades
// outwards. With spread 4 and alpha 128, four layers of alpha 32 reach out 4, 3, 2 and 1; a point
// 3.5 away lies under one of them.
void Canvas::softShadow(double x, double y, double w, double h, double r, double spread, Colour c) {
    const int steps = std::max(1, static_cast<int>(spread));
    const double a = ch(c, 24) / steps;
    for (int i = steps; i >= 1; --i) {
        Colour layer = argb(static_cast<uint32_t>(std::lround(a * 255)), c);
        roundRect(x - i, y - i, w + 2 * i, h + 2 * i, r + i, Paint::solid(layer));
    }
}

void Canvas::star(double cx, double cy, double outerR, double innerR, const Paint& p, Colour outline, double ow) {
    std::vector<double> xy;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, starting straight up; even ones lie on the outer radius
        // and odd ones on the inner. Corner 0 is at (cx, cy - outerR), and corner 1 is 36 degrees
        // clockwise on `innerR`.
        double ang = -M_PI / 2 + i * M_PI / 5;
        double rr = (i % 2) ? innerR : outerR;
        xy.push_back(cx + rr * std::cos(ang));
        xy.push_back(cy + rr * std::sin(ang));
    }
    polygon(xy, p);
    // An outline colour of 0 means no outline. The line is centred on the edge, so half of `ow`
    // reaches beyond the star.
    if (outline && ow > 0) strokePolygon(xy, ow, outline);
}

void Canvas::setFont(const TextStyle& s) {
    cairo_font_face_t* face = fontFace(s.font);
    // If the face could not be loaded, the context keeps the one it had, and text is still drawn.
    if (face) cairo_set_font_face(cr_, face);
    cairo_matrix_t m;
    // The stretch acts on the width alone: size 20 with stretch 0.8 gives letters scaled 16 across
    // and 20 high.
    cairo_matrix_init_scale(&m, s.size * s.stretch, s.size);
    cairo_set_font_matrix(cr_, &m);
}

double Canvas::textWidth(const std::string& utf8, const TextStyle& style) {
    setFont(style);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    // This is the advance, the distance to where the next text would start, so spaces at the end
    // count. The call also leaves the font set on the context, which text() relies on.
    return ext.x_advance;
}

// `y` is the baseline, and `x` is the left end, middle or right end of the text according to
// `align`. Draws the shadow, then the outline, then the fill, and returns the advance so that a
// caller can continue after it.
double Canvas::text(double x, double y, const std::string& utf8, const TextStyle& s) {
    double w = textWidth(utf8, s);
    double left = s.align == Align::Left ? x : s.align == Align::Center ? x - w / 2 : x - w;
    // Stroke and fill use up the path, so each layer lays the glyphs down again, moved by (dx,
    // dy).
    auto path = [&](double dx, double dy) {
        cairo_new_path(cr_);
        cairo_move_to(cr_, left + dx, y + dy);
        cairo_text_path(cr_, utf8.c_str());
    };
    // A shadow colour of 0 means no shadow. When the text has an outline the shadow is stroked
    // just as wide, or the outlined letters would hide most of it; the preserving stroke keeps the
    // path for the fill.
    if (s.shadow) {
        path(s.shadowOffset, s.shadowOffset);
        if (s.outline && s.outlineWidth > 0) {
            cairo_set_line_width(cr_, s.outlineWidth * 2);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            setColour(cr_, s.shadow);
            cairo_stroke_preserve(cr_);
        }
        setColour(cr_, s.shadow);
        cairo_fill(cr_);
    }
    if (s.outline && s.outlineWidth > 0) {
        path(0, 0);
        // Twice the outline width, because the stroke is centred on the letter's edge and the fill
        // drawn next covers the inner half. An outline of 2 is stroked 4 wide and shows 2 outside
        // an opaque letter.
        cairo_set_line_width(cr_, s.outlineWidth * 2);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        setColour(cr_, s.outline);
        cairo_stroke(cr_);
    }
    path(0, 0);
    Paint fill = s.fill;
    // Gradients in text styles are given relative to the text's em box: 0 at the cap top, 1 at the baseline.
    if (fill.kind == Paint::Linear) {
        // Maps 0 to 1 onto the stretch from 0.75 of the size above the baseline down to the
        // baseline. With size 20 and baseline 100, 0 becomes 85 and 1 becomes 100. The x values
        // are only shifted by the text's left end and stay in canvas units.
        fill.y0 = y - s.size * 0.75 + fill.y0 * s.size * 0.75;
        fill.y1 = y - s.size * 0.75 + fill.y1 * s.size * 0.75;
        fill.x0 += left;
        fill.x1 += left;
    }
    fillWith(fill);
    return w;
}

// The width of the visible marks, without the space the advance leaves at either side; a text of
// spaces alone has 0.
double Canvas::inkWidth(const std::string& utf8, const TextStyle& style) {
    setFont(style);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    return ext.width;
}

// `style` is a copy, so the caller's size is left alone. The size falls in steps of 0.5 until the
// text and its outline on both sides fit with 2 units to spare, or until it is down to 6. Text
// still too wide then runs over both sides equally.
void Canvas::textInBox(double x, double y, double w, double h, const std::string& utf8, TextStyle style) {
    // Shrinks the text until it fits the box's width.
    while (style.size > 6 && textWidth(utf8, style) + 2 * style.outlineWidth > w - 2) style.size -= 0.5;
    textCentred(x, y, w, h, utf8, style);
}

void Canvas::textCentred(double x, double y, double w, double h, const std::string& utf8, TextStyle style) {
    setFont(style);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr_, "0H", &te);
    // Centres on the height of "0H" and not on the text itself, so labels with and without
    // descenders share one baseline in equal boxes. With y = 0, h = 40, a bearing of -15 and a
    // height of 15 the baseline is 20 + 7.5 = 27.5, and capitals run from 12.5 to 27.5.
    double baseline = y + h / 2 - (te.y_bearing + te.height / 2);
    style.align = Align::Center;
    text(x + w / 2, baseline, utf8, style);
}

// Narrows drawing to the part of this box that lies inside the clip already in force. cairo_save
// stores the whole state, so fonts, colours and line widths set before popClip are undone by it as
// well.
void Canvas::pushClip(double x, double y, double w, double h) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
}
// Needs a pushClip before it: a restore without a save puts the context into a lasting error
// state.
void Canvas::popClip() { cairo_restore(cr_); }

// Draws the other canvas with its top left corner at (x, y), enlarged by `scale` from that corner.
// It is blended over what is there, so transparent parts let the old picture show, and a clip in
// force still applies.
void Canvas::blit(const Canvas& from, double x, double y, double scale) {
    cairo_surface_flush(from.surface_);
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, from.surface_, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::speckle(double x, double y, double w, double h, int count, double maxR, Colour c, uint32_t seed) {
    // The state depends on the seed alone, so the same arguments give the same dots on every run.
    // The multiplication sets neighbouring seeds far apart, and adding 1 starts seed 0 at state 1.
    uint32_t s = seed * 2654435761u + 1;
    for (int i = 0; i < count; ++i) {
        // Each dot takes four numbers, for x, y, radius and alpha, in this order. One draw more or
        // fewer would move all the dots after it.
        double px = x + (nextRand(s) % 10000) / 10000.0 * w;
        double py = y + (nextRand(s) % 10000) / 10000.0 * h;
        // The radius runs from 0.3 to just under `maxR`, and the alpha below from 0.35 to just
        // under 1 times the colour's own.
        double r = 0.3 + (nextRand(s) % 1000) / 1000.0 * (maxR - 0.3);
        double a = 0.35 + (nextRand(s) % 1000) / 1000.0 * 0.65;
        circle(px, py, r, Paint::solid(argb(static_cast<uint32_t>(ch(c, 24) * a * 255), c)));
    }
}

// Copies the picture out as rows of R, G, B, A bytes, top row first and without padding, with
// colour no longer multiplied by alpha. Both encoders take their pixels in this form.
std::vector<uint8_t> Canvas::rgba() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        // Rows are found by cairo's stride, which may be larger than width * 4. A pixel is one
        // native 32-bit number with alpha on top, so taking it apart by shifts works for either
        // byte order.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint8_t* o = &out[(static_cast<size_t>(y) * width_ + x) * 4];
            // A fully transparent pixel has no colour to recover, and the division below would be
            // by zero.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Cairo keeps colour premultiplied by alpha; pictures store it straight.
            auto un = [a](uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
            // Half-transparent pure red is held as red 128 with alpha 128 and comes back as 255;
            // red 64 at the same alpha comes back as 128. Adding a / 2 rounds to nearest, and the
            // limit of 255 holds back a channel greater than its alpha.
            o[0] = un((p >> 16) & 0xFF);
            o[1] = un((p >> 8) & 0xFF);
            o[2] = un(p & 0xFF);
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

// The namespace has to be spelled out: inside the class the bare name finds this member and not
// the free function.
std::vector<uint8_t> Canvas::encodePng() const { return TamskArt::encodePng(width_, height_, rgba()); }
std::vector<uint8_t> Canvas::encodeJpeg(int quality) const {
    return TamskArt::encodeJpeg(width_, height_, rgba(), quality);
}

namespace {
// libpng hands over the file in pieces; each is appended to the vector that encodePng registered
// with png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
// Memory needs no flushing, but with a null pointer in its place libpng would use its own flush,
// which expects a FILE.
void pngFlush(png_structp) {}
// A read position over bytes owned by the caller of decodePng; they must stay in place until
// decoding ends.
struct PngRead {
    const std::vector<uint8_t>* in;
    size_t at;
};
void pngRead(png_structp png, png_bytep data, png_size_t len) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp point in decodePng, so the copy below is
    // not reached when the input ends early.
    if (r->at + len > r->in->size()) png_error(png, "short");
    std::memcpy(data, r->in->data() + r->at, len);
    r->at += len;
}
} // namespace

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    // Sizes of 0 or less, or fewer than width * height * 4 bytes, give an empty result; extra
    // bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // An error inside libpng comes back here with a nonzero value. The bytes written so far are
    // dropped and an empty vector is returned, so a caller does not see half a file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    // Eight bits per channel, no interlacing and a fixed compression level: with the same
    // libraries, equal pixels give equal bytes.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Turns a PNG into 8-bit RGBA, whatever pixel format it was stored in, and returns false if it is
// not a PNG or cannot be read. After a failure `width`, `height` and `rgba` may already have been
// changed, so they should be used only on true.
bool decodePng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngRead r{&bytes, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &r, pngRead);
    png_read_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    // These conversions bring palette, grey, low-bit and 16-bit pictures to four bytes per pixel;
    // alpha 0xFF is added only where there is none. They must be set before png_read_update_info,
    // and the row size of width * 4 used below depends on them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) png_read_row(png, rgba.data() + static_cast<size_t>(y) * width * 4, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Compresses RGBA pixels as JPEG. The format has no alpha, so transparent parts are darkened
// towards black. Wrong sizes give an empty result, as in encodePng.
std::vector<uint8_t> encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, int quality) {
    std::vector<uint8_t> result;
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return result;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The handler has to be in place before jpeg_create_compress, which can already report errors.
    // With libjpeg's standard handler a fatal error ends the process, so control does not come
    // back here after one.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    // libjpeg allocates the buffer and replaces it as it grows, so `mem` and `memSize` are final
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and so come after it. They also reset the
    // quality, which is why that is set afterwards.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    cinfo.write_JFIF_header = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines moves next_scanline on, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = rgba.data() + static_cast<size_t>(cinfo.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) {
            unsigned a = src[x * 4 + 3];
            // Multiplying by alpha is the same as laying the pixel over black: 200 at alpha 128
            // becomes 100, and at alpha 255 it stays 200.
            for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<uint8_t>(src[x * 4 + k] * a / 255);
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the buffer goes. jpeg_destroy_compress does not release that
    // buffer, so it is freed separately below.
    result.assign(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return result;
}

} // namespace TamskArt
