// G_DataGuard.h: bounds every count a data file gives by what the rest of the file can hold.
// Data files come from the content tool, but a cut-off or damaged one must never make a reader
// allocate or loop for records that are not there.
#pragma once
#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {

inline unsigned fileBytesLeft(const G_File& file) {
    return file.getPosition() < file.getSize() ? file.getSize() - file.getPosition() : 0;
}

// The count to read: negative counts read nothing; a count whose items (each at least
// minBytes long) cannot fit in the rest of the file is cut to what fits. Both are logged.
inline int fitCount(const G_File& file, int count, unsigned minBytes, const char* what) {
    if (count <= 0) {
        if (count < 0) G_LOG("data: %s count %d is negative, nothing read", what, count);
        return 0;
    }
    if (minBytes == 0) return count;
    const unsigned fits = fileBytesLeft(file) / minBytes;
    if (static_cast<unsigned>(count) > fits) {
        G_LOG("data: %s count %d, the file holds at most %u", what, count, fits);
        return static_cast<int>(fits);
    }
    return count;
}

} // namespace Tamsk
