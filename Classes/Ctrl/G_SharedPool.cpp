// G_SharedPool.cpp: ordered ownership of the registered singletons.
#include "Classes/Ctrl/G_SharedPool.h"

#include <algorithm>

namespace Tamsk {

G_SharedPool* G_SharedPool::s_shared = nullptr;

G_SharedPool* G_SharedPool::getShared() {
    if (!s_shared) s_shared = new G_SharedPool();
    return s_shared;
}

void G_SharedPool::releaseShared() {
    if (!s_shared) return;
    s_shared->delAll();
    s_shared->clear();
    delete s_shared;
    s_shared = nullptr;
}

G_SharedPool::~G_SharedPool() = default;

void G_SharedPool::add(G_SharedClass* object) {
    if (!object) return;
    list_.push_back(object);
}

void G_SharedPool::del(G_SharedClass* object) {
    if (!object || list_.empty()) return;
    auto it = std::find(list_.begin(), list_.end(), object);
    if (it == list_.end()) return;
    list_.erase(it);
    delete object;
}

void G_SharedPool::delAll() {
    // By index: a destructor that registers a newcomer appends to the list while we walk it,
    // and the newcomer goes too.
    for (size_t i = 0; i < list_.size(); ++i) {
        G_SharedClass* object = list_[i];
        list_[i] = nullptr;
        delete object;
    }
}

void G_SharedPool::clear() { std::vector<G_SharedClass*>().swap(list_); }

} // namespace Tamsk
