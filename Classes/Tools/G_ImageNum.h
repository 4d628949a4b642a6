// G_ImageNum.h: digit fonts: one picture of equally wide cells, and the seven fonts the game shares.
#pragma once
#include <string>

#include "Classes/Tools/G_Image.h"

namespace Tamsk {

class G_ImageNum {
public:
    // The picture comes from "uiRes/" like any G_Image; one cell per character, in this order.
    G_ImageNum(const char* picture, const char* characters);
    virtual ~G_ImageNum();
    G_ImageNum(const G_ImageNum&) = delete;
    G_ImageNum& operator=(const G_ImageNum&) = delete;

    int getCharW() const;
    int getCharH() const;
    int getCharAt(char c) const;
    // Left to right from x, every character vertically centred on y; unknown characters leave a gap.
    void drawNum(const char* text, int x, int y, float scale);

    static constexpr int FONT_COUNT = 7;
    static void initImageNum();
    static void releaseImageNum();
    static G_ImageNum* getFont(int font);
    // These return the width drawn (0 for a font outside 0..6).
    static int drawImageNum(int font, const char* text, int x, int y, int anchor, float scale);
    static int drawImageNum(int font, int value, int x, int y, int anchor, float scale);
    static int drawImageNum(int font, float value, int x, int y, int anchor, float scale);

private:
    G_Image* image_;
    int count_;
    std::string chars_;
};

} // namespace Tamsk
