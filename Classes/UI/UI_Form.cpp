// UI_Form.cpp: the zoom and slide steps of a form layer's open and close transitions.
#include "Classes/UI/UI_Form.h"

#include "Classes/Ctrl/G_Config.h"

namespace Tamsk {

// Opens and closes a form in small steps, by zooming about the centre or sliding over one screen
// edge. setFormActive chooses direction and transition and, for an opening, puts the form at its
// starting place; updateForm is then called once per step until it answers false. counter_ counts
// the steps and makes each slide step longer than the one before. The scale and position of the
// layer itself carry the progress, so nothing else may change them during a transition.
void UI_Form::setFormScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
    // About the screen centre.
    setPosition(G_Config::getScreen_HW() * (1.0f - sx), G_Config::getScreen_HH() * (1.0f - sy));
}

void UI_Form::setFormActive(int active, int update) {
    active_ = active;
    update_ = update;
    counter_ = 0;
    if (active_ != ACTIVE_OPEN) return; // a close starts from wherever the form is
    setFormScale(1.0f);
    const float w = G_Config::getScreen_W(), h = G_Config::getScreen_H();
    switch (update_) {
    case UPDATE_ZOOM: setFormScale(0.0f); break;
    case UPDATE_FROM_BELOW: setPosition(0.0f, -h); break;
    case UPDATE_FROM_ABOVE: setPosition(0.0f, h); break;
    case UPDATE_FROM_LEFT: setPosition(-w, 0.0f); break;
    case UPDATE_FROM_RIGHT: setPosition(w, 0.0f); break;
    default:
        // An opening with no known transition shows the form at full size at once.
        update_ = UPDATE_NONE;
        setFormScale(1.0f);
        break;
    }
}

// The call that finishes a transition still answers true; the next one answers false. The counter
// goes up after the step, so the first step uses 0.
bool UI_Form::updateForm() {
    if (update_ == UPDATE_NONE) return false;
    if (active_ == ACTIVE_OPEN) openStep();
    else if (active_ == ACTIVE_CLOSE) closeStep();
    ++counter_;
    return true;
}

void UI_Form::openStep() {
    int x = static_cast<int>(getPosition().x), y = static_cast<int>(getPosition().y);
    // Vertical steps are 6, 18, 30 and so on, 6 * n * n in all after n steps; horizontal ones 10,
    // 30, 50, or 10 * n * n. A height of 320 is covered in 8 steps (384) and a width of 240 in 5
    // (250).
    const int dy = 12 * counter_ + 6, dx = 20 * counter_ + 10;
    bool done = false;
    switch (update_) {
    case UPDATE_ZOOM: {
        // From 0 the scale goes 0.1, 0.21, 0.331 and reaches 1 on the eighth step; the added 0.1
        // is what gets it away from 0.
        float s = getScaleX() * 1.1f + 0.1f;
        if (s >= 1.0f) {
            s = 1.0f;
            done = true;
        }
        setFormScale(s);
        break;
    }
    case UPDATE_FROM_BELOW:
        y += dy;
        // The last step usually overshoots, so the form is put exactly at rest.
        if (y >= 0) { y = 0; done = true; }
        setPosition(static_cast<float>(x), static_cast<float>(y));
        break;
    case UPDATE_FROM_ABOVE:
        y -= dy;
        if (y <= 0) { y = 0; done = true; }
        setPosition(static_cast<float>(x), static_cast<float>(y));
        break;
    case UPDATE_FROM_LEFT:
        x += dx;
        if (x >= 0) { x = 0; done = true; }
        setPosition(static_cast<float>(x), static_cast<float>(y));
        break;
    case UPDATE_FROM_RIGHT:
        x -= dx;
        if (x <= 0) { x = 0; done = true; }
        setPosition(static_cast<float>(x), static_cast<float>(y));
        break;
    default: break;
    }
    if (done) update_ = UPDATE_NONE; // the form stays open
}

void UI_Form::closeStep() {
    int x = static_cast<int>(getPosition().x), y = static_cast<int>(getPosition().y);
    const int dy = 12 * counter_ + 6, dx = 20 * counter_ + 10;
    const int w = G_Config::getScreen_W(), h = G_Config::getScreen_H();
    bool done = false;
    switch (update_) {
    case UPDATE_ZOOM: {
        // From 1 the scale goes 0.8, 0.62, 0.458 and is held at 0 on the seventh step.
        float s = getScaleX() * 0.9f - 0.1f;
        if (s <= 0.0f) {
            s = 0.0f;
            done = true;
        }
        setFormScale(s);
        break;
    }
    case UPDATE_FROM_BELOW:
        // Closing runs the opening backwards: the form leaves by the edge it came in from. It may
        // end beyond that edge, as it is out of sight there.
        y -= dy;
        done = y <= -h;
        setPosition(static_cast<float>(x), static_cast<float>(y));
        break;
    case UPDATE_FROM_ABOVE:
        y += dy;
        done = y >= h;
        setPosition(static_cast<float>(x), static_cast<float>(y));
        break;
    case UPDATE_FROM_LEFT:
        x -= dx;
        done = x < -w;
        setPosition(static_cast<float>(x), static_cast<float>(y));
        break;
    case UPDATE_FROM_RIGHT:
        x += dx;
        done = x >= w;
        setPosition(static_cast<float>(x), static_cast<float>(y));
        break;
    default: break;
    }
    if (done) {
        update_ = UPDATE_NONE;
        // Unlike an opened form, which stays ACTIVE_OPEN, a closed one becomes inactive, so the
        // two endings can be told apart.
        active_ = ACTIVE_NONE;
    }
}

} // namespace Tamsk
