#include "platform/base/leading_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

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

}  // namespace
