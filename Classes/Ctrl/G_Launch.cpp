// G_Launch.cpp: start-up and the application's life-cycle handlers.
#include "Classes/Ctrl/G_Launch.h"

#include "Classes/Ctrl/G_Game.h"
#include "Classes/Tools/G_Music.h"
#include "plat/Director.h"
#include "plat/Scene.h"

namespace Tamsk {

// Translates the host's life-cycle calls into calls on the director and the music player. launch()
// sets the frame interval and puts the game layer into a scene, and the other handlers act on what
// it started.
bool G_Launch::launch() {
    plat::Director& director = plat::Director::instance();
    director.setAnimationInterval(1.0 / 30.0);
    plat::Scene* scene = plat::Scene::create();
    G_Game* game = new G_Game();
    scene->addChild(game);
    // Runs before the scene does, so the first frame already finds a requested state.
    game->Init_Game();
    director.runWithScene(scene);
    return true;
}

void G_Launch::enterBackground() {
    plat::Director::instance().stopAnimation();
    G_Music::getShared()->onEnterBackground();
}

void G_Launch::enterForeground() {
    plat::Director::instance().startAnimation();
    G_Music::getShared()->onEnterForeground();
}

void G_Launch::resize(int width, int height) {
    plat::Director& director = plat::Director::instance();
    // Comes before the size change, so the touches end under the scale they began with.
    director.cancelAllTouches();
    director.setWinSize(static_cast<float>(width), static_cast<float>(height));
    plat::Scene* scene = director.getRunningScene();
    // With no scene running yet, the director still keeps the new size, and the game reads it
    // during initialisation.
    if (!scene) return;
    scene->setContentSize(director.getWinSize());
    for (plat::Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<G_Game*>(child)) game->fitWindow();
}

void G_Launch::destroy() { G_Music::getShared()->end(); }

} // namespace Tamsk
