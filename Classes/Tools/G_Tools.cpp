// G_Tools.cpp: quad building, colour words, dates, random numbers and string formatting.
#include "Classes/Tools/G_Tools.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Tools/G_Log.h"
#include "plat/Clock.h"

namespace Tamsk {

// Provides static helpers for quads, colour words, strings, dates and random numbers. A quad is
// built by setModule from design coordinates into drawing space, where y grows upwards, and
// moveQuad and rotateQuad then change it in place. Colour words carry transparency rather than
// alpha, and makeColor4B does the inversion that makeColor4F builds on. Random numbers come from
// one state shared by all callers, so the order of calls decides who gets which number.
plat::Quad G_Tools::setModule(float x, float y, float w, float h, float tx, float ty,
                              const plat::Texture2D* texture, int transform, const plat::Color4B* colour,
                              float sx, float sy) {
    plat::Quad q;
    float W = texture ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
    float Ht = texture ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
    // Both sizes are divisors below, so zero must not get through.
    if (W <= 0) W = 1.0f;
    if (Ht <= 0) Ht = 1.0f;

    // Half a texel inside each edge, so bilinear sampling never reaches the neighbour module.
    float uL = (2 * tx + 1) / (2 * W);
    // The span is one texel less than w. For tx 10, w 20 and a texture 100 wide, u runs from 0.105
    // to 0.295, the centres of texels 10 and 29.
    float uR = uL + (2 * w - 2) / (2 * W);
    float vT = (2 * ty + 1) / (2 * Ht);
    float vB = vT + (2 * h - 2) / (2 * Ht);

    const float H = static_cast<float>(G_Config::getScreen_H());
    // An unknown code is drawn unchanged, which also keeps the table index in range.
    if (transform < 0 || transform > 7) transform = 0;
    // These codes contain a quarter turn, so a module 20 wide and 10 high covers 10 by 20 on
    // screen.
    bool swapped = transform == 1 || transform == 3 || transform == 6 || transform == 7;
    float qw = swapped ? h : w;
    float qh = swapped ? w : h;
    // The scale applies to the position as well as the size: x 10 at sx 2 lands on 20. Subtracting
    // from H turns downward y into upward y.
    q.tl.x = x * sx;        q.tl.y = H - y * sy;
    q.tr.x = (x + qw) * sx; q.tr.y = H - y * sy;
    q.bl.x = x * sx;        q.bl.y = H - (y + qh) * sy;
    q.br.x = (x + qw) * sx; q.br.y = H - (y + qh) * sy;

    plat::Color4B c = colour ? *colour : plat::Color4B{255, 255, 255, 255};
    q.tl.color = q.tr.color = q.bl.color = q.br.color = c;

    struct UV { float u, v; };
    const UV LT{uL, vT}, RT{uR, vT}, LB{uL, vB}, RB{uR, vB};
    // Per code: top left, top right, bottom left, bottom right.
    static const int table[8][4] = {
        {0, 1, 2, 3}, // unchanged
        {1, 3, 0, 2}, // 90 degrees counter-clockwise
        {3, 2, 1, 0}, // 180 degrees
        {2, 0, 3, 1}, // 90 degrees clockwise
        {1, 0, 3, 2}, // mirrored left to right
        {2, 3, 0, 1}, // mirrored top to bottom
        {3, 1, 2, 0}, // clockwise, then mirrored top to bottom
        {0, 2, 1, 3}, // clockwise, then mirrored left to right
    };
    const UV corners[4] = {LT, RT, LB, RB};
    // Each entry tells which texture corner a quad corner shows. Code 1 puts the right top of the
    // texture at the quad's top left, a turn to the left.
    const int* t = table[transform];
    q.tl.u = corners[t[0]].u; q.tl.v = corners[t[0]].v;
    q.tr.u = corners[t[1]].u; q.tr.v = corners[t[1]].v;
    q.bl.u = corners[t[2]].u; q.bl.v = corners[t[2]].v;
    q.br.u = corners[t[3]].u; q.br.v = corners[t[3]].v;
    return q;
}

void G_Tools::moveQuad(plat::Quad* quad, int dx, int dy) {
    if (!quad) return;
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    for (plat::QuadVertex* v : {&quad->tl, &quad->bl, &quad->tr, &quad->br}) {
        v->x += fx;
        v->y -= fy; // drawing space grows upwards
    }
}

void G_Tools::rotateQuad(plat::Quad* quad, const rotateParam* param) {
    // An angle of practically zero leaves the vertices exactly as they are, free of rounding.
    if (!quad || !param || std::fabs(param->angle) < 0.000001f) return;
    const double cx = param->point.x, cy = param->point.y;
    const double c = std::cos(static_cast<double>(param->angle));
    const double s = std::sin(static_cast<double>(param->angle));
    for (plat::QuadVertex* v : {&quad->tl, &quad->bl, &quad->tr, &quad->br}) {
        // Both new coordinates need the old x and y, so these are copied before v is overwritten.
        const double x = v->x, y = v->y;
        // A positive angle, in radians, turns clockwise as y grows upwards: around the origin, a
        // quarter turn takes (1, 0) to (0, -1).
        v->x = static_cast<float>((x - cx) * c + (y - cy) * s + cx);
        v->y = static_cast<float>((y - cy) * c - (x - cx) * s + cy);
    }
}

plat::Color4B G_Tools::makeColor4B(int colour) {
    // The top byte is inverted into alpha: 0x00FF0000 is opaque red, and a top byte of 0xFF gives
    // alpha 0.
    return plat::Color4B{static_cast<uint8_t>((colour >> 16) & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                         static_cast<uint8_t>(colour & 0xFF),
                         static_cast<uint8_t>(255 - ((colour >> 24) & 0xFF))};
}

plat::Color3B G_Tools::makeColor3B(int colour) {
    return plat::Color3B{static_cast<uint8_t>((colour >> 16) & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                         static_cast<uint8_t>(colour & 0xFF)};
}

plat::Color4F G_Tools::makeColor4F(int colour) {
    plat::Color4B b = makeColor4B(colour);
    return plat::Color4F{b.r / 255.0f, b.g / 255.0f, b.b / 255.0f, b.a / 255.0f};
}

char* G_Tools::makeStr(const char* format, ...) {
    // Longer results are cut to 16383 characters plus the terminator.
    char buffer[16384];
    buffer[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        // After a formatting error the buffer's content cannot be relied on, so the result becomes
        // an empty string.
        if (n < 0) buffer[0] = 0;
    }
    size_t len = std::strlen(buffer);
    // The caller owns this array and must release it with delete[]. It is never null, even for a
    // null format.
    char* s = new char[len + 1];
    std::memcpy(s, buffer, len + 1);
    return s;
}

int G_Tools::getCurrentDate() {
    int date = plat::todayYMD();
    // A date of 0 is logged and still returned, so callers can meet it.
    G_ASSERT(date != 0, "get system time fail");
    return date;
}

bool G_Tools::isLeap(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

namespace {
int dayOfYear(int year, int month, int day) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int n = day;
    // Adds the full months before the given one: 1 March of a leap year gives 1 + 31 + 29 = 61.
    // The bound of 12 keeps a larger month inside the table.
    for (int m = 1; m < month && m <= 12; ++m) n += (m == 2 && G_Tools::isLeap(year)) ? 29 : lengths[m - 1];
    return n;
}
} // namespace

int G_Tools::getDurDate(int a, int b) {
    // Splits a decimal yyyymmdd number: 20240301 gives 2024, 3 and 1.
    int ya = a / 10000, ma = a / 100 % 100, da = a % 100;
    int yb = b / 10000, mb = b / 100 % 100, db = b % 100;
    long na = dayOfYear(ya, ma, da);
    long nb = dayOfYear(yb, mb, db);
    // The earlier year is the base; the later date gets the lengths of the years in between.
    if (ya > yb) {
        for (int y = yb; y < ya; ++y) na += isLeap(y) ? 366 : 365;
    } else {
        for (int y = ya; y < yb; ++y) nb += isLeap(y) ? 366 : 365;
    }
    // Positive when a is the later date. For 20240301 and 20231231, na is 61 + 365 = 426 and nb is
    // 365, so the result is 61 days.
    return static_cast<int>(na - nb);
}

namespace {
uint64_t g_random = G_Tools::RANDOM_INITIAL_STATE;
} // namespace

long G_Tools::nextRandom48() {
    // The product may wrap at 64 bits without harm, because only the low 48 bits are kept.
    g_random = (0x5DEECE66DULL * g_random + 0xBULL) & ((1ULL << 48) - 1);
    // Dropping 17 of the 48 bits leaves 31, so the result is never negative, even where long has
    // 32 bits.
    return static_cast<long>(g_random >> 17);
}

unsigned G_Tools::getRandom(unsigned n) {
    // Avoids a modulo by zero. The state does not advance here, so such calls leave the sequence
    // untouched.
    if (n <= 1) return 0;
    return static_cast<unsigned>(static_cast<unsigned long>(nextRandom48()) % n);
}

// Putting back a value from getRandomState repeats the same sequence; bits above the 48 are
// dropped.
void G_Tools::setRandomState(uint64_t state48) { g_random = state48 & ((1ULL << 48) - 1); }
uint64_t G_Tools::getRandomState() { return g_random; }

float G_Tools::getLineLenght(float x1, float y1, float x2, float y2) {
    // The differences are taken in double so that their squares do not overflow float.
    const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

plat::Touch* G_Tools::getTouch(plat::TouchSet* touches, int id) { return touches ? touches->findId(id) : nullptr; }

} // namespace Tamsk
