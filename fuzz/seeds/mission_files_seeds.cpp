// Seeds of fuzz_mission_files, written by the mission-file and soldier-file
// writers (fx::missionFilesFuzzInput): a valid mission, each size limit,
// no teams, more teams than records, extreme record numbers and positions
// (refused), wild team records on the map's edges,
// negative weapon bytes and a short soldier file.
#include <gtest/gtest.h>

#include <climits>

#include "fixtures/mission_files.h"
#include "fixtures/soldier_files.h"
#include "seeds/seed_dirs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a mission with three objectives, one each of kinds 3, 2 and 1, and the team count given;
// every coordinate is a whole number times 256. The insertion and extraction methods keep the
// fixture's defaults, which the variants below overwrite.
fx::MciFixture heliMission(int teams) {
    fx::MciFixture m;
    m.insertionPoint = {3000 * 256, 0, 3000 * 256};
    m.extractionPoint = {4000 * 256, 0, 3000 * 256};
    m.objectives[0] = {.kind = 3, .pos = {1000 * 256, 0, 1000 * 256}, .targetStructure = 0, .text1 = "Blow it"};
    m.objectives[1] = {.kind = 2, .pos = {7000 * 256, 0, 7000 * 256}, .targetTeam = 0, .text1 = "Take him"};
    m.objectives[2] = {.kind = 1, .pos = {5000 * 256, 0, 1000 * 256}, .targetStructure = 4, .text1 = "Reach"};
    m.teamCount = int16_t(teams);
    return m;
}

// Three team records: the first has three waypoints, one of them all zeros and one tiny; the
// second lists soldier 21 three times; the third claims nine members but lists only eight
// soldiers.
std::vector<fx::MtmTeamFixture> teams() {
    return {
        {.side = 1, .pos = {7000 * 256, 0, 7000 * 256}, .memberCount = 4, .soldiers = {1, 2, 3, 4},
         .order = 0x0001, .waypoints = {fx::Point{7100 * 256, 0, 7000 * 256}, fx::Point{}, fx::Point{9, 0, 9}}},
        {.side = 3, .pos = {3100 * 256, 0, 3000 * 256}, .memberCount = 3, .soldiers = {21, 21, 21}},
        {.side = 2, .pos = {5000 * 256, 0, 5000 * 256}, .memberCount = 9, .soldiers = {5, 6, 7, 8, 9, 10, 11, 12},
         .order = 0x2003, .delay = 4, .heading = 180},
    };
}

// Shorthand: writes one soldier record as a soldier file.
Bytes se(const fx::SeFixture& s) { return fx::seFile(s); }

