// Popup_Repair.h: the offer to repair the weapon or armour in use, with its durability bar and
// price; the repair is paid from the player's money.
#pragma once
#include <memory>

#include "Classes/Popup/G_Popup.h"
#include "Classes/Popup/G_PopupPanel.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Image;

class Popup_Repair : public G_Popup, public G_PopupPanel {
public:
    static constexpr int FORM = 12;
    static constexpr int SHOWN_DIM = 120;
    enum REPAIR_KIND {
        REPAIR_NONE = -1,
        REPAIR_WEAPON = 0,
        REPAIR_ARMOUR = 1,
    };
    enum BUTTON {
        BTN_CLOSE = 0,
        BTN_REPAIR = 1,
    };

    Popup_Repair();
    ~Popup_Repair() override;

    void initPopup() override;
    void freePopup() override;
    bool drawPopup() override;
    bool updtPopup() override;
    bool init() override;
    void draw() override;

    // Opens for kind 0 (weapon) or 1 (armour), only when closed; anything else does nothing.
    void setRepair(int kind);
    // False when closed, true otherwise; buttons act only while shown and with a touch.
    bool doTouchBegan(const plat::Touch* touch);
    bool doTouchMoved(const plat::Touch* touch);
    bool doTouchEnded(const plat::Touch* touch);

    // Weapon w's cell of the weapon picture grid, centred at (x, y), at three quarters size.
    void drawWeapon(int weapon, int x, int y);

    int getRepairKind() const { return repairKind; }
    int getPressed() const { return pressed; }
    // What the panel shows for the current kind: durability rate and repair price.
    void getItemInfo(float* rate, int* price) const;
    // Width of the durability bar drawn for a rate: truncated, within the picture.
    int barWidth(float rate) const;

private:
    std::unique_ptr<G_Image> weaponImage;
    std::unique_ptr<G_Image> barImage;
    int repairKind = REPAIR_NONE;
    int pressed = -1;
};

} // namespace Tamsk
