#include "platform/base/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace mt {
namespace {

std::atomic<bool> g_enabled{true};

void writeLine(std::FILE* stream, const char* level, const char* fmt, va_list args) {
    std::fprintf(stream, "[%s] ", level);
    std::vfprintf(stream, fmt, args);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

void setLogEnabled(bool on) { g_enabled.store(on, std::memory_order_relaxed); }

bool logEnabled() { return g_enabled.load(std::memory_order_relaxed); }

void logInfo(const char* fmt, ...) {
    if (!logEnabled()) return;
    va_list args;
    va_start(args, fmt);
    writeLine(stdout, "info", fmt, args);
    va_end(args);
}

void logWarn(const char* fmt, ...) {
    if (!logEnabled()) return;
    va_list args;
    va_start(args, fmt);
    writeLine(stderr, "warn", fmt, args);
    va_end(args);
}

void logError(const char* fmt, ...) {
    if (!logEnabled()) return;
    va_list args;
    va_start(args, fmt);
    writeLine(stderr, "error", fmt, args);
    va_end(args);
}

}  // namespace mt
