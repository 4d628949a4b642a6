// G_ImageNum.cpp: digit cells, number layout and the shared font table.
#include "Classes/Tools/G_ImageNum.h"

#include <cstdio>
#include <cstring>

namespace Tamsk {

namespace {
G_ImageNum** g_fonts = nullptr;

struct FontEntry {
    const char* picture;
    const char* characters;
};
const FontEntry kFonts[G_ImageNum::FONT_COUNT] = {
    {"num1.gifppic", "0123456789"},     {"num2.gifppic", "0123456789"},
    {"num3.gifppic", "0123456789"},     {"num4.gifppic", "0123456789/"},
    {"num5.gifppic", "0123456789+-*/"}, {"num6.gifppic", "1234567890"},
    {"num7.gifppic", "0123456789-"},
};
} // namespace

G_ImageNum::G_ImageNum(const char* picture, const char* characters)
    : image_(new G_Image(picture)), chars_(characters ? characters : "") {
    count_ = static_cast<int>(chars_.size());
}

G_ImageNum::~G_ImageNum() { delete image_; }

int G_ImageNum::getCharW() const { return count_ > 0 ? image_->getImgW() / count_ : 0; }
int G_ImageNum::getCharH() const { return image_->getImgH(); }

int G_ImageNum::getCharAt(char c) const {
    const size_t at = chars_.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void G_ImageNum::drawNum(const char* text, int x, int y, float scale) {
    if (!text) return;
    const int cellW = getCharW(), cellH = getCharH();
    const int cw = static_cast<int>(cellW * scale);
    for (int i = 0; text[i]; ++i) {
        const int k = getCharAt(text[i]);
        if (k < 0) continue; // still takes its cell's place
        image_->setScale(scale, scale);
        image_->draw(x + cw * i, y, k * cellW, 0, cellW, cellH, G_Image::ANCHOR_LEFT | G_Image::ANCHOR_VCENTER, 0);
    }
}

void G_ImageNum::initImageNum() {
    if (g_fonts) return;
    g_fonts = new G_ImageNum*[FONT_COUNT];
    for (int i = 0; i < FONT_COUNT; ++i) g_fonts[i] = new G_ImageNum(kFonts[i].picture, kFonts[i].characters);
}

void G_ImageNum::releaseImageNum() {
    if (!g_fonts) return;
    for (int i = 0; i < FONT_COUNT; ++i) delete g_fonts[i];
    delete[] g_fonts;
    g_fonts = nullptr;
}

G_ImageNum* G_ImageNum::getFont(int font) {
    if (!g_fonts || font < 0 || font >= FONT_COUNT) return nullptr;
    return g_fonts[font];
}

int G_ImageNum::drawImageNum(int font, const char* text, int x, int y, int anchor, float scale) {
    G_ImageNum* f = getFont(font);
    if (!f || !text) return 0;
    const int n = static_cast<int>(std::strlen(text));
    const int cw = static_cast<int>(f->getCharW() * scale);
    const int ch = static_cast<int>(f->getCharH() * scale);
    if (anchor & G_Image::ANCHOR_HCENTER) x -= (n * cw) / 2;
    else if (anchor & G_Image::ANCHOR_RIGHT) x -= n * cw;
    // Characters are drawn on their centre line, so top and bottom move it by half a cell.
    if (anchor & G_Image::ANCHOR_TOP) y += ch / 2;
    else if (anchor & G_Image::ANCHOR_BOTTOM) y -= ch / 2;
    f->drawNum(text, x, y, scale);
    return n * cw;
}

int G_ImageNum::drawImageNum(int font, int value, int x, int y, int anchor, float scale) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return drawImageNum(font, text, x, y, anchor, scale);
}

// Two decimals. The sign is written once in front: the fraction of a negative value is drawn
// with its magnitude (-5.07 reads "-5.07", -0.5 reads "-0.50").
int G_ImageNum::drawImageNum(int font, float value, int x, int y, int anchor, float scale) {
    // Beyond this the hundredths no longer fit an int; no game figure comes near it.
    if (!(value > -2e7f)) value = value != value ? 0.0f : -2e7f;
    if (value > 2e7f) value = 2e7f;
    const int whole = static_cast<int>(value);
    int f = static_cast<int>(value * 100) % 100;
    char text[32];
    const bool negative = value < 0 && (whole != 0 || f != 0);
    const int absWhole = whole < 0 ? -whole : whole;
    if (f < 0) f = -f;
    std::snprintf(text, sizeof text, f > 9 ? "%s%d.%d" : "%s%d.0%d", negative ? "-" : "", absWhole, f);
    return drawImageNum(font, text, x, y, anchor, scale);
}

} // namespace Tamsk
