// ST_Running.cpp: one level's play: frame order, end tests and scoring, touches (popups first,
// then HUD buttons, stick, trigger and scope), firing, reloading and hits, and the HUD.
#include "Classes/States/ST_Running.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Ctrl/SDK_Bridge.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/States/G_Preload.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/Tools/G_FloatTipMgr.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/Tools/G_ShootEffectMgr.h"
#include "Classes/Tools/G_SysEffMgr.h"
#include "Classes/Tools/G_Tools.h"
#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

namespace {
// Both constants are anchor masks: kCentred places an image by its middle, kBottomCentre by the
// middle of its lower edge, which lets the bullet count sit just above the bottom of the buy box.
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kBottomCentre = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_BOTTOM;
constexpr double kPi = 3.14159265358979323846;
// Compared with Shot::actorType after a shot. A result that is neither of the two is handled as a
// miss.
constexpr int ACTOR_ENEMY = 10;
constexpr int ACTOR_HOSTAGE = 11;

// Weapon table columns.
constexpr int W_INTERVAL = 3;
// Rounds one reload can put in the magazine; fewer go in when the hero has fewer bullets left.
constexpr int W_MAGAZINE = 4;
// Above zero the weapon keeps firing while the trigger finger stays down; at zero or below each
// shot needs a new touch.
constexpr int W_AUTO = 6;
// Level table columns.
constexpr int L_KILLS = 1;
// Counted in frames, since it is compared directly with m_frameCounter, 30 of which make a second.
// Zero or less means the level has no time limit.
constexpr int L_TIME = 2;
constexpr int L_REWARD = 4;

// HUD blocks of form 1.
constexpr int B_HP = 6, B_ARMOUR = 7, B_KILLS = 8, B_TIME = 9, B_STICK = 10, B_KNOB = 11, B_MAGAZINE = 12,
              B_TRIGGER = 13, B_PAUSE = 14, B_BLOOD = 16, B_COVER = 17, B_BUY = 18, B_SPINNER = 19,
              B_RELOAD = 20, B_HEADSHOT = 21;

// Takes a plain int because callers compute ids by offset, such as MUSIC_EF_COMBO0 + combo - 1. An
// id outside the table is dropped silently, so the range test must stay ahead of the cast.
void play(int sound) {
    if (sound >= 0 && sound < MUSIC_NAME_COUNT)
        G_Music::getShared()->playMusic_EF(static_cast<MUSIC_NAME_INDEX>(sound), false);
}

// Callers use the result without a null test, unlike G_GameData::getShared(), which is tested
// wherever it is used here.
G_HeroData* hero() { return G_HeroData::getShared(); }

// Turns view coordinates into the design coordinates that the zones and HUD blocks use, by
// dividing out the screen scale. With a scale of 1.5, a touch at view x 600 becomes 400.
void touchPoint(plat::Touch* t, float& x, float& y) {
    const plat::Vec2 v = t->getLocationInView();
    x = v.x / G_Config::getScaleX();
    y = v.y / G_Config::getScaleY();
}

std::unique_ptr<G_Image> picture(const char* name) { return std::unique_ptr<G_Image>(G_Image::create(name)); }
} // namespace

ST_Running::ST_Running() : ST_Running(std::make_unique<G_PlayLinks>()) {}

// A null argument is replaced by default links, so links_ holds an object from construction on and
// the rest of the class uses it untested.
ST_Running::ST_Running(std::unique_ptr<G_PlayLinks> links) : links_(std::move(links)) {
    if (!links_) links_ = std::make_unique<G_PlayLinks>();
}

// The body runs before the members are destroyed, so the map, which was given a raw pointer to
// links_, is released while the links still exist.
ST_Running::~ST_Running() {
    // A state left mid-level by the end of the program still gives back what it holds.
    if (mapLayer) {
        mapLayer->release();
        mapLayer = nullptr;
    }
}

// ---- table reads ------------------------------------------------------------------------------

bool ST_Running::weaponKnown() {
    // Logs the first bad index after each entry to the level and stays quiet afterwards, because
    // this is asked several times a frame.
    G_HeroData* h = hero();
    if (h->curWeapon >= 0 && h->curWeapon < h->getWeaponNum()) return true;
    if (!warnedWeapon_) G_LOG("ST_Running: weapon %d is not in the weapon table", h->curWeapon);
    warnedWeapon_ = true;
    return false;
}

// A weapon outside the table reads as 0 in every column, so callers get a zero interval and
// magazine instead of an out-of-range read.
int ST_Running::weaponValue(int column) {
    if (!weaponKnown()) return 0;
    return hero()->getWeaponData(hero()->curWeapon, column);
}

// Same pattern as weaponKnown(): one log line per entry. Scoring and the kill target depend on
// this, so an unknown level can neither be passed nor paid for.
bool ST_Running::levelKnown() {
    G_HeroData* h = hero();
    if (h->curLevel >= 0 && h->curLevel < h->getLevelNum()) return true;
    if (!warnedLevel_) G_LOG("ST_Running: level %d is not in the level table", h->curLevel);
    warnedLevel_ = true;
    return false;
}

int ST_Running::levelValue(int column) {
    if (!levelKnown()) return 0;
    return hero()->getLevelData(hero()->curLevel, column);
}

bool ST_Running::scopeOn() const { return mapLayer && mapLayer->isMagnifier(); }

