// Layer.cpp: a layer starts as large as the window.
#include "plat/Layer.h"

#include "plat/Director.h"

namespace plat {

bool Layer::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

} // namespace plat
