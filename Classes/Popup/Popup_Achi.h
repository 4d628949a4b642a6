// Popup_Achi.h: the eight achievements, marked when reached; its pictures are held only while it
// is open or closing.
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

class Popup_Achi : public G_Popup, public G_PopupPanel {
public:
    static constexpr int SHOWN_DIM = 155;
    static constexpr int CLOSE_X = 726, CLOSE_Y = 88;
    enum PICTURE { PIC_BG, PIC_RECEIVED, PIC_COUNT };

    Popup_Achi();
    ~Popup_Achi() override;

    // Opening loads the pictures and the button, the end of closing frees them.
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

    // Centre of achievement i's mark.
    static void markPlace(int achievement, int* x, int* y);
    bool isPressed() const { return pressed; }
    bool hasResources() const { return button != nullptr; }

private:
    std::unique_ptr<G_Image> pictures[PIC_COUNT];
    std::unique_ptr<G_Button> button;
    bool pressed = false;
};

} // namespace Tamsk