// A missing block, or one without a rectangle, yields a default rectangle, so layout code needs no
// null tests of its own.
G_Rect ST_Running::hudRect(int block) const {
    UI_Block* b = UI_Mgr::getShared()->getBlock(HUD_FORM, block);
    if (!b || !b->getBlockRect()) return G_Rect();
    return G_Rect(b->getBlockRect());
}

// ---- entering and leaving ---------------------------------------------------------------------

void ST_Running::initState() {
    // Cleared first, since ui_init() below already reads the weapon table and may log for this
    // entry.
    warnedWeapon_ = warnedLevel_ = false;
    links_->createPopups();
    links_->setShieldState(0);
    G_GameData* data = G_GameData::getShared();
    // Entering again without a matching exit would otherwise leak the previous map. Without game
    // data the new map gets level id -1.
    if (mapLayer) mapLayer->release();
    mapLayer = new G_MapAndObj(data ? data->curLevelID : -1);
    // The map receives a borrowed pointer; links_ keeps ownership and has to outlive the map.
    mapLayer->setLinks(links_.get());
    mapLayer->setPosition(500, 300);
    hurtImage = picture("effect_hurt.gifppic");
    fingerImage = picture("finger.gifppic");

    fingerAngle = 0;
    m_frameCounter = 0;
    ui_init();

    passPending = overPending = deathPending = heroDead = levelEnded = false;
    // -1 means that no finger holds the role, or for buttonIndex that no button is under the
    // finger. Touch ids and button numbers start from other values, so 0 can't serve as the empty
    // mark.
    buttonTouchId = buttonIndex = moveTouchId = fireTouchId = -1;
    fireCooldown = combo = reloadTimer = coverTimer = lowHpTimer = 0;

    // Even levels play one background track and odd levels the other. The index comes from the
    // hero data, not from the curLevelID the map was built with.
    const int level = hero()->curLevel;
    G_Music::getShared()->playMusic_BG2(level % 2 == 0 ? MUSIC_BG_LEVEL0 : MUSIC_BG_LEVEL1, true);
    m_frameCounter = 0;
    play(MUSIC_EF_GOGOGO);
}

// Undoes initState(): level data, pictures, map, popups and HUD form. The map goes before the
// popups, and its pointer is cleared so that the destructor doesn't release it a second time.
void ST_Running::exitState() {
    G_GameData* data = G_GameData::getShared();
    // A replay keeps the level loaded for the next entry.
    if (data && data->loadMode != G_GameData::LOAD_MODE_REPLAY) {
        data->releaseLevelData();
        data->curLevelID = -1;
    }
    hurtImage.reset();
    fingerImage.reset();
    if (mapLayer) {
        mapLayer->release();
        mapLayer = nullptr;
    }
    links_->destroyPopups();
    ui_free();
}

// ---- the frame --------------------------------------------------------------------------------

bool ST_Running::logicState() {
    // Every popup runs its own frame; any open one freezes the level.
    bool open = false;
    // The same order as in offerToPopups(), which differs from the drawing order in paintState().
    const int order[] = {G_PlayLinks::POPUP_HELP,  G_PlayLinks::POPUP_DLG,   G_PlayLinks::POPUP_PASS,
                         G_PlayLinks::POPUP_PASS2, G_PlayLinks::POPUP_OVER,  G_PlayLinks::POPUP_PAUSE,
                         G_PlayLinks::POPUP_REPAIR};
    // The call stands on the left of || on purpose: with the operands swapped, the first open
    // popup would short-circuit the rest and they would miss their frame.
    for (int p : order) open = links_->updatePopup(p) || open;
    if (open) {
        // The popup takes every touch from now on, so no finger of the play can be lifted for it.
        releasePlayTouches();
        for (int p : {G_PlayLinks::POPUP_PASS, G_PlayLinks::POPUP_PASS2, G_PlayLinks::POPUP_OVER,
                      G_PlayLinks::POPUP_PAUSE})
            if (links_->getPopupState(p) != 0) G_Preload::levelMayEnd(false);
        return true;
    }

    // The pending flags turn the end of a level into steps, one per frame. checkLevelPassed() sets
    // a dialog and a flag; if that dialog is open in the next frame, the popup test above returns
    // first, so the flag waits here until the dialog has closed.
    if (passPending) {
        // Scored in the frame it was decided; this only shows it.
        passPending = false;
        levelEnded = true;
        links_->setPopupState(G_PlayLinks::POPUP_PASS, 1);
        play(MUSIC_EF_VICTORY);
        return true;
    }
    // Tested before deathPending, which sets this flag. A death therefore sets its dialog in one
    // frame and reaches the over popup in a later one, after the dialog had its chance to hold the
    // level.
    if (overPending) {
        overPending = false;
        links_->openOverPopup();
        return true;
    }
    if (deathPending) {
        deathPending = false;
        links_->setDlgId(8);
        overPending = true;
        G_Preload::levelMayEnd(true);
        return true;
    }
    // Once the outcome is fixed, the level no longer counts frames, fires, or moves its actors, so
    // a score can't change behind the closing popups.
    if (levelEnded || heroDead) return true;

    // The level's clock. It stands still while a popup is open, so pausing costs neither time
    // limit nor stars.
    ++m_frameCounter;
    // Shots come before the end test, so a kill that reaches the target is counted in its own
    // frame. The end test comes before autoUseBlood(), so in a normal level a hero already at zero
    // health dies before a pack can be used.
    checkAttackObj();
    checkLevelPassed();
    autoUseBlood();
    links_->updateActors();
    G_FloatTipMgr::getShared()->update();
    G_SysEffMgr::getShared()->update();

    links_->updateShield();
    if (links_->getShieldState() != 0) {
        // The shield's warning plays when raised and twice more, 3 s apart.
        if (coverTimer % 90 == 0 && coverTimer / 90 <= 2) play(MUSIC_EF_HDOWN);
        ++coverTimer;
    }

    // Below 30 percent health the warning repeats every 30 frames, starting at once. A rate of
    // zero, or recovery to 30 percent, resets the timer so that the next drop sounds immediately.
    const float rate = hero()->getHeroHP_Rate();
    if (rate > 0.0f && rate < 0.3f) {
        if (lowHpTimer % 30 == 0) play(MUSIC_EF_HHP_LOW);
        ++lowHpTimer;
    } else {
        lowHpTimer = 0;
    }

    G_ShootEffectMgr::getshared()->update();
    ui_updt();
    return true;
}

