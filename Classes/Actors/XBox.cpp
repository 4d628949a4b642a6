// XBox.cpp: a box only plays its animation.
#include "Classes/Actors/XBox.h"

namespace Tamsk {

XBox::~XBox() = default;

bool XBox::init() {
    if (!checkFlag(OBJ_INIT)) return false;
    clearFlag(OBJ_INIT);
    return true;
}

void XBox::paint() { XObject::paint(); }

void XBox::logic() {
    if (!init()) XObject::logic();
}

} // namespace Tamsk
