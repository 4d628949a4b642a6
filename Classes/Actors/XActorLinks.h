// XActorLinks.h: what the actors need from the play screen (screen shake, shot effects) and from
// the cover shield, reached through hooks so the actors build and run before those exist.
#pragma once

namespace Tamsk {

class XActorLinks {
public:
    // Popup state of the cover shield: 0 closed, 1 opening, 2 shown, 3 closing.
    using ShieldStateFn = int (*)();
    using ShakeFn = int (*)();
    using ShootEffectFn = void (*)(int type, int x, int y, float scale);

    // Unset hooks answer: no shake, shield closed, effects dropped.
    static void setShieldState(ShieldStateFn fn) { shieldState_ = fn; }
    static void setShake(ShakeFn x, ShakeFn y) { shakeX_ = x; shakeY_ = y; }
    static void setShootEffect(ShootEffectFn fn) { shootEffect_ = fn; }
    static void reset();

    static int getShieldState() { return shieldState_ ? shieldState_() : 0; }
    static bool isShieldUp() { return getShieldState() != 0; }
    static int getShakeX() { return shakeX_ ? shakeX_() : 0; }
    static int getShakeY() { return shakeY_ ? shakeY_() : 0; }
    static void addShootEffect(int type, int x, int y, float scale) {
        if (shootEffect_) shootEffect_(type, x, y, scale);
    }

private:
    static ShieldStateFn shieldState_;
    static ShakeFn shakeX_;
    static ShakeFn shakeY_;
    static ShootEffectFn shootEffect_;
};

} // namespace Tamsk