bool ST_Running::paintState() {
    const int interval = weaponValue(W_INTERVAL);
    // The first argument is the time since the last shot: 0 right after firing, when fireCooldown
    // equals the interval, and the full interval once the weapon is ready again.
    if (mapLayer) mapLayer->paint(interval - fireCooldown, interval);

    G_HeroData* h = hero();
    if (h->hurtFlash > 0) {
        // Scales the frames left to 0..255. Halfway through the flash a is 127, which gives the
        // colour 0x807F7F7F: the top byte rises as the three colour bytes fall, and the picture
        // fades out.
        const int a = std::min(255, h->hurtFlash * 255 / G_HeroData::HURT_FLASH_FRAMES);
        if (hurtImage && hurtImage->getImgW() > 0 && hurtImage->getImgH() > 0) {
            const unsigned colour = (static_cast<unsigned>(255 - a) << 24) | (static_cast<unsigned>(a) << 16) |
                                    (static_cast<unsigned>(a) << 8) | static_cast<unsigned>(a);
            hurtImage->setScale(static_cast<float>(G_Config::getScreen_W()) / hurtImage->getImgW(),
                                static_cast<float>(G_Config::getScreen_H()) / hurtImage->getImgH());
            hurtImage->setTransColor(static_cast<int>(colour));
            hurtImage->draw(G_Config::getScreen_HW(), G_Config::getScreen_HH(), kCentred, 0);
        }
        // Counted down while painting and not in logicState(), so the flash also fades while a
        // popup freezes the level.
        --h->hurtFlash;
    }

    G_FloatTipMgr::getShared()->draw();
    G_SysEffMgr::getShared()->draw();
    G_ShootEffectMgr::getshared()->drawAll(true);
    links_->drawShield();
    ui_draw();
    // Later entries cover earlier ones. Help can be opened from the pause popup, so it has to be
    // painted after it, just as it is offered touches before it.
    const int order[] = {G_PlayLinks::POPUP_PAUSE, G_PlayLinks::POPUP_PASS,   G_PlayLinks::POPUP_PASS2,
                         G_PlayLinks::POPUP_OVER,  G_PlayLinks::POPUP_REPAIR, G_PlayLinks::POPUP_HELP,
                         G_PlayLinks::POPUP_DLG};
    for (int p : order) links_->drawPopup(p);
    return true;
}

// ---- end of the level -------------------------------------------------------------------------

void ST_Running::checkLevelPassed() {
    // A level already decided this frame (a hostage shot) is not decided again.
    if (levelEnded) return;
    G_HeroData* h = hero();
    // A challenge run has no kill target and no time limit; only lost health ends it here.
    if (h->challengeMode) {
        if (h->heroHp <= 0) endChallengeRun();
        return;
    }
    const int limit = levelValue(L_TIME);
    if (limit > 0) {
        // Frames left. Whole seconds from 10 down to 1 each have their own sound: 300 frames left
        // gives s = 10 and MUSIC_EF_COUNTDOWN1 + 9, 30 frames left gives MUSIC_EF_COUNTDOWN1
        // itself.
        const int remaining = limit - m_frameCounter;
        if (remaining % 30 == 0) {
            const int s = remaining / 30;
            if (s >= 1 && s <= 10) play(MUSIC_EF_COUNTDOWN1 + s - 1);
        }
        // Time and health are tested before the kills, so a hero who dies or runs out of time in
        // the very frame of the last kill has lost the level.
        if (remaining <= 0 && !heroDead) {
            heroDied();
            return;
        }
    }
    if (h->heroHp <= 0 && !heroDead) {
        heroDied();
        return;
    }
    // A level missing from the table has no target to reach.
    if (levelKnown() && h->kills >= levelValue(L_KILLS)) {
        links_->setDlgId(7);
        passPending = true;
        // Scored and saved now: a pause or a back key before the popup opens must not lose it.
        levelEnded = true;
        updateLevelPass();
    }
}

// Sets both flags: heroDead stops play and keeps this from running twice, while deathPending makes
// logicState() start the dialog and then the over popup.
void ST_Running::heroDied() {
    heroDead = deathPending = true;
    SDK_Bridge::sdk_openAD(AD_SLOT_LEVEL_END);
    // A failed level scores nothing, but what was spent and counted in it is kept.
    hero()->saveRecord();
}

