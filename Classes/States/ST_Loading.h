// ST_Loading.h: the loading screen: loads a level in stages over a 100-frame bar, shows a tip and
// waits for a tap before play starts.
#pragma once
#include <memory>

#include "Classes/States/G_GameState.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

class ST_Loading : public G_GameState {
public:
    static constexpr int FULL = 100;
    static constexpr int TIP_COUNT = 6;

    void initState() override;
    void exitState() override;
    bool paintState() override;
    bool logicState() override;
    bool doTouchBegan(plat::Touch* touch, plat::Event* event) override;
    bool doTouchMoved(plat::Touch* touch, plat::Event* event) override;
    bool doTouchEnded(plat::Touch* touch, plat::Event* event) override;

    // The stage for the value progress has just reached, for a new scene and for a replay.
    void doLoadNew();
    void doLoadCommon();
    void afterLoading();

    int getProgress() const { return progress; }
    int getPulse() const { return pulse; }
    int getTipIndex() const { return tipIndex; }
    bool isEnterRequested() const { return enterRequested; }

private:
    // The level's actors: released before the scene goes, built once it and its animations are in.
    void releaseActors();
    void buildActors();

    std::unique_ptr<G_Image> bgImage;
    std::unique_ptr<G_Image> slotImage;
    std::unique_ptr<G_Image> barImage;
    std::unique_ptr<G_Image> enterImage;
    std::unique_ptr<G_Image> tipsImage;
    int tipIndex = 0;
    int progress = 0;
    int pulse = 0;
    bool enterRequested = false;
};

} // namespace Tamsk
