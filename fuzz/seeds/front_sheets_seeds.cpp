// Seeds of fuzz_front_sheets, each behind the byte that chooses its half.
// The briefing's: the briefing fixture's missions (one to three objectives,
// break contact or not, few and many teams) with a full and a half-empty
// squad, in practice and in a named campaign. The debrief's: the sample
// mission outcome, a mission lost with losses and a long mission text, and
// data-segment texts and word tables bent the ways that have hurt before (a
// month word past its table, a text without its end, a camp frame far out).
#include <gtest/gtest.h>
#include <array>
#include <string>
#include <string_view>
#include <vector>
#include "fixtures/briefing_screen.h"
#include "fixtures/front_sheets_input.h"
#include "platform/files/byte_reader.h"
#include "seeds/seed_dirs.h"
#include "support/patch_input.h"

namespace {

// Member: soldier, record byte, four weapons, four reload counts, two tools.
std::vector<uint8_t> sheetsMember(int soldier, int w0, int w1, int tool) {
    return {uint8_t(soldier), 0, uint8_t(w0), uint8_t(w1), 0xFF, 0xFF, 3, 2, 0, 0, uint8_t(tool), 0xFF};
}

std::vector<uint8_t> sheetsSquad(bool full) {
    std::vector<uint8_t> out;
    for (int m = 0; m < 4; ++m) {
        const auto e = full || m < 2 ? sheetsMember(10 + m, m, m + 4, m % 3) : std::vector<uint8_t>(12, 0xFF);
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

fx::Seeds briefingSheetsSeeds() {
    const std::vector<uint8_t> named = {1, 5, 10, 0, 3, 5, 14, 'T', 'i', 'g', 'e', 'r', 's'};
    const std::vector<uint8_t> practice = {3, 19, 30, 1, 9, 0, 0xFF};
    return {
        {"one_objective", fx::frontSheetsInput(fx::briefingMission(1, 0, 3), sheetsSquad(true), named)},
        {"two_objectives_break_contact",
         fx::frontSheetsInput(fx::briefingMission(2, 1, 9), sheetsSquad(false), practice)},
        {"three_objectives_many_teams",
         fx::frontSheetsInput(fx::briefingMission(3, 1, 12), sheetsSquad(true), practice)},
        {"negative_teams", fx::frontSheetsInput(fx::briefingMission(1, 8, -4), sheetsSquad(false), named)},
    };
}

// The values in the entry point's order; words little-endian.
std::vector<uint8_t> sheetValues(uint8_t campaign, uint8_t mission, int16_t leader, std::array<uint8_t, 3> done,
                                 std::array<int16_t, 8> result, std::array<int16_t, 5> stats,
                                 std::array<int16_t, 11> mission2, std::array<uint8_t, 8> members = {}) {
    std::vector<uint8_t> v = {campaign, mission};
    auto word = [&v](int16_t w) {
        v.push_back(uint8_t(w));
        v.push_back(uint8_t(uint16_t(w) >> 8));
    };
    word(leader);
    for (uint8_t d : done) v.push_back(d);
    for (int16_t w : result) word(w);
    for (int16_t w : stats) word(w);
    for (int16_t w : mission2) word(w);
    v.resize(55, 0);
    v.insert(v.end(), members.begin(), members.end());
    v.resize(64, 0);
    return v;
}

std::vector<uint8_t> withTail(std::vector<uint8_t> v, std::initializer_list<std::vector<uint8_t>> parts) {
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

std::vector<uint8_t> textLines(std::initializer_list<std::string_view> lines) {
    std::vector<uint8_t> out;
    for (std::string_view l : lines) {
        out.push_back(uint8_t(l.size()));
        out.insert(out.end(), l.begin(), l.end());
    }
    return out;
}

constexpr uint8_t kEnd = 0xFF;

fx::Seeds missionSheetsSeeds() {
    const std::vector<uint8_t> sample =
        sheetValues(1, 7, 3, {1, 1, 0}, {7, 0, 1, 97, 1, 3, 0, 1}, {412, 38, 4, 2, 1234},
                    {6, 30, 8, 8, 2, 0, 3, 2, 1, 6, 5}, {3, 0, 7, 1, 9, 2, 11, 3});
    const std::vector<uint8_t> lost =
        sheetValues(3, 19, 25, {0, 0, 1}, {0, 3, 2, 1439, -1, 0, 5, 0}, {-1, 0, 1, 0, -40},
                    {23, 59, 10, 1, 3, 4, 7, 0, 0, 23, 50}, {25, 1, 49, 3, 48, 0, 26, 2});
    return {
        {"sample", sample},
        {"lost_with_losses",
         withTail(lost, {fz::patchRecord(kEnd, 0, {}),
                         textLines({"", "", "",    "", "",  "", "", "",         "",         "", "", "",
                                    "", "", "won", "", "x", "", "", "lost one", "lost two", "", "", ""})})},
        // Word 1 of the flow record far past the month table; the caption's
        // first text without its end byte up to the next one.
        {"bent_tables", withTail(sample, {fz::patchRecord(0, 15450, {0xF0, 0xFF, 0x00, 0x10}),
                                          fz::patchRecord(0, 17792, std::vector<uint8_t>(20, 'A')),
                                          fz::patchRecord(0, 12664 + 2 * 8, {0x00, 0x80})})},
        {"empty_values", {}},
    };
}

fx::Seeds frontSheetsSeeds() {
    fx::Seeds out;
    for (auto [name, bytes] : briefingSheetsSeeds()) {
        bytes.insert(bytes.begin(), 0);
        out.push_back({name, bytes});
    }
    for (auto [name, bytes] : missionSheetsSeeds()) {
        bytes.insert(bytes.begin(), 1);
        out.push_back({name, bytes});
    }
    return out;
}

TEST(FrontSheetsSeeds, CorpusMatchesTheFixtures) {
    EXPECT_EQ(fz::staleSeeds("front_sheets", frontSheetsSeeds()), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
