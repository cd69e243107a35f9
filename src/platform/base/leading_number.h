#pragma once
// Numbers typed on the command line, read as the original read them.
#include <string_view>

namespace mt {

// atoi's reading (blanks, a sign, the digits up to the first other
// character, 0 for none) without its overflow: a number too long for int
// stops at INT_MIN or INT_MAX.
int leadingNumber(std::string_view text);

}  // namespace mt
