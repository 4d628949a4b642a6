// AnimPlayer.cpp: sequence timing and frame drawing over checked lookups into the data.
#include "Classes/Ctrl/AnimPlayer.h"

#include <algorithm>
#include <climits>

#include "Classes/Ctrl/Animation.h"
#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {

AnimPlayer::AnimPlayer(int animID, int actionID, bool immediate)
    : actionId_(actionID), animId_(animID), immediate_(immediate) {
    G_ASSERT(animID >= 0, "animID 不能小于0");
    // A player left without an animation can still be called: its lookups find no data, so it
    // draws nothing and its frame queries answer -1 or 0.
    if (animID >= 0) {
        C_AnimMgr* mgr = C_AnimMgr::getLevelMgr();
        m_anim = mgr ? mgr->getAnim(static_cast<unsigned>(animID)) : nullptr;
    }
    G_ASSERT(m_anim != nullptr, "m_anim is null");
}

AnimPlayer::AnimPlayer(Animation* anim, int actionID, bool immediate)
    : actionId_(actionID), animId_(-1), immediate_(immediate), m_anim(anim) {
    G_ASSERT(m_anim != nullptr, "m_anim is null");
}

int AnimPlayer::mirrorTransform(int transform) {
    static const int mirrored[8] = {4, 6, 5, 7, 0, 2, 6, 7};
    return transform >= 0 && transform < 8 ? mirrored[transform] : 4; // other codes draw as 0
}

int AnimPlayer::currentFrame() const {
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    uint16_t frameWord = 0;
    if (!data || !data->getSequenceEntry(actionId_, seqIdx_, &frameWord, nullptr)) return -1;
    // The low ten bits are the frame and the next five its duration: 0x0C05 is frame 5 held for 3
    // updates.
    return frameWord & 0x3FF;
}

void AnimPlayer::drawFrame(int x, int y, bool mirror, const rotateParam* rot) {
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    int frame = currentFrame();
    int first = 0, count = 0;
    // currentFrame answers -1 when there is no data, so the first test also guards the use of data
    // after it.
    if (frame < 0 || !data->getFramePlacements(frame, &first, &count)) return;

    G_AnimMLG* last = nullptr;
    for (int p = first; p < first + count; ++p) {
        int sheetId = 0, module = 0;
        // A placement that cannot be resolved is skipped, and the rest of the frame is still
        // drawn.
        if (!data->getPlacementModule(p, &sheetId, &module)) continue;
        G_AnimMLG* mlg = m_anim->getMLG(sheetId);
        if (!mlg) continue;
        int t = data->placeTransforms[p];
        int dx = data->placeDx[p];
        const int dy = data->placeDy[p];
        if (mirror) {
            // Must come before the offset is worked out, because the choice between height and
            // width below looks at the mirrored code.
            t = mirrorTransform(t);
            // Sprite positions come from files: a damaged one near the int limits must not overflow.
            const long long mirrored =
                -static_cast<long long>(dx) -
                ((t == 6 || t == 7) ? mlg->getModuleHeight(module) : mlg->getModuleWidth(module));
            // A part spanning dx to dx + width lands on -dx - width to -dx: offset 10 with width
            // 30 becomes -40.
            dx = static_cast<int>(std::clamp<long long>(mirrored, INT_MIN, INT_MAX));
        }
        // Flushing whenever the sheet changes keeps the placements in order where parts from
        // several sheets overlap. A player that is not immediate leaves its modules in the atlas,
        // and nothing here draws them.
        if (immediate_ && last && last != mlg) {
            last->drawAtlas();
            last->removeAtlas();
        }
        last = mlg;
        mlg->drawModule(module, x, y, dx, dy, t, scaleX_, scaleY_, rot, tint_ ? &tintColour_ : nullptr);
    }
    // The loop flushes a sheet only when another follows it, so the last one used is still waiting
    // here.
    if (immediate_ && last) {
        last->drawAtlas();
        last->removeAtlas();
    }
}

void AnimPlayer::drawAction(int x, int y, bool mirror, const rotateParam* rot) {
    // Drawing comes first, so a new action shows its opening frame before time moves on. Calling
    // this as well as updateActionSquenceController in one tick would play the action at double
    // speed.
    drawFrame(x, y, mirror, rot);
    updateActionSquenceController();
}

