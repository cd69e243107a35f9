#pragma once
// One-line console log: "[level] message\n", flushed at once. Info goes to
// standard output, warnings and errors to standard error.

namespace mt {

void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mt
