// Canvas.h: the content tool's painter: a picture in memory with shapes, gradients, outlines,
// text in the DejaVu fonts and simple shading, encoded as PNG (".gifppic") or JPEG (".gifjpic").
// Depends on cairo, FreeType, libpng and libjpeg; it knows nothing of the game's formats.
// Output bytes depend only on the drawing calls (no time stamps, no system font lookup).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace TamskArt {

// 0xAARRGGBB; rgb() gives an opaque colour.
using Colour = uint32_t;
constexpr Colour rgb(uint32_t v) { return 0xFF000000u | (v & 0xFFFFFFu); }
constexpr Colour argb(uint32_t a, uint32_t v) { return (a << 24) | (v & 0xFFFFFFu); }
// Mixes two colours (t = 0 gives a, 1 gives b), alpha included.
Colour mix(Colour a, Colour b, double t);
Colour lighter(Colour c, double t);   // towards white
Colour darker(Colour c, double t);    // towards black

// What fills a shape: one colour, or a gradient between two or more stops.
struct Paint {
    enum Kind { Solid, Linear, Radial } kind = Solid;
    std::vector<std::pair<double, Colour>> stops;  // offset 0..1, colour
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;         // linear: from, to; radial: centre, (radius, -)
    static Paint solid(Colour c);
    static Paint vertical(double top, double bottom, Colour a, Colour b);
    static Paint horizontal(double left, double right, Colour a, Colour b);
    static Paint linear(double x0, double y0, double x1, double y1, Colour a, Colour b);
    static Paint radial(double cx, double cy, double r, Colour inner, Colour outer);
    Paint& stop(double at, Colour c);
};

enum class Align { Left, Center, Right };
enum class Font { Sans, SansBold, Condensed, CondensedBold, Serif, SerifBold, Mono, MonoBold };

struct TextStyle {
    Font font = Font::SansBold;
    double size = 16;
    Paint fill = Paint::solid(rgb(0xFFFFFF));
    Colour outline = 0;         // 0: none
    double outlineWidth = 0;
    Colour shadow = 0;          // 0: none; drawn one shadowOffset down and right
    double shadowOffset = 1.5;
    Align align = Align::Left;
    double stretch = 1.0;       // horizontal scale of the glyphs: below 1 condenses them
};

class Canvas {
public:
    Canvas(int width, int height, Colour background = 0);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Paths are built and then filled or stroked; every call below starts a new path.
    void rect(double x, double y, double w, double h, const Paint& p);
    void roundRect(double x, double y, double w, double h, double r, const Paint& p);
    void circle(double cx, double cy, double r, const Paint& p);
    void ellipse(double cx, double cy, double rx, double ry, const Paint& p);
    void polygon(const std::vector<double>& xy, const Paint& p);
    void ring(double cx, double cy, double r, double width, Colour c);
    void arc(double cx, double cy, double r, double fromDeg, double toDeg, double width, Colour c);

    void strokeRect(double x, double y, double w, double h, double lineWidth, Colour c);
    void strokeRoundRect(double x, double y, double w, double h, double r, double lineWidth, Colour c);
    void strokePolygon(const std::vector<double>& xy, double lineWidth, Colour c, bool closed = true);
    void line(double x0, double y0, double x1, double y1, double lineWidth, Colour c);

    // A raised panel: base gradient from `light` to `dark`, a thin highlight on top, a dark rim.
    void bevelPanel(double x, double y, double w, double h, double r, Colour base, double depth = 0.35);
    // Soft shadow under a rounded rectangle (a few widening translucent rims).
    void softShadow(double x, double y, double w, double h, double r, double spread, Colour c);
    // A five-pointed star centred at (cx, cy).
    void star(double cx, double cy, double outerR, double innerR, const Paint& p, Colour outline = 0,
              double outlineWidth = 0);

    // Text with its baseline centre/left/right at (x, y); returns the advance width.
    double text(double x, double y, const std::string& utf8, const TextStyle& style);
    // Text centred in a box both ways.
    void textInBox(double x, double y, double w, double h, const std::string& utf8, TextStyle style);
    double textWidth(const std::string& utf8, const TextStyle& style);
    // The width of the ink the text leaves, which is narrower than its advance.
    double inkWidth(const std::string& utf8, const TextStyle& style);
    // Draws the text centred in the box at the style's size, no shrinking (the caller fits it).
    void textCentred(double x, double y, double w, double h, const std::string& utf8, TextStyle style);

    // Clipping to a rectangle for the calls in between.
    void pushClip(double x, double y, double w, double h);
    void popClip();
    // Copies another canvas in (alpha blended), optionally scaled.
    void blit(const Canvas& from, double x, double y, double scale = 1.0);

    // Deterministic pseudo-random speckle (grain, stars, noise) from a seed.
    void speckle(double x, double y, double w, double h, int count, double maxR, Colour c, uint32_t seed);

    // Unpremultiplied RGBA rows, top to bottom.
    std::vector<uint8_t> rgba() const;
    std::vector<uint8_t> encodePng() const;
    // Alpha is dropped (composited on black); quality 1..100.
    std::vector<uint8_t> encodeJpeg(int quality = 90) const;

private:
    void setPaint(const Paint& p);
    void fillWith(const Paint& p);
    void setFont(const TextStyle& s);

    int width_;
    int height_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// The encoders alone, for pictures made elsewhere (rgba: width * height * 4 bytes).
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, int quality);

// Decodes what encodePng wrote (for checks); false on damage.
bool decodePng(const std::vector<uint8_t>& png, int& width, int& height, std::vector<uint8_t>& rgba);

} // namespace TamskArt
