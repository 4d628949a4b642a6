// Popup_Sheild.cpp: the cover shield singleton: its picture, rise and fall.
#include "Classes/Popup/Popup_Sheild.h"

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Ctrl/G_Config.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

// Keeps one shared picture that slides up from the bottom edge and back down, placed each frame by
// riseOffset from the state and countdown. getShared builds the object on first use and lists it
// in the shared pool, and the destructor clears the shared pointer, so a later getShared starts
// afresh.
Popup_Sheild* Popup_Sheild::shared_ = nullptr;

Popup_Sheild* Popup_Sheild::getShared() {
    if (!shared_) {
        shared_ = new Popup_Sheild();
        shared_->add2SharedList();
    }
    return shared_;
}

void Popup_Sheild::destroyShared() {
    // If the pool destroys the object here, the destructor sets shared_ to null and the delete
    // below does nothing.
    if (shared_) G_SharedPool::getShared()->del(shared_);
    delete shared_; // still here only when the pool no longer listed it
}

Popup_Sheild::Popup_Sheild() { initPopup(); }

Popup_Sheild::~Popup_Sheild() {
    freePopup();
    if (shared_ == this) shared_ = nullptr;
}

void Popup_Sheild::initPopup() { picture = std::make_unique<G_Image>("def_shield.gifppic"); }

void Popup_Sheild::freePopup() { picture.reset(); }

bool Popup_Sheild::updtPopup() {
    if (popupState == POPUP_CLOSED) return false;
    G_Popup::updtPopup();
    return true;
}

int Popup_Sheild::riseOffset() const {
    const int h = picture ? picture->getImgH() : 0;
    const int frames = TRANSITION_FRAMES;
    // Opening runs from the full height down to 0 and closing from 0 back up; halfway through,
    // both give half the height. Multiplying before dividing keeps the integer steps fine.
    if (popupState == POPUP_OPENING) return h * countdown / frames;
    if (popupState == POPUP_CLOSING) return (frames - countdown) * h / frames;
    return 0;
}

bool Popup_Sheild::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    // Without a picture the shield still counts as up, so the result stays true.
    if (!picture) return true;
    const int a = riseOffset(), y = G_Config::getScreen_H() + a;
    const int leftBottom = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_BOTTOM;
    picture->draw(0, y, leftBottom, 0);
    // The second copy starts where the first one ends, so two pictures stand side by side.
    picture->draw(picture->getImgW(), y, leftBottom, 4);
    return true;
}

} // namespace Tamsk
