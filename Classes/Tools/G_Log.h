// G_Log.h: the game's logging and its one style of checks (log and carry on).
#pragma once
#include "plat/Log.h"

namespace Tamsk {

// Logs "Assert failed: <message>" and then where the check sits; execution continues.
void G_AssertFail(const char* message, const char* file, const char* function, int line);

} // namespace Tamsk

#define G_LOG(...) ::plat::log(__VA_ARGS__)
#define G_ASSERT(cond, message)                                                   \
    do {                                                                          \
        if (!(cond)) ::Tamsk::G_AssertFail((message), __FILE__, __func__, __LINE__); \
    } while (0)
