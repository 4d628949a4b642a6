// Popup_Over.h: the level-failed window: a red picture that slams in and two buttons that grow in;
// it acts on its own choice (left: level select, right: replay).
#pragma once
#include <memory>

namespace plat {
class Touch;
}

namespace Tamsk {

class G_Button;
class G_Image;

class Popup_Over {
public:
    static constexpr int BUTTON_COUNT = 2;
    static constexpr int LAST_FRAME = 17; // touches act once the window has been drawn this often
    enum BUTTON {
        BTN_SELECTLV = 0,
        BTN_REPLAY = 1,
    };

    Popup_Over();
    ~Popup_Over();
    Popup_Over(const Popup_Over&) = delete;
    Popup_Over& operator=(const Popup_Over&) = delete;

    // Opening loads the pictures and shows the level-end advertising slot; closing frees them.
    // Opening an open window or closing a closed one changes nothing.
    void setPopup(bool open);
    bool getPopup() const { return isOpen; }
    void initPopup();
    void freePopup();
    // Draws only while open; every draw counts one frame of the entrance, up to 17.
    bool drawPopup();
    bool updtPopup() { return isOpen; }

    // 0 when closed; 1 otherwise. Until the entrance has finished every touch is ignored.
    int doTouchBegan(const plat::Touch* touch);
    int doTouchMoved(const plat::Touch* touch);
    int doTouchEnded(const plat::Touch* touch);

    int getFrame() const { return frame; }
    int getPressed() const { return pressed; }
    G_Image* getBackground() const { return background.get(); }
    G_Button* getButton(int i) const { return i >= 0 && i < BUTTON_COUNT ? buttons[i].get() : nullptr; }

    // Entrance figures at drawn frame c (1..17).
    static int dimFor(int c);
    static float backgroundScale(int c);
    static float buttonScale(int c); // 0 while the buttons are not drawn yet

private:
    int buttonAt(const plat::Touch* touch) const;

    bool isOpen = false;
    int frame = 0;
    std::unique_ptr<G_Image> background;
    std::unique_ptr<G_Button> buttons[BUTTON_COUNT];
    int pressed = -1;
};

} // namespace Tamsk
