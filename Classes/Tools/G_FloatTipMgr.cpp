// G_FloatTipMgr.cpp: the tip pictures and the list of rising tips.
#include "Classes/Tools/G_FloatTipMgr.h"

#include <algorithm>

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

// Holds the one shared manager, made on first use, and its list of tips. A tip enters with age 0,
// update ages it and drops it when its time is up, and draw uses the age as its height above the
// starting point.
G_FloatTipMgr* G_FloatTipMgr::shared_ = nullptr;

G_FloatTipMgr* G_FloatTipMgr::getShared() {
    if (!shared_) {
        shared_ = new G_FloatTipMgr();
        shared_->add2SharedList();
    }
    return shared_;
}

void G_FloatTipMgr::destroyShared() {
    if (!shared_) return;
    // The pool must let go of the pointer before the object is deleted. The destructor then clears
    // shared_, so a later getShared builds a new manager.
    G_SharedPool::getShared()->del(shared_);
    delete shared_;
}

G_FloatTipMgr::G_FloatTipMgr() {
    for (int i = 0; i < TIP_PICTURES; ++i) {
        char* name = G_Tools::makeStr("tips_%d%s", i, ".gifppic");
        // A picture that fails to load leaves null here, which draw skips.
        pictures_[i].reset(G_Image::create(name));
        delete[] name;
    }
}

G_FloatTipMgr::~G_FloatTipMgr() {
    if (shared_ == this) shared_ = nullptr;
}

void G_FloatTipMgr::add(int picture, int x, int y) {
    if (picture < 0 || picture >= TIP_PICTURES) return;
    tips_.push_back(Tip{picture, x, y, 0});
}

void G_FloatTipMgr::update() {
    for (Tip& t : tips_) ++t.age;
    // Ages 0 to 29 stay; the 30th update removes the tip.
    tips_.erase(std::remove_if(tips_.begin(), tips_.end(), [](const Tip& t) { return t.age >= TIP_FRAMES; }),
                tips_.end());
}

void G_FloatTipMgr::draw() {
    for (const Tip& t : tips_) {
        G_Image* picture = pictures_[t.picture].get();
        if (picture) picture->draw(t.x, t.y - t.age, G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER, 0);
    }
}

void G_FloatTipMgr::clear() { tips_.clear(); }

} // namespace Tamsk