void ST_Running::endChallengeRun() {
    // Health out, a hostage shot and quitting all end the run here, and only once.
    if (levelEnded) return;
    levelEnded = true;
    // PASS2 takes over the screen, so fingers still held down must not keep aiming or firing.
    releasePlayTouches();
    updateLevelPass2();
    links_->setPopupState(G_PlayLinks::POPUP_PASS2, 1);
}

// Forgets the roles without running any button action, unlike lifting the finger in
// doTouchesEnded().
void ST_Running::releasePlayTouches() {
    moveTouchId = fireTouchId = buttonTouchId = buttonIndex = -1;
}

// Frees just the roles held by the fingers in this set; other fingers keep theirs. Null entries in
// the set are skipped.
void ST_Running::releaseTouches(plat::TouchSet* touches) {
    for (plat::Touch* t : *touches) {
        if (!t) continue;
        const int id = t->getId();
        if (id == moveTouchId) moveTouchId = -1;
        if (id == fireTouchId) fireTouchId = -1;
        if (id == buttonTouchId) buttonTouchId = buttonIndex = -1;
    }
}

// Stars come from the frame counter, so this must run in the frame the level is decided. An
// unknown level earns nothing, but the record is saved all the same.
void ST_Running::updateLevelPass() {
    G_HeroData* h = hero();
    if (levelKnown()) {
        const int stars = h->getPassStars(h->curLevel, m_frameCounter);
        h->applyLevelPass(h->curLevel, stars);
        h->addMoney(levelValue(L_REWARD));
        links_->setPassStars(stars);
    }
    h->saveRecord();
}

// The challenge counterpart of updateLevelPass(): it stores the kills for the level and pays by
// kills and head shots instead of a fixed reward.
void ST_Running::updateLevelPass2() {
    G_HeroData* h = hero();
    if (levelKnown()) {
        h->setLvInfoCha(h->curLevel, h->kills);
        h->addMoney(G_HeroData::getChallengeReward(h->curLevel, h->kills, h->headShots));
    }
    h->saveRecord();
}

// The money is taken first, and a refused payment leaves the bullets and the record untouched.
// Returns true when a pack was bought, which checkAttackObj() uses to keep the trigger held.
bool ST_Running::buyBullets() {
    G_HeroData* h = hero();
    if (!h->addMoney(-BULLET_PACK_PRICE)) return false;
    h->addButtle(BULLET_PACK_SIZE);
    h->saveRecord();
    return true;
}

void ST_Running::autoUseBlood() {
    if (heroDead) return;
    if (hero()->heroHp <= AUTO_BLOOD_HP) hero()->useBlood();
}

// Runs inside checkAttackObj(), before the end test of the same frame. Setting levelEnded here is
// what stops checkLevelPassed() from also declaring a pass when the kill target has been reached.
void ST_Running::hostageShot() {
    if (hero()->challengeMode) {
        endChallengeRun();
    } else {
        levelEnded = true;
        links_->setDlgId(8);
        overPending = true;
        hero()->saveRecord();
    }
}

// ---- firing -----------------------------------------------------------------------------------

