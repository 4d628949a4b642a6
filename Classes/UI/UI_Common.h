// UI_Common.h: the shared strip of the menu screens: title picture, the player's money and the
// back button, laid out by form 3.
#pragma once

namespace plat {
class Touch;
}

namespace Tamsk {

class UI_Common {
public:
    static constexpr int FORM = 3;
    static constexpr int BLOCK_BACK = 8;
    static constexpr int BTN_NONE = -1;
    static constexpr int BTN_BACK = 0;

    UI_Common();
    ~UI_Common();
    UI_Common(const UI_Common&) = delete;
    UI_Common& operator=(const UI_Common&) = delete;

    void draw(int title);
    void update() {}

    // Each answers the touched button: BTN_BACK or BTN_NONE.
    int doTouchBegan(const plat::Touch* touch);
    int doTouchMoved(const plat::Touch* touch);
    int doTouchEnded(const plat::Touch* touch);
    // The same from a point already in design coordinates.
    int doTouchBegan(int x, int y);
    int doTouchMoved(int x, int y);
    int doTouchEnded();

    void clearBtnIdTouched() { btnIdTouched_ = BTN_NONE; }
    int getBtnIdTouched() const { return btnIdTouched_; }

private:
    bool onBack(int x, int y) const;

    int btnIdTouched_ = BTN_NONE;
};

} // namespace Tamsk
