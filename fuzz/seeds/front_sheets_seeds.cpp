// Seeds of fuzz_front_sheets: the briefing fixture's missions (one to three
// objectives, break contact or not, few and many teams) with a full and a
// half-empty squad, in practice and in a named campaign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/briefing_screen.h"
#include "fixtures/front_sheets_input.h"
#include "seeds/seed_dirs.h"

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

fx::Seeds frontSheetsSeeds() {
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

TEST(FrontSheetsSeeds, CorpusMatchesTheFixtures) {
    EXPECT_EQ(fz::staleSeeds("front_sheets", frontSheetsSeeds()), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
