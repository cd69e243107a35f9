// The seed corpus of fuzz/fuzz_mission_world.cpp, written by the fixtures:
// worlds and heightmaps of each shape the world layer, line of sight and the
// queries tell apart. Rewritten with ZV_WRITE_CORPUS=1; otherwise the
// committed files must match.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fixtures/mission_world.h"
#include "fixtures/seed_corpus.h"

namespace {

using Rec = fx::WorldRec;
using Bytes = std::vector<uint8_t>;

// Maps a fuzz kind name to its model entry. An unknown name throws invalid_argument, so a typo
// fails the test instead of writing a wrong seed.
uint8_t kind(const char* name) {
    const auto& kinds = fx::fuzzKinds();
    for (size_t k = 0; k < kinds.size(); ++k)
        if (std::string_view(kinds[k].name) == name) return uint8_t(fx::fuzzEntry(k));
    throw std::invalid_argument(name);
}

Bytes world(const std::vector<Rec>& records) { return fx::worldFile(std::span<const Rec>(records)); }

// The heightmap bytes: a record whose samples follow it, then the samples.
Bytes heightmap(uint16_t at, const fx::HeightmapRecord& r, const Bytes& samples) {
    // A zero segment leaves placement to this helper. The record then points into the heightmap
    // data segment 16 bytes past `at`, where the samples are appended.
    fx::HeightmapRecord rec = r;
    if (rec.segment == 0) {
        rec.segment = fx::kHeightmapDataSegment;
        rec.offset = uint16_t(at + 16);
    }
    Bytes b = fx::heightmapRecordBytes(rec);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

TEST(MissionWorldSeeds, CorpusMatchesTheFixtures) {
    uint16_t at = 0;
    {
        fx::MissionWorld probe;
        at = fx::putFuzzModels(probe, {});
    }
    // Five rows of eleven samples, each row rising 0..10 by column.
    Bytes slope;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 11; ++col) slope.push_back(uint8_t(col));
    const fx::HeightmapRecord hill = {.width = 11, .depth = 5, .zOffset = 2, .heightShift = 1};

    // One record per fuzz kind with every field varied by index. For example, k = 2 gives angle
    // 26, x 999, z 1002, flags 1, strength 80, cover 14 and solidity 26.
    std::vector<Rec> kinds;
    for (size_t k = 0; k < fx::fuzzKinds().size(); ++k)
        kinds.push_back({.angle = uint8_t(k * 13),
                         .x = int32_t(995 + 2 * k),
                         .z = int32_t(1000 + k % 3),
                         .model = uint8_t(fx::fuzzEntry(k)),
                         .flags = uint16_t(k % 2 == 0),
                         .strength = int16_t(100 - 10 * int(k)),
                         .cover = uint8_t(7 * k),
                         .solidity = uint8_t(13 * k)});
    // Nine walls 100 units apart along z = 1000, plus one wall far away at (32840, 32680).
    std::vector<Rec> split;
    for (int i = 0; i < 9; ++i) split.push_back({.x = 1000 + 100 * i, .z = 1000, .model = kind("F_WALL")});
    split.push_back({.x = 32840, .z = 32680, .model = kind("F_WALL")});
    // Twelve wide objects stepping +7 in x and -5 in z from 32768, plus one wall with cover 40.
    std::vector<Rec> budget;
    for (int i = 0; i < 12; ++i) budget.push_back({.x = 32768 + 7 * i, .z = 32768 - 5 * i, .model = kind("F_WIDE")});
    budget.push_back({.x = 1000, .z = 1000, .model = kind("F_WALL"), .cover = 40});
    // 600 records on a grid 40 wide with 5-unit spacing. For example, i = 41 lands at (905, 905).
    // Every third record, where i % 3 is zero, is F_PROBE and the rest are F_SIGHT.
    std::vector<Rec> full;
    for (int i = 0; i < 600; ++i)
        full.push_back({.angle = uint8_t(i % 180),
                        .x = 900 + i % 40 * 5,
                        .z = 900 + i / 40 * 5,
                        .model = kind(i % 3 ? "F_SIGHT" : "F_PROBE"),
                        .cover = uint8_t(i % 50)});
    // Two walls only one unit apart.
    const std::vector<Rec> cycle = {{.x = 1000, .z = 1000, .model = kind("F_WALL")},
                                    {.x = 1000, .z = 1001, .model = kind("F_WALL")}};
    // Extreme coordinates (the int32 limits, ±2^23 and 65535), plus model entry 250, which is not
    // taken from fuzzKinds.
    const std::vector<Rec> far = {{.x = INT32_MAX, .z = INT32_MIN, .model = kind("F_WALL")},
                                  {.angle = 255, .x = -8388608, .z = 8388607, .model = kind("F_TURNS")},
                                  {.x = 65535, .z = 0, .model = kind("F_WIDE")},
                                  {.x = 1000, .z = 1000, .model = 250}};
    const std::vector<Rec> terrain = {{.x = 1000, .z = 1000, .model = kind("F_TERRAIN")},
                                      {.angle = 45, .x = 1003, .z = 998, .model = kind("F_WATER")}};

    // Each seed pairs heightmap bytes with world bytes. The heightmap cases cover automatic
    // placement, shift fields, an explicit offset of 0xFF00 with no samples, and a negative width.
    const fx::Seeds seeds = {
        {"empty.bin", fx::fuzzWorldInput({}, {})},
        {"every_kind.bin", fx::fuzzWorldInput({}, world(kinds))},
        {"hill.bin", fx::fuzzWorldInput(heightmap(at, hill, slope), world(terrain))},
        {"hill_shifts.bin",
         fx::fuzzWorldInput(heightmap(at, {.width = 11, .depth = 5, .cellShift = 0x21, .heightShift = 0x10}, slope),
                            world(terrain))},
        {"heightmap_past_the_image.bin",
         fx::fuzzWorldInput(
             heightmap(at, {.offset = 0xFF00, .segment = fx::kHeightmapDataSegment, .width = 64, .depth = 5}, {}),
             world(terrain))},
        {"heightmap_negative_size.bin",
         fx::fuzzWorldInput(heightmap(at, {.width = -11, .depth = 5}, slope), world(terrain))},
        {"split_tree.bin", fx::fuzzWorldInput({}, world(split))},
        {"over_budget.bin", fx::fuzzWorldInput({}, world(budget))},
        {"full_world.bin", fx::fuzzWorldInput({}, world(full))},
        {"cover_cycle.bin", fx::fuzzWorldInput({}, world(cycle))},
        {"far_coordinates.bin", fx::fuzzWorldInput({}, world(far))},
    };
    // Compares each seed with the committed file under the source tree and returns the names that
    // differ.
    const auto stale =
        fx::syncSeedCorpus(std::filesystem::path(ZV_SOURCE_DIR) / "fuzz" / "corpus" / "mission_world", seeds);
    // gtest builds the message only when the check fails, so front() is read only on a non-empty
    // list.
    EXPECT_TRUE(stale.empty()) << "rewrite the corpus with ZV_WRITE_CORPUS=1; first stale seed: " << stale.front();
}

}  // namespace
