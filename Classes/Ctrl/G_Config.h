// G_Config.h: the 800 x 480 design screen and its scale onto the window.
#pragma once

namespace Tamsk {

class G_Config {
public:
    // Reads the window size from the director and derives the two scale factors.
    static bool initScreenInfo();
    // Same, from a given window size in pixels (the director's window, or a test's).
    static bool initScreenInfo(float windowWidth, float windowHeight);

    static int getScreen_W() { return screen_width; }
    static int getScreen_H() { return screen_height; }
    static int getScreen_HW() { return screen_width >> 1; }
    static int getScreen_HH() { return screen_height >> 1; }
    static float getScaleX() { return game_scaleX; }
    static float getScaleY() { return game_scaleY; }

    static short screen_width;
    static short screen_height;
    static float game_scaleX;
    static float game_scaleY;
};

} // namespace Tamsk