TEST(MissionFilesSeeds, CorpusMatchesTheFixtures) {
    // These three files make the valid set; every other seed changes one of them, except
    // extreme_numbers, which changes two.
    const Bytes soldier = se(fx::seRecord(100));
    const Bytes mci = fx::mciFile(heliMission(3));
    const Bytes mtm = fx::mtmFile(teams());

    // Craft variants: boat both ways with both supports set, boat in and helicopter out, and
    // method numbers 99 and -3 that match neither.
    fx::MciFixture boat = heliMission(3);
    boat.insertionMethod = boat.extractionMethod = 1;
    boat.support1 = 8;
    boat.support2 = 2;
    fx::MciFixture mixed = heliMission(3);
    mixed.insertionMethod = 2;
    mixed.extractionMethod = 8;
    mixed.support1 = 1;
    fx::MciFixture unknown = heliMission(3);
    unknown.insertionMethod = 99;
    unknown.extractionMethod = -3;
    unknown.support1 = 5;
    // A team count of 32767 and points at the int32 limits; the seed list expects such a mission
    // to be refused.
    fx::MciFixture extreme = heliMission(32767);
    extreme.insertionPoint = {INT32_MAX, INT32_MIN, INT32_MIN};
    extreme.extractionPoint = {INT32_MIN, 0, INT32_MAX};
    extreme.objectives[0] = {.kind = 3, .pos = {INT32_MAX, 0, INT32_MIN}, .targetStructure = 32767};
    extreme.objectives[1] = {.kind = 6, .targetTeam = -32768};
    extreme.objectives[2] = {.kind = 32767, .targetTeam = 32767, .targetStructure = -32768};

    // Every field wild but the position, which is at the map's edges: one
    // on no map refuses the mission before these are read.
    constexpr int32_t kEdge = (1 << 24) - 1;
    // Fifteen records with the same wild fields, followed by 101 bytes of 0xFF. Each position lies
    // on the map's edge, one short of 2^24, so the mission is not refused before these fields are
    // read.
    std::vector<fx::MtmTeamFixture> wild(15, {.side = 99,
                                              .pos = {-kEdge, 0, kEdge},
                                              .memberCount = 32767,
                                              .soldiers = {-32768, 0, 22, 32767, -1, 1, 21, 100},
                                              .formation = -1,
                                              .order = -1,
                                              .delay = 32767,
                                              .heading = 32767});
    const Bytes fifteen = fx::mtmFile(wild, Bytes(101, 0xFF));

    // Weapon and item bytes with the top bit set, which read as negative when taken as signed.
    fx::SeFixture negative = fx::seRecord(101);
    negative.weapons = {0x80, 0xFB, 0x81, 0xFF};
    negative.items = {0xF0, 0x80, 0xFF};
    // Lists made only of 0xFF bytes, which the seed name reads as no weapon lists.
    fx::SeFixture noLists = fx::seRecord(102);
    noLists.weapons = {0xFF, 0xFF};
    noLists.items = {0xFF};

    // One byte short of the written mission file, set against `longer`, which gets one trailing
    // zero byte.
    Bytes mci373 = mci;
    mci373.pop_back();
    fx::MciFixture longer = heliMission(3);
    longer.trailing = {0};

    // short_soldier_file keeps only the first 100 bytes of the soldier file.
    const fx::Seeds seeds = {
        {"valid", fx::missionFilesFuzzInput(mci, mtm, soldier)},
        {"boat_both_ways_and_support", fx::missionFilesFuzzInput(fx::mciFile(boat), mtm, soldier)},
        {"boat_in_helicopter_out", fx::missionFilesFuzzInput(fx::mciFile(mixed), mtm, soldier)},
        {"unknown_craft", fx::missionFilesFuzzInput(fx::mciFile(unknown), mtm, soldier)},
        {"mci_373", fx::missionFilesFuzzInput(mci373, mtm, soldier)},
        {"mci_375", fx::missionFilesFuzzInput(fx::mciFile(longer), mtm, soldier)},
        {"mtm_1631", fx::missionFilesFuzzInput(mci, fifteen, soldier)},
        {"mtm_1632", fx::missionFilesFuzzInput(mci, fx::mtmFile(std::vector(16, teams()[0])), soldier)},
        {"zero_teams", fx::missionFilesFuzzInput(fx::mciFile(heliMission(0)), fx::mtmFile({}), soldier)},
        {"more_teams_than_records", fx::missionFilesFuzzInput(fx::mciFile(heliMission(12)), mtm, soldier)},
        {"extreme_numbers", fx::missionFilesFuzzInput(fx::mciFile(extreme), fifteen, soldier)},
        {"negative_weapon_bytes", fx::missionFilesFuzzInput(mci, mtm, se(negative))},
        {"no_weapon_lists", fx::missionFilesFuzzInput(mci, mtm, se(noLists))},
        {"short_soldier_file", fx::missionFilesFuzzInput(mci, mtm, Bytes(soldier.begin(), soldier.begin() + 100))},
    };
    // A non-empty answer from staleSeeds fails the test, with the hint to rewrite the corpus.
    EXPECT_EQ(fz::staleSeeds("mission_files", seeds), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