void AnimPlayer::updateActionSquenceController() {
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    if (!data || actionId_ < 0) return;
    // An action the data does not have is played like no action (logged once by the data).
    if (actionId_ >= data->actionCount) {
        data->getSequenceLength(actionId_);
        return;
    }
    // A held player stays on its frame but reports the end on each update, so code waiting for the
    // action to finish is not stuck.
    if (flags_ & APF_HOLD) {
        flags_ |= APF_ACTION_END;
        return;
    }
    ++delayIdx_;
    // A duration of 3 moves on at the third update; durations of 0 and 1 both move on at every
    // update.
    if (delayIdx_ < getFrameCount(actionId_, seqIdx_)) return;
    delayIdx_ = 0;
    const int n = data->getSequenceLength(actionId_);
    if (!(flags_ & APF_REVERSE)) {
        if (++seqIdx_ < n) return;
        // The flag stays up until resetAction, even though a looping action plays on from its
        // start.
        flags_ |= APF_ACTION_END;
        seqIdx_ = (flags_ & APF_STOP_AT_END) ? n - 1 : 0;
    } else {
        if (--seqIdx_ >= 0) return;
        flags_ |= APF_ACTION_END;
        seqIdx_ = (flags_ & APF_STOP_AT_END) ? 0 : n - 1;
    }
}

void AnimPlayer::resetAction(int actionID) {
    // A negative id restarts the current action.
    if (actionID >= 0) actionId_ = actionID;
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    const int n = data ? data->getSequenceLength(actionId_) : 0;
    delayIdx_ = 0;
    // The starting end depends on the direction, so APF_REVERSE has to be set before this call to
    // take effect here.
    seqIdx_ = (flags_ & APF_REVERSE) ? n - 1 : 0;
    // Only the end flag is dropped; hold, reverse and stop-at-end carry over into the next action.
    flags_ &= ~static_cast<uint32_t>(APF_ACTION_END);
}

void AnimPlayer::setHoldAction(int seqIdx, int actionID) {
    if (actionID >= 0) actionId_ = actionID;
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    const int n = data ? data->getSequenceLength(actionId_) : 0;
    delayIdx_ = 0;
    if (seqIdx < 0) seqIdx = 0;
    // Applied after the lower limit, so an action with no entries ends up at index -1 and not at
    // an entry that does not exist.
    if (seqIdx > n - 1) seqIdx = n - 1;
    seqIdx_ = seqIdx;
    flags_ |= APF_HOLD;
}

int AnimPlayer::getSquenceCount(int actionID) const {
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    if (!data) return 0;
    G_ASSERT(actionID >= 0 && actionID < data->actionCount, "actionID is overstep");
    // Repeats the asserted condition so that a bad id still gives 0 if the assertion lets
    // execution continue.
    if (actionID < 0 || actionID >= data->actionCount) return 0;
    return data->actionSequenceLengths[actionID];
}

int AnimPlayer::getFrameCount(int actionID, int seqIdx) const {
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    uint16_t frameWord = 0;
    if (!data || !data->getSequenceEntry(actionID, seqIdx, &frameWord, nullptr)) return 0;
    return (frameWord >> 10) & 0x1F;
}

short AnimPlayer::getFrameInfo() const {
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    uint16_t info = 0;
    if (!data || !data->getSequenceEntry(actionId_, seqIdx_, nullptr, &info)) return 0;
    return static_cast<short>(info);
}

// The delay test limits this to the first tick of an entry, so an event tied to a key frame is not
// repeated while the frame is held.
bool AnimPlayer::isKeyFrame() const { return getFrameInfo() != 0 && delayIdx_ == 0; }

void AnimPlayer::getMechInfo(signed char out[4], int actionID) const {
    if (!out) return;
    // Cleared first, so an action without a record yields four zeros and not the caller's old
    // values.
    for (int i = 0; i < 4; ++i) out[i] = 0;
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    const uint8_t* record = data ? data->getMechRecord(actionID == -1 ? actionId_ : actionID) : nullptr;
    if (!record) return;
    for (int i = 0; i < 4; ++i) out[i] = static_cast<signed char>(record[i]);
}

void AnimPlayer::saveBox(G_Rect* out, bool attack) const {
    const AnimData* data = m_anim ? m_anim->getAnimationData() : nullptr;
    // Without data the caller's rectangle is left untouched, so it needs a sensible value
    // beforehand.
    if (!out || !data) return;
    int16_t box[4] = {0, 0, 0, 0};
    int frame = currentFrame();
    // A frame the data cannot give a box for has none: an empty box at the anchor.
    if (frame < 0 || !data->getFrameBox(frame, attack, box)) {
        out->setRect(0, 0, 0, 0);
        return;
    }
    // The data holds two corners: {-10, -60, 20, 0} becomes left -10, top -60, width 30 and height
    // 60, and is scaled afterwards.
    out->setRect(box[0], box[1], box[2] - box[0], box[3] - box[1]);
    out->updateRectByScale(scaleX_, scaleY_, true);
}

plat::Rect AnimPlayer::getCurFrameRect(int x, int y, bool mirror) const {
    C_AnimMgr* mgr = C_AnimMgr::getLevelMgr();
    if (!mgr) return plat::Rect(0, 0, 0, 0);
    return mgr->getCurFrameRect(animId_, actionId_, seqIdx_, x, y, mirror);
}

} // namespace Tamsk
