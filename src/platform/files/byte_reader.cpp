/*
 * Builds the ReadError messages a ByteReader throws: fail reports a read past the end of the file
 * or of a sub() part, and error prefixes a formatted check of the data with the file's name.
 */
#include "platform/files/byte_reader.h"
#include "platform/base/byte_count.h"

#include <cstdarg>
#include <cstdio>

namespace mt {

void ByteReader::fail(uint64_t offset, uint64_t length) const {
    char what[128];
    // Messages give file offsets: in a part made by sub() at base 100, reader offset 4 is reported
    // as offset 104.
    const auto at = static_cast<unsigned long long>(base_ + offset);
    if (length == 0)
        std::snprintf(what, sizeof what, "offset %llu lies", at);
    else
        std::snprintf(what, sizeof what, "%llu byte%s at offset %llu %s", static_cast<unsigned long long>(length),
                      length == 1 ? "" : "s", at, length == 1 ? "lies" : "lie");
    char message[512];
    // A part's end is not the file's, so its message names the part's start offset instead.
    if (!part_)
        std::snprintf(message, sizeof message, "%s: %s beyond its end (%s)", name_.c_str(), what,
                      byteCount(size_).c_str());
    else
        std::snprintf(message, sizeof message, "%s: %s beyond the end of the %s from offset %llu", name_.c_str(), what,
                      byteCount(size_).c_str(), static_cast<unsigned long long>(base_));
    throw ReadError(message);
}

void ByteReader::error(const char* fmt, ...) const {
    char text[512];
    va_list args;
    va_start(args, fmt);
    // Text longer than the buffer is cut short rather than overflowing it.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    throw ReadError(name_ + ": " + text);
}

}  // namespace mt
