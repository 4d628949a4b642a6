// ST_CG.cpp: the opening sequence, drawn from the frame counter alone; it takes no input.
#include "Classes/States/ST_CG.h"

#include <string>

#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Rect.h"

namespace Tamsk {

namespace {
constexpr int kLeftTop = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_TOP;
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kRightBottom = G_Image::ANCHOR_RIGHT | G_Image::ANCHOR_BOTTOM;
constexpr int kLeftBottom = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_BOTTOM;
constexpr int kCentreBottom = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_BOTTOM;
constexpr int kLeftMiddle = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_VCENTER;

// How far a sliding layer still is from its rest, d frames after it started.
int slide(int d, int size) { return d <= 9 ? (10 - d) * size / 10 : 0; }
// A popping layer's scale d frames after it started: five steps up to the target.
float pop(int d, float target) { return d <= 4 ? static_cast<float>(d) / 5 * target : target; }

int width(const G_Image* p) { return p ? p->getImgW() : 0; }
int height(const G_Image* p) { return p ? p->getImgH() : 0; }

void drawAt(G_Image* p, int x, int y, int anchor, float scale = 1.0f, int degrees = 0) {
    if (!p) return;
    p->setScale(scale, scale);
    p->setRotateAngle(degrees);
    p->draw(x, y, anchor, 0);
}
} // namespace

void ST_CG::initState() {
    m_pictures = std::make_unique<std::array<std::unique_ptr<G_Image>, PICTURE_COUNT>>();
    for (int k = 0; k < PICTURE_COUNT; ++k) {
        const std::string name = "cg_" + std::to_string(k) + ".gifppic";
        (*m_pictures)[static_cast<size_t>(k)] = std::make_unique<G_Image>(name.c_str());
    }
    m_frameCounter = 0;
    G_Music::getShared()->playMusic_BG2(MUSIC_BG_UI, true);
}

void ST_CG::exitState() { m_pictures.reset(); }

bool ST_CG::logicState() {
    if (++m_frameCounter > SHOW_FRAMES) C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_MAINMENU);
    return true;
}

bool ST_CG::paintState() {
    const int c = m_frameCounter;
    G_Rect(0, 0, 800, 480).fillRect(0);
    if (!m_pictures) return true;

    if (c >= 30) drawAt(pic(1), 160, -slide(c - 30, height(pic(1))), kLeftTop);
    if (c >= 70) drawAt(pic(3), 800 + slide(c - 70, width(pic(3))), 480, kRightBottom);
    if (c >= 90) drawAt(pic(4), 720, 240, kCentred, pop(c - 90, 0.3f));
    if (c >= 100) drawAt(pic(4), 740, 320, kCentred, pop(c - 100, 0.7f), 30);
    if (c >= 110) drawAt(pic(4), 690, 410, kCentred, pop(c - 110, 1.2f), 60);
    if (c >= 130) {
        const int d = c - 130;
        drawAt(pic(5), -slide(d, width(pic(5))), 480 + slide(d, height(pic(5))), kLeftBottom);
    }
    // The rise is measured by picture 5's height: that is how the opening was timed.
    if (c >= 160) drawAt(pic(6), 348, 480 + slide(c - 160, height(pic(5))), kCentreBottom);
    drawAt(pic(0), -slide(c, width(pic(0))), 0, kLeftTop);
    if (c >= 190) {
        const int d = c - 190;
        if (d == 0) drawAt(pic(7), 0, 0, kLeftMiddle, 0.0f);
        else if (d == 1) drawAt(pic(7), 578, 253, kLeftMiddle, 0.2f);
        else drawAt(pic(7), 578, 254, kLeftMiddle, d <= 4 ? static_cast<float>(d) / 5 : 1.0f);
    }
    if (c >= 50) drawAt(pic(2), 100, height(pic(2)) / 2, kLeftMiddle, pop(c - 50, 1.0f));

    if (c == SHOT_FRAME) G_Music::getShared()->playMusic_EF(MUSIC_EF_HFIRE3, false);
    return true;
}

} // namespace Tamsk
