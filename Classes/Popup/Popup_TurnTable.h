// Popup_TurnTable.h: the lottery wheel: one free spin a day, further spins for money, ten prizes
// drawn from the game's generator and granted once the wheel has stopped.
#pragma once
#include <memory>

#include "Classes/Popup/G_Popup.h"
#include "Classes/Popup/G_PopupPanel.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Image;
class UI_Common;

class Popup_TurnTable : public G_Popup, public G_PopupPanel {
public:
    static constexpr int FORM = 8;
    static constexpr int SHOWN_DIM = 75;
    static constexpr int STRIP_TITLE = 3;
    static constexpr int PRIZE_COUNT = 10;
    static constexpr int FREE_SPINS = 1;
    static constexpr int SPIN_PRICE = 10000;
    static constexpr int SECTOR_DEGREES = 36;
    static constexpr int SPIN_TURNS_DEGREES = 1800; // five full turns beyond the prize
    static constexpr int POINTER_RISE = 12;
    // Weight of each prize out of 100.
    static const int PRIZE_WEIGHTS[PRIZE_COUNT];
    enum PICTURE { PIC_TABLE, PIC_POINT, PIC_WEAPON, PIC_COUNT };

    Popup_TurnTable();
    ~Popup_TurnTable() override;

    void setPopupState(short state) override;
    void initPopup() override;
    void freePopup() override;
    bool drawPopup() override;
    bool updtPopup() override;
    bool init() override;
    void draw() override;

    // False when closed, true otherwise; they act only while shown and not spinning.
    bool doTouchBegan(const plat::Touch* touch);
    bool doTouchMoved(const plat::Touch* touch);
    bool doTouchEnded(const plat::Touch* touch);

    // Draws a prize and starts the wheel towards it.
    void doLottery();
    // One frame of the spin.
    void updateTurn();
    // Weapon w's cell of the weapon picture grid at three quarters size, centred at (x, y).
    void drawWeapon(int weapon, int x, int y);

    // The prize of a roll 0..99, -1 for a roll outside the table.
    static int getPrizeForRoll(int roll);
    // Gives prize p to the player (no save).
    static void grantPrize(int prize);
    // Wheel rotation that puts prize p's sector under the pointer.
    static int sectorAngle(int prize) { return SECTOR_DEGREES * prize + SECTOR_DEGREES / 2; }

    int getPrize() const { return prize; }
    int getAngle() const { return angle; }
    int getTargetAngle() const { return targetAngle; }
    int getSpeed() const { return speed; }
    bool isSpinning() const { return spinning; }
    bool isGranted() const { return granted; }
    bool isSpinPressed() const { return spinPressed; }
    UI_Common* getStrip() const { return strip.get(); }

private:
    // A prize drawn and paid for is given even when the popup is reset before the wheel stops.
    void grantPending();

    std::unique_ptr<UI_Common> strip;
    std::unique_ptr<G_Image> pictures[PIC_COUNT];
    int prize = -1;
    int angle = 0;
    int targetAngle = 0;
    int speed = 0;
    bool spinning = false;
    bool granted = true;
    bool spinPressed = false;
};

} // namespace Tamsk
