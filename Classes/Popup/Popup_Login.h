// Popup_Login.h: the seven-day login calendar and the button that pays out every login reward
// earned and not yet collected.
#pragma once
#include <memory>

#include "Classes/Popup/G_Popup.h"
#include "Classes/Popup/G_PopupPanel.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Button;
class G_Image;

class Popup_Login : public G_Popup, public G_PopupPanel {
public:
    static constexpr int SHOWN_DIM = 95;
    static constexpr int BUTTON_X = 615, BUTTON_Y = 300;
    enum PICTURE { PIC_BG, PIC_RECEIVED, PIC_CLOSING, PIC_COUNT };

    Popup_Login();
    ~Popup_Login() override;

    void setPopupState(short state) override;
    void initPopup() override;
    void freePopup() override;
    bool drawPopup() override;
    bool updtPopup() override;
    bool init() override;
    void draw() override;

    // False when closed, true otherwise; they act only while shown.
    bool doTouchBegan(const plat::Touch* touch);
    bool doTouchMoved(const plat::Touch* touch);
    bool doTouchEnded(const plat::Touch* touch);

    // Pays every earned and uncollected day, saves the record; the money paid.
    int collectRewards();

    int getPressed() const { return pressed; }
    G_Button* getButton() const { return button.get(); }
    // Where day index i's marks sit: the collected mark and the still-to-come picture.
    static void receivedPlace(int day, int* x, int* y);
    static void closingPlace(int day, int* x, int* y);

private:
    std::unique_ptr<G_Image> pictures[PIC_COUNT];
    std::unique_ptr<G_Button> button;
    int pressed = -1;
};

} // namespace Tamsk
