// Popup_Pass.h: the level-passed window: kills, head shots, the level's reward and the stars this
// pass earned, with the replay and level-select buttons; the running state reads the choice after
// a released touch.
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
    static constexpr int STAR_COUNT = 3;
    static constexpr int FIRST_STAR_BLOCK = 5;
    // Stars not earned are drawn darkened and still: opaque, a third of their brightness.
    static constexpr int UNLIT_STAR_COLOUR = 0x00505050;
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
    // The stars of the pass being shown (0 to 3): so many star blocks are lit, the rest dim.
    void setStars(int n) { stars = n < 0 ? 0 : (n > STAR_COUNT ? STAR_COUNT : n); }
    int getStars() const { return stars; }

private:
    int pressed = -1;
    int choice = -1;
    int stars = 0;
};

} // namespace Tamsk
