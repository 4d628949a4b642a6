// Popup_Pause.h: the pause menu of a level: five buttons that drop in one after another over a
// 24-frame transition; the running state acts on the button released.
#pragma once
#include "Classes/Popup/G_Popup.h"
#include "Classes/Popup/G_PopupPanel.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class Popup_Pause : public G_Popup, public G_PopupPanel {
public:
    static constexpr int FORM = 2;
    static constexpr int FIRST_BLOCK = 2; // buttons 0..4 are blocks 2..6
    static constexpr int BUTTON_COUNT = 5;
    static constexpr int PAUSE_FRAMES = 24;
    static constexpr int SHOWN_DIM = 150;
    enum BUTTON {
        BTN_RESTART = 0,
        BTN_RESUME = 1,
        BTN_QUIT = 2,
        BTN_HELP = 3,
        BTN_SOUND = 4,
    };
    static constexpr int TOUCH_NOT_MINE = -2; // closed: the host handles the touch
    static constexpr int TOUCH_NO_BUTTON = -1;

    Popup_Pause();
    ~Popup_Pause() override;

    void setPopupState(short state) override;
    void initPopup() override;
    void freePopup() override;
    bool drawPopup() override;
    bool updtPopup() override;
    bool init() override;
    void draw() override;

    // -2 when closed; -1 while not shown, without a touch or off the buttons; else the button
    // (began and moved: under the finger; ended: the one pressed, which is then cleared).
    int doTouchBegan(const plat::Touch* touch);
    int doTouchMoved(const plat::Touch* touch);
    int doTouchEnded(const plat::Touch* touch);

    int getPressed() const { return pressed; }
    // The vertical offset of button i at countdown k: buttons drop in (opening) or fall out
    // (closing) one after another, 3 frames apart.
    static int buttonOffset(int state, int countdown, int button);

private:
    int pressed = -1;
};

} // namespace Tamsk
