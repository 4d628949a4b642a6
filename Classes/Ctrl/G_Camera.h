// G_Camera.h: the level's view rectangle in map coordinates, moved towards a requested position
// inside an optional lock area and the map, optionally at a limited speed.
#pragma once
#include <cstddef>

#include "Classes/Tools/G_Point2D.h"
#include "Classes/Tools/G_Rect.h"

namespace Tamsk {

class XObject;

class G_Camera {
public:
    // Largest step of a smooth move along its main axis.
    static constexpr float SMOOTH_STEP = 16.0f;

    // The screen size (G_Config).
    G_Camera();
    G_Camera(float w, float h);
    ~G_Camera() = default;

    void setCamera_WH(float w, float h) { width_ = w; height_ = h; }
    void setCamera_LT(float l, float t) { left_ = l; top_ = t; }
    void setCamera_Next_LT(float l, float t) { nextLeft_ = l; nextTop_ = t; }
    void setCamera_Next_Center(float x, float y) { setCamera_Next_LT(x - width_ / 2, y - height_ / 2); }
    void addCamera_Next(float dx, float dy) { setCamera_Next_LT(left_ + dx, top_ + dy); }

    // Centres the next position on an actor's position (null: on the followed actor). Actors
    // hand in their position, which is all of them the camera looks at.
    void setCamera_ByObj(const G_Point2D* objPos);
    void setCamera_ByObj(const XObject* obj);
    void setCamera_ByObj(std::nullptr_t) { setCamera_ByObj(static_cast<const G_Point2D*>(nullptr)); }
    // The actor to follow when none is given; nothing in the game sets one.
    void setFollowPos(const G_Point2D* pos) { followPos_ = pos; }

    void updateCamera(bool smooth);
    void updateCameraByLockArea(float& l, float& t) const;
    // Clamps to the level's map; without a map it clamps as to an empty one (to 0, 0).
    void updateCameraByMap(float& l, float& t) const;

    void setLockCamera(bool lock, const G_Rect* box);
    bool isLocked() const { return lock_; }
    const G_Rect& getLockArea() const { return lockArea_; }

    float getCameraL() const { return left_; }
    float getCameraT() const { return top_; }
    float getCameraW() const { return width_; }
    float getCameraH() const { return height_; }
    float getCameraHH() const { return height_ / 2; }
    float getNextL() const { return nextLeft_; }
    float getNextT() const { return nextTop_; }
    void getCameraBox(G_Rect* out) const;
    G_Rect getCameraBox() const;

private:
    const G_Point2D* followPos_ = nullptr;
    bool lock_ = false;
    G_Rect lockArea_;
    float left_ = 0;
    float top_ = 0;
    float width_ = 0;
    float height_ = 0;
    float nextLeft_ = 0;
    float nextTop_ = 0;
};

} // namespace Tamsk