void ST_Running::checkAttackObj() {
    G_HeroData* h = hero();
    // Counted down before the firing test, so an interval of 5 lets the next shot go exactly 5
    // frames after the last.
    if (fireCooldown > 0) --fireCooldown;
    // A weapon missing from the table neither reloads nor fires (and makes no sound doing so).
    if (!weaponKnown()) {
        fireTouchId = -1;
        return;
    }

    // Reloading starts by itself on an empty magazine and needs no scope. Weapons 0 to 4 take 60
    // frames and sound at 60 and at 30; the others take 30 frames and sound once.
    if (magazine <= 0 && reloadTimer <= 0 && h->bullets > 0) reloadTimer = h->curWeapon <= 4 ? 60 : 30;
    if (reloadTimer > 0) {
        if (reloadTimer % 30 == 0) play(MUSIC_EF_BULLET_SWAP);
        --reloadTimer;
        // Bullets are not deducted here. h->bullets already includes the rounds in the magazine,
        // and each shot takes one from both counts. With 3 bullets left and a magazine of 10, the
        // reload gives 3.
        if (reloadTimer == 0) magazine = std::min(h->bullets, weaponValue(W_MAGAZINE));
    }

    // Leaving the scope drops the trigger, so a finger still held down doesn't start firing when
    // the scope is raised again.
    if (!scopeOn()) {
        fireTouchId = -1;
        return;
    }
    if (fireTouchId == -1 || fireCooldown != 0) return;
    // Released before the magazine test, so a weapon that isn't automatic also gives a single
    // empty click per touch.
    if (weaponValue(W_AUTO) <= 0) fireTouchId = -1;

    if (magazine <= 0) {
        // Bullets remain, so a reload is already running from the step above. An automatic weapon
        // keeps its trigger held and fires again when the reload finishes.
        if (h->bullets > 0) {
            play(MUSIC_EF_BULLET_NO);
            return;
        }
        // Out of bullets altogether: a pack is bought on the spot if the money allows. The trigger
        // stays as it is, and the reload begins in the next frame.
        if (buyBullets()) return;
        fireTouchId = -1;
        return;
    }

    const int w = h->curWeapon;
    const bool hasDurability = w >= 0 && w < static_cast<int>(h->weaponDurability.size());
    // A worn-out weapon, or one without a durability entry, doesn't fire. The test comes before
    // any bullet is spent, so a refused shot costs nothing.
    if (!hasDurability || h->weaponDurability[static_cast<size_t>(w)] <= 0) {
        fireTouchId = -1;
        links_->setRepair(0);
        return;
    }

    h->addButtle(-1);
    --magazine;
    if (!h->firstShot) {
        h->firstShot = true;
        play(MUSIC_EF_WARNING);
    }
    // Weapons share firing sounds in pairs: 6 and 7 both play MUSIC_EF_HFIRE0 + 3. From weapon 10
    // on no firing sound is played here.
    if (w / 2 <= 4) play(MUSIC_EF_HFIRE0 + w / 2);
    play(MUSIC_EF_SHEL0 + static_cast<int>(G_Tools::getRandom(3)));
    // Never below zero: a negative wear would price a repair above a full one.
    int& durability = h->weaponDurability[static_cast<size_t>(w)];
    durability = std::max(0, durability - 2);
    fireCooldown = weaponValue(W_INTERVAL);

    // The aim point is read from the map and handed to shootAt(), whose result decides the effect,
    // the combo and a possible end of the level. scopeOn() above has already ensured that mapLayer
    // isn't null.
    int mx = 0, my = 0;
    mapLayer->getTargetPos_abs(mx, my);
    const G_PlayLinks::Shot shot = links_->shootAt(mx, my);
    const int hw = G_Config::getScreen_HW();
    const int hh = G_Config::getScreen_HH();
    G_ShootEffectMgr* effects = G_ShootEffectMgr::getshared();
    if (shot.actorType == ACTOR_ENEMY) {
        // The effect is raised above the screen centre in proportion to the target's scale: at 1.5
        // it appears 30 units higher.
        const float s = shot.scaleX;
        effects->add(shot.headShot ? G_ShootEffectMgr::EFFECT_HEAD : G_ShootEffectMgr::EFFECT_BODY, hw,
                     hh - static_cast<int>(std::floor(s * 20)), s);
        // Counts kills in a row; a hit that doesn't kill breaks the row just as a miss does. Kills
        // 1 to 6 play MUSIC_EF_COMBO0 up to COMBO0 + 5, later ones a random pick starting at
        // MUSIC_EF_COMBO4.
        if (shot.dead) ++combo;
        else combo = 0;
        if (combo > 6) play(MUSIC_EF_COMBO4 + static_cast<int>(G_Tools::getRandom(3)));
        else if (combo >= 1) play(MUSIC_EF_COMBO0 + combo - 1);
    } else if (shot.actorType == ACTOR_HOSTAGE) {
        const float s = shot.scaleX;
        effects->add(G_ShootEffectMgr::EFFECT_BODY, hw, hh - static_cast<int>(std::floor(s * 20)), s);
        combo = 0;
        hostageShot();
    } else {
        effects->add(G_ShootEffectMgr::EFFECT_MISS, hw, hh, 1.0f);
        play(MUSIC_EF_MISS);
        combo = 0;
    }
}

// ---- buttons and keys -------------------------------------------------------------------------

void ST_Running::doButtonLogic(int button) {
    G_HeroData* h = hero();
    switch (button) {
    case 0: links_->setPopupState(G_PlayLinks::POPUP_PAUSE, 1); break;
    case 2:
        if (h->useBlood() == 0) ++h->bloodUsed;
        break;
    case 3:
        // The scope is lowered before the shield changes. As playTouchBegan() stops at the shield,
        // the scope can't be raised by touch until the shield state is back to 0.
        if (mapLayer) mapLayer->setMagnifier(false, 0, 0);
        if (links_->getShieldState() != 0) {
            links_->setShieldState(3);
        } else {
            links_->setShieldState(1);
            // Restarts the warning sequence in logicState() from its first sound.
            coverTimer = 0;
        }
        break;
    case 4: buyBullets(); break;
    default: break;
    }
}

void ST_Running::doPauseLogic(int button) {
    switch (button) {
    case 0:
        if (G_GameData* data = G_GameData::getShared()) data->replayLevel();
        // Closed at once with state 0, whereas the resume button below uses state 3, the same
        // value the back key sets on an open pause popup.
        links_->setPopupState(G_PlayLinks::POPUP_PAUSE, 0);
        break;
    case 1: links_->setPopupState(G_PlayLinks::POPUP_PAUSE, 3); break;
    case 2:
        if (hero()->challengeMode) {
            // Quitting a challenge run still scores it (unless it has already ended).
            links_->setPopupState(G_PlayLinks::POPUP_PAUSE, 0);
            endChallengeRun();
        } else {
            links_->setPopupState(G_PlayLinks::POPUP_PAUSE, 3);
            // Kills and spending of an abandoned level count toward achievements and tasks.
            hero()->saveRecord();
            C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_SELECTLV);
        }
        break;
    case 3: links_->setHelp(true); break;
    case 4: {
        G_Music* music = G_Music::getShared();
        // The background music setting decides for both. If music is on and effects are off, one
        // press turns both off, and the next turns both on.
        const bool on = music->getOpenMusic_BG();
        music->setOpenMusic_BG(!on);
        music->setOpenMusic_EF(!on);
        break;
    }
    default: break;
    }
}

