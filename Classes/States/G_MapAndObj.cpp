// G_MapAndObj.cpp: scope geometry (zoom, kick, aim clamp, view held on the map) and the layer's drawing.
#include "Classes/States/G_MapAndObj.h"

#include <cmath>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/States/G_PlayLinks.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;

// Half the screen seen through the scope at zoom z, in the unscoped view's units (the whole map
// spans the screen's width there), so an aim point this far from every edge keeps the view inside.
float viewHalf(float screenHalf, float z) {
    return screenHalf * static_cast<float>(G_Config::getScreen_W()) / (G_MapAndObj::MAP_W * z);
}

float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The map's height in the unscoped view's units.
float viewMapH() { return G_MapAndObj::MAP_H * static_cast<float>(G_Config::getScreen_W()) / G_MapAndObj::MAP_W; }

std::unique_ptr<G_Image> loadPicture(const char* format, int n, const char* suffix) {
    char* name = G_Tools::makeStr(format, n, suffix);
    std::unique_ptr<G_Image> image(G_Image::create(name));
    delete[] name;
    return image;
}
} // namespace

G_MapAndObj::G_MapAndObj(int sceneIndex) {
    if (!init()) G_ASSERT(false, " init G_MapAndObj fail");
    G_HeroData* hero = G_HeroData::getShared();
    const int levels = hero ? hero->getLevelNum() : 0;
    if (levels > 0 && sceneIndex >= levels) sceneIndex -= levels;
    mapImage = loadPicture("map_%d%s", sceneIndex, ".gifjpic");
    scopeMask.reset(G_Image::create("snipe_bg.gifppic"));
    for (int i = 0; i < CROSSHAIRS; ++i) {
        char* name = G_Tools::makeStr("%s%d%s", "snipe_", i, ".gifppic");
        crosshairs[static_cast<size_t>(i)].reset(G_Image::create(name));
        delete[] name;
    }
    scopeOn = false;
    targetX = static_cast<float>(G_Config::getScreen_HW());
    targetY = static_cast<float>(G_Config::getScreen_HH());
}

G_MapAndObj::~G_MapAndObj() = default;

bool G_MapAndObj::init() {
    setContentSize(plat::Size{MAP_W, MAP_H});
    setAnchorPoint(plat::Vec2{0.5f, 0.5f});
    setPosition(MAP_W / 2, MAP_H / 2);
    return true;
}

void G_MapAndObj::draw() {
    if (mapImage) mapImage->draw(500, 300, kCentred, 0);
    if (links_) links_->paintActors();
}

void G_MapAndObj::paint(int elapsed, int interval) {
    const float W = static_cast<float>(G_Config::getScreen_W());
    const float H = static_cast<float>(G_Config::getScreen_H());
    const float HW = static_cast<float>(G_Config::getScreen_HW());
    const float HH = static_cast<float>(G_Config::getScreen_HH());
    // The toolkit draws y-down against the screen height even inside the node; this puts the
    // map picture's centre back on the node's centre.
    const float f = MAP_H - H;
    float z, x, y;
    scopeDX = scopeDY = 0;
    if (!scopeOn) {
        z = W / MAP_W;
        x = HW;
        y = HH + f * z;
    } else {
        z = SCOPE_ZOOM;
        float r = 0.0f;
        if (interval > 0 && elapsed >= 1 && elapsed < interval) {
            const float t = static_cast<float>((interval - elapsed) * elapsed) / static_cast<float>(interval * interval);
            z = SCOPE_ZOOM + t;
            r = static_cast<float>(interval) * t * 3.0f;
        }
        // The view is centred on the aim (raised by the kick) but stops at the map's edges; near
        // an edge the scope's window and crosshair slide off the screen centre onto the aim, so
        // the whole reach of the aim stays shootable and nothing beyond the map is shown.
        const float aimY = targetY - r;
        const float halfW = viewHalf(HW, z), halfH = viewHalf(HH, z);
        const float viewX = clampTo(targetX, halfW, W - halfW);
        const float viewY = clampTo(aimY, halfH, viewMapH() - halfH);
        x = HW - (viewX - HW) * z * MAP_W / W;
        y = HH + f * z + (viewY - HH) * z * MAP_W / W;
        scopeDX = static_cast<int>(std::lround((targetX - viewX) * z * MAP_W / W));
        scopeDY = static_cast<int>(std::lround((aimY - viewY) * z * MAP_W / W));
    }
    setScale(z);
    setPosition(x, y);
    visit();
    if (!scopeOn) return;
    const int cx = static_cast<int>(HW) + scopeDX, cy = static_cast<int>(HH) + scopeDY;
    if (scopeMask) {
        scopeMask->draw(cx, cy, kCentred, 0);
        // The strips a slid overlay leaves bare get its outer colour.
        const int sw = static_cast<int>(W), sh = static_cast<int>(H);
        if (scopeDX > 0) G_Rect(0, 0, scopeDX, sh).fillRect(MASK_COLOUR);
        if (scopeDX < 0) G_Rect(sw + scopeDX, 0, -scopeDX, sh).fillRect(MASK_COLOUR);
        if (scopeDY > 0) G_Rect(0, 0, sw, scopeDY).fillRect(MASK_COLOUR);
        if (scopeDY < 0) G_Rect(0, sh + scopeDY, sw, -scopeDY).fillRect(MASK_COLOUR);
    }
    G_HeroData* hero = G_HeroData::getShared();
    const int cross = hero ? hero->curWeapon / 2 : 0;
    if (cross >= 0 && cross < CROSSHAIRS && crosshairs[static_cast<size_t>(cross)])
        crosshairs[static_cast<size_t>(cross)]->draw(cx, cy, kCentred, 0);
}

void G_MapAndObj::swapMagnifier(float x, float y) { setMagnifier(!scopeOn, x, y); }

void G_MapAndObj::setMagnifier(bool on, float x, float y) {
    scopeOn = on;
    if (on) {
        targetX = x;
        targetY = y;
    } else {
        targetX = static_cast<float>(G_Config::getScreen_HW());
        targetY = static_cast<float>(G_Config::getScreen_HH());
    }
    adjustTargetPos();
}

void G_MapAndObj::setTargetPos(float x, float y) {
    targetX = x;
    targetY = y;
    adjustTargetPos();
}

void G_MapAndObj::addTargetPos(float dx, float dy) {
    targetX += dx;
    targetY += dy;
    adjustTargetPos();
}

void G_MapAndObj::adjustTargetPos() {
    targetX = clampTo(targetX, AIM_MARGIN, static_cast<float>(G_Config::getScreen_W()) - AIM_MARGIN);
    targetY = clampTo(targetY, AIM_MARGIN, static_cast<float>(G_Config::getScreen_H()) - AIM_MARGIN);
}

void G_MapAndObj::getTargetPos_abs(int& x, int& y) const {
    x = static_cast<int>(targetX * MAP_W / 800.0f);
    y = static_cast<int>(targetY * MAP_H / 480.0f);
}

} // namespace Tamsk
