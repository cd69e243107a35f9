#include "platform/base/crash_format.h"

#include <unistd.h>
#include <cstring>

namespace mt::crash {

Out& Out::str(const char* s, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd_, s, n);
        if (w <= 0) break;
        s += w;
        n -= size_t(w);
    }
    return *this;
}

Out& Out::str(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return str(s, n);
}

Out& Out::dec(uint64_t v) {
    char buf[24];
    int i = sizeof buf;
    do {
        buf[--i] = char('0' + v % 10);
        v /= 10;
    } while (v);
    return str(buf + i, sizeof buf - size_t(i));
}

Out& Out::hex(uint64_t v, int width) {
    char buf[20];
    int i = sizeof buf;
    do {
        buf[--i] = "0123456789abcdef"[v & 15];
        v >>= 4;
        --width;
    } while (v || width > 0);
    return str(buf + i, sizeof buf - size_t(i));
}

Out& Out::ptr(uint64_t v) {
    str("0x");
    return hex(v);
}

Out& Out::decLeft2(unsigned v) {
    dec(v);
    if (v < 10) str(" ");
    return *this;
}

// The name counts whether or not a line is known: a build without debug
// information still has the symbol table, from which addr2line gives the
// readable name where the loader gave only the linker's.
Addr2lineAnswer readAddr2lineAnswer(char* func, char* loc) {
    Addr2lineAnswer a;
    if (func[0] != 0 && std::strcmp(func, "??") != 0) a.name = func;
    char* colon = std::strrchr(loc, ':');
    if (!colon || colon[1] < '1' || colon[1] > '9' || loc[0] == '?') return a;
    *colon = 0;
    for (const char* p = colon + 1; *p >= '0' && *p <= '9'; ++p) a.line = a.line * 10 + unsigned(*p - '0');
    const char* base = std::strrchr(loc, '/');
    a.file = base ? base + 1 : loc;
    return a;
}

}  // namespace mt::crash
