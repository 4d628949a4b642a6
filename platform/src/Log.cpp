// Log.cpp: formats a line and hands it to the current sink.
#include "plat/Log.h"

#include <atomic>
#include <cstdio>

namespace plat {
namespace {
std::atomic<LogSink> g_sink{nullptr};
std::atomic<void*> g_user{nullptr};
} // namespace

void setLogSink(LogSink sink, void* user) {
    g_user.store(user);
    g_sink.store(sink);
}

void logv(const char* fmt, va_list args) {
    char line[4096];
    std::vsnprintf(line, sizeof line, fmt, args);
    LogSink sink = g_sink.load();
    if (sink) {
        sink(g_user.load(), line);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logv(fmt, args);
    va_end(args);
}

} // namespace plat
