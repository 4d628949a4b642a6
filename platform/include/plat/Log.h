// plat/Log.h: printf-style logging to the host's log sink (stderr when no host set one).
// Depends on nothing but the C library; does not buffer or filter.
#pragma once
#include <cstdarg>

namespace plat {

// A sink receives one finished line without its trailing newline.
using LogSink = void (*)(void* user, const char* line);

void setLogSink(LogSink sink, void* user);
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* fmt, va_list args);

} // namespace plat
