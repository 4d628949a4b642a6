// plat/Scene.h: the root node the director runs.
#pragma once
#include "plat/Node.h"

namespace plat {

class Scene : public Node {
public:
    // A new scene of the window's size, handed to the pool (the caller retains to keep it).
    static Scene* create();
    bool init() override;
};

} // namespace plat
