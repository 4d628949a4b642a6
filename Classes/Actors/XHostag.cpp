// XHostag.cpp: the hostage's states, its fades and its death when hit.
#include "Classes/Actors/XHostag.h"

#include "Classes/Tools/G_Music.h"

namespace Tamsk {

XHostag::~XHostag() = default;

bool XHostag::init() {
    if (!checkFlag(OBJ_INIT)) return false;
    clearFlag(OBJ_INIT);
    // The patrol measures its distances from this same home position, so a woken hostage restarts
    // at the centre of its route.
    setPosition(getRecordWord(REC_HOME_X), getRecordWord(REC_HOME_Y));
    for (int i = 0; i < PARAM_COUNT; ++i) m_params[static_cast<size_t>(i)] = getRecordWord(REC_PARAMS + i);
    const float scale = static_cast<float>(m_params[P_SCALE] / 100.0);
    setScale(scale, scale);
    m_standTimer = 0;
    m_patrolStep = firstPatrolStep(m_params[P_LEFT], m_params[P_RIGHT]);
    setState(ST_STAND);
    setAction(ACT_STAND);
    return true;
}

int XHostag::getFadeColour() const {
    if (getState() != ST_FADE_IN && getState() != ST_FADE_OUT) return -1;
    // Runs from 255 at the start of a fade to 0 at its end. Halfway through a fade-in the timer is
    // 10, v is 127 and a is 128, giving 0x7F808080.
    const unsigned v = static_cast<unsigned>(m_timer < 0 ? 0 : m_timer) * 255u / FADE_TICKS;
    const unsigned a = getState() == ST_FADE_IN ? 255u - (v % 256u) : v % 256u;
    // The top byte is the complement of the other three, so no fade yields 0xFFFFFFFF, which would
    // read as -1. Other words can be negative as an int, so callers must compare with -1 and not
    // test the sign.
    return static_cast<int>(((255u - a) << 24) | (a << 16) | (a << 8) | a);
}

void XHostag::paint() {
    if (AnimPlayer* player = getPlayer()) {
        const int colour = getFadeColour();
        // Set on every paint, so the tint goes away by itself once the fade state is left.
        player->setTransparent(colour != -1, colour != -1 ? colour : 0);
    }
    XObject::paint();
}

void XHostag::logic() {
    if (init()) return;
    XObject::logic();
    switch (getState()) {
    case ST_STAND: doStand(); break;
    case ST_WAVE: doHelp(); break;
    case ST_WALK: doMove(); break;
    case ST_DIE: doDie(); break;
    case ST_FADE_IN:
    case ST_FADE_OUT: doFade(); break;
    default: break;
    }
}

void XHostag::doStand() {
    // Passes on the 181st standing tick; a hostage with no patrol simply starts counting again.
    if (++m_standTimer <= STAND_TICKS) return;
    m_standTimer = 0;
    if (setMoveInfo()) {
        faceDestination();
        setState(ST_WALK);
        setAction(ACT_WALK);
    }
}

void XHostag::doHelp() {
    if (!checkPlayerFlag(APF_ACTION_END)) return;
    setState(ST_STAND);
    setAction(ACT_STAND);
}

void XHostag::doMove() {
    if (!moveToDst(static_cast<float>(m_params[P_SPEED]))) return;
    clearFlag(OBJ_FLIP);
    // Arrival leads to a wave, and doHelp returns to standing when that action has played through
    // once.
    setState(ST_WAVE);
    setAction(ACT_WAVE);
}

void XHostag::doDie() {
    if (checkPlayerFlag(APF_ACTION_END)) retire();
}

void XHostag::doFade() {
    // With 20 fade ticks, twenty calls count down and the twenty-first changes the state.
    if (m_timer > 0) {
        --m_timer;
        return;
    }
    m_timer = 0;
    if (getState() == ST_FADE_IN) {
        setState(ST_STAND);
        setAction(ACT_STAND);
    } else {
        retire();
    }
}

// Both arguments are ignored: the kind and strength of the hit make no difference.
void XHostag::doHurt(int, int) {
    m_params[P_HEALTH] = 0;
    G_Music::getShared()->playMusic_EF(MUSIC_EF_NVDIE, false);
    setState(ST_DIE);
    setAction(ACT_DIE);
}

bool XHostag::isDead() { return getState() == ST_DIE || checkFlag(OBJ_DORMANT); }

void XHostag::setAppear(bool appear) {
    m_appear = appear;
    // Replaces the base version, which zeroes the timer; doFade would then end the fade on its
    // first call.
    m_timer = FADE_TICKS;
    setState(appear ? ST_FADE_IN : ST_FADE_OUT);
    setAction(ACT_STAND);
}

bool XHostag::setMoveInfo() { return advancePatrol(m_patrolStep, m_params[P_LEFT], m_params[P_RIGHT]); }

} // namespace Tamsk
