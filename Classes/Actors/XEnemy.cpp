// XEnemy.cpp: the enemy's states, its shot through the hero's damage rule, hits and death, and the
// kill statistics it counts into the player record.
#include "Classes/Actors/XEnemy.h"

#include <climits>

#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_Sheild.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_ShootEffectMgr.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

namespace {

void playEffect(int index) { G_Music::getShared()->playMusic_EF(static_cast<MUSIC_NAME_INDEX>(index), false); }

// Health arithmetic on table and record values, kept from wrapping.
int addClamped(int a, long long b) {
    // The sum is taken in 64 bits, where an int plus twice an int cannot overflow, so the two
    // limits below see the true value.
    long long v = a + b;
    if (v < INT_MIN) v = INT_MIN;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int>(v);
}

// Only a hostage answers the link: an id of another kind of actor is a data error, and waking or
// "freeing" an enemy or a box through it would upset the waves and the statistics.
XObject* linkedHostage(int id) {
    // A record says it has no hostage with a negative link; 0 is looked up like any other actor
    // id.
    if (id < 0) return nullptr;
    C_ObjMgr* mgr = C_ObjMgr::getLevelMgr();
    XObject* obj = mgr ? mgr->getObject(id) : nullptr;
    return obj && obj->getActorType() == ACTOR_HOSTAGE ? obj : nullptr;
}

} // namespace

XEnemy::~XEnemy() = default;

bool XEnemy::init() {
    // One-shot: the flag is raised by init_base, wake and retire, so a woken enemy goes through
    // all of this again and takes its health and post afresh from the record.
    if (!checkFlag(OBJ_INIT)) return false;
    clearFlag(OBJ_INIT);
    setPosition(getRecordWord(REC_HOME_X), getRecordWord(REC_HOME_Y));
    for (int i = 0; i < PARAM_COUNT; ++i) m_params[static_cast<size_t>(i)] = getRecordWord(REC_PARAMS + i);
    // Seconds become ticks at 30 to the second: 3 in the record gives 90, and doStand then attacks
    // on the 91st standing tick.
    m_params[P_INTERVAL] *= 30;
    // The record holds a percentage, so 150 becomes 1.5.
    const float scale = static_cast<float>(m_params[P_SCALE] / 100.0);
    setScale(scale, scale);
    m_standTimer = 0;
    m_attackTimer = 0;
    m_patrolStep = firstPatrolStep(m_params[P_LEFT], m_params[P_RIGHT]);
    setState(ST_STAND);
    setAction(ACT_STAND);
    // doHurt sets this flag for the death action and the player outlives retirement. Left set, it
    // would make a woken enemy's looping actions stick on their last frame.
    clearPlayerFlag(APF_STOP_AT_END);
    m_headShot = false;
    if (XObject* hostage = linkedHostage(m_params[P_HOSTAGE])) hostage->wake();
    if (G_Tools::getRandom(10) == 0) playEffect(MUSIC_EF_E_DLG0 + static_cast<int>(G_Tools::getRandom(4)));
    return true;
}

void XEnemy::paint() { XObject::paint(); }

void XEnemy::logic() {
    // The tick that initialises does nothing else; animation and behaviour start with the next
    // call.
    if (init()) return;
    XObject::logic();
    switch (getState()) {
    case ST_STAND: doStand(); break;
    case ST_WALK: doMove(); break;
    case ST_ATTACK: doAttack(); break;
    case ST_DIE: doDie(); break;
    case ST_RELOAD: doReload(); break;
    default: break;
    }
}

void XEnemy::doStand() {
    ++m_standTimer;
    ++m_attackTimer;
    // The walk is tried on the 181st standing tick. This branch returns even when there is no
    // patrol, but it leaves m_attackTimer alone, so a shot that is due comes one standing tick
    // later.
    if (m_standTimer > STAND_TICKS) {
        m_standTimer = 0;
        if (setMoveInfo()) {
            faceDestination();
            setState(ST_WALK);
            setAction(ACT_WALK);
        }
        return;
    }
    if (m_attackTimer > m_params[P_INTERVAL]) {
        // Restarted whether or not the hero has fired yet, so the first attack can come up to a
        // whole interval after the hero's first shot.
        m_attackTimer = 0;
        G_HeroData* hero = G_HeroData::getShared();
        if (hero && hero->firstShot) {
            setState(ST_ATTACK);
            setAction(ACT_ATTACK);
        }
    }
}

void XEnemy::doMove() {
    // True comes only on the call that finds the enemy already there, one tick after its last
    // step.
    if (!moveToDst(static_cast<float>(m_params[P_SPEED]))) return;
    clearFlag(OBJ_FLIP);
    setState(ST_STAND);
    setAction(ACT_STAND);
}

