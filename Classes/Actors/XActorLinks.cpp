// XActorLinks.cpp: the hooks' storage; all unset until the play screen and the shield connect.
#include "Classes/Actors/XActorLinks.h"

namespace Tamsk {

XActorLinks::ShieldStateFn XActorLinks::shieldState_ = nullptr;
XActorLinks::ShakeFn XActorLinks::shakeX_ = nullptr;
XActorLinks::ShakeFn XActorLinks::shakeY_ = nullptr;
XActorLinks::ShootEffectFn XActorLinks::shootEffect_ = nullptr;

void XActorLinks::reset() {
    shieldState_ = nullptr;
    shakeX_ = nullptr;
    shakeY_ = nullptr;
    shootEffect_ = nullptr;
}

} // namespace Tamsk
