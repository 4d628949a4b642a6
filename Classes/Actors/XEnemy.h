// XEnemy.h: an enemy: stands at its post, patrols, shoots at the hero once the player has fired,
// dies from a head shot or lost health, and frees its linked hostage when it dies.
#pragma once
#include <array>

#include "Classes/Actors/XObject.h"

namespace Tamsk {

class XEnemy : public XObject {
public:
    // Parameters copied from record words 15..23.
    enum PARAM {
        P_HEALTH = 0,
        P_ATTACK = 1,
        P_UNUSED = 2,
        P_SCALE = 3,
        P_SPEED = 4,
        P_LEFT = 5,
        P_RIGHT = 6,
        P_INTERVAL = 7, // ticks (the record holds seconds)
        P_HOSTAGE = 8,
        PARAM_COUNT = 9,
    };
    enum STATE { ST_STAND = 0, ST_WALK = 1, ST_ATTACK = 2, ST_DIE = 3, ST_RELOAD = 4 };
    enum ACTION { ACT_STAND = 0, ACT_ATTACK = 1, ACT_WALK = 2, ACT_DIE = 4 };
    // Standing ticks before the next walk.
    static constexpr int STAND_TICKS = 180;
    static constexpr int CHALLENGE_DAMAGE = 500;

    XEnemy() = default;
    ~XEnemy() override;

    bool init();
    void paint() override;
    void logic() override;
    void doHurt(int kind, int amount) override;
    bool isDead() override;

    void doStand();
    void doMove();
    void doAttack();
    void doDie();
    void doReload();
    bool setMoveInfo();

    int getParam(int i) const { return i >= 0 && i < PARAM_COUNT ? m_params[static_cast<size_t>(i)] : 0; }
    int getHealth() const { return m_params[P_HEALTH]; }
    int getStandTimer() const { return m_standTimer; }
    int getAttackTimer() const { return m_attackTimer; }
    short getPatrolStep() const { return m_patrolStep; }
    // Set when the hit that killed it was a head shot; the shooting code reads it.
    bool isHeadShot() const { return m_headShot; }

private:
    // The enemy's shot at the hero, at the end of its attack.
    void fireAtHero();

    std::array<int, PARAM_COUNT> m_params{};
    int m_standTimer = 0;
    int m_attackTimer = 0;
    bool m_headShot = false;
    short m_patrolStep = -1;
};

} // namespace Tamsk