void XEnemy::doAttack() {
    // setAction cleared the end flag when the attack began, so the shot falls at the end of one
    // full play. An enemy killed before that has left this state and does not fire.
    if (!checkPlayerFlag(APF_ACTION_END)) return;
    fireAtHero();
    setState(ST_STAND);
    setAction(ACT_STAND);
}

void XEnemy::fireAtHero() {
    G_HeroData* hero = G_HeroData::getShared();
    const Popup_Sheild* shield = Popup_Sheild::getShared();
    // The two shield tests are separate: this one decides whether the hero is hurt, while the
    // fully shown state below brings the deflection effect on every shot, whatever the roll was.
    if (G_Tools::getRandom(3) == 0 && !shield->isPopup()) {
        if (hero) {
            const long long v = static_cast<long long>(m_params[P_ATTACK]) + 200;
            // A fifth is added in whole numbers: attack 53 gives v = 253 and damage 253 + 50 =
            // 303. Challenge mode ignores the enemy's attack value.
            const long long n = hero->challengeMode ? CHALLENGE_DAMAGE : v + v / 5;
            hero->hero_beAttack(static_cast<int>(n > INT_MAX ? INT_MAX : n));
        }
        playEffect(MUSIC_EF_HHURT);
    }
    if (shield->getPopupState() == POPUP_SHOWN) {
        G_ShootEffectMgr::getshared()->add(G_ShootEffectMgr::EFFECT_SHIELD,
                                           static_cast<int>(G_Tools::getRandom(480)) + 160, 200, 1.0f);
        playEffect(MUSIC_EF_MISS);
    }
    playEffect(MUSIC_EF_EFIRE0 + static_cast<int>(G_Tools::getRandom(3)));
}

void XEnemy::doDie() {
    if (!checkPlayerFlag(APF_ACTION_END)) return;
    G_HeroData* hero = G_HeroData::getShared();
    if (hero) {
        ++hero->kills;
        // The level's head shots count with the kill they belong to, never ahead of it.
        if (m_headShot) ++hero->headShots;
    }
    if (C_ObjMgr* mgr = C_ObjMgr::getLevelMgr()) mgr->addTrickleTimer(C_ObjMgr::TRICKLE_TICKS);
    // Retiring only changes flags. The record and m_params stay as they were, so the actor id and
    // the hostage link can still be read below.
    retire();
    if (hero) hero->lastDeadEnemy = getActorId();
    if (XObject* hostage = linkedHostage(m_params[P_HOSTAGE])) {
        // This only starts the fade; the hostage retires itself once its timer has run out.
        hostage->setAppear(false);
        if (hero) {
            hero->addAchieveStatistics(3, 1);
            hero->addDailyStatistics(7, 1);
        }
    }
}

void XEnemy::doReload() {
    if (!checkPlayerFlag(APF_ACTION_END)) return;
    setState(ST_STAND);
    setAction(ACT_STAND);
}

// The amount is a signed change, negative for damage. From health 100, an amount of -30 leaves 70
// for an ordinary hit and 40 for kind 2, while kind 1 kills whatever the amount.
void XEnemy::doHurt(int kind, int amount) {
    G_HeroData* hero = G_HeroData::getShared();
    int& health = m_params[P_HEALTH];
    if (kind == 1) {
        playEffect(MUSIC_EF_HEADSHOOT);
        health = 0;
        if (hero) {
            hero->addAchieveStatistics(2, 1);
            hero->addDailyStatistics(4, 1);
            hero->headShotBanner = 20;
        }
        // Only noted here; doDie adds it to the level's count when the death action has ended.
        m_headShot = true;
    } else if (kind == 2) {
        health = addClamped(health, 2LL * amount);
    } else if (amount < 0) {
        health = addClamped(health, amount);
    }
    if (health > 0) {
        playEffect(MUSIC_EF_EHURT);
        return;
    }
    setState(ST_DIE);
    setAction(ACT_DIE);
    // Keeps the finished death action on its last frame instead of rewinding it to the first.
    setPlayerFlag(APF_STOP_AT_END);
    if (hero) {
        hero->addAchieveStatistics(0, 1);
        hero->addDailyStatistics(5, 1);
        if (hero->challengeMode) hero->addAchieveStatistics(1, 1);
    }
    playEffect(MUSIC_EF_EDIE);
}

// Dead from the moment the death action starts, and still so after doDie retires the enemy.
bool XEnemy::isDead() { return getState() == ST_DIE || checkFlag(OBJ_DORMANT); }

bool XEnemy::setMoveInfo() { return advancePatrol(m_patrolStep, m_params[P_LEFT], m_params[P_RIGHT]); }

} // namespace Tamsk
