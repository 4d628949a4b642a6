// Popup_Dlg.h: the story dialog: the one place where the hosts hand over a dialog number. No
// dialog is shown: the popup stays closed and never holds a host up.
#pragma once
#include <memory>

#include "Classes/Ctrl/G_SharedClass.h"
#include "Classes/Popup/G_Popup.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Image;

class Popup_Dlg : public G_SharedClass, public G_Popup {
public:
    static constexpr int PICTURE_COUNT = 5;

    static Popup_Dlg* getShared();
    // Deletes the singleton now, if there is one (through the shared pool), so the next
    // getShared() builds a fresh one.
    static void destroyShared();
    ~Popup_Dlg() override;

    // Takes the number and opens nothing.
    void setDlgId(int id) { lastDlgId = id; }
    // The last number handed over, -1 none (for tools and tests that watch the hosts).
    int getLastDlgId() const { return lastDlgId; }

    void initPopup() override;
    void freePopup() override;
    bool updtPopup() override { return false; }
    bool drawPopup() override { return false; }

    bool doTouchBegan(const plat::Touch* touch) { (void)touch; return false; }
    bool doTouchMoved(const plat::Touch* touch) { (void)touch; return false; }
    bool doTouchEnded(const plat::Touch* touch) { (void)touch; return false; }

    G_Image* getPicture(int i) const { return i >= 0 && i < PICTURE_COUNT ? pictures[i].get() : nullptr; }

private:
    Popup_Dlg();

    std::unique_ptr<G_Image> pictures[PICTURE_COUNT];
    int lastDlgId = -1;

    static Popup_Dlg* shared_;
};

} // namespace Tamsk
