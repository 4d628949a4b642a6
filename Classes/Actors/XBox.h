// XBox.h: animated scenery; it can be hit but nothing happens to it.
#pragma once
#include "Classes/Actors/XObject.h"

namespace Tamsk {

class XBox : public XObject {
public:
    XBox() = default;
    ~XBox() override;

    // The box keeps the position it was built at.
    bool init();
    void paint() override;
    void logic() override;
    void doStand() {}
};

} // namespace Tamsk
