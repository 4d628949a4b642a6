// G_SharedClass.h: the base of the game's singletons, so the shared pool can delete any of them.
#pragma once

namespace Tamsk {

class G_SharedClass {
public:
    G_SharedClass() = default;
    G_SharedClass(const G_SharedClass&) = delete;
    G_SharedClass& operator=(const G_SharedClass&) = delete;
    virtual ~G_SharedClass() = default;

    // Hands this object to the shared pool, which deletes it when the game layer goes.
    void add2SharedList();
};

} // namespace Tamsk
