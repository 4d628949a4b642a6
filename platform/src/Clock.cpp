// Clock.cpp: the date seam; hosts and tests pin "today" through it.
#include "plat/Clock.h"

#include <ctime>

namespace plat {
namespace {
DateProvider g_provider = nullptr;
void* g_user = nullptr;
} // namespace

void setDateProvider(DateProvider provider, void* user) {
    g_provider = provider;
    g_user = user;
}

int todayYMD() {
    if (g_provider) return g_provider(g_user);
    std::time_t now = std::time(nullptr);
    std::tm local {};
    if (!localtime_r(&now, &local)) return 0;
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

} // namespace plat
