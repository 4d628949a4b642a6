// Popup_Weapon.h: the weapon shop: a scrolling list of the weapons beside a detail pane, where
// weapons are bought with the player's money and equipped.
#pragma once
#include <memory>

#include "Classes/Popup/G_Popup.h"
#include "Classes/Popup/G_PopupPanel.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Image;
class G_Rect;

class Popup_Weapon : public G_Popup, public G_PopupPanel {
public:
    static constexpr int FORM = 6;
    static constexpr int MONEY_FORM = 3;
    static constexpr int SHOWN_DIM = 75;
    static constexpr int MAX_ROWS = 10;
    // Row r of the list shows weapon LIST_ORDER[r].
    static const int LIST_ORDER[MAX_ROWS];
    enum BUTTON {
        BTN_NONE = -1,
        BTN_CLOSE = 0,
        BTN_BUY = 1,
    };
    enum PICTURE { PIC_ROW_BG, PIC_ROW_SEL, PIC_WEAPON, PIC_EQUIPPED, PIC_OWNED, PIC_COUNT };

    Popup_Weapon();
    ~Popup_Weapon() override;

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

    // Buys weapon w when it is not owned and the money suffices; equips it when it is owned.
    void doBuyWeapon(int weapon);
    // One weapon as a list row (clipped to clip) or, without a clip, as the large picture.
    void drawWeapon(int weapon, int x, int y, G_Rect* clip, bool selected, bool equipped);
    void drawLeft();
    void drawRight();

    int getSelected() const { return selected; }
    int getListOffset() const { return listOffset; }
    int getFling() const { return fling; }
    bool isDragging() const { return dragging; }
    int getPressed() const { return pressed; }
    void setListOffset(int offset) { listOffset = offset; }
    void setFling(int f) { fling = f; }
    // Rows in use: the weapon count, at most ten.
    int getRowCount() const;
    // Height of one list row (the row background's height; 0 without that picture).
    int getRowHeight() const;
    // Entry of the buy/equip button for the selected weapon.
    int getBuyButtonEntry() const;

private:
    void moveList();

    std::unique_ptr<G_Image> pictures[PIC_COUNT];
    int selected = 0;
    int listOffset = 0;
    int fling = 0;
    bool dragging = false;
    int pressed = BTN_NONE;
    bool drawingLeft = false;
};

} // namespace Tamsk
