// Director.cpp: frames, scene teardown and input delivery.
#include "plat/Director.h"

#include <vector>

#include "plat/Log.h"
#include "plat/Ref.h"

namespace plat {

// Draws the one running scene frame by frame and turns host input into calls on its layers. Code
// called from a frame or a dispatch may call end(), so teardown waits while inFrame_ or
// dispatching_ is set, and purge() runs once both are clear. touches_ holds each finger that is
// down, from one event to the next. After purge(), frames and input are turned away until reset().
Director& Director::instance() {
    static Director director;
    return director;
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
    Renderer::setCurrent(renderer_.get());
}

void Director::runWithScene(Scene* scene) {
    // A scene given while another is held, or after the end, is ignored and not retained. The
    // reference taken here is given back in purge().
    if (!scene || scene_ || ended_) return;
    scene->retain();
    scene_ = scene;
}

bool Director::drawFrame() {
    if (ended_ || !animating_) return false;
    inFrame_ = true;
    // A renderer has to be current by now, as it is used without a test.
    Renderer* r = Renderer::current();
    r->beginFrame(static_cast<int>(winSize_.width), static_cast<int>(winSize_.height));
    if (scene_) scene_->visit();
    r->endFrame();
    inFrame_ = false;
    ++totalFrames_;
    // Drained only after the visit, so that objects autoreleased while drawing last until the
    // frame is done. A pending end comes after that, when nothing of the scene is on the call
    // stack.
    AutoreleasePool::instance().drain();
    if (endPending_) purge();
    return true;
}

void Director::end() {
    if (ended_) return;
    if (inFrame_ || dispatching_ > 0) {
        endPending_ = true;
        return;
    }
    purge();
}

void Director::purge() {
    endPending_ = false;
    // Set before anything is released: a destructor that calls end() then returns at once and does
    // not start a second teardown.
    ended_ = true;
    for (auto& entry : touches_) entry.second->release();
    touches_.clear();
    // The member is cleared before the release, so code run by the scene's destructor finds no
    // scene here.
    Scene* scene = scene_;
    scene_ = nullptr;
    if (scene) scene->release();
    // Objects autoreleased before the last frame (or by the teardown itself) go now.
    AutoreleasePool::instance().drain();
    AutoreleasePool::instance().drain();
}

void Director::reset() {
    if (!ended_) purge();
    AutoreleasePool::instance().drain();
    // These come after purge(), which leaves ended_ set. Without clearing it, runWithScene and
    // drawFrame would go on refusing.
    ended_ = false;
    endPending_ = false;
    inFrame_ = false;
    dispatching_ = 0;
    animating_ = true;
    totalFrames_ = 0;
    interval_ = 1.0 / 60.0;
    winSize_ = Size{800.0f, 480.0f};
    setRenderer(nullptr);
}

template <typename Fn> void Director::forEachLayer(bool touch, Fn fn) {
    if (!scene_) return;
    // Collect first and hold every layer: a handler may remove layers or end the run.
    std::vector<Layer*> layers;
    // Depth first with an explicit stack. Children are pushed last to first, so they come off
    // first to last: a root with children A and B gives root, A, everything under A, then B.
    std::vector<Node*> stack{scene_};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (Layer* layer = dynamic_cast<Layer*>(node)) {
            if (touch ? layer->isTouchEnabled() : layer->isKeypadEnabled()) layers.push_back(layer);
        }
        const auto& kids = node->getChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    // Let go of them however the dispatch ends (an exception from a host callback unwinds
    // through here, and a layer left held would outlive the run).
    struct Held {
        std::vector<Layer*>& layers;
        int& dispatching;
        ~Held() {
            --dispatching;
            for (Layer* layer : layers) layer->release();
        }
    };
    for (Layer* layer : layers) layer->retain();
    // A count, not a flag, because a handler may deliver further input from inside its own call.
    // Held lowers it again on every way out.
    ++dispatching_;
    Held held{layers, dispatching_};
    for (Layer* layer : layers) fn(layer);
}

void Director::finishDispatch() {
    // Runs after forEachLayer has lowered the count. A nested dispatch still sees the outer one's
    // 1 and leaves the purge to it.
    if (endPending_ && dispatching_ == 0 && !inFrame_) purge();
}

void Director::handleTouches(TouchPhase phase, int count, const int* ids, const float* xs, const float* ys) {
    if (ended_ || count <= 0 || !ids || !xs || !ys) return;
    TouchSet set;
    std::vector<Touch*> finished;
    for (int i = 0; i < count; ++i) {
        const int id = ids[i];
        if (set.findId(id)) continue; // one entry per finger and event
        auto it = touches_.find(id);
        if (phase == TouchPhase::Began) {
            if (it != touches_.end()) {
                // The host lost the end of this finger; start it afresh.
                it->second->release();
                touches_.erase(it);
            }
            Touch* t = new Touch(id, xs[i], ys[i]);
            // The map keeps the reference from new. It is released when the finger ends, is
            // cancelled or starts afresh, or in purge().
            touches_[id] = t;
            set.add(t);
            continue;
        }
        if (it == touches_.end()) continue; // a finger that is not down
        Touch* t = it->second;
        t->moveTo(xs[i], ys[i]);
        set.add(t);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            // Out of the map before delivery, so a handler that starts another event no longer
            // finds this finger down, but released only afterwards, because the layers still read
            // it through the set.
            touches_.erase(it);
            finished.push_back(t);
        }
    }
    if (!set.empty()) {
        Event event;
        event.phase = phase;
        forEachLayer(true, [&](Layer* layer) {
            switch (phase) {
            case TouchPhase::Began: layer->touchesBegan(&set, &event); break;
            case TouchPhase::Moved: layer->touchesMoved(&set, &event); break;
            case TouchPhase::Ended: layer->touchesEnded(&set, &event); break;
            case TouchPhase::Cancelled: layer->touchesCancelled(&set, &event); break;
            }
        });
    }
    for (Touch* t : finished) t->release();
    finishDispatch();
}

void Director::cancelAllTouches() {
    if (touches_.empty()) return;
    // Copied out first, since handleTouches erases from touches_ as it goes through the fingers.
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (const auto& entry : touches_) {
        ids.push_back(entry.first);
        xs.push_back(entry.second->getLocationInView().x);
        ys.push_back(entry.second->getLocationInView().y);
    }
    handleTouches(TouchPhase::Cancelled, static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

void Director::handleKeyBack() {
    if (ended_) return;
    forEachLayer(false, [](Layer* layer) { layer->keyBackClicked(); });
    finishDispatch();
}

void Director::handleKeyMenu() {
    if (ended_) return;
    forEachLayer(false, [](Layer* layer) { layer->keyMenuClicked(); });
    finishDispatch();
}

} // namespace plat
