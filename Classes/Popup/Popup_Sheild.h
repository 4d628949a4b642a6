// Popup_Sheild.h: the cover shield: a picture that rises from the bottom edge while the hero takes
// cover and swallows every touch while it is up; enemies read its state.
#pragma once
#include <memory>

#include "Classes/Ctrl/G_SharedClass.h"
#include "Classes/Popup/G_Popup.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Image;

class Popup_Sheild : public G_Popup, public G_SharedClass {
public:
    static Popup_Sheild* getShared();
    // Deletes the singleton now, if there is one (through the shared pool), so the next
    // getShared() builds a fresh one.
    static void destroyShared();
    ~Popup_Sheild() override;

    void initPopup() override;
    void freePopup() override;
    bool drawPopup() override;
    bool updtPopup() override;

    // True whenever the shield is not closed: nothing beneath gets the touch.
    bool doTouchBegan(const plat::Touch* touch) { (void)touch; return isPopup(); }
    bool doTouchMoved(const plat::Touch* touch) { (void)touch; return isPopup(); }
    bool doTouchEnded(const plat::Touch* touch) { (void)touch; return isPopup(); }

    // How far below its standing place the shield is drawn now.
    int riseOffset() const;
    G_Image* getPicture() const { return picture.get(); }

private:
    Popup_Sheild();

    std::unique_ptr<G_Image> picture;

    static Popup_Sheild* shared_;
};

} // namespace Tamsk
