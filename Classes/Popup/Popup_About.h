// Popup_About.h: the credits page with its close button near the top right corner.
#pragma once
#include <memory>

#include "Classes/Ctrl/G_SharedClass.h"

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Button;
class G_Image;

class Popup_About : public G_SharedClass {
public:
    static Popup_About* getShared();
    // Deletes the singleton now, if there is one (through the shared pool), so the next
    // getShared() builds a fresh one.
    static void destroyShared();
    ~Popup_About() override;

    // Opening loads the pictures and the button, closing frees them.
    void setPopup(bool open);
    bool getPopup() const { return isOpen; }
    void initPopup();
    void releasePopup();
    bool drawPopup();
    bool updatePopup() { return isOpen; }

    // False when closed; true when open (the window takes every touch). Lifting the finger while
    // it is on the close button closes the window.
    bool doTouchBegan(const plat::Touch* touch);
    bool doTouchMoved(const plat::Touch* touch);
    bool doTouchEnded(const plat::Touch* touch);

    bool isPressed() const { return pressed; }
    G_Button* getCloseButton() const { return closeButton.get(); }

private:
    Popup_About() = default;
    bool onClose(const plat::Touch* touch) const;

    bool isOpen = false;
    std::unique_ptr<G_Image> background;
    std::unique_ptr<G_Image> text;
    std::unique_ptr<G_Button> closeButton;
    bool pressed = false;

    static Popup_About* shared_;
};

} // namespace Tamsk
