// Popup_Help.h: three help pages side by side that the player leafs through by tapping; the third
// tap closes the window.
#pragma once
#include <memory>

#include "Classes/Ctrl/G_SharedClass.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Image;

class Popup_Help : public G_SharedClass {
public:
    static constexpr int PAGE_COUNT = 3;
    static constexpr int PAGE_WIDTH = 800;
    static constexpr int SLIDE_STEP = 50;

    static Popup_Help* getShared();
    // Deletes the singleton now, if there is one (through the shared pool), so the next
    // getShared() builds a fresh one.
    static void destroyShared();
    ~Popup_Help() override;

    // Opening loads the pages, closing frees them; either way the first page is shown next.
    void setPopup(bool open);
    bool getPopup() const { return isOpen; }
    void initPopup();
    void releasePopup();
    bool drawPopup();
    // Slides toward the page asked for; returns the open flag.
    bool updatePopup();

    // False when closed; true when open (the window takes every touch).
    bool doTouchBegan(const plat::Touch* touch);
    bool doTouchMoved(const plat::Touch* touch);
    bool doTouchEnded(const plat::Touch* touch);

    int getScroll() const { return scroll; }
    int getScrollTarget() const { return scrollTarget; }
    G_Image* getPage(int i) const { return i >= 0 && i < PAGE_COUNT ? pages[i].get() : nullptr; }

private:
    Popup_Help() = default;

    bool isOpen = false;
    std::unique_ptr<G_Image> pages[PAGE_COUNT];
    int scroll = 0;
    int scrollTarget = 0;

    static Popup_Help* shared_;
};

} // namespace Tamsk
