// Popup_Dlg.cpp: the story dialog singleton and its pictures.
#include "Classes/Popup/Popup_Dlg.h"

#include <string>

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

namespace {
const char* const kPictures[Popup_Dlg::PICTURE_COUNT] = {"dlg_head1", "dlg_head2", "dlg_deco1", "dlg_deco2",
                                                         "dlg_skip"};
} // namespace

Popup_Dlg* Popup_Dlg::shared_ = nullptr;

Popup_Dlg* Popup_Dlg::getShared() {
    if (!shared_) {
        shared_ = new Popup_Dlg();
        shared_->add2SharedList();
    }
    return shared_;
}

void Popup_Dlg::destroyShared() {
    if (shared_) G_SharedPool::getShared()->del(shared_);
    delete shared_; // still here only when the pool no longer listed it
}

Popup_Dlg::Popup_Dlg() { initPopup(); }

// The pool deletes the dialog at exit; a later getShared() then builds a new one.
Popup_Dlg::~Popup_Dlg() {
    freePopup();
    if (shared_ == this) shared_ = nullptr;
}

void Popup_Dlg::initPopup() {
    for (int i = 0; i < PICTURE_COUNT; ++i)
        pictures[i] = std::make_unique<G_Image>((std::string(kPictures[i]) + ".gifppic").c_str());
}

void Popup_Dlg::freePopup() {
    for (auto& p : pictures) p.reset();
}

} // namespace Tamsk
