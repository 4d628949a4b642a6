// XHostag.h: a hostage: stands, patrols and waves after each walk; dies from any hit; fades in or
// out when told to appear or leave (it leaves, freed, when its enemy dies).
#pragma once
#include <array>

#include "Classes/Actors/XObject.h"

namespace Tamsk {

class XHostag : public XObject {
public:
    // Parameters copied from record words 15..22.
    enum PARAM {
        P_HEALTH = 0,
        P_SCALE = 3,
        P_SPEED = 4,
        P_LEFT = 5,
        P_RIGHT = 6,
        PARAM_COUNT = 8,
    };
    enum STATE { ST_STAND = 0, ST_WAVE = 1, ST_WALK = 2, ST_DIE = 3, ST_FADE_IN = 4, ST_FADE_OUT = 5 };
    enum ACTION { ACT_STAND = 0, ACT_WAVE = 1, ACT_WALK = 2, ACT_DIE = 3 };
    static constexpr int STAND_TICKS = 180;
    static constexpr int FADE_TICKS = 20;

    XHostag() = default;
    ~XHostag() override;

    bool init();
    void paint() override;
    void logic() override;
    void doHurt(int kind, int amount) override;
    bool isDead() override;
    void setAppear(bool appear) override;

    void doStand();
    void doMove();
    void doHelp();
    void doDie();
    bool setMoveInfo();

    int getParam(int i) const { return i >= 0 && i < PARAM_COUNT ? m_params[static_cast<size_t>(i)] : 0; }
    int getHealth() const { return m_params[P_HEALTH]; }
    int getStandTimer() const { return m_standTimer; }
    short getPatrolStep() const { return m_patrolStep; }
    // The tint colour word of the current fade (0xTTRRGGBB), or -1 when it is drawn untinted.
    int getFadeColour() const;

private:
    void doFade();

    std::array<int, PARAM_COUNT> m_params{};
    int m_standTimer = 0;
    short m_patrolStep = -1;
};

} // namespace Tamsk
