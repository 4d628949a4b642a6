// UI_Form.h: a layer that opens and closes with a zoom or a slide from one of the screen's edges.
#pragma once
#include "plat/Layer.h"

namespace Tamsk {

class UI_Form : public plat::Layer {
public:
    enum ACTIVE_TYPE {
        ACTIVE_NONE = -1,
        ACTIVE_OPEN = 0,
        ACTIVE_CLOSE = 1,
    };
    enum UPDATE_TYPE {
        UPDATE_NONE = -1,
        UPDATE_ZOOM = 0,
        UPDATE_FROM_BELOW = 1,
        UPDATE_FROM_ABOVE = 2,
        UPDATE_FROM_LEFT = 3,
        UPDATE_FROM_RIGHT = 4,
    };

    UI_Form() = default;
    ~UI_Form() override = default;

    void draw() override {}

    void setFormActive(int active, int update);
    // One transition step; false when no transition runs.
    bool updateForm();
    void setFormScale(float sx, float sy);
    void setFormScale(float s) { setFormScale(s, s); }

    bool isActiving() const { return active_ != ACTIVE_NONE; }
    bool isUpdating() const { return isActiving() && update_ != UPDATE_NONE; }
    int getActiveType() const { return active_; }
    int getUpdateType() const { return update_; }
    int getFrameCounter() const { return counter_; }

private:
    void openStep();
    void closeStep();

    int active_ = ACTIVE_NONE;
    int update_ = UPDATE_NONE;
    int counter_ = 0;
};

} // namespace Tamsk
