// TouchMapper.cpp: held controls become held touches (down, moves, up as they change); presses
// become taps (down before one frame, up before the next), like a finger's.
#include "hosts/common/TouchMapper.h"

#include <cmath>

namespace hostcommon {

namespace {
constexpr int kPlay = TAMSK_CONTROLS_LEVEL | TAMSK_CONTROLS_SCOPED;
}

bool TouchMapper::onButton(const tamsk_controls& c, float x, float y) {
    for (int i = 0; i < c.button_count && i < TAMSK_CONTROLS_MAX_BUTTONS; ++i) {
        const float* b = c.buttons[i];
        if (x >= b[0] && x < b[0] + b[2] && y >= b[1] && y < b[1] + b[3])
            return true;
    }
    return false;
}

bool TouchMapper::clickFires(const tamsk_controls& c, float x, float y) {
    return (c.flags & (kPlay | TAMSK_CONTROLS_FIRE)) == (kPlay | TAMSK_CONTROLS_FIRE) && !onButton(c, x, y);
}

void TouchMapper::tap(std::vector<TouchEvent>& out, float x, float y) {
    if (tapDown_)
        out.push_back({TAMSK_TOUCH_ENDED, TAP_ID, tapX_, tapY_});
    out.push_back({TAMSK_TOUCH_BEGAN, TAP_ID, x, y});
    tapDown_ = true;
    tapX_ = x;
    tapY_ = y;
}

void TouchMapper::toggleScope(std::vector<TouchEvent>& out, const tamsk_controls& c, const PlayInput& in,
                              int gameW, int gameH) {
    if (!(c.flags & TAMSK_CONTROLS_LEVEL))
        return;
    if (c.flags & TAMSK_CONTROLS_SCOPED) {
        if (c.flags & TAMSK_CONTROLS_SCOPE)
            tap(out, c.scope_x, c.scope_y);
        return;
    }
    // Scoped out, a tap on the scene raises the scope there: at the pointer when it is over the
    // scene, else in the middle of the picture.
    const bool pointerOk = in.pointerKnown && in.pointerX >= 0 && in.pointerY >= 0 && in.pointerX < gameW &&
                           in.pointerY < gameH && !onButton(c, in.pointerX, in.pointerY);
    if (pointerOk)
        tap(out, in.pointerX, in.pointerY);
    else
        tap(out, gameW / 2.0f, gameH / 2.0f);
}

std::vector<TouchEvent> TouchMapper::update(const tamsk_controls& c, const PlayInput& in, int gameW,
                                            int gameH) {
    std::vector<TouchEvent> out;
    if (tapDown_) {
        out.push_back({TAMSK_TOUCH_ENDED, TAP_ID, tapX_, tapY_});
        tapDown_ = false;
    }

    // The stick: held while the scope is up and a direction is held.
    float dx = in.stickX, dy = in.stickY;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len > 1)
        dx /= len, dy /= len;
    const bool wantStick =
        (c.flags & (kPlay | TAMSK_CONTROLS_STICK)) == (kPlay | TAMSK_CONTROLS_STICK) && len > 0.05f;
    if (wantStick) {
        const float x = c.stick_x + dx * c.stick_reach, y = c.stick_y + dy * c.stick_reach;
        if (!stickDown_) {
            // Down on the base's centre, then out to the deflection, as a thumb does.
            out.push_back({TAMSK_TOUCH_BEGAN, STICK_ID, c.stick_x, c.stick_y});
            stickDown_ = true;
            stickX_ = c.stick_x;
            stickY_ = c.stick_y;
        }
        if (x != stickX_ || y != stickY_) {
            out.push_back({TAMSK_TOUCH_MOVED, STICK_ID, x, y});
            stickX_ = x;
            stickY_ = y;
        }
    } else if (stickDown_) {
        out.push_back({TAMSK_TOUCH_ENDED, STICK_ID, stickX_, stickY_});
        stickDown_ = false;
    }

    // The trigger: held while the scope is up.
    const bool wantFire =
        in.fireHeld && (c.flags & (kPlay | TAMSK_CONTROLS_FIRE)) == (kPlay | TAMSK_CONTROLS_FIRE);
    if (wantFire && !fireDown_) {
        out.push_back({TAMSK_TOUCH_BEGAN, FIRE_ID, c.fire_x, c.fire_y});
        fireDown_ = true;
        fireX_ = c.fire_x;
        fireY_ = c.fire_y;
    } else if (!wantFire && fireDown_) {
        out.push_back({TAMSK_TOUCH_ENDED, FIRE_ID, fireX_, fireY_});
        fireDown_ = false;
    }

    if (in.scopePressed)
        toggleScope(out, c, in, gameW, gameH);
    if (in.zoomSteps > 0) {
        if (c.flags & TAMSK_CONTROLS_ZOOM)
            tap(out, c.zoom_in_x, c.zoom_in_y);
        else if ((c.flags & kPlay) == TAMSK_CONTROLS_LEVEL)
            toggleScope(out, c, in, gameW, gameH);
    } else if (in.zoomSteps < 0) {
        if (c.flags & TAMSK_CONTROLS_ZOOM)
            tap(out, c.zoom_out_x, c.zoom_out_y);
        else if ((c.flags & kPlay) == kPlay)
            toggleScope(out, c, in, gameW, gameH);
    }
    if (in.reloadPressed && (c.flags & TAMSK_CONTROLS_RELOAD))
        tap(out, c.reload_x, c.reload_y);
    if (in.confirmPressed && (c.flags & TAMSK_CONTROLS_DEFAULT))
        tap(out, c.default_x, c.default_y);
    return out;
}

std::vector<TouchEvent> TouchMapper::releaseAll() {
    std::vector<TouchEvent> out;
    if (stickDown_)
        out.push_back({TAMSK_TOUCH_ENDED, STICK_ID, stickX_, stickY_});
    if (fireDown_)
        out.push_back({TAMSK_TOUCH_ENDED, FIRE_ID, fireX_, fireY_});
    if (tapDown_)
        out.push_back({TAMSK_TOUCH_ENDED, TAP_ID, tapX_, tapY_});
    stickDown_ = fireDown_ = tapDown_ = false;
    return out;
}

} // namespace hostcommon
