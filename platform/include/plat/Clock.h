// plat/Clock.h: today's local date as YYYYMMDD, from the host's clock when it gives one.
// Depends on the C library's local time only when no provider is set.
#pragma once

namespace plat {

using DateProvider = int (*)(void* user);

// A null provider falls back to the system's local date.
void setDateProvider(DateProvider provider, void* user);
int todayYMD();

} // namespace plat
