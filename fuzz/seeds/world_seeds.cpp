// Seeds of fuzz_world, written by the world writers: byte 0 the world, byte
// 1 the companion file's length (255: none), the companion file, the world
// file.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/render_world.h"
#include "seeds/seed_dirs.h"

namespace {

// Builds a seed as byte 0 world, byte 1 companion length, the companion bytes, then the world
// file. A negative world wraps, so -2 is stored as 254.
std::vector<uint8_t> input(int8_t world, const std::vector<uint8_t>* companion, const std::vector<uint8_t>& file) {
    const size_t companionSize = companion ? companion->size() : 0;
    std::vector<uint8_t> out(2 + companionSize + file.size());
    out[0] = uint8_t(world);
    // With no companion, 255 is written and nothing is copied, so input(0, nullptr, {}) is just
    // {0, 255}.
    out[1] = uint8_t(companion ? companionSize : 255);
    if (companion) std::copy(companion->begin(), companion->end(), out.begin() + 2);
    // The world file starts right after the companion, or at offset 2 when there is none.
    std::copy(file.begin(), file.end(), out.begin() + 2 + std::ptrdiff_t(companionSize));
    return out;
}

TEST(WorldSeeds, CorpusMatchesTheFixtures) {
    const auto camp = fx::companionFile(7, "Jungle camp");
    const auto oneByte = fx::companionFile(3, "");
    const auto longName = fx::companionFile(9, std::string(80, 'n'));
    // Every model index the table has and some beyond, every angle class, grid and hidden flags.
    std::vector<fx::WorldRec> mixed;
    // Angles add i % 2, so odd records fall between the 15-step values (i = 3 gives 46). Flags are
    // truncated to 16 bits, so i = 16 gives 0x1110.
    for (int i = 0; i < 48; ++i)
        mixed.push_back({.angle = uint8_t(i * 15 + i % 2), .x = i * 1000 - 20000, .z = 3000 - i * 700,
                         .model = uint8_t(i), .flags = uint16_t(i * 0x1111), .strength = int16_t(-i), .cover = 1,
                         .solidity = uint8_t(i)});
    // These seven bytes are appended after the first two records in "partial_tail".
    const std::vector<uint8_t> tail = {1, 2, 3, 4, 5, 6, 7};
    // Worlds 30, 31, 32 and -2 pair a single record with the same companion file.
    const fx::Seeds seeds = {
        {"empty_world", input(0, nullptr, {})},
        {"one_record", input(1, &camp, fx::worldFile({{.angle = 15, .x = 100, .z = -5, .model = 3}}))},
        {"types_and_indexes", input(2, &longName, fx::worldFile(mixed))},
        {"partial_tail", input(3, &oneByte, fx::worldFile(std::span(mixed).first(2), tail))},
        {"far_coordinates", input(4, &camp, fx::worldFile({{.x = INT32_MAX, .z = INT32_MIN, .model = 1},
                                                           {.x = -8388608, .z = 8388607, .model = 2}}))},
        {"over_the_cap", input(5, nullptr, fx::worldFile(fx::numberedWorldRecords(530)))},
        {"name_at_the_segment_end", input(30, &camp, fx::worldFile({{.model = 4}}))},
        {"empty_name", input(31, &camp, fx::worldFile({{.model = 4}}))},
        {"name_too_long", input(32, &camp, fx::worldFile({{.model = 4}}))},
        {"beyond_the_worlds", input(-2, &camp, fx::worldFile({{.model = 4}}))},
    };
    // A nonempty result lists the seed names that differ from the committed corpus.
    EXPECT_EQ(fz::staleSeeds("world", seeds), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
