// ST_UI.h: the armory hub between the level map and the level: the equipment in use with its
// durability and repair price, packs and bullets for sale, the shops, the lottery wheel, the
// daily tasks and the start of the chosen level.
#pragma once
#include <array>
#include <memory>

#include "Classes/States/G_GameState.h"

namespace Tamsk {

class G_Image;
class UI_Common;

class ST_UI : public G_GameState {
public:
    static constexpr int FORM = 5;
    static constexpr int BLOOD_PRICE = 5000;
    static constexpr int BULLET_PRICE = 2000;
    static constexpr int BULLET_BATCH = 20;
    enum BUTTON {
        BTN_NONE = -1,
        BTN_WEAPON_SHOP = 0,
        BTN_REPAIR_WEAPON = 1,
        BTN_ARMOUR_SHOP = 2,
        BTN_REPAIR_ARMOUR = 3,
        BTN_LOTTERY = 5,
        BTN_BUY_BLOOD = 6,
        BTN_BUY_BULLETS = 7,
        BTN_START = 8,
        BTN_DAILY = 9,
        BTN_BLOOD_COUNT = 10, // only anchors the pack count: a touch there just clicks
        BTN_COUNT = 11,
    };
    // The popups in the order they get the frame, the paint and the touches.
    enum POPUP_INDEX { POPUP_WEAPON = 0, POPUP_ARMOUR = 1, POPUP_LOTTERY = 2, POPUP_DAILY = 3, POPUP_COUNT = 4 };
    enum PICTURE_INDEX { PIC_BG = 0, PIC_WEAPON_BG = 1, PIC_WEAPON = 2, PIC_BAR = 3, PIC_TURN_TABLE = 4, PIC_COUNT = 5 };

    // What the hub asks of each of its popups: the shops, the lottery and the daily tasks.
    class HubPopup {
    public:
        virtual ~HubPopup() = default;
        virtual void open() = 0;
        virtual bool isOpen() = 0;
        virtual bool update() = 0;
        virtual bool draw() = 0;
        virtual bool touchBegan(plat::Touch* touch) = 0; // true: taken
        virtual bool touchMoved(plat::Touch* touch) = 0;
        virtual bool touchEnded(plat::Touch* touch) = 0;
    };
    // Makes the popup of a slot; null leaves the slot empty (never open). Tests install their
    // own maker; null restores the game's.
    using PopupMaker = HubPopup* (*)(int which);
    static void setPopupMaker(PopupMaker maker);

    ST_UI();
    ~ST_UI() override;

    void initState() override;
    void exitState() override;
    bool paintState() override;
    bool logicState() override;
    bool doTouchBegan(plat::Touch* touch, plat::Event* event) override;
    bool doTouchMoved(plat::Touch* touch, plat::Event* event) override;
    bool doTouchEnded(plat::Touch* touch, plat::Event* event) override;

    // The weapon on its background, centred at (x, y); nothing for a weapon outside the table.
    void drawWeapon(int weapon, int x, int y);

    int getTouchedButton() const { return m_touched; }
    int getCounter() const { return m_frameCounter; }
    HubPopup* getPopup(int which) const;
    G_Image* getPicture(int which) const;
    // Width of a durability bar for a rate: truncated, within the bar picture.
    int barWidth(float rate) const;

private:
    int findButton(int x, int y) const;
    void pressButton(int button);
    void drawBar(int block, float rate, int price);
    void drawButtons();
    enum { TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED };
    bool offerTouch(int phase, plat::Touch* touch);

    std::unique_ptr<UI_Common> m_strip;
    std::array<std::unique_ptr<HubPopup>, POPUP_COUNT> m_popups;
    std::array<std::unique_ptr<G_Image>, PIC_COUNT> m_pictures;
    int m_touched = BTN_NONE;
};

} // namespace Tamsk
