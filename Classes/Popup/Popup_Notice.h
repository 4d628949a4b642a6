// Popup_Notice.h: the one-time message of the title screen that the saved progress was damaged and
// what the game did about it (the backup taken in its place, or a new start). A tap closes it.
#pragma once
#include <memory>

#include "Classes/Popup/G_Popup.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Image;

class Popup_Notice : public G_Popup {
public:
    Popup_Notice();
    ~Popup_Notice() override;

    // Opening takes the record's notice (so it is told once) and loads its picture; a notice of
    // nothing opens nothing.
    void setPopupState(short state) override;
    void initPopup() override;
    void freePopup() override;
    bool drawPopup() override;

    // Every touch is taken while open; a finger lifted once the window is in place closes it.
    bool doTouchBegan(const plat::Touch* touch);
    bool doTouchMoved(const plat::Touch* touch);
    bool doTouchEnded(const plat::Touch* touch);

    // The notice shown (G_HeroData::RECORD_NOTICE), NONE while closed.
    int getNotice() const { return notice; }
    G_Image* getPicture() const { return picture.get(); }

private:
    int notice = 0;
    bool pressed = false;
    std::unique_ptr<G_Image> picture;
};

} // namespace Tamsk
