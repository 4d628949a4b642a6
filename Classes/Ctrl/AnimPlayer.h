// AnimPlayer.h: plays one action of an Animation: position in its sequence, timing, drawing of
// the current frame (mirrored, scaled, rotated, tinted), key frames and frame boxes.
#pragma once
#include <cstdint>

#include "Classes/Tools/G_Rect.h"
#include "Classes/Tools/rotateParam.h"
#include "plat/Rect.h"

namespace Tamsk {

class Animation;

enum ANIM_PLAYER_FLAG {
    APF_HOLD = 1,
    APF_REVERSE = 2,
    APF_ACTION_END = 4,
    APF_STOP_AT_END = 8,
};

class AnimPlayer {
public:
    // Plays the level animation held by the animation manager under animID.
    AnimPlayer(int animID, int actionID, bool immediate);
    AnimPlayer(Animation* anim, int actionID, bool immediate);
    ~AnimPlayer() = default;

    void drawFrame(int x, int y, bool mirror, const rotateParam* rot);
    void drawFrameWithNoSuit(int x, int y, bool mirror, const rotateParam* rot) { drawFrame(x, y, mirror, rot); }
    void drawAction(int x, int y, bool mirror, const rotateParam* rot);
    void updateActionSquenceController();
    void resetAction(int actionID);
    void setHoldAction(int seqIdx, int actionID);

    void setAnimPlayerFlag(int bits) { flags_ |= static_cast<uint32_t>(bits); }
    void clearAnimPlayerFlag(int bits) { flags_ &= ~static_cast<uint32_t>(bits); }
    bool testAnimPlayerFlag(int bits) const {
        return (flags_ & static_cast<uint32_t>(bits)) == static_cast<uint32_t>(bits);
    }

    void setAnimScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setAnimScaleX(float sx) { scaleX_ = sx; }
    void setAnimScaleY(float sy) { scaleY_ = sy; }
    float getAnimScaleX() const { return scaleX_; }
    float getAnimScaleY() const { return scaleY_; }
    void setTransparent(bool on, int colourWord) { tint_ = on; tintColour_ = colourWord; }

    int getSquenceIdx() const { return seqIdx_; }
    int getDelayIdx() const { return delayIdx_; }
    int getAnimID() const { return animId_; }
    int getActionID() const { return actionId_; }
    Animation* getAnimation() const { return m_anim; }
    bool isImmediate() const { return immediate_; }

    int getSquenceCount(int actionID) const;
    int getFrameCount(int actionID, int seqIdx) const;
    short getFrameInfo() const;
    bool isKeyFrame() const;
    int getKeyFrameHurtID() const { return getFrameInfo() & 0xF; }
    int getKeyFrameSkipNum() const { return (getFrameInfo() >> 4) & 0xF; }
    int getKeyFrameMoveDis() const { return (getFrameInfo() >> 8) & 0xF; }
    int getKeyFrameReserve() const { return (getFrameInfo() >> 12) & 0xF; }
    // Zeros when the action has no mech record.
    void getMechInfo(signed char out[4], int actionID) const;
    void saveColBox(G_Rect* out) const { saveBox(out, false); }
    void saveAttBox(G_Rect* out) const { saveBox(out, true); }
    plat::Rect getCurFrameRect(int x, int y, bool mirror) const;

    // The transform code a placement gets when its frame is drawn mirrored.
    static int mirrorTransform(int transform);

private:
    // Frame index of the current entry, or -1 when the current entry does not exist.
    int currentFrame() const;
    void saveBox(G_Rect* out, bool attack) const;

    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    uint32_t flags_ = 0;
    int seqIdx_ = 0;
    int delayIdx_ = 0;
    int actionId_ = -1;
    int animId_ = -1;
    bool immediate_ = false;
    bool tint_ = false;
    int tintColour_ = 0;
    Animation* m_anim = nullptr;
};

} // namespace Tamsk
