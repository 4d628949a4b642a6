// G_PlayLinks.cpp: the running state's calls into popups and actors. Pieces of the game that are
// not built yet answer as if absent: no popup open, no actor hit.
#include "Classes/States/G_PlayLinks.h"

namespace Tamsk {

struct G_PlayLinks::Owned {};

G_PlayLinks::G_PlayLinks() : owned_(std::make_unique<Owned>()) {}
G_PlayLinks::~G_PlayLinks() = default;

void G_PlayLinks::createPopups() {}
void G_PlayLinks::destroyPopups() {}

bool G_PlayLinks::updatePopup(int) { return false; }
void G_PlayLinks::drawPopup(int) {}
int G_PlayLinks::touchPopup(int popup, int, plat::Touch*) { return popup == POPUP_PAUSE ? PAUSE_NOT_MINE : 0; }
int G_PlayLinks::getPopupState(int) { return 0; }
void G_PlayLinks::setPopupState(int, int) {}
int G_PlayLinks::getPopupChoice(int) { return -1; }
void G_PlayLinks::openOverPopup() {}
void G_PlayLinks::setRepair(int) {}
void G_PlayLinks::setHelp(bool) {}
void G_PlayLinks::setDlgId(int) {}

int G_PlayLinks::getShieldState() { return 0; }
void G_PlayLinks::setShieldState(int) {}
void G_PlayLinks::updateShield() {}
void G_PlayLinks::drawShield() {}

void G_PlayLinks::updateActors() {}
void G_PlayLinks::paintActors() {}
G_PlayLinks::Shot G_PlayLinks::shootAt(int, int) { return Shot{}; }

} // namespace Tamsk
