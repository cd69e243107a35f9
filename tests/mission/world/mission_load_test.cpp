// Reading a mission's two files: the size rules of each, the error lines,
// what the mission state keeps, and the map points they give.
#include <gtest/gtest.h>

#include "mission/world/build.h"
#include "mission/world/mission_file_decode.h"
#include "mission_build_support.h"

namespace m = mt::game::mission;

namespace {

class MissionLoad : public test::MissionBuildTest {};

struct LoadCase {
    const char* name;
    int mciExtra;  // bytes added to (negative: cut from) the 374
    int mtmRecords;
    int mtmTrailing;
    bool ok;
    size_t teams;
    const char* error;
    int16_t named = 0;  // the teams the .mci names
};

TEST_F(MissionLoad, SizesOfBothFiles) {
    ASSERT_TRUE(w->install());
    const LoadCase cases[] = {
        {"mci 374, mtm 0", 0, 0, 0, true, 0, ""},
        {"mci 373", -1, 1, 0, false, 0, "[error] mission: c3m06.mci missing or wrong size\n"},
        {"mci 375", 1, 1, 0, false, 0, "[error] mission: c3m06.mci missing or wrong size\n"},
        {"mtm 1631: 15 records and a part", 0, 15, 101, true, 15, ""},
        {"mtm 1632", 0, 16, 0, false, 0, "[error] mission: c3m06.mtm missing or too large\n"},
        {"mtm of a part record", 0, 2, 50, true, 2, ""},
        {"3 teams named, 3 there", 0, 3, 0, true, 3, "", 3},
        {"3 teams named, cut to 50 bytes", 0, 0, 50, false, 0,
         "[error] mission: c3m06.mtm is damaged: 50 bytes hold 0 teams, c3m06.mci names 3\n", 3},
        {"3 teams named, cut inside the third", 0, 2, 60, false, 0,
         "[error] mission: c3m06.mtm is damaged: 264 bytes hold 2 teams, c3m06.mci names 3\n", 3},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        fx::MciFixture mci = mission();
        mci.world = 7;
        mci.teamCount = c.named;
        auto bytes = fx::mciFile(mci);
        bytes.resize(size_t(374 + c.mciExtra), 0xAB);
        std::vector<fx::MtmTeamFixture> teams(size_t(c.mtmRecords), fx::MtmTeamFixture{.side = 2});
        m::resetMission();
        putFiles(bytes, fx::mtmFile(teams, std::vector<uint8_t>(size_t(c.mtmTrailing), 0x11)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(m::msnLoad(kMission), c.ok);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        EXPECT_EQ(s().missionNumber, kMission);
        EXPECT_EQ(s().mtmTeams.size(), c.teams);
        EXPECT_EQ(s().worldNumber, c.ok ? 7 : 0) << "nothing but the number is kept on failure";
    }
}

TEST_F(MissionLoad, MissingFilesAndNumbersBeyondTheMissions) {
    ASSERT_TRUE(w->install());
    putFiles(std::nullopt, std::nullopt);
    const struct {
        int mission;
        const char* error;
    } cases[] = {
        {44, "[error] mission: c3m05.mci missing or wrong size\n"},
        {-1, "[error] mission: c1m00.mci missing or wrong size\n"},
        {80, "[error] mission: c5m01.mci missing or wrong size\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m::msnLoad(c.mission)) << c.mission;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        EXPECT_EQ(s().missionNumber, c.mission);
    }

    putFiles(fx::mciFile(mission()), std::nullopt);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m::msnLoad(kMission));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] mission: c3m06.mtm missing or too large\n");
}

TEST_F(MissionLoad, EveryFieldReachesTheState) {
    fx::MciFixture mci = mission();
    mci.startHour = 17;
    mci.startMinute = 45;
    mci.insertionMethod = 2;
    mci.extractionMethod = 8;
    mci.support1 = 1;
    mci.support2 = 4;
    mci.teamCount = 2;
    mci.objectives[1] = {.kind = 2, .pos = {1, 2, 3}, .targetTeam = 4, .targetStructure = -1, .text1 = "Capture"};
    mci.objectives[2] = {.kind = 3, .targetStructure = 5, .text1 = std::string(40, 'x')};
    const fx::MtmTeamFixture team{.side = 3, .pos = {10, 20, 30}, .memberCount = 4, .soldiers = {1, 2, 3, 4},
                                  .formation = 2, .order = 0x1003, .delay = 7, .heading = 90,
                                  .waypoints = {fx::Point{100, 0, 200}}};
    ASSERT_TRUE(w->install());
    putFiles(fx::mciFile(mci), fx::mtmFile({team, team}, {1, 2, 3}));
    ASSERT_TRUE(m::msnLoad(kMission));
    EXPECT_EQ(s().startHour, 17);
    EXPECT_EQ(s().startMinute, 45);
    EXPECT_EQ(s().worldNumber, 1);
    EXPECT_EQ(s().insertionMethod, 2);
    EXPECT_EQ(s().extractionMethod, 8);
    EXPECT_EQ(s().insertionPoint, test::du(3000, 0, 3000));
    EXPECT_EQ(s().extractionPoint, test::du(4000, 0, 3000));
    EXPECT_EQ(s().supportCraft1, 1);
    EXPECT_EQ(s().supportCraft2, 4);
    EXPECT_EQ(s().mtmTeamCount, 2);
    EXPECT_EQ(s().objectives[1].kind, 2);
    EXPECT_EQ(s().objectives[1].pos, (mt::game::Vec3{1, 2, 3}));
    EXPECT_EQ(s().objectives[1].targetTeam, 4);
    EXPECT_EQ(mt::game::mciText(s().objectives[1].text1), "Capture");
    EXPECT_EQ(mt::game::mciText(s().objectives[2].text1), std::string(40, 'x')) << "read to the field's width";
    EXPECT_EQ(s().objectives[2].text2, (std::array<char, 40>{}));
    ASSERT_EQ(s().mtmTeams.size(), 2u);
    const mt::game::MtmTeam& t = s().mtmTeams[1];
    EXPECT_EQ(t.side, 3);
    EXPECT_EQ(t.pos, (mt::game::Vec3{10, 20, 30}));
    EXPECT_EQ(t.memberCount, 4);
    EXPECT_EQ(t.soldiers[3], 4);
    EXPECT_EQ(t.order, 0x1003);
    EXPECT_EQ(t.delay, 7);
    EXPECT_EQ(t.heading, 90);
    EXPECT_EQ(t.waypoints[0], (mt::game::Vec3{100, 0, 200}));
}

TEST_F(MissionLoad, MapPointsFollowTheObjectives) {
    populate(mission());
    for (int kind : {0, -1, 4}) {
        SCOPED_TRACE(kind);
        s().objectives[1].kind = int16_t(kind);
        s().map = {};
        m::mapInitMarkers();
        const m::MapPoints& p = s().map;
        const mt::game::Vec3 objective1 = test::du(6000, 0, 6000), objective2 = test::du(6500, 0, 6000);
        EXPECT_EQ(p.squadWaypoint, objective1);
        EXPECT_EQ(p.craftTarget, test::du(3000, 0, 3000));
        EXPECT_EQ(p.extraction, test::du(4000, 0, 3000));
        EXPECT_EQ(p.splitA, objective1);
        EXPECT_EQ(p.splitB, objective1);
        EXPECT_EQ(p.route[0], test::du(3000, 0, 3000));
        EXPECT_EQ(p.route[1], objective1);
        EXPECT_EQ(p.route[2], kind == 4 ? objective2 : test::du(4000, 0, 3000));
        EXPECT_EQ(p.route[3], test::du(4000, 0, 3000));
    }
}

}  // namespace
