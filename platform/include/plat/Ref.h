// plat/Ref.h: intrusive reference counting and the per-frame autorelease pool.
// Single-threaded: every Ref lives on the frame thread.
#pragma once
#include <cstddef>
#include <vector>

namespace plat {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    // Deletes the object when the last reference goes.
    void release();
    // Hands one reference to the pool, released when the current frame ends.
    Ref* autorelease();
    int getReferenceCount() const { return refCount_; }

private:
    int refCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* ref) { objects_.push_back(ref); }
    // Releases every pooled reference, in the order they were added.
    void drain();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

} // namespace plat
