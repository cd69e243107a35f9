#include "platform/files/byte_reader.h"

#include <cstdio>

namespace mt {

void ByteReader::fail(uint64_t offset, uint64_t length) const {
    char message[512];
    std::snprintf(message, sizeof message, "%s: %llu bytes at offset %llu lie beyond its end (%zu bytes)",
                  name_.c_str(), static_cast<unsigned long long>(length), static_cast<unsigned long long>(offset),
                  size_);
    throw ReadError(message);
}

}  // namespace mt
