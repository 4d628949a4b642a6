// Popup_Pass.h: the level-passed window: kills, head shots and the level's reward, with the
// replay and level-select buttons; the running state reads the choice after a released touch.
#pragma once
#include "Classes/Popup/G_Popup.h"
#include "Classes/Popup/G_PopupPanel.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class Popup_Pass : public G_Popup, public G_PopupPanel {
public:
    static constexpr int FORM = 9;
    static constexpr int SHOWN_DIM = 75;
    enum BUTTON {
        BTN_REPLAY = 0,
        BTN_SELECTLV = 1,
    };

    Popup_Pass();
    ~Popup_Pass() override;

    void setPopupState(short state) override;
    void initPopup() override;
    void freePopup() override;
    bool drawPopup() override;
    bool updtPopup() override;
    bool init() override;
    void draw() override;

    // 0 when closed (not its touch), 1 otherwise; buttons act only while shown.
    int doTouchBegan(const plat::Touch* touch);
    int doTouchMoved(const plat::Touch* touch);
    int doTouchEnded(const plat::Touch* touch);

    int getPressed() const { return pressed; }
    // The button released by the last ended touch since opening, -1 none.
    int getChoice() const { return choice; }

private:
    int pressed = -1;
    int choice = -1;
};

} // namespace Tamsk
