// G_Camera.cpp: clamping the view to the lock area and the map, and the limited-speed step.
#include "Classes/Ctrl/G_Camera.h"

#include <cmath>

#include "Classes/Actors/XObject.h"
#include "Classes/Ctrl/C_SceneMgr.h"
#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {

// Turns requested view positions into the one that is shown. Callers write a next position,
// directly or by centring on an actor, and nothing moves until updateCamera() clamps a copy of it
// to the lock area and the map and then moves the view there, at once or by a limited step. The
// request itself stays unclamped, so repeated smooth updates keep heading for the same place.
G_Camera::G_Camera()
    : G_Camera(static_cast<float>(G_Config::getScreen_W()), static_cast<float>(G_Config::getScreen_H())) {}

G_Camera::G_Camera(float w, float h) : width_(w), height_(h) {}

void G_Camera::setCamera_ByObj(const G_Point2D* objPos) {
    float x = 0;
    float y = 0;
    if (objPos) {
        x = objPos->getpx();
        // The view centre lies 40 above the given position: in a view 480 high, an actor at y 600
        // gives centre 560 and top 320, so it appears 280 down.
        y = objPos->getpy() - 40;
    } else if (followPos_) {
        x = followPos_->getpx();
        y = height_ / 2;
        // The view stays at the top until the followed y passes three quarters of its height. With
        // height 480, y 360 still gives centre 240, while y 400 gives 280 and so top 40.
        if (followPos_->getpy() + height_ / 4 > height_) y = followPos_->getpy() + height_ / 4 - height_ / 2;
    } else {
        G_ASSERT(false, "无法找到跟随对象");
    }
    setCamera_Next_Center(x, y);
}

void G_Camera::setCamera_ByObj(const XObject* obj) { setCamera_ByObj(obj ? &obj->getPosition() : nullptr); }

void G_Camera::updateCamera(bool smooth) {
    float x = nextLeft_;
    float y = nextTop_;
    if (lock_) updateCameraByLockArea(x, y);
    // Runs after the lock clamp, so where the two limits disagree the map's wins.
    updateCameraByMap(x, y);
    if (smooth) {
        float dx = x - left_;
        float dy = y - top_;
        const float ax = std::fabs(dx);
        const float ay = std::fabs(dy);
        // The longer axis is cut to the step and the other shrinks in proportion, which keeps the
        // direction: a move of (40, 10) becomes (16, 4). The divisor exceeds the step in size, so
        // it cannot be zero.
        if (ax > ay && ax > SMOOTH_STEP) {
            const float step = dx > 0 ? SMOOTH_STEP : -SMOOTH_STEP;
            dy = dy / dx * step;
            dx = step;
        } else if (ay > ax && ay > SMOOTH_STEP) {
            const float step = dy > 0 ? SMOOTH_STEP : -SMOOTH_STEP;
            dx = dx / dy * step;
            dy = step;
        }
        x = left_ + dx;
        y = top_ + dy;
    }
    left_ = x;
    top_ = y;
}

void G_Camera::updateCameraByLockArea(float& l, float& t) const {
    (void)t;
    // Only the horizontal position is held. With a lock area from 100 to 1200 and a view 800 wide,
    // 50 becomes 100 and 500 becomes 400.
    if (l < lockArea_.getRectL()) {
        l = static_cast<float>(lockArea_.getRectL());
    } else if (l + width_ > lockArea_.getRectR()) {
        l = static_cast<float>(lockArea_.getRectR()) - width_;
    }
}

void G_Camera::updateCameraByMap(float& l, float& t) const {
    float mapW = 0;
    float mapH = 0;
    // Reads the static pointer because getShared() would create a hub when there is none.
    if (G_GameData* hub = G_GameData::m_pShared_GameDate) {
        if (C_SceneMgr* scenes = hub->getSceneMgr()) {
            if (const G_Map* map = scenes->getMap()) {
                mapW = map->getMap_W();
                mapH = map->getMap_H();
            }
        }
    }
    // On a map 2000 wide, a view 800 wide asking for 1300 gets 1199. The test against 0 must come
    // second: on a map smaller than the view this line gives a negative position.
    if (l + width_ > mapW) l = mapW - width_ - 1;
    if (l < 0) l = 0;
    if (t + height_ > mapH) t = mapH - height_ - 1;
    if (t < 0) t = 0;
}

void G_Camera::setLockCamera(bool lock, const G_Rect* box) {
    if (!lock) {
        lock_ = false;
        lockArea_.clearRect();
        return;
    }
    G_ASSERT(box != nullptr, "lockBox 为空");
    if (!box) return;
    lock_ = true;
    lockArea_.setRect(box);
    // Merges in the view where it is now, not the requested position, so that locking does not by
    // itself push the view aside.
    lockArea_.unionWithRect(getCameraBox());
}

void G_Camera::getCameraBox(G_Rect* out) const {
    G_ASSERT(out != nullptr, "box不存在");
    if (out) *out = getCameraBox();
}

G_Rect G_Camera::getCameraBox() const {
    G_Rect box;
    box.setRectXY(static_cast<int>(left_), static_cast<int>(top_));
    box.setRectWH(width_ > 0 ? static_cast<int>(width_) : 0, height_ > 0 ? static_cast<int>(height_) : 0);
    return box;
}

} // namespace Tamsk
