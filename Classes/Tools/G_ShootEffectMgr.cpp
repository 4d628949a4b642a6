// G_ShootEffectMgr.cpp: the effect list: adding, drawing in order, removal of finished effects.
#include "Classes/Tools/G_ShootEffectMgr.h"

#include <algorithm>

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

// Runs the impact animations through one shared manager, built on first use. Effects are appended
// by add, drawn and stepped with the strip and timing of their type, and taken out by update once
// they are over. Drawing only marks an effect as over, so update has to be called as well or the
// list keeps its finished entries. The manager owns both the strips and the effects.
G_ShootEffectMgr* G_ShootEffectMgr::shared_ = nullptr;

namespace {
// A type lasts frames times hold advancing draws: {6, 2} runs for 12.
struct FrameRow {
    int frames;
    int hold;
};
// Head shot, body hit, miss, bullet on the shield.
const FrameRow kFrameTable[G_ShootEffectMgr::EFFECT_TYPES] = {{4, 3}, {6, 2}, {4, 3}, {6, 3}};
} // namespace

G_ShootEffectMgr* G_ShootEffectMgr::getshared() {
    if (!shared_) {
        shared_ = new G_ShootEffectMgr();
        shared_->add2SharedList();
    }
    return shared_;
}

void G_ShootEffectMgr::destroyShared() {
    if (!shared_) return;
    G_SharedPool::getShared()->del(shared_);
    // shared_ is read again after the pool call. If the manager was destroyed there, its
    // destructor has set shared_ to null and this delete does nothing; otherwise it is deleted
    // here.
    delete shared_;
}

G_ShootEffectMgr::G_ShootEffectMgr() {
    for (int t = 0; t < EFFECT_TYPES; ++t) {
        // Type 0 gives "shoot_effect0.gifppic". makeStr returns an array from new[], which is why
        // it is released with delete[] below.
        char* name = G_Tools::makeStr("%s%d%s", "shoot_effect", t, ".gifppic");
        // A missing strip (the texture cache logs it) only makes its effects end unseen.
        strips_[t].reset(G_Image::create(name));
        delete[] name;
    }
}

G_ShootEffectMgr::~G_ShootEffectMgr() {
    clear();
    // Clearing the pointer makes the next getshared build a new manager instead of returning a
    // destroyed one.
    if (shared_ == this) shared_ = nullptr;
}

int G_ShootEffectMgr::getTypeFrames(int type) {
    return type >= 0 && type < EFFECT_TYPES ? kFrameTable[type].frames : 0;
}
int G_ShootEffectMgr::getTypeHold(int type) {
    return type >= 0 && type < EFFECT_TYPES ? kFrameTable[type].hold : 0;
}

void G_ShootEffectMgr::add(int type, int x, int y, float scale) {
    effects_.push_back(std::make_unique<G_ShootEffect>(type, x, y, scale));
}

void G_ShootEffectMgr::add(G_ShootEffect* effect) {
    // The list takes ownership: the effect must come from new, and the caller must not delete it.
    // Null is ignored.
    if (effect) effects_.emplace_back(effect);
}

void G_ShootEffectMgr::update() {
    // remove_if keeps the order of the remaining effects, so they are still drawn oldest first.
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [](const std::unique_ptr<G_ShootEffect>& e) { return !e || e->isActionOver(); }),
                   effects_.end());
}

void G_ShootEffectMgr::drawOne(G_ShootEffect* e, bool advance) {
    const int t = e->getType();
    // The type indexes both strips_ and kFrameTable, so a value outside 0 to 3 must not get past
    // here.
    if (t < 0 || t >= EFFECT_TYPES) return;
    // Head shots always read large, whatever the hit actor's size.
    if (t == EFFECT_HEAD) e->setScale(2.0f);
    e->draw(strips_[t].get(), kFrameTable[t].frames, kFrameTable[t].hold, advance);
}

void G_ShootEffectMgr::drawAll(bool advance) {
    for (auto& e : effects_)
        if (e) drawOne(e.get(), advance);
}

void G_ShootEffectMgr::drawByType(int type, bool advance) {
    for (auto& e : effects_)
        if (e && e->getType() == type) drawOne(e.get(), advance);
}

void G_ShootEffectMgr::drawWithout(int type, bool advance) {
    // Used with drawByType for the same type, this covers each effect once, so one type can have
    // its own layer without an effect advancing twice.
    for (auto& e : effects_)
        if (e && e->getType() != type) drawOne(e.get(), advance);
}

void G_ShootEffectMgr::delByType(int type) {
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [type](const std::unique_ptr<G_ShootEffect>& e) { return e && e->getType() == type; }),
                   effects_.end());
}

void G_ShootEffectMgr::clear() {
    effects_.clear();
    effects_.shrink_to_fit();
}

G_ShootEffect* G_ShootEffectMgr::getEffect(int i) const {
    // The list still owns the result, which is valid only until update, delByType or clear removes
    // the effect.
    return i >= 0 && i < getCount() ? effects_[static_cast<size_t>(i)].get() : nullptr;
}

} // namespace Tamsk
