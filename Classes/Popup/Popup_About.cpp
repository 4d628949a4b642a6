// Popup_About.cpp: the credits page: loading, drawing and the close button.
#include "Classes/Popup/Popup_About.h"

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Ctrl/G_Config.h"
#include "Classes/Popup/G_Popup.h"
#include "Classes/Tools/G_Button.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

namespace {
// Shows a window that loads its pictures when opened and frees them when closed. One shared
// instance is created on demand and registered with the shared pool. Touch began and moved record
// in pressed whether the finger is on the close button, and touch ended closes the window from
// that flag without looking at the position.
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
} // namespace

Popup_About* Popup_About::shared_ = nullptr;

Popup_About* Popup_About::getShared() {
    if (!shared_) {
        shared_ = new Popup_About();
        shared_->add2SharedList();
    }
    return shared_;
}

void Popup_About::destroyShared() {
    // If the pool deletes the object, the destructor sets shared_ to null and the delete below
    // does nothing.
    if (shared_) G_SharedPool::getShared()->del(shared_);
    delete shared_; // still here only when the pool no longer listed it
}

Popup_About::~Popup_About() {
    releasePopup();
    if (shared_ == this) shared_ = nullptr;
}

void Popup_About::setPopup(bool open) {
    if (open && !isOpen) {
        isOpen = true;
        initPopup();
    } else if (!open && isOpen) {
        isOpen = false;
        releasePopup();
    }
}

void Popup_About::initPopup() {
    releasePopup();
    background = std::make_unique<G_Image>("common_bg.gifjpic");
    text = std::make_unique<G_Image>("about_str.gifppic");
    closeButton = std::make_unique<G_Button>("b_cancel.gifppic", true);
    const G_Rect& area = closeButton->getTouchArea();
    // The centre lies 3/5 of the touch area's size in from x = 800 and from y = 0, a tenth more
    // than its half: an area 100 wide puts the centre at x 740.
    closeButton->setPosition(800 - area.getRectW() * 3 / 5, area.getRectH() * 3 / 5, kCentred);
    pressed = false;
}

void Popup_About::releasePopup() {
    background.reset();
    text.reset();
    closeButton.reset();
}

bool Popup_About::drawPopup() {
    if (!isOpen) return false;
    const int cx = G_Config::getScreen_HW(), cy = G_Config::getScreen_HH();
    if (background) background->draw(cx, cy, kCentred, 0);
    if (text) text->draw(cx, cy, kCentred, 0);
    if (closeButton) closeButton->draw2(pressed, 1.0f, 1.0f, 0xFFFFFF);
    return true;
}

bool Popup_About::onClose(const plat::Touch* touch) const {
    int x, y;
    // x and y hold values only after touchToDesign succeeds, so it must stay ahead of isTouched.
    return closeButton && G_Popup::touchToDesign(touch, &x, &y) && closeButton->isTouched(x, y);
}

bool Popup_About::doTouchBegan(const plat::Touch* touch) {
    if (!isOpen) return false;
    if (onClose(touch)) {
        pressed = true;
        G_Popup::playClick();
    }
    return true;
}

bool Popup_About::doTouchMoved(const plat::Touch* touch) {
    if (!isOpen) return false;
    // Without a touch the flag keeps its value; onClose would return false for null and clear it.
    if (!touch) return true;
    const bool before = pressed;
    pressed = onClose(touch);
    if (pressed && !before) G_Popup::playClick();
    return true;
}

bool Popup_About::doTouchEnded(const plat::Touch* touch) {
    (void)touch;
    if (!isOpen) return false;
    if (pressed) {
        // Cleared here because closing goes through releasePopup, which leaves the flag alone.
        pressed = false;
        setPopup(false);
    }
    return true;
}

} // namespace Tamsk
