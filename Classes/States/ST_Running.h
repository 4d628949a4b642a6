// ST_Running.h: the state in which a level is played: the frame order (popups, end-of-level steps,
// play), aiming and firing through the play layer, the HUD, and the pass, fail and scoring rules.
#pragma once
#include <memory>

#include "Classes/States/G_GameState.h"
#include "Classes/States/G_PlayLinks.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

class G_MapAndObj;
class G_Rect;

class ST_Running : public G_GameState {
public:
    static constexpr int HUD_FORM = 1;
    static constexpr int MAGAZINE_SHOWN_MAX = 10;
    static constexpr int BULLET_PACK_PRICE = 2000;
    static constexpr int BULLET_PACK_SIZE = 20;
    static constexpr int AUTO_BLOOD_HP = 2500;

    ST_Running();
    // With the world the play talks to replaced (tests use a stand-in).
    explicit ST_Running(std::unique_ptr<G_PlayLinks> links);
    ~ST_Running() override;

    void initState() override;
    void exitState() override;
    bool paintState() override;
    bool logicState() override;
    bool doTouchesBegan(plat::TouchSet* touches, plat::Event* event) override;
    bool doTouchesMoved(plat::TouchSet* touches, plat::Event* event) override;
    bool doTouchesEnded(plat::TouchSet* touches, plat::Event* event) override;
    bool doTouchesCancelled(plat::TouchSet* touches, plat::Event* event) override;
    bool doKeyBackClicked() override;

    void doPauseLogic(int button);
    void doButtonLogic(int button);
    void checkAttackObj();
    void checkLevelPassed();
    void updateLevelPass();
    void updateLevelPass2();
    void autoUseBlood();

    void ui_init();
    void ui_free();
    void ui_draw();
    void ui_updt();
    void setMovePointPos(float x, float y);

    int getFrameCounter() const { return m_frameCounter; }
    G_MapAndObj* getMapLayer() const { return mapLayer; }
    G_PlayLinks* getLinks() const { return links_.get(); }

    // Level state (public for the HUD's readers and tests, like the record's fields).
    G_MapAndObj* mapLayer = nullptr; // a node: released, not deleted
    std::unique_ptr<G_Image> hurtImage;
    std::unique_ptr<G_Image> fingerImage;
    std::unique_ptr<G_Image> hpBarImage;
    std::unique_ptr<G_Image> armourBarImage;
    std::unique_ptr<G_Image> reloadImage;
    int fingerAngle = 0;
    bool passPending = false;
    bool overPending = false;
    bool deathPending = false;
    bool heroDead = false;
    bool levelEnded = false;
    int buttonTouchId = -1;
    int buttonIndex = -1;
    int moveTouchId = -1;
    int fireTouchId = -1;
    int fireCooldown = 0;
    int magazine = 0;
    int combo = 0;
    int reloadTimer = 0;
    int coverTimer = 0;
    int lowHpTimer = 0;
    int knobX = 0;
    int knobY = 0;

private:
    bool offerToPopups(int phase, plat::TouchSet* touches);
    void actOnPopupChoice(int popup, int answer);
    void hostageShot();
    // Time or health ran out in normal mode: the failure runs on the next frames.
    void heroDied();
    // The one end of a challenge run: scored, saved and shown once; no played frame after it.
    void endChallengeRun();
    // Lets go of the stick, trigger and button fingers: all of them, or those in the set.
    void releasePlayTouches();
    void releaseTouches(plat::TouchSet* touches);
    // 20 bullets for 2000 coins, saved at once; false without the money.
    bool buyBullets();
    void playTouchBegan(plat::TouchSet* touches);
    bool scopeOn() const;
    // The HUD block's rectangle; empty when the form or block is missing.
    G_Rect hudRect(int block) const;
    // Current weapon and level table values; 0 when the row is missing (logged once per level).
    bool weaponKnown();
    int weaponValue(int column);
    int levelValue(int column);
    bool levelKnown();

    std::unique_ptr<G_PlayLinks> links_;
    bool warnedWeapon_ = false;
    bool warnedLevel_ = false;
};

} // namespace Tamsk
