#pragma once
// Numbers typed on the command line, read as the original read them.
#include <optional>
#include <string_view>

namespace mt {

// atoi's reading (blanks, a sign, the digits up to the first other
// character, 0 for none) without its overflow: a number too long for int
// stops at INT_MIN or INT_MAX.
int leadingNumber(std::string_view text);

// A word that is a number and nothing else: an optional sign and decimal
// digits, read as leadingNumber reads them (a number too long for int stops
// at its limits); nullopt for any other word ("", "x", "3x", " 3").
std::optional<int> numberWord(std::string_view word);

}  // namespace mt
