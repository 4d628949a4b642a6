// plat/AlignedAllocator.h: a std::vector allocator whose blocks start on a 64-byte boundary, for
// pixel rows that SIMD code reads and writes a cache line at a time (a line-sized store that
// straddles two lines costs two).
#pragma once
#include <cstddef>
#include <new>
#include <vector>

namespace plat {

template <class T, size_t Align = 64>
struct AlignedAllocator {
    using value_type = T;
    AlignedAllocator() = default;
    template <class U>
    AlignedAllocator(const AlignedAllocator<U, Align>&) {}
    template <class U>
    struct rebind {
        using other = AlignedAllocator<U, Align>;
    };
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(Align))); }
    void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t(Align)); }
    template <class U>
    bool operator==(const AlignedAllocator<U, Align>&) const { return true; }
    template <class U>
    bool operator!=(const AlignedAllocator<U, Align>&) const { return false; }
};

template <class T>
using AlignedVector = std::vector<T, AlignedAllocator<T>>;

} // namespace plat