// Opens the pause popup from state 0 and closes it from state 2. In any other state the key is
// swallowed without effect, so repeated presses don't restart a change in progress.
bool ST_Running::doKeyBackClicked() {
    const int state = links_->getPopupState(G_PlayLinks::POPUP_PAUSE);
    if (state == 2) links_->setPopupState(G_PlayLinks::POPUP_PAUSE, 3);
    else if (state == 0) links_->setPopupState(G_PlayLinks::POPUP_PAUSE, 1);
    return true;
}

// ---- touches ----------------------------------------------------------------------------------

bool ST_Running::offerToPopups(int phase, plat::TouchSet* touches) {
    plat::Touch* first = G_Tools::getTouch(touches, 0);
    const int order[] = {G_PlayLinks::POPUP_HELP,  G_PlayLinks::POPUP_DLG,   G_PlayLinks::POPUP_PASS,
                         G_PlayLinks::POPUP_PASS2, G_PlayLinks::POPUP_OVER,  G_PlayLinks::POPUP_PAUSE,
                         G_PlayLinks::POPUP_REPAIR};
    for (int p : order) {
        const int answer = links_->touchPopup(p, phase, first);
        // The pause popup answers with a button number, where 0 is a real choice (replay), so it
        // needs its own value for a touch it doesn't want. For the other popups 0 means not taken.
        const bool taken = p == G_PlayLinks::POPUP_PAUSE ? answer != G_PlayLinks::PAUSE_NOT_MINE : answer != 0;
        if (!taken) continue;
        if (phase == G_PlayLinks::TOUCH_ENDED) {
            // A finger the play held may be lifted over the popup: it lets go of it all the same.
            releaseTouches(touches);
            actOnPopupChoice(p, answer);
        }
        return true;
    }
    return false;
}

// The two pass popups are asked for their choice separately, and a choice other than 0 or 1 leaves
// them open. For the pause popup the answer itself is the button.
void ST_Running::actOnPopupChoice(int popup, int answer) {
    if (popup == G_PlayLinks::POPUP_PASS || popup == G_PlayLinks::POPUP_PASS2) {
        const int choice = links_->getPopupChoice(popup);
        if (choice == 0) {
            if (G_GameData* data = G_GameData::getShared()) data->replayLevel();
            links_->setPopupState(popup, 0);
        } else if (choice == 1) {
            C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_SELECTLV);
            links_->setPopupState(popup, 0);
        }
    } else if (popup == G_PlayLinks::POPUP_PAUSE) {
        doPauseLogic(answer);
    }
}

G_Rect ST_Running::stickZone() { return G_Rect(0, 0, 400, 800); }
G_Rect ST_Running::fireZone() { return G_Rect(400, 240, 400, 240); }
// The square around the screen centre, 260 on a side; playTouchBegan() tests the circle inside it.
// Touches there work the scope even where the stick and fire zones overlap it.
G_Rect ST_Running::centreCircle() {
    return G_Rect(G_Config::getScreen_HW() - 130, G_Config::getScreen_HH() - 130, 260, 260);
}

bool ST_Running::isOnHudButton(int x, int y) const {
    UI_Mgr* ui = UI_Mgr::getShared();
    const int blocks[] = {B_PAUSE, B_BLOOD, B_COVER, B_BUY};
    for (int b : blocks) {
        if (b == B_BUY && !scopeOn()) continue;
        if (ui->isPointInBlock(HUD_FORM, b, x, y)) return true;
    }
    return false;
}

// Half the base plus half the knob, so at full stretch the knob's edge just touches the base from
// outside. A base 120 high and a knob 60 high give 90.
float ST_Running::stickReach() const {
    return hudRect(B_STICK).getRectH() / 2.0f + hudRect(B_KNOB).getRectH() / 2.0f;
}

bool ST_Running::doTouchesBegan(plat::TouchSet* touches, plat::Event*) {
    if (!touches || offerToPopups(G_PlayLinks::TOUCH_BEGAN, touches)) return true;
    playTouchBegan(touches);
    return true;
}

void ST_Running::playTouchBegan(plat::TouchSet* touches) {
    UI_Mgr* ui = UI_Mgr::getShared();
    const G_Rect stickZone = ST_Running::stickZone();
    const G_Rect fireZone = ST_Running::fireZone();
    const G_Rect centre = centreCircle();
    for (plat::Touch* t : *touches) {
        if (!t) continue;
        float x, y;
        touchPoint(t, x, y);
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        bool tookButton = false;
        // One finger at a time can hold a HUD button; the action waits until it is lifted in
        // doTouchesEnded().
        if (buttonTouchId == -1) {
            const int blocks[] = {B_PAUSE, B_BLOOD, B_COVER, B_BUY};
            for (int b : blocks) {
                if (b == B_BUY && !scopeOn()) continue;
                if (ui->isPointInBlock(HUD_FORM, b, ix, iy)) {
                    buttonTouchId = t->getId();
                    // Gives the number doButtonLogic() expects: block 16 becomes 2, block 18
                    // becomes 4.
                    buttonIndex = b - B_PAUSE;
                    play(MUSIC_EF_BUTTON1);
                    tookButton = true;
                    break;
                }
            }
        }
        // Behind the raised shield only the HUD buttons answer.
        if (links_->getShieldState() != 0) return;
        if (tookButton || !mapLayer) continue;
        const bool inCircle = centre.isPointInnerCircle(ix, iy);
        if (scopeOn() && stickZone.isPointInRect(ix, iy) && !inCircle) {
            if (moveTouchId == -1) {
                moveTouchId = t->getId();
                setMovePointPos(x, y);
            }
        } else if (scopeOn() && fireZone.isPointInRect(ix, iy) && !inCircle) {
            if (fireTouchId == -1) fireTouchId = t->getId();
        } else {
            // Without the scope this is reached from any point off the buttons. With it, from the
            // centre circle or outside both zones: a touch at (600, 100) is right of the stick
            // zone and above the fire zone, so it toggles the scope.
            mapLayer->swapMagnifier(x, y);
            if (scopeOn()) play(MUSIC_EF_OPEN);
        }
    }
}

