// Popup_Help.cpp: the help pages: loading, sliding, drawing and the tap that turns a page.
#include "Classes/Popup/Popup_Help.h"

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Ctrl/G_Config.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

Popup_Help* Popup_Help::shared_ = nullptr;

Popup_Help* Popup_Help::getShared() {
    if (!shared_) {
        shared_ = new Popup_Help();
        shared_->add2SharedList();
    }
    return shared_;
}

void Popup_Help::destroyShared() {
    // Deletion through the pool runs the destructor, which clears shared_, so the delete below
    // then gets null and does nothing.
    if (shared_) G_SharedPool::getShared()->del(shared_);
    delete shared_; // still here only when the pool no longer listed it
}

Popup_Help::~Popup_Help() {
    releasePopup();
    if (shared_ == this) shared_ = nullptr;
}

void Popup_Help::setPopup(bool open) {
    if (open && !isOpen) {
        initPopup();
        isOpen = true;
    } else if (!open && isOpen) {
        releasePopup();
        isOpen = false;
    }
    // Reset on every call, so opening a window that is already open keeps its pages and jumps back
    // to the first.
    scroll = 0;
    scrollTarget = 0;
}

void Popup_Help::initPopup() {
    for (int i = 0; i < PAGE_COUNT; ++i) {
        char* name = G_Tools::makeStr("help_%d%s", i + 1, ".gifjpic");
        pages[i] = std::make_unique<G_Image>(name);
        delete[] name;
    }
}

void Popup_Help::releasePopup() {
    for (auto& p : pages) p.reset();
}

bool Popup_Help::drawPopup() {
    if (!isOpen) return false;
    G_Rect(0, 0, G_Config::getScreen_W(), G_Config::getScreen_H()).fillRect(0x60000000);
    // x is the left edge of page i, i * 800 - scroll. At scroll 300 the edges are -300, 500 and
    // 1300: two pages are drawn, and the loop stops at the third because later pages lie further
    // right still.
    int x = -scroll;
    for (int i = 0; i < PAGE_COUNT; ++i) {
        if (x >= PAGE_WIDTH) break;
        if (x >= -PAGE_WIDTH && pages[i])
            pages[i]->draw(400 + x, 240, G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER, 0);
        x += PAGE_WIDTH;
    }
    return true;
}

bool Popup_Help::updatePopup() {
    if (isOpen && scroll != scrollTarget) {
        // The scroll only ever grows here; a page of 800 takes 16 updates, and the clamp below
        // stops it from passing the target.
        scroll += SLIDE_STEP;
        if (scroll > scrollTarget) scroll = scrollTarget;
    }
    return isOpen;
}

bool Popup_Help::doTouchBegan(const plat::Touch* touch) {
    (void)touch;
    return isOpen;
}

bool Popup_Help::doTouchMoved(const plat::Touch* touch) {
    (void)touch;
    return isOpen;
}

bool Popup_Help::doTouchEnded(const plat::Touch* touch) {
    if (!isOpen) return false;
    // A tap during a slide is swallowed without effect. The target goes to 800, then 1600; the
    // third tap makes it 2400, which is past the last page, and closes the window.
    if (touch && scroll == scrollTarget) {
        scrollTarget += PAGE_WIDTH;
        if (scrollTarget >= PAGE_COUNT * PAGE_WIDTH) setPopup(false);
    }
    return true;
}

} // namespace Tamsk
