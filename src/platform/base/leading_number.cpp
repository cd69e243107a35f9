/*
 * Reads decimal numbers from command-line text: leadingNumber scans like atoi but saturates, and
 * numberWord first checks that a whole word is a sign and digits.
 */
#include "platform/base/leading_number.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace mt {

int leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr int64_t kLimit = int64_t(INT_MAX) + 1;
    int64_t v = 0;
    // v stops growing at INT_MAX + 1, so "-2147483648" lands on INT_MIN exactly and a long run of
    // digits never overflows int64.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(kLimit, v * 10 + (text[i] - '0'));
    return int(std::clamp<int64_t>(negative ? -v : v, INT_MIN, INT_MAX));
}

std::optional<int> numberWord(std::string_view word) {
    const size_t firstDigit = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    if (word.size() == firstDigit) return std::nullopt;
    for (size_t i = firstDigit; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return std::nullopt;
    return leadingNumber(word);
}

}  // namespace mt
