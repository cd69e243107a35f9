#include "platform/base/log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace mt {
namespace {

std::atomic<bool> g_enabled{true};

// Length of the well-formed UTF-8 character at the start of `s` that shows
// as a character; 0 for a byte that starts none (a stray high byte of a DOS
// text, a cut or overlong sequence) and for the C1 controls U+0080..U+009F,
// which terminals act on.
size_t printableUtf8(std::string_view s) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = at(0);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        if (b == 0xC2) lo = 0xA0;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    }
    if (n == 0 || s.size() < n || at(1) < lo || at(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return n;
}

void writeLine(std::FILE* stream, const char* level, const char* fmt, va_list args) {
    char small[512];
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string message;
    if (n >= int(sizeof small)) {
        message.resize(size_t(n));
        std::vsnprintf(message.data(), size_t(n) + 1, fmt, again);
    } else if (n > 0) {
        message.assign(small, size_t(n));
    }
    va_end(again);
    // Line feeds that end the format are its own and stay; any that a
    // formatted word brought along is escaped like every control byte.
    size_t own = 0;
    for (size_t f = std::strlen(fmt); f > 0 && fmt[f - 1] == '\n'; --f) ++own;
    own = std::min(own, message.size());
    const std::string text = escapeForLog(std::string_view(message).substr(0, message.size() - own));
    const std::string line = std::string("[") + level + "] " + text + message.substr(message.size() - own) + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

}  // namespace

// A message fit for the console: names and texts read from original files
// may hold any byte, and a control byte would act on the terminal. Control
// bytes, DEL and bytes that form no UTF-8 character are written as \xHH;
// printable ASCII, UTF-8 characters (folder names) and the backslash stay.
// A line feed is a control byte like the others, at the end too: a user's
// word ending in one would print an empty line after the message.
std::string escapeForLog(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (size_t i = 0; i < message.size();) {
        const unsigned char c = static_cast<unsigned char>(message[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
            continue;
        }
        if (const size_t n = c >= 0x80 ? printableUtf8(message.substr(i)) : 0) {
            out.append(message.substr(i, n));
            i += n;
            continue;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        ++i;
    }
    return out;
}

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
