// UI_Block.cpp: building a block from its record, switching its animation, drawing it with the UI sheets.
#include "Classes/UI/UI_Block.h"

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Ctrl/Animation.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/UI/UI_Data.h"

namespace Tamsk {

// Ties a block to one record of the UI data and plays one of the two animation and action pairs
// named there. Setting the record copies both pairs, fills the rectangle and starts a player for
// the pair that alternate_ selects; changePlayer later swaps to the other pair. A missing record
// or an unplayable pair leaves no player, and the drawing and flag methods then do nothing. The
// animations stay owned by UI_Data, so a block must not be drawn after that data is released.
UI_Block::UI_Block() { initBlock(); }

UI_Block::UI_Block(int form, int block) {
    initBlock();
    setBlockByFB(form, block);
}

UI_Block::~UI_Block() { releaseBlock(); }

void UI_Block::initBlock() {
    form_ = block_ = -1;
    anim_ = action_ = altAnim_ = altAction_ = -1;
    alternate_ = false;
    rect_ = std::make_unique<G_Rect>();
    player_.reset();
}

void UI_Block::releaseBlock() {
    player_.reset();
    rect_.reset();
}

// Touches only the four pair fields. form_, block_ and rect_ keep their values, which lets
// copyBlock borrow another block's look without moving this one.
void UI_Block::readPairs(int form, int block) {
    const int16_t* w = UI_Data::getShared()->getBlockData(form, block);
    if (!w) {
        anim_ = action_ = altAnim_ = altAction_ = -1;
        return;
    }
    anim_ = w[UI_Data::BW_ANIM];
    action_ = w[UI_Data::BW_ACTION];
    altAnim_ = w[UI_Data::BW_ALT_ANIM];
    altAction_ = w[UI_Data::BW_ALT_ACTION];
}

void UI_Block::setBlockByFB(int form, int block) {
    form_ = form;
    block_ = block;
    const int16_t* w = UI_Data::getShared()->getBlockData(form, block);
    alternate_ = w && w[UI_Data::BW_START_ALT] != 0;
    readPairs(form, block);
    if (!rect_) rect_ = std::make_unique<G_Rect>();
    UI_Data::getShared()->getBlockRect(form, block, rect_.get(), false);
    initBlockPlayer();
}

// A pair the UI data cannot play (no such animation or action; the load logged it) gives no player.
void UI_Block::startPlayer(int anim, int action) {
    // Dropped before the lookup, so a pair that cannot be played leaves nothing on show rather
    // than the former animation.
    player_.reset();
    Animation* a = UI_Data::getShared()->getPlayableAnim(anim, action);
    if (!a) return;
    player_ = std::make_unique<AnimPlayer>(a, action, true);
    player_->clearAnimPlayerFlag(APF_STOP_AT_END);
}

void UI_Block::initBlockPlayer() {
    // A running player is kept; a caller that wants a fresh one resets it first, as copyBlock
    // does.
    if (player_) return;
    const int anim = alternate_ ? altAnim_ : anim_;
    const int action = alternate_ ? altAction_ : action_;
    if (anim < 0 || action < 0) return;
    startPlayer(anim, action);
}

void UI_Block::changePlayer(bool alternate) {
    // Asking again for the side already shown does not restart its animation.
    if (alternate == alternate_) return;
    alternate_ = alternate;
    const int anim = alternate_ ? altAnim_ : anim_;
    const int action = alternate_ ? altAction_ : action_;
    if (anim < 0 || action < 0) {
        player_.reset();
        return;
    }
    Animation* a = UI_Data::getShared()->getPlayableAnim(anim, action);
    // When both pairs use one animation the player is reused: going from pair (5, 0) to (5, 1)
    // only resets it to action 1, while (5, 0) to (6, 0) builds a new player.
    if (player_ && a && player_->getAnimation() == a) {
        player_->resetAction(action);
        return;
    }
    startPlayer(anim, action);
}

void UI_Block::copyBlock(int form, int block) {
    readPairs(form, block);
    player_.reset();
    initBlockPlayer();
}

void UI_Block::copyBlock(UI_Block* source) {
    G_ASSERT(source != nullptr, "源目标block为空");
    if (!source) return;
    // Reads the record the source was set to, not a look the source has itself borrowed through
    // copyBlock.
    copyBlock(source->form_, source->block_);
}

// Works because copyBlock never changes form_ and block_, so they still name this block's own
// record. The current side stays as it is.
void UI_Block::resetBlock() { copyBlock(form_, block_); }

void UI_Block::setBPFlag(int bits) {
    if (player_) player_->setAnimPlayerFlag(bits);
}

void UI_Block::clearBPFlag(int bits) {
    if (player_) player_->clearAnimPlayerFlag(bits);
}

bool UI_Block::checkBPFlag(int bits) const { return player_ && player_->testAnimPlayerFlag(bits); }

void UI_Block::setBPHoldAction(int frame) {
    if (player_) player_->setHoldAction(frame, -1);
}

void UI_Block::drawBlock(bool advance) {
    if (!rect_) return;
    drawBlock(rect_->getRectCX(), rect_->getRectCY(), advance);
}

void UI_Block::drawBlock(int x, int y, bool advance) {
    if (!player_) return;
    // Level animations drawn after the UI must find their own sheets again.
    G_AnimMLG** saved = Animation::getAniMLGs();
    const int savedCount = Animation::getAniMLGCount();
    UI_Data* data = UI_Data::getShared();
    Animation::setAniMLGs(data->getMlgs(), data->getMlgCnt());
    player_->drawFrame(x, y, false, nullptr);
    // Stepping comes after drawing, so the current frame is shown before the player moves on; with
    // advance false the player is not stepped.
    if (advance) player_->updateActionSquenceController();
    Animation::setAniMLGs(saved, savedCount);
}

bool UI_Block::isPointIn(int x, int y) const {
    G_ASSERT(rect_ != nullptr, "blockRect is NULL in [UI_Block::isPointIn(int x, int y)]");
    return rect_ && rect_->isPointInRect(x, y);
}

bool UI_Block::isPointInnerCircle(int x, int y) const {
    G_ASSERT(rect_ != nullptr, "blockRect is NULL in [UI_Block::isPointIn(int x, int y)]");
    return rect_ && rect_->isPointInnerCircle(x, y);
}

bool UI_Block::isPointOuterCircle(int x, int y) const {
    G_ASSERT(rect_ != nullptr, "blockRect is NULL in [UI_Block::isPointIn(int x, int y)]");
    return rect_ && rect_->isPointOuterCircle(x, y);
}

} // namespace Tamsk
