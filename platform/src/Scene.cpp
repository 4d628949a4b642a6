// Scene.cpp: the root node of a run.
#include "plat/Scene.h"

#include "plat/Director.h"

namespace plat {

Scene* Scene::create() {
    Scene* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

} // namespace plat
