// ST_Logo.cpp: the logo screen, timed by its own frame counter; it takes no input.
#include "Classes/States/ST_Logo.h"

#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Rect.h"

namespace Tamsk {

void ST_Logo::initState() {
    m_logo = std::make_unique<G_Image>("logo.gifppic");
    m_frameCounter = 0;
}

void ST_Logo::exitState() { m_logo.reset(); }

bool ST_Logo::logicState() {
    if (++m_frameCounter > SHOW_FRAMES) C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_CG);
    return true;
}

bool ST_Logo::paintState() {
    G_Rect(0, 0, 800, 480).fillRect(0xFFFFFF);
    if (m_logo) m_logo->draw(400, 240, G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER, 0);
    return true;
}

} // namespace Tamsk
