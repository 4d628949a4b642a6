// Overlay.cpp: 3 x 5 glyphs in filled rectangles on translucent strips.
#include "hosts/desktop/Overlay.h"

#include <SDL.h>

#include <cctype>

namespace {

// One row per 3 bits, top row first, the left column the highest bit.
unsigned glyph(char c) {
    // Lower case shares the capitals' glyphs. The cast is needed because toupper is undefined for
    // negative char values other than EOF.
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'A':
        return 0b010101111101101;
    case 'B':
        return 0b110101110101110;
    case 'C':
        return 0b011100100100011;
    case 'D':
        return 0b110101101101110;
    case 'E':
        return 0b111100110100111;
    case 'F':
        return 0b111100110100100;
    case 'G':
        return 0b011100101101011;
    case 'H':
        return 0b101101111101101;
    case 'I':
        return 0b111010010010111;
    case 'J':
        return 0b001001001101010;
    case 'K':
        return 0b101101110101101;
    case 'L':
        return 0b100100100100111;
    case 'M':
        return 0b101111111101101;
    case 'N':
        return 0b110101101101101;
    case 'O':
        return 0b010101101101010;
    case 'P':
        return 0b110101110100100;
    case 'Q':
        return 0b010101101110011;
    case 'R':
        return 0b110101110101101;
    case 'S':
        return 0b011100010001110;
    case 'T':
        return 0b111010010010010;
    case 'U':
        return 0b101101101101111;
    case 'V':
        return 0b101101101101010;
    case 'W':
        return 0b101101111111101;
    case 'X':
        return 0b101101010101101;
    case 'Y':
        return 0b101101010010010;
    case 'Z':
        return 0b111001010100111;
    case '0':
        return 0b111101101101111;
    case '1':
        return 0b010110010010111;
    case '2':
        return 0b111001111100111;
    case '3':
        return 0b111001111001111;
    case '4':
        return 0b101101111001001;
    case '5':
        return 0b111100111001111;
    case '6':
        return 0b111100111101111;
    case '7':
        return 0b111001001001001;
    case '8':
        return 0b111101111101111;
    case '9':
        return 0b111101111001111;
    case ':':
        return 0b000010000010000;
    case '.':
        return 0b000000000000010;
    case ',':
        return 0b000000000010100;
    case '-':
        return 0b000000111000000;
    case '+':
        return 0b000010111010000;
    case '%':
        return 0b101001010100101;
    case '?':
        return 0b110001010000010;
    case '/':
        return 0b001001010100100;
    case '!':
        return 0b010010010000010;
    case '_':
        return 0b000000000000111;
    case '(':
        return 0b010100100100010;
    case ')':
        return 0b010001001001010;
    case '=':
        return 0b000111000111000;
    // The space and unknown characters come out blank. A UTF-8 character of several bytes leaves
    // one blank per byte, which agrees with textWidth counting bytes.
    default:
        return 0;
    }
}

// An output 1080 high gives cells of 9 pixels; below 360 the size stays at 2.
int cellFor(int outH) {
    return outH / 120 > 2 ? outH / 120 : 2;
}

void strip(SDL_Renderer* r, const std::string& text, int outW, int y, int cell, SDL_Color colour) {
    const int barH = cell * 9;
    SDL_Rect bar{0, y, outW, barH};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 20, 20, 30, 200);
    SDL_RenderFillRect(r, &bar);
    SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, 255);
    // Centres the text: "AD SLOT 3" in cells of 9 is 9 * 9 * 4 = 324 wide, so on an output of 1920
    // it starts at 798. Text too wide to centre starts one cell from the left edge and runs off
    // the right.
    int x = (outW - Overlay::textWidth(text, cell)) / 2;
    Overlay::drawText(r, text, x < cell ? cell : x, y + cell * 2, cell);
}

} // namespace

void Overlay::notice(const std::string& text, unsigned nowMs, unsigned forMs) {
    notice_ = text;
    noticeUntil_ = nowMs + forMs;
}

void Overlay::warnOnce(const std::string& text, unsigned nowMs) {
    // Only the latest warning is remembered, and repeating it does not restart its eight seconds.
    if (text == warned_)
        return;
    warned_ = warning_ = text;
    warningUntil_ = nowMs + 8000;
}

void Overlay::adSlot(int slot, unsigned nowMs) {
    ad_ = "AD SLOT " + std::to_string(slot);
    adUntil_ = nowMs + 2500;
}

// Uses the renderer's current draw colour, so the caller sets that first. The returned width
// includes the gap after the last character and equals textWidth.
int Overlay::drawText(SDL_Renderer* r, const std::string& text, int x, int y, int cell) {
    const int x0 = x;
    for (char c : text) {
        const unsigned bits = glyph(c);
        // Bits run from 14 at the top left to 0 at the bottom right. For 'L' the last row is 111,
        // bits 2 to 0, which draws its foot.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (bits & (1u << (14 - row * 3 - col))) {
                    SDL_Rect px{x + col * cell, y + row * cell, cell, cell};
                    SDL_RenderFillRect(r, &px);
                }
        x += cell * 4;
    }
    return x - x0;
}

void Overlay::draw(SDL_Renderer* r, int outW, int outH, unsigned nowMs) const {
    const int cell = cellFor(outH);
    if (nowMs < noticeUntil_ && !notice_.empty())
        strip(r, notice_, outW, 0, cell, {250, 250, 250, 255});
    // The slot strip and the warning share the bottom edge, and the slot wins. The warning's time
    // runs on meanwhile: one raised at 0 ms and covered from 1000 to 3500 shows again until 8000.
    if (nowMs < adUntil_ && !ad_.empty())
        strip(r, ad_, outW, outH - cell * 9, cell, {250, 220, 90, 255});
    else if (nowMs < warningUntil_ && !warning_.empty())
        strip(r, warning_, outW, outH - cell * 9, cell, {255, 120, 100, 255});
    // Drawn last so that it dims the game and the strips alike. It has no time limit and stays
    // until setQuestion is given an empty text.
    if (!question_.empty()) {
        // Set here as well, because no strip may have been drawn this frame, and without blending
        // the black would hide the picture.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 160);
        SDL_Rect all{0, 0, outW, outH};
        SDL_RenderFillRect(r, &all);
        // Starting five cells above the middle puts the nine-cell strip about halfway down.
        strip(r, question_, outW, outH / 2 - cell * 5, cell, {250, 250, 250, 255});
    }
}
