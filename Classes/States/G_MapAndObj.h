// G_MapAndObj.h: the play layer: the level's map picture and its actors in a 1000 x 600 node, seen
// whole or through the magnifying scope, with the aimed point, recoil and the scope overlay.
#pragma once
#include <array>
#include <memory>

#include "Classes/Tools/G_Image.h"
#include "plat/Node.h"

namespace Tamsk {

class G_PlayLinks;

class G_MapAndObj : public plat::Node {
public:
    static constexpr float MAP_W = 1000.0f;
    static constexpr float MAP_H = 600.0f;
    static constexpr float SCOPE_ZOOM = 2.5f;
    static constexpr int CROSSHAIRS = 5;
    // The aim stays this far inside the unscoped screen's edges.
    static constexpr float AIM_MARGIN = 50.0f;
    // The scope overlay's colour outside its window (opaque), for the strips it leaves bare.
    static constexpr int MASK_COLOUR = 0x00050605;

    // Challenge scenes show their level's map picture.
    explicit G_MapAndObj(int sceneIndex);
    ~G_MapAndObj() override;

    bool init() override;
    // Map picture, then the actors (through the links, when given).
    void draw() override;
    // Places and scales the node for the scope and the recoil of a shot `elapsed` frames into a
    // fire interval, draws it, then the scope overlay and crosshair.
    void paint(int elapsed, int interval);

    void swapMagnifier(float x, float y);
    void setMagnifier(bool on, float x, float y);
    void setTargetPos(float x, float y);
    void addTargetPos(float dx, float dy);
    void adjustTargetPos();
    void getTargetPos_abs(int& x, int& y) const;

    bool isMagnifier() const { return scopeOn; }
    float getTargetX() const { return targetX; }
    float getTargetY() const { return targetY; }
    // How far the scope's window and crosshair sat off the screen centre in the last paint
    // (non-zero only where the view met a map edge), in screen pixels.
    int getScopeOffsetX() const { return scopeDX; }
    int getScopeOffsetY() const { return scopeDY; }
    void setLinks(G_PlayLinks* links) { links_ = links; }

private:
    std::unique_ptr<G_Image> mapImage;
    std::unique_ptr<G_Image> scopeMask;
    std::array<std::unique_ptr<G_Image>, CROSSHAIRS> crosshairs;
    bool scopeOn = false;
    float targetX = 400.0f;
    float targetY = 240.0f;
    int scopeDX = 0;
    int scopeDY = 0;
    G_PlayLinks* links_ = nullptr;
};

} // namespace Tamsk
