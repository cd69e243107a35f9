// The seed corpus of fuzz/fuzz_view_mission.cpp, written by the viewers'
// fixtures. Rewritten with ZV_WRITE_CORPUS=1; otherwise the committed files
// must match.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/seed_corpus.h"
#include "fixtures/view_fuzz_input.h"
#include "fixtures/viewer_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Turns a fixture mission into the bytes of an mci file.
Bytes mci(fx::ViewerMci m) { return fx::viewerMciFile(m); }

// Builds each seed in memory and hands the set to syncSeedCorpus. With ZV_WRITE_CORPUS=1 the files
// are rewritten; otherwise any that differ come back as stale.
TEST(ViewMissionSeeds, CorpusMatchesTheFixtures) {
    const Bytes table = fx::vegTableBytes();
    Bytes extremes(fx::kViewFuzzTable);
    // The loop steps one 4-byte entry at a time. Tracing i = 0, 4, 8, 16: byte 1 is 0x7F, 0x80,
    // 0x7F, 0x7F, and byte 3 is 0x80, 0x7F, 0x7F, 0x80.
    for (size_t i = 0; i < extremes.size(); i += 4) {
        extremes[i + 1] = i % 8 ? 0x80 : 0x7F;  // dx 0x7F00 / 0x8000 by turns
        extremes[i + 3] = i % 16 ? 0x7F : 0x80;
    }
    // Mission 5 with its start and objective pushed to the opposite ends of int32.
    fx::ViewerMci edge = fx::viewerMission(5);
    edge.startX = INT32_MAX;
    edge.startZ = INT32_MIN;
    edge.objectiveX = INT32_MIN;
    edge.objectiveZ = INT32_MAX;
    fx::ViewerMci cut = fx::viewerMission(5);
    // 373 is one byte short of the 374 that readMciView accepts, as ViewerMission.WordsAndFile
    // checks.
    cut.size = 373;

    // Each seed is named and built by viewFuzzInput from flag bits, a detail level, camera values,
    // a table and an mci. "negative_detail" passes 0xF0, and "cut_table" is only ten bytes of 0x41
    // past the header.
    const fx::Seeds seeds = {
        {"start", fx::viewFuzzInput({.table = table, .mci = mci(fx::viewerMission(5))})},
        {"words_small_map_view",
         fx::viewFuzzInput({.bits = fx::kViewFuzzWords | fx::kViewFuzzSmall | fx::kViewFuzzMapView,
                            .values = {100 << 8, 0, 200 << 8, 90, -45},
                            .table = table,
                            .mci = mci(fx::viewerMission(1))})},
        {"chase_point_man", fx::viewFuzzInput({.bits = fx::kViewFuzzChase | fx::kViewFuzzPointMan,
                                               .detail = 3,
                                               .chaseHeading = 720,
                                               .table = table,
                                               .mci = mci(fx::viewerMission(5))})},
        {"camera_extremes_aboard",
         fx::viewFuzzInput({.bits = fx::kViewFuzzCamera | fx::kViewFuzzAboard | fx::kViewFuzzPointMan,
                            .detail = 2,
                            .values = {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
                            .table = table,
                            .mci = mci(edge)})},
        {"wrapping_offsets_blocked", fx::viewFuzzInput({.bits = fx::kViewFuzzModern | fx::kViewFuzzPointMan,
                                                        .detail = 5,
                                                        .probeMask = 0x0F,
                                                        .table = extremes,
                                                        .mci = mci(edge)})},
        {"low_details", fx::viewFuzzInput({.detail = 1, .table = table, .mci = mci(fx::viewerMission(5))})},
        {"negative_detail", fx::viewFuzzInput({.detail = 0xF0, .table = table, .mci = mci(fx::viewerMission(5))})},
        {"short_mci", fx::viewFuzzInput({.table = table, .mci = mci(cut)})},
        {"cut_table", Bytes(fx::kViewFuzzHeader + 10, 0x41)},
    };
    const auto stale =
        fx::syncSeedCorpus(std::filesystem::path(ZV_SOURCE_DIR) / "fuzz" / "corpus" / "view_mission", seeds);
    // The message names the environment variable that brings the committed files back in line with
    // these fixtures.
    EXPECT_TRUE(stale.empty()) << "seed files differ from the fixtures; rewrite with ZV_WRITE_CORPUS=1";
}

}  // namespace
