#pragma once
// A count of bytes as a message prints it: "0 bytes", "1 byte", "2 bytes".
#include <cstdint>
#include <string>

namespace mt {

inline std::string byteCount(uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace mt
