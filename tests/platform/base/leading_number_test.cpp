/*
 * Checks two number readers against tables of cases. leadingNumber reads like atoi: it skips
 * leading blanks, takes one sign and digits, stops at the first other character, and clamps to
 * INT_MIN or INT_MAX rather than overflowing. numberWord takes a word only if it is wholly one
 * sign and decimal digits, clamped alike, and otherwise gives no value.
 */
#include "platform/base/leading_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

// One past the limit, "2147483648", still reads as INT_MAX.
TEST(LeadingNumber, ReadsLikeAtoiAndStopsAtTheIntLimits) {
    const struct {
        const char* text;
        int want;
    } cases[] = {
        {"", 0},
        {"x12", 0},
        {"  \t42", 42},
        {"+7", 7},
        {"-15abc", -15},
        {"12 34", 12},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"99999999999999999999999999999999", INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(mt::leadingNumber(c.text), c.want) << c.text;
}

// A command's number: the whole word, or no number at all.
TEST(NumberWord, OnlyASignAndDigitsAreANumber) {
    const struct {
        const char* word;
        std::optional<int> want;
    } cases[] = {
        {"0", 0},
        {"+7", 7},
        {"-15", -15},
        {"0012", 12},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"3x", std::nullopt},
        {"x3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    // The word is printed in quotes so that an empty or blank-edged case is visible when it fails.
    for (const auto& c : cases) EXPECT_EQ(mt::numberWord(c.word), c.want) << '"' << c.word << '"';
}

}  // namespace