bool ST_Running::doTouchesMoved(plat::TouchSet* touches, plat::Event*) {
    if (!touches || offerToPopups(G_PlayLinks::TOUCH_MOVED, touches)) return true;
    UI_Mgr* ui = UI_Mgr::getShared();
    for (plat::Touch* t : *touches) {
        if (!t) continue;
        float x, y;
        touchPoint(t, x, y);
        if (t->getId() == moveTouchId) {
            setMovePointPos(x, y);
        } else if (t->getId() != fireTouchId && t->getId() == buttonTouchId) {
            // Worked out afresh on each move: sliding off the buttons leaves -1, so lifting there
            // presses nothing, and sliding back arms the button again.
            buttonIndex = -1;
            for (int b = B_PAUSE; b <= B_BUY; ++b) {
                if (ui->isPointInBlock(HUD_FORM, b, static_cast<int>(x), static_cast<int>(y))) {
                    buttonIndex = b - B_PAUSE;
                    break;
                }
            }
        }
    }
    return true;
}

bool ST_Running::doTouchesCancelled(plat::TouchSet* touches, plat::Event*) {
    // A finger taken away by the system lets go of what it held and presses nothing.
    if (touches) releaseTouches(touches);
    return true;
}

bool ST_Running::doTouchesEnded(plat::TouchSet* touches, plat::Event*) {
    if (!touches || offerToPopups(G_PlayLinks::TOUCH_ENDED, touches)) return true;
    for (plat::Touch* t : *touches) {
        if (!t) continue;
        const bool wasStick = t->getId() == moveTouchId;
        if (wasStick) moveTouchId = -1;
        if (t->getId() == fireTouchId) fireTouchId = -1;
        if (wasStick && t->getId() == buttonTouchId) {
            buttonTouchId = buttonIndex = -1;
        } else if (t->getId() == buttonTouchId) {
            // Both fields are cleared before the action runs, so the action starts with no button
            // held, and the copy in button keeps the choice.
            buttonTouchId = -1;
            const int button = buttonIndex;
            buttonIndex = -1;
            if (button >= 0) doButtonLogic(button);
        }
    }
    return true;
}

// ---- stick and HUD ----------------------------------------------------------------------------

void ST_Running::setMovePointPos(float x, float y) {
    const G_Rect base = hudRect(B_STICK);
    const float cx = static_cast<float>(base.getRectCX());
    const float cy = static_cast<float>(base.getRectCY());
    const float r = stickReach();
    const float d = G_Tools::getLineLenght(x, y, cx, cy);
    // Beyond the reach the knob stays on the line to the finger at distance r. With the centre at
    // x 100, r 80 and a finger at x 260 on the same height, d is 160 and the knob lands at 180.
    // Since d exceeds r here, the division can't be by zero.
    if (d > r) {
        knobX = static_cast<int>(cx + (x - cx) * r / d);
        knobY = static_cast<int>(cy + (y - cy) * r / d);
    } else {
        knobX = static_cast<int>(x);
        knobY = static_cast<int>(y);
    }
}

void ST_Running::ui_init() {
    // The form is opened first, as the stick's rectangle read below comes from its blocks.
    UI_Mgr::getShared()->openForm(HUD_FORM);
    hpBarImage = picture("bar_hp.gifppic");
    armourBarImage = picture("bar_mp.gifppic");
    reloadImage = picture("swap.gifppic");
    const G_Rect base = hudRect(B_STICK);
    knobX = base.getRectCX();
    knobY = base.getRectCY();
    magazine = weaponValue(W_MAGAZINE);
}

void ST_Running::ui_free() {
    hpBarImage.reset();
    armourBarImage.reset();
    reloadImage.reset();
    UI_Mgr::getShared()->closeForm(HUD_FORM);
}

void ST_Running::ui_updt() {
    const G_Rect base = hudRect(B_STICK);
    const int cx = base.getRectCX();
    const int cy = base.getRectCY();
    if (moveTouchId == -1) {
        knobX = cx;
        knobY = cy;
    } else if (fireCooldown <= 0 && m_frameCounter % 2 == 0 && mapLayer) {
        mapLayer->addTargetPos((knobX - cx) / 12.0f, (knobY - cy) / 12.0f);
    }
}

