// G_HostControls.h: where the current screen's controls are, for hosts that turn keys, mice and
// gamepads into the touches a phone player would make: read from the states' own layout.
#pragma once

namespace Tamsk {

class G_HostControls {
  public:
    enum FLAG {
        FLAG_LEVEL = 1 << 0,   // a level is played and its touches reach the play (no popup open)
        FLAG_SCOPED = 1 << 1,  // ... with the scope up
        FLAG_STICK = 1 << 2,   // stickX/Y/Reach hold the stick
        FLAG_FIRE = 1 << 3,    // fireX/Y lie in the trigger zone
        FLAG_SCOPE = 1 << 4,   // scopeX/Y: a tap there lowers the scope
        FLAG_RELOAD = 1 << 5,  // reloadX/Y: a reload touch (this game reloads by itself: never set)
        FLAG_ZOOM = 1 << 6,    // zoom touches (the scope is the game's only zoom: never set)
        FLAG_DEFAULT = 1 << 7, // defaultX/Y: the screen's default button
    };
    static constexpr int MAX_BUTTONS = 8;

    // The controls of the current state, in design points; all zero outside a running game.
    static G_HostControls query();

    int flags = 0;
    int state = 0; // GAME_STATE_ID of the current state
    float stickX = 0, stickY = 0, stickReach = 0;
    float fireX = 0, fireY = 0;
    float scopeX = 0, scopeY = 0;
    float reloadX = 0, reloadY = 0;
    float zoomInX = 0, zoomInY = 0, zoomOutX = 0, zoomOutY = 0;
    float defaultX = 0, defaultY = 0;
    int buttonCount = 0;
    int buttons[MAX_BUTTONS][4] = {}; // the level's HUD buttons: x, y, w, h

  private:
    void readLevel();
    void readDefault();
    void setDefault(float x, float y);
};

} // namespace Tamsk
