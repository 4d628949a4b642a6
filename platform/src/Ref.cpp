// Ref.cpp: reference counts and the pool drained after each frame.
#include "plat/Ref.h"

namespace plat {

void Ref::release() {
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may autorelease more objects; they wait for the next drain.
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* ref : batch) ref->release();
}

} // namespace plat
