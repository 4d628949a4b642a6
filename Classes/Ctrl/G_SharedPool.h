// G_SharedPool.h: the registry that owns the game's singletons and deletes them in arrival order.
#pragma once
#include <cstddef>
#include <vector>

#include "Classes/Ctrl/G_SharedClass.h"

namespace Tamsk {

class G_SharedPool {
public:
    static G_SharedPool* getShared();
    // Deletes every registered object and the pool itself; nothing when there is no pool.
    static void releaseShared();

    void add(G_SharedClass* object);
    void del(G_SharedClass* object);
    // Deletes each entry, first to last, leaving null slots (the list keeps its length).
    void delAll();
    // Forgets every entry without deleting.
    void clear();

    int count() const { return static_cast<int>(list_.size()); }
    G_SharedClass* at(int i) const { return i >= 0 && i < count() ? list_[static_cast<size_t>(i)] : nullptr; }

private:
    G_SharedPool() = default;
    ~G_SharedPool();
    static G_SharedPool* s_shared;
    std::vector<G_SharedClass*> list_;
};

} // namespace Tamsk
