// G_Popup.h: the life cycle every popup shares: closed, opening, shown, closing, and the countdown
// that times the two transitions.
#pragma once

namespace plat {
class Touch;
}

namespace Tamsk {

enum POPUP_STATE {
    POPUP_CLOSED = 0,
    POPUP_OPENING = 1,
    POPUP_SHOWN = 2,
    POPUP_CLOSING = 3,
};

// A host updates its popups before its own logic (any true return freezes it), draws them after
// its own content and offers them each touch first. Touch handlers are declared by each popup.
class G_Popup {
public:
    static constexpr int TRANSITION_FRAMES = 8;

    G_Popup() = default;
    G_Popup(const G_Popup&) = delete;
    G_Popup& operator=(const G_Popup&) = delete;
    virtual ~G_Popup() = default;

    // 1 opens, 3 closes with the transition, 0 closes at once; values outside 0..3 close at once.
    virtual void setPopupState(short state);
    virtual short getPopupState() const { return popupState; }
    virtual bool checkPopupState(short state) const { return popupState == state; }
    // True when no transition runs (closed or shown).
    virtual bool isActionOver() const { return popupState == POPUP_CLOSED || popupState == POPUP_SHOWN; }
    // True while not closed.
    virtual bool isPopup() const { return popupState != POPUP_CLOSED; }
    virtual void initPopup() {}
    virtual void freePopup() {}
    // The base draws nothing and reports whether it is open.
    virtual bool drawPopup() { return isPopup(); }
    // One frame of the countdown; false when closed.
    virtual bool updtPopup();

    int getCountdown() const { return countdown; }

    // Helpers the popups share.
    // The touch in design coordinates (view position divided by the screen scale); false for null.
    static bool touchToDesign(const plat::Touch* touch, int* x, int* y);
    // The first of the blocks of form that holds the point: its position in blocks, or -1.
    static int findBlockAt(int form, const int* blocks, int count, int x, int y);
    // A finger on the buttons of a popup: *pressed becomes the button of blocks under the point, or
    // -1. "ef_button1" plays when it lands on a button; for a move only when that button is new.
    static void trackButton(int form, const int* blocks, int count, int x, int y, bool moved, int* pressed);
    static void playClick();

protected:
    // The base rule with a transition of the given length, for popups with their own timing.
    void applyPopupState(short state, int frames);

    short popupState = POPUP_CLOSED;
    int countdown = 0;
};

} // namespace Tamsk
