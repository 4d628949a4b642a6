// G_Log.cpp: the assertion report.
#include "Classes/Tools/G_Log.h"

#include <cstring>
#include <initializer_list>

namespace Tamsk {
namespace {
// Reports name sources from the project root ("Classes/Tools/G_File.cpp").
const char* projectRelative(const char* file) {
    if (!file) return "?";
    for (const char* root : {"Classes/", "platform/", "api/", "hosts/"}) {
        const char* at = std::strstr(file, root);
        if (at) return at;
    }
    return file;
}
} // namespace

void G_AssertFail(const char* message, const char* file, const char* function, int line) {
    plat::log("Assert failed: %s", message ? message : "");
    plat::log("  at %s, %s, line %d", projectRelative(file), function ? function : "?", line);
}

} // namespace Tamsk
