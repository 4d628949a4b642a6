// UI_Mgr.cpp: form reference counts, live block building and the per-block drawing calls.
#include "Classes/UI/UI_Mgr.h"

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Data.h"

namespace Tamsk {

// Keeps a table of UI blocks indexed by form and block number, and draws or hit-tests them by
// those two numbers. The layout data gives the table its shape in initBlockList, which has to run
// before a form can open. openForm and closeForm then count owners and fill or empty a form's
// slots. The drawing and hit-test calls reach their blocks through getBlock, so on a closed or
// unknown form they do nothing or answer false.
UI_Mgr* UI_Mgr::shared_ = nullptr;

UI_Mgr* UI_Mgr::getShared() {
    if (!shared_) {
        shared_ = new UI_Mgr();
        shared_->add2SharedList();
    }
    return shared_;
}

// The pool deletes the manager at exit; a later getShared() then builds a new one instead of
// handing out a dangling pointer.
UI_Mgr::~UI_Mgr() {
    releaseBlockList();
    if (shared_ == this) shared_ = nullptr;
}

void UI_Mgr::init() { initBlockList(); }

void UI_Mgr::initBlockList() {
    // Running this again drops every open form and its count. With no forms in the layout, built_
    // stays false and formUsable refuses every number.
    releaseBlockList();
    UI_Data* data = UI_Data::getShared();
    const int forms = data->getFCnt();
    if (forms <= 0) return;
    openCounts_.assign(forms, 0);
    blocks_.resize(forms);
    // Slots start out null; only their number is fixed here, and openForm creates the blocks.
    for (int f = 0; f < forms; ++f) blocks_[f].resize(data->getBCnt(f));
    built_ = true;
}

void UI_Mgr::releaseBlockList() {
    blocks_.clear();
    openCounts_.clear();
    built_ = false;
}

// A form can be opened when it has a block besides its frame and the slot arrays exist. The slot
// array's own size is checked too, so a layout reloaded after init never indexes past it.
bool UI_Mgr::formUsable(int form) const {
    if (!built_ || form < 0 || form >= static_cast<int>(blocks_.size())) return false;
    if (!UI_Data::getShared()->checkFB(form, 1)) return false;
    return UI_Data::getShared()->getBCnt(form) <= static_cast<int>(blocks_[form].size());
}

void UI_Mgr::openForm(int form) {
    if (!formUsable(form)) return;
    // Further opens only add an owner: after two opens, one close leaves the count at 1 and the
    // same blocks alive.
    if (openCounts_[form] > 0) {
        ++openCounts_[form];
        return;
    }
    openCounts_[form] = 1;
    const int count = UI_Data::getShared()->getBCnt(form);
    // Block 0 is the form's frame and is never built, so getBlock answers null for it even while
    // the form is open.
    for (int b = 1; b < count; ++b) {
        blocks_[form][b] = std::make_unique<UI_Block>();
        blocks_[form][b]->setBlockByFB(form, b);
    }
}

void UI_Mgr::closeForm(int form) {
    if (!formUsable(form)) return;
    if (openCounts_[form] <= 0) {
        openCounts_[form] = 0;
        return;
    }
    if (--openCounts_[form] >= 1) return;
    openCounts_[form] = 0;
    // The slots are emptied but kept, so the form can open again. Pointers obtained from getBlock
    // dangle from here on.
    for (auto& slot : blocks_[form]) slot.reset();
}

void UI_Mgr::openAllFormOneTimes() {
    for (int f = 0; f < static_cast<int>(blocks_.size()); ++f) openForm(f);
}

void UI_Mgr::closeAllFormOneTimes() {
    for (int f = 0; f < static_cast<int>(blocks_.size()); ++f) closeForm(f);
}

int UI_Mgr::getFormOpenCount(int form) const {
    if (form < 0 || form >= static_cast<int>(openCounts_.size())) return 0;
    return openCounts_[form];
}

UI_Block* UI_Mgr::getBlock(int form, int block) {
    // formUsable goes first because it bounds the form number before openCounts_ is indexed.
    if (!formUsable(form) || openCounts_[form] <= 0) return nullptr;
    if (block < 0 || block >= static_cast<int>(blocks_[form].size())) return nullptr;
    return blocks_[form][block].get();
}

void UI_Mgr::drawForm(int form) {
    if (!formUsable(form)) return;
    const int count = UI_Data::getShared()->getBCnt(form);
    for (int b = 1; b < count; ++b) drawBlock(form, b, true);
}

void UI_Mgr::drawBlock(int form, int block, bool advance) { drawBlockToBlock(form, block, form, block, advance); }

// Draws the first block centred on the second one's rectangle. Both forms must be open, and
// advance is passed to the drawn block only.
void UI_Mgr::drawBlockToBlock(int form, int block, int form2, int block2, bool advance) {
    UI_Block* what = getBlock(form, block);
    UI_Block* where = getBlock(form2, block2);
    if (!what || !where) return;
    const G_Rect* r = where->getBlockRect();
    if (!r) return;
    what->drawBlock(r->getRectCX(), r->getRectCY(), advance);
}

void UI_Mgr::drawBlockToXY(int form, int block, int x, int y, bool advance) {
    UI_Block* b = getBlock(form, block);
    if (b) b->drawBlock(x, y, advance);
}

void UI_Mgr::drawBlockHold(int form, int block, int frame) {
    UI_Block* b = getBlock(form, block);
    if (!b) return;
    // A negative frame lifts the hold and lets the animation advance; zero or more pins that frame
    // and draws without advancing.
    if (frame < 0) {
        b->clearBPFlag(APF_HOLD);
        b->drawBlock(true);
    } else {
        b->setBPHoldAction(frame);
        b->drawBlock(false);
    }
}

bool UI_Mgr::isPointInBlock(int form, int block, int x, int y) {
    UI_Block* b = getBlock(form, block);
    return b && b->isPointIn(x, y);
}

void UI_Mgr::drawBlockRect(int form, int block, int colour) {
    UI_Block* b = getBlock(form, block);
    if (b && b->getBlockRect()) b->getBlockRect()->drawRect(colour);
}

void UI_Mgr::fillBlockRect(int form, int block, int colour) {
    UI_Block* b = getBlock(form, block);
    if (b && b->getBlockRect()) b->getBlockRect()->fillRect(colour);
}

} // namespace Tamsk
