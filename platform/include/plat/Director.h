// plat/Director.h: the frame loop: runs one scene, draws it once per host frame, delivers input.
// Depends on Node, Layer, Touch, Renderer and the autorelease pool; knows nothing of threads (the
// host entry points hand it requests on the frame thread).
#pragma once
#include <map>
#include <memory>

#include "plat/Layer.h"
#include "plat/Renderer.h"
#include "plat/Scene.h"
#include "plat/Touch.h"
#include "plat/Types.h"

namespace plat {

class Director {
public:
    static Director& instance();

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    // Window size in pixels.
    void setWinSize(float width, float height) { winSize_ = Size{width, height}; }
    Size getWinSize() const { return winSize_; }

    // The renderer frames draw through; null restores the null back end.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer() const { return renderer_.get(); }

    // Retains the scene; replaces nothing once a scene runs (one scene per run).
    void runWithScene(Scene* scene);
    Scene* getRunningScene() const { return scene_; }

    // One frame: begin on the renderer, visit the scene, end, then drain the autorelease pool.
    // Does nothing while the animation is stopped or after end(). Returns whether it drew.
    bool drawFrame();
    unsigned getTotalFrames() const { return totalFrames_; }
    bool isInFrame() const { return inFrame_; }

    // The background handlers: no frames run while stopped.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Tears the scene down (its layers' destructors run) and stops for good. Called inside a frame
    // or an input delivery it waits for that to finish, so nothing is deleted under it.
    void end();
    bool hasEnded() const { return ended_; }

    // Input from the host: ids and view positions (origin top left, y down) of the touches that
    // changed. Touch sets go to every touch-enabled layer of the scene, keys to every
    // keypad-enabled one, in tree order. Ids not down are ignored on move, end and cancel.
    void handleTouches(TouchPhase phase, int count, const int* ids, const float* xs, const float* ys);
    void handleKeyBack();
    void handleKeyMenu();
    int activeTouchCount() const { return static_cast<int>(touches_.size()); }
    // Every finger still down is cancelled where it last was (the window is about to change its
    // size, and a finger's next position would be in other pixels than its last).
    void cancelAllTouches();

    // Back to the state of a fresh process: scene torn down, pool drained, touches dropped,
    // animation on, interval 1/60, null renderer, window 800 x 480.
    void reset();

private:
    Director() = default;
    void purge();
    void finishDispatch();
    template <typename Fn> void forEachLayer(bool touch, Fn fn);

    double interval_ = 1.0 / 60.0;
    Size winSize_{800.0f, 480.0f};
    std::unique_ptr<Renderer> renderer_;
    Scene* scene_ = nullptr;
    std::map<int, Touch*> touches_;
    unsigned totalFrames_ = 0;
    bool animating_ = true;
    bool ended_ = false;
    bool endPending_ = false;
    bool inFrame_ = false;
    int dispatching_ = 0;
};

} // namespace plat
