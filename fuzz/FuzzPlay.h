// FuzzPlay.h: an animation played through every action (and one beyond), mirrored and not, with
// its boxes, key frames, mech records and frame rectangles taken, as the game's actors and UI do.
#pragma once
#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Ctrl/Animation.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Tools/G_Rect.h"

namespace tamsk_fuzz {

// Empties the sheets' quad batches, as the end of a game frame does: left to grow over a whole
// input they would be copied again and again.
inline void endFrame() {
    Tamsk::G_AnimMLG** sheets = Tamsk::Animation::getAniMLGs();
    for (int i = 0; sheets && i < Tamsk::Animation::getAniMLGCount(); ++i)
        if (sheets[i]) sheets[i]->removeAtlas();
}

inline void play(Tamsk::Animation* anim, int ticks = 12) {
    Tamsk::AnimData* data = anim->getAnimationData();
    const int actions = data ? data->actionCount : 0;
    for (int action = -1; action <= actions && action < 40; ++action) {
        Tamsk::AnimPlayer p(anim, action, (action & 1) != 0);
        p.setAnimPlayerFlag(action & (Tamsk::APF_REVERSE | Tamsk::APF_STOP_AT_END));
        p.resetAction(action);
        for (int tick = 0; tick < ticks; ++tick) {
            p.drawAction(100, 100, (tick & 1) != 0, nullptr);
            Tamsk::G_Rect box;
            p.saveColBox(&box);
            p.saveAttBox(&box);
            (void)p.isKeyFrame();
            (void)p.getKeyFrameMoveDis();
            endFrame();
        }
        signed char mech[4];
        p.getMechInfo(mech, -1);
        p.setHoldAction(300, action);
        p.updateActionSquenceController();
        p.drawFrame(0, 0, true, nullptr);
        endFrame();
    }
}

} // namespace tamsk_fuzz