void ST_Running::ui_draw() {
    UI_Mgr* ui = UI_Mgr::getShared();
    G_HeroData* h = hero();
    for (int b = 2; b <= 4; ++b) ui->drawBlockHold(HUD_FORM, b, 0);
    // The bullet box sells only through the scope; unscoped it shows dimmed (its second look).
    ui->drawBlockHold(HUD_FORM, 5, scopeOn() ? 0 : 1);

    const G_Rect hp = hudRect(B_HP);
    const int hpW = static_cast<int>(hp.getRectW() * h->getHeroHP_Rate());
    // The bar's width follows the health rate: 150 wide at half health gives 75. A width of zero
    // draws nothing.
    if (hpBarImage && hpW > 0) hpBarImage->draw(hp.getRectL(), hp.getRectT(), 0, 0, hpW, hp.getRectH(), 0, 0);
    const G_Rect armour = hudRect(B_ARMOUR);
    const int armourW = static_cast<int>((armour.getRectW() - 1) * h->getCurArmourDurRate());
    if (armourBarImage && armourW > 0)
        armourBarImage->draw(armour.getRectL(), armour.getRectT(), 0, 0, armourW, armour.getRectH(), 0, 0);

    const G_Rect kills = hudRect(B_KILLS);
    const G_Rect time = hudRect(B_TIME);
    if (h->challengeMode) {
        G_ImageNum::drawImageNum(6, h->kills, kills.getRectCX(), kills.getRectCY(), kCentred, 1.0f);
        G_ImageNum::drawImageNum(6, m_frameCounter / 30, time.getRectCX(), time.getRectCY(), kCentred, 1.0f);
    } else {
        G_ImageNum::drawImageNum(6, levelValue(L_KILLS) - h->kills, kills.getRectCX(), kills.getRectCY(), kCentred,
                                 1.0f);
        const int limit = levelValue(L_TIME);
        char text[16] = "0";
        // A negative limit shows dashes. Otherwise the seconds are rounded up by the + 1, so 899
        // frames left shows 30 and the last frame still shows 1; once time is up the initial "0"
        // remains.
        if (limit < 0) std::snprintf(text, sizeof text, "---");
        else if (m_frameCounter < limit) std::snprintf(text, sizeof text, "%d", (limit - m_frameCounter) / 30 + 1);
        G_ImageNum::drawImageNum(6, text, time.getRectCX(), time.getRectCY(), kCentred, 1.0f);
    }

    ui->drawBlockHold(HUD_FORM, B_PAUSE, buttonIndex == 0 ? 1 : 0);
    ui->drawBlockHold(HUD_FORM, B_BLOOD, buttonIndex == 2 ? 1 : 0);
    const G_Rect blood = hudRect(B_BLOOD);
    char packs[24];
    std::snprintf(packs, sizeof packs, "*%d", h->bloodPacks);
    G_ImageNum::drawImageNum(4, packs, blood.getRectCX(), blood.getRectB(), kCentred, 1.0f);
    ui->drawBlockHold(HUD_FORM, B_COVER, links_->getShieldState() != 0 ? 1 : 0);

    // All that follows belongs to the scope view. Dropping the banner here keeps an old head shot
    // from reappearing when the scope is raised later.
    if (!scopeOn()) {
        h->headShotBanner = 0;
        return;
    }
    ui->drawBlock(HUD_FORM, B_STICK, true);
    ui->drawBlockToXY(HUD_FORM, B_KNOB, knobX, knobY, true);
    // The count is also the look of the magazine block that is drawn, so it has to stay between 0
    // and MAGAZINE_SHOWN_MAX.
    magazine = std::max(0, std::min(MAGAZINE_SHOWN_MAX, magazine));
    ui->drawBlockHold(HUD_FORM, B_MAGAZINE, magazine);
    if (fireTouchId != -1) ui->drawBlock(HUD_FORM, B_TRIGGER, true);
    const G_Rect buy = hudRect(B_BUY);
    G_ImageNum::drawImageNum(2, h->bullets, buy.getRectCX(), buy.getRectB() - 3, kBottomCentre, 1.0f);

    if (h->headShotBanner > 0) {
        // At a count of 20 the animation is started over; the count then falls by one per drawn
        // frame until the banner disappears.
        if (h->headShotBanner == 20) {
            UI_Block* banner = ui->getBlock(HUD_FORM, B_HEADSHOT);
            if (banner && banner->getPlayer()) banner->getPlayer()->resetAction(banner->getPlayer()->getActionID());
        }
        ui->drawBlock(HUD_FORM, B_HEADSHOT, true);
        --h->headShotBanner;
    }

    if (h->bullets <= 0 && fingerImage) {
        // The size swings between 0.9 and 1.1 once every 24 frames, with the peak at 6. As 360 is
        // a multiple of 24, the wrap causes no jump.
        fingerAngle = (fingerAngle + 1) % 360;
        const float s = 1.0f + 0.1f * static_cast<float>(std::sin(fingerAngle * kPi / 12));
        fingerImage->setScale(s, s);
        fingerImage->draw(buy.getRectCX(), buy.getRectCY() + 10, kCentred, 0);
    }

    if (reloadTimer > 0) {
        ui->drawBlock(HUD_FORM, B_RELOAD, true);
        const G_Rect spinner = hudRect(B_SPINNER);
        if (reloadImage) {
            // Turns 20 degrees per frame as the timer runs down: 120 degrees at 30 frames left,
            // 140 at 29. For long reloads the value starts negative, -120 at 60.
            reloadImage->setRotateAngle((720 - reloadTimer * 20) % 360);
            reloadImage->draw(spinner.getRectCX(), spinner.getRectCY(), kCentred, 0);
        }
    }
}

} // namespace Tamsk
