// Banner.cpp: draws the strip with a tiny built-in block font (the host has no font library).
#include "hosts/desktop/Banner.h"

#include <SDL.h>

namespace {
// 3 x 5 glyphs, one row per 3 bits, top row first.
unsigned glyph(char c) {
    // The letters are those of "AD SLOT ", and the digits spell the slot number. Any other
    // character, the space included, gives 0 and so leaves an empty place.
    switch (c) {
    case 'A': return 0b010101111101101;
    case 'D': return 0b110101101101110;
    case 'S': return 0b011100010001110;
    case 'L': return 0b100100100100111;
    case 'O': return 0b010101101101010;
    case 'T': return 0b111010010010010;
    case '0': return 0b111101101101111;
    case '1': return 0b010110010010111;
    case '2': return 0b111001111100111;
    case '3': return 0b111001111001111;
    case '4': return 0b101101111001001;
    case '5': return 0b111100111001111;
    case '6': return 0b111100111101111;
    case '7': return 0b111001001001001;
    case '8': return 0b111101111101111;
    case '9': return 0b111101111001111;
    default: return 0;
    }
}
} // namespace

void Banner::draw(SDL_Renderer* renderer, int windowWidth, int windowHeight, unsigned nowMs) const {
    if (nowMs >= untilMs_ || text_.empty()) return;
    // One font pixel is 1/120 of the window height but at least 2: a height of 720 gives 6, a
    // height of 200 gives 1 and is raised to 2.
    const int cell = windowHeight / 120 > 2 ? windowHeight / 120 : 2;
    // Nine cells: two of margin, five glyph rows, two of margin.
    const int barH = cell * 9;
    SDL_Rect bar{0, windowHeight - barH, windowWidth, barH};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 20, 20, 30, 200);
    SDL_RenderFillRect(renderer, &bar);
    SDL_SetRenderDrawColor(renderer, 250, 220, 90, 255);
    int x = cell * 2;
    for (char c : text_) {
        unsigned bits = glyph(c);
        // Bit 14 is the top left pixel and bit 0 the bottom right, so row 1, column 2 tests bit 9.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (bits & (1u << (14 - row * 3 - col))) {
                    SDL_Rect px{x + col * cell, bar.y + cell * 2 + row * cell, cell, cell};
                    SDL_RenderFillRect(renderer, &px);
                }
        // Three columns and one of gap; blanks advance as well.
        x += cell * 4;
    }
}
