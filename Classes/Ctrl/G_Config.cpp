// G_Config.cpp: design screen constants and scale factors.
#include "Classes/Ctrl/G_Config.h"

#include "plat/Director.h"

namespace Tamsk {

// Keeps the design screen at 800 x 480 whatever the window is, and derives one scale factor per
// axis: a 1600 x 720 window gives 2.0 and 1.5, so proportions may change.
short G_Config::screen_width = 800;
short G_Config::screen_height = 480;
float G_Config::game_scaleX = 1.0f;
float G_Config::game_scaleY = 1.0f;

bool G_Config::initScreenInfo(float windowWidth, float windowHeight) {
    screen_width = 800;
    screen_height = 480;
    game_scaleX = windowWidth / 800.0f;
    game_scaleY = windowHeight / 480.0f;
    return true;
}

bool G_Config::initScreenInfo() {
    plat::Size win = plat::Director::instance().getWinSize();
    return initScreenInfo(win.width, win.height);
}

} // namespace Tamsk
