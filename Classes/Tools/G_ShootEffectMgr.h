// G_ShootEffectMgr.h: the impact animations of a level (shots at the crosshair, hits on the cover
// shield): their four strips and the list of running effects, oldest first.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "Classes/Ctrl/G_SharedClass.h"
#include "Classes/Tools/G_ShootEffect.h"

namespace Tamsk {

class G_Image;

class G_ShootEffectMgr : public G_SharedClass {
public:
    enum { EFFECT_HEAD = 0, EFFECT_BODY = 1, EFFECT_MISS = 2, EFFECT_SHIELD = 3, EFFECT_TYPES = 4 };

    static G_ShootEffectMgr* getshared();
    // Deletes the manager now (through the pool when registered), for tests and resource swaps.
    static void destroyShared();
    ~G_ShootEffectMgr() override;

    // Strip frames and draws per strip frame of each type.
    static int getTypeFrames(int type);
    static int getTypeHold(int type);

    void add(int type, int x, int y, float scale);
    void add(G_ShootEffect* effect);
    void update();
    void drawAll(bool advance);
    void drawByType(int type, bool advance);
    void drawWithout(int type, bool advance);
    void delByType(int type);
    void clear();

    int getCount() const { return static_cast<int>(effects_.size()); }
    G_ShootEffect* getEffect(int i) const;

private:
    G_ShootEffectMgr();
    void drawOne(G_ShootEffect* e, bool advance);

    std::array<std::unique_ptr<G_Image>, EFFECT_TYPES> strips_;
    std::vector<std::unique_ptr<G_ShootEffect>> effects_;

    static G_ShootEffectMgr* shared_;
};

} // namespace Tamsk
