// ST_MainMenu.h: the title screen: the introduction on the first visit of a run, the start and
// challenge buttons, the small buttons, the once-a-run login check and the menu popups.
#pragma once
#include <array>
#include <memory>

#include "Classes/States/G_GameState.h"
#include "Classes/Tools/G_Button.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

class ST_MainMenu : public G_GameState {
public:
    enum BUTTON_INDEX {
        BUTTON_START = 0,
        BUTTON_CHALLENGE = 1,
        BUTTON_EXIT = 2,
        BUTTON_SOUND_ON = 3,  // shown while music is on; turns sound off
        BUTTON_SOUND_OFF = 4, // shown while music is off; turns sound on
        BUTTON_ACHI = 5,
        BUTTON_HELP = 6,
        BUTTON_ABOUT = 7,
        BUTTON_MOREGAME = 8,
        BUTTON_COUNT = 9,
    };
    // The popups in the order they get the frame, the paint and the touches.
    // The notice of damaged saved progress opens alone, before the login check.
    enum POPUP_INDEX {
        POPUP_LOGIN = 0,
        POPUP_ACHI = 1,
        POPUP_HELP = 2,
        POPUP_ABOUT = 3,
        POPUP_NOTICE = 4,
        POPUP_COUNT = 5
    };
    // The introduction ends once the frame counter passes this.
    static constexpr int INTRO_FRAMES = 100;

    // What the menu asks of each of its popups. The login, achievement and notice popups are the
    // menu's own (made on entry, deleted on exit); help and about wrap the shared windows.
    class MenuPopup {
    public:
        virtual ~MenuPopup() = default;
        virtual void open() = 0;
        virtual void close() = 0; // at once, no transition
        virtual bool isOpen() = 0;
        virtual bool update() = 0; // true while open: the menu behind stays frozen
        virtual bool draw() = 0;   // true when it drew
        virtual bool touchBegan(plat::Touch* touch, plat::Event* event) = 0; // true: taken
        virtual bool touchMoved(plat::Touch* touch, plat::Event* event) = 0;
        virtual bool touchEnded(plat::Touch* touch, plat::Event* event) = 0;
    };
    // Makes the popup of a slot; null leaves the slot empty (never open). Tests install their
    // own maker; null restores the game's.
    using PopupMaker = MenuPopup* (*)(int which);
    static void setPopupMaker(PopupMaker maker);

    // Both true for a fresh run: the introduction is to play, the login check is to be made.
    static bool isPlayLogin;
    static bool isFirstEnter;

    // A new state object belongs to a new run of the game, which starts with the introduction.
    ST_MainMenu();
    ~ST_MainMenu() override;

    void initState() override;
    void exitState() override;
    bool paintState() override;
    bool logicState() override;
    bool doTouchBegan(plat::Touch* touch, plat::Event* event) override;
    bool doTouchMoved(plat::Touch* touch, plat::Event* event) override;
    bool doTouchEnded(plat::Touch* touch, plat::Event* event) override;
    bool doKeyBackClicked() override;

    void initCover();
    void exitCover();
    void drawCover();
    void drawLogin();
    void updtLogin();

    int getPressed() const { return m_pressed; }
    int getCounter() const { return m_frameCounter; }
    bool isExitRequested() const { return m_exitRequest; }
    bool isMoreGame() const { return m_moreGame; }
    MenuPopup* getPopup(int which) const;
    G_Button* getButton(int index) const;
    // Whether the button can be seen and touched now (more games by the host's switch, one of
    // the two sound buttons by the music switch).
    bool isButtonShown(int index) const;

private:
    int findButton(int x, int y) const;
    void pressButton(int index);
    // Offers a touch to the popups in order; true when one took it.
    bool offerTouch(int phase, plat::Touch* touch, plat::Event* event);

    bool m_moreGame = false;
    std::array<std::unique_ptr<MenuPopup>, POPUP_COUNT> m_popups;
    std::unique_ptr<G_Image> m_cover;
    std::array<std::unique_ptr<G_Image>, 3> m_names;
    bool m_exitRequest = false;
    std::array<std::unique_ptr<G_Button>, BUTTON_COUNT> m_buttons;
    short m_pressed = -1;
};

} // namespace Tamsk
