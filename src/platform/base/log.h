#pragma once
// One-line console log: "[level] message\n", flushed at once. Info goes to
// standard output, warnings and errors to standard error. Messages carry
// names and texts read from files, so control bytes, DEL and bytes that form
// no UTF-8 character are written as \xHH (line feeds ending the format
// excepted).
//
// Logging is on for every program; the fuzz drivers switch it off, since a
// rejected input would otherwise cost a formatted, flushed write.
#include <string>
#include <string_view>

namespace mt {

void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A text fit for the console, as every log line is written: control bytes
// (line feeds included), DEL and bytes that form no printable UTF-8
// character become \xHH. For messages that print a user's words or a file's
// bytes outside the log: the caller adds its own line feed after the text.
std::string escapeForLog(std::string_view message);

// Off: every log call returns before formatting anything.
void setLogEnabled(bool on);
bool logEnabled();

}  // namespace mt
