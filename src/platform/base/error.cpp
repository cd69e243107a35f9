/*
 * Formats a printf-style message into a fixed buffer and throws it as FatalError.
 */
#include "platform/base/error.h"

#include <cstdarg>
#include <cstdio>

namespace mt {

void fatal(const char* fmt, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    throw FatalError(buffer);
}

}  // namespace mt
