#pragma once
// A tiny formatter for the crash report: it writes only with write(2) and
// uses no heap and no stdio, so it is safe inside a signal handler.
#include <cstddef>
#include <cstdint>

namespace mt::crash {

class Out {
public:
    explicit Out(int fd) : fd_(fd) {}
    Out& str(const char* s);
    Out& str(const char* s, size_t n);
    Out& dec(uint64_t v);
    // Lower-case hex without prefix, padded with zeros to `width` digits.
    Out& hex(uint64_t v, int width = 1);
    // printf's "%p" as the C library here writes it: 0x and the digits.
    Out& ptr(uint64_t v);
    // printf's "%-2d": the number left-aligned in two columns.
    Out& decLeft2(unsigned v);

private:
    int fd_;
};

// What `addr2line -fC` says of one address, in its two lines: the function
// ("??" when it knows none) and "FILE:LINE" ("??:0", "FILE:?" or "FILE:0"
// when it knows no line, perhaps followed by " (discriminator N)").
struct Addr2lineAnswer {
    const char* name = nullptr;  // the readable name; null when none is known
    const char* file = nullptr;  // the file's base name; null when no line is known
    unsigned long line = 0;
};
// Cuts `loc` in place; the answer points into the two lines.
Addr2lineAnswer readAddr2lineAnswer(char* func, char* loc);

}  // namespace mt::crash
