// Popup_Armour.h: the armour shop: a row of up to four armours with their prices and buy/equip
// buttons, under the shared strip.
#pragma once
#include <memory>

#include "Classes/Popup/G_Popup.h"
#include "Classes/Popup/G_PopupPanel.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class UI_Common;

class Popup_Armour : public G_Popup, public G_PopupPanel {
public:
    static constexpr int FORM = 7;
    static constexpr int SHOWN_DIM = 75;
    static constexpr int MAX_ARMOURS = 4;
    static constexpr int STRIP_TITLE = 5; // the strip without a title

    Popup_Armour();
    ~Popup_Armour() override;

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

    // Buys armour i when it is not owned and the money suffices; equips it when it is owned.
    void doBuyArmour(int armour);

    int getPressed() const { return pressed; }
    // Armours shown: the armour count, at most four.
    int getArmourCount() const;
    // Entry of armour i's button as drawn now.
    int getButtonEntry(int armour) const;
    UI_Common* getStrip() const { return strip.get(); }

private:
    std::unique_ptr<UI_Common> strip;
    int pressed = -1;
};

} // namespace Tamsk
