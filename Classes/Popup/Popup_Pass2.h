// Popup_Pass2.h: the challenge-result window: kills, head shots and the run's score, with the
// replay and level-select buttons; the running state reads the choice after a released touch.
#pragma once
#include "Classes/Popup/G_Popup.h"
#include "Classes/Popup/G_PopupPanel.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class Popup_Pass2 : public G_Popup, public G_PopupPanel {
public:
    static constexpr int FORM = 11;
    static constexpr int SHOWN_DIM = 75;
    enum BUTTON {
        BTN_REPLAY = 0,
        BTN_SELECTLV = 1,
    };

    Popup_Pass2();
    ~Popup_Pass2() override;

    void setPopupState(short state) override;
    void initPopup() override;
    void freePopup() override;
    bool drawPopup() override;
    bool updtPopup() override;
    bool init() override;
    void draw() override;
    // The score shown: kills x 30 + head shots x 20 (not the money paid for the run).
    static int getScore(int kills, int headShots) { return kills * 30 + headShots * 20; }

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
