// TouchMapper.h: keys, mouse buttons and gamepads turned into the touches a phone player would
// make, at the positions the library reports for its controls (tamsk_controls_query), so the game
// never learns it is played on a PC. Knows nothing of SDL or of browsers: the desktop host and the
// web page both turn their input into a PlayInput for it.
#pragma once
#include <vector>

#include "api/tamsk.h"

namespace hostcommon {

struct TouchEvent {
    int phase; // TAMSK_TOUCH_*
    int id;
    float x, y; // game pixels
    bool operator==(const TouchEvent& o) const {
        return phase == o.phase && id == o.id && x == o.x && y == o.y;
    }
};

// What the player holds and pressed since the last frame.
struct PlayInput {
    float stickX = 0, stickY = 0; // -1 to 1 each (keys give -1, 0 or 1; a pad's stick anything between)
    bool fireHeld = false;
    bool scopePressed = false;   // raise or lower the scope
    bool confirmPressed = false; // the screen's default button
    bool reloadPressed = false;
    int zoomSteps = 0; // wheel notches: positive in, negative out
    bool pointerKnown = false;
    float pointerX = 0, pointerY = 0; // game pixels
};

class TouchMapper {
  public:
    // Held touches use ids far from the small numbers the mouse and touch screens get; taps are
    // finger 0, the only finger the single-touch screens (the menus) listen to, so the host
    // sends none while the mouse button is down.
    static constexpr int STICK_ID = 11, FIRE_ID = 12, TAP_ID = 0;

    // The touches to deliver before the next frame, given the controls as the last frame left them.
    std::vector<TouchEvent> update(const tamsk_controls& c, const PlayInput& in, int gameW, int gameH);
    // Ends every touch held (focus lost, the window closing).
    std::vector<TouchEvent> releaseAll();

    // Whether a left click there pulls the trigger (a scoped level, off the HUD buttons) rather
    // than being a finger.
    static bool clickFires(const tamsk_controls& c, float x, float y);
    static bool onButton(const tamsk_controls& c, float x, float y);

    bool stickDown() const { return stickDown_; }
    bool fireDown() const { return fireDown_; }

  private:
    void tap(std::vector<TouchEvent>& out, float x, float y);
    void toggleScope(std::vector<TouchEvent>& out, const tamsk_controls& c, const PlayInput& in, int gameW,
                     int gameH);

    bool stickDown_ = false;
    float stickX_ = 0, stickY_ = 0;
    bool fireDown_ = false;
    float fireX_ = 0, fireY_ = 0;
    bool tapDown_ = false;
    float tapX_ = 0, tapY_ = 0;
};

} // namespace hostcommon
