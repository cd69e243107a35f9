// Signed-digit recoding of vertex offsets and the exponent of a LOD.
#include <gtest/gtest.h>

#include <numeric>

#include "render/vertex_digits.h"

namespace r = mt::render;

namespace {

TEST(VertexDigits, ExponentOfTheLargestCoordinate) {
    const int cases[][2] = {{0, -1},  {1, 0},   {2, 1},      {3, 1},      {4, 2},
                            {255, 7}, {256, 8}, {16383, 13}, {16384, 14}, {32768, 14}};
    for (auto& c : cases) EXPECT_EQ(r::vertexExponent(c[0]), c[1]) << c[0];
}

TEST(VertexDigits, RunsOfOnesAreRecoded) {
    struct {
        int16_t offset;
        int exponent;
        std::vector<int> low;  // digits 0.. (the rest are 0)
    } cases[] = {
        {0, -1, {}},
        {5, -1, {}},  // exponent -1: no digits at all
        {1, 0, {1}},
        {2, 0, {2}},  // a bit above the exponent adds 2 at the exponent
        {-2, 0, {-2}},
        {6, 1, {0, 3}},
        {7, 2, {1, 1, 1}},      // the run reaches the exponent with a - m = 2: kept
        {7, 3, {-1, 0, 0, 1}},  // 8 - 1
        {-7, 3, {1, 0, 0, -1}},
        {15, 3, {-1, 0, 0, 2}},    // the run reaches a nonzero digit at the exponent
        {11, 4, {1, 1, 0, 1, 0}},  // runs of two stay
        {60, 6, {0, 0, -1, 0, 0, 0, 1}},
        {119, 7, {-1, 0, 0, -1, 0, 0, 0, 1}},  // 128 - 8 - 1: the second run starts at the first's carry
        {16383, 14, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {-32768, 14, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2}},
    };
    for (auto& c : cases) {
        int8_t d[15];
        r::encodeDigits(c.offset, c.exponent, d);
        std::vector<int> want(15, 0);
        std::copy(c.low.begin(), c.low.end(), want.begin());
        EXPECT_EQ(std::vector<int>(d, d + 15), want) << c.offset << " e" << c.exponent;
        if (c.exponent >= 0) {
            int64_t value = 0;
            for (int b = 0; b < 15; ++b) value += int64_t(d[b]) << b;
            EXPECT_EQ(value, c.offset) << c.offset;
        }
    }
}

TEST(VertexDigits, OffsetsFromTheParentWrapAt16Bits) {
    r::PntLod lod;
    lod.coords = {{-30000, 5, 0}, {30000, 7, 1}, {1, 2, 3}, {4, 4, 4}};
    lod.parents = {255, 0, 200, 1};  // 200: not a vertex of this LOD, so the coordinates themselves
    int exponent = 0;
    auto recs = r::buildVertexRecords(lod, exponent);
    EXPECT_EQ(exponent, 14);
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0].offset[0], -30000);
    EXPECT_EQ(recs[1].offset[0], -5536);  // 60000 as a 16-bit value
    EXPECT_EQ(recs[1].offset[1], 2);
    EXPECT_EQ(recs[2].parent, 200);
    EXPECT_EQ(recs[2].offset[2], 3);
    EXPECT_EQ(recs[3].offset[0], int16_t(4 - 30000));
    EXPECT_EQ(recs[3].offset[2], 3);
    EXPECT_EQ(recs[1].digits[1][1], 1);  // 2: one digit at bit 1

    r::PntLod zero;
    zero.coords = {{0, 0, 0}, {0, 0, 0}};
    zero.parents = {255, 0};
    auto z = r::buildVertexRecords(zero, exponent);
    EXPECT_EQ(exponent, -1);
    for (const auto& rec : z)
        for (const auto& axis : rec.digits)
            for (int8_t dd : axis) EXPECT_EQ(dd, 0);

    r::PntLod one;
    one.coords = {{0, -1, 0}};
    one.parents = {255};
    r::buildVertexRecords(one, exponent);
    EXPECT_EQ(exponent, 0);
}

}  // namespace
