// Cameras of the view modes: which camera a mode takes, where the orbit
// cameras stand and look in both presets, the fly-in and fly-out distances,
// the team cameras' refusals, the enemy search, the eye height and the
// target view's memory.
#include "mission/loop/view_rig.h"
#include <cmath>

#include "mission/world/geo.h"

namespace viewtest {

namespace {

using CameraTest = ViewRig;

// Positions are written in 256ths of a distance unit, so the offsets 256 * 300 and 25600 below are
// 300 and 100 units from the squad.
constexpr Vec3 kSquadAt{100000, 0, 200000};

// One row per view mode: `camera` indexes the `want` array in the test, and `flyDistance` is what
// the mode leaves after the test presets it to 1.
struct ModeCase {
    int mode;
    int camera;  // 0 first person, 1 map, 2 outside
    int flyDistance;
    int storedMode;
};

// Since flyDistance is reset to 1 before each switch, rows expecting 1 show that the mode leaves
// it alone. Only modes 2, 7 and 8 set it, to 192, 612 and 288. Every switch also asks for two full
// repaints.
TEST_F(CameraTest, ModeChoosesCameraAndFlyDistance) {
    const ModeCase cases[] = {
        {0, 0, 1, 0}, {2, 2, 192, 2}, {7, 2, 612, 7}, {8, 2, 288, 8}, {12, 1, 1, 12}, {13, 2, 1, 13}, {3, 2, 1, 3},
    };
    addTeam(0, TeamType::Squad, 2, kSquadAt);
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        lp::ls().flyDistance = 1;
        m::simSetViewMode(c.mode);
        const mt::game::Camera* want[] = {&lp::ls().firstPersonCamera, &lp::ls().mapCamera, &lp::ls().outsideCamera};
        EXPECT_EQ(lp::ls().current, want[c.camera]);
        EXPECT_EQ(lp::ls().flyDistance, c.flyDistance);
        EXPECT_EQ(s().viewMode, c.storedMode);
        EXPECT_EQ(lp::ls().fullRepaint, 2);
    }
}

struct OrbitCase {
    mt::Preset preset;
    int16_t orbit;
    // 96 * 256 is the 96-unit orbit radius: orbit 720 puts the camera on the leader's -x side,
    // orbit 0 on the +z side.
    int32_t dx, dz;  // expected camera offset from the leader, 0x7FFFFFFF unchecked
    int heading;     // expected heading; -1: a whole degree within 8 of angleWrap(orbit + 1440)
};

// With Enhanced the heading is exactly the wrapped orbit + 1440 (720 gives 2160, 725 gives 2165).
// With Original it is snapped to a multiple of 8 within 8 of that. Both keep the camera at height
// 6144 and copy it to viewerPos.
TEST_F(CameraTest, ChaseOrbitPositionAndHeadingPerPreset) {
    constexpr int32_t kAny = 0x7FFFFFFF;
    const OrbitCase cases[] = {
        {mt::Preset::Enhanced, 720, -96 * 256, 0, 2160},
        {mt::Preset::Original, 720, -96 * 256, 0, -1},
        {mt::Preset::Enhanced, 0, 0, 96 * 256, 1440},
        {mt::Preset::Original, 0, 0, 96 * 256, -1},
        {mt::Preset::Enhanced, 725, kAny, kAny, 2165},
        {mt::Preset::Original, 725, kAny, kAny, -1},
    };
    Team* squad = addTeam(0, TeamType::Squad, 2, kSquadAt);
    // The mode is set once; each row only changes the preset and the squad's cameraHeading before
    // recomputing camera 2.
    m::simSetViewMode(2);
    for (const OrbitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.preset) << " " << c.orbit);
        mt::settings().preset = c.preset;
        squad->cameraHeading = c.orbit;
        lp::viewUpdateCamera(2);
        const mt::game::Camera& cam = lp::ls().outsideCamera;
        if (c.dx != kAny) {
            EXPECT_EQ(cam.x - kSquadAt.x, c.dx);
            EXPECT_EQ(cam.z - kSquadAt.z, c.dz);
        }
        if (c.heading >= 0) {
            EXPECT_EQ(cam.heading, c.heading);
        } else {
            EXPECT_EQ(cam.heading % 8, 0);
            EXPECT_LE(std::abs(cam.heading - m::angleWrap(c.orbit + 1440)), 8);
        }
        EXPECT_EQ(cam.y, 6144);
        EXPECT_EQ(lp::ls().viewerPos, (Vec3{cam.x, cam.y, cam.z}));
    }
}

// Mode 7 starts at 612 and at frameDelta 256 closes by 51, to 561. At ten times the frameDelta it
// closes by 510, taking 10 down to -500 with no floor. That puts the camera 500 units out on the
// far side.
TEST_F(CameraTest, FlyInClosesWithoutBoundAndFlyOutWaitsForTheSquad) {
    Team* squad = addTeam(0, TeamType::Squad, 2, kSquadAt);
    addTeam(1, TeamType::Helo, 1, {kSquadAt.x, 8192, kSquadAt.z + 256 * 300});
    s().pickupTeam = 1;
    s().map.squadWaypoint = {kSquadAt.x, 0, kSquadAt.z + 256 * 1000};
    s().frameDelta = 256;
    m::simSetViewMode(7);
    lp::viewUpdateCamera(7);
    EXPECT_EQ(lp::ls().flyDistance, 612 - 51);
    lp::ls().flyDistance = 10;
    s().frameDelta = 2560;
    lp::viewUpdateCamera(7);
    EXPECT_EQ(lp::ls().flyDistance, 10 - 510);
    const mt::game::Camera& cam = lp::ls().outsideCamera;
    EXPECT_NEAR(std::hypot(double(cam.x - kSquadAt.x), double(cam.z - kSquadAt.z)), 500 * 256, 512);  // past the man

    // Mode 8 follows the pickup team (1) at its height 8192. It holds flyDistance at 288 until
    // every squad member carries kMoverAboard, then adds 29 per 256 ticks.
    s().frameDelta = 256;
    m::simSetViewMode(8);
    lp::viewUpdateCamera(8);
    EXPECT_EQ(lp::ls().flyDistance, 288);  // the squad is not aboard
    EXPECT_EQ(lp::ls().followedTeam, 1);
    EXPECT_EQ(cam.y, 8192);
    for (Unit* u : squad->members)
        if (u) u->mover->flags |= mt::game::kMoverAboard;
    lp::viewUpdateCamera(8);
    EXPECT_EQ(lp::ls().flyDistance, 288 + 29);
}

// Index 0 follows the insertion craft in mode 3 and is refused when there is none. Indices 1, 3
// and -1 are refused and leave viewMode untouched.
TEST_F(CameraTest, TeamCamerasRefuseSplitTeamsAndMissingSplits) {
    addTeam(0, TeamType::Squad, 2, kSquadAt);
    addTeam(1, TeamType::Helo, 1, {kSquadAt.x + 25600, 0, kSquadAt.z});
    addTeam(2, TeamType::Squad, 1, {kSquadAt.x, 0, kSquadAt.z + 25600});  // the split team after the craft
    s().insertionTeam = 1;
    s().viewMode = 2;
    EXPECT_FALSE(lp::viewSetTeamCamera(1));
    EXPECT_EQ(s().viewMode, 2);
    EXPECT_FALSE(lp::viewSetTeamCamera(3));  // past the table
    EXPECT_FALSE(lp::viewSetTeamCamera(-1));
    EXPECT_TRUE(lp::viewSetTeamCamera(0));
    EXPECT_EQ(s().viewMode, 3);
    lp::viewUpdateCamera(3);
    EXPECT_EQ(lp::ls().followedTeam, 1);
    s().insertionTeam = m::kNoTeam;  // no craft at all
    EXPECT_FALSE(lp::viewSetTeamCamera(0));

    // Indices 4 and up depend on splitCount. With one split only 4 is accepted and mode 17 follows
    // the table's last team. With two, mode 17 takes the one before it and mode 18 the last.
    s().splitCount = 1;
    EXPECT_FALSE(lp::viewSetTeamCamera(5));
    EXPECT_TRUE(lp::viewSetTeamCamera(4));
    lp::viewUpdateCamera(17);
    EXPECT_EQ(lp::ls().followedTeam, 2);  // the last team of the table
    addTeam(3, TeamType::Squad, 1, {kSquadAt.x, 0, kSquadAt.z - 25600});
    s().splitCount = 2;
    EXPECT_TRUE(lp::viewSetTeamCamera(5));
    lp::viewUpdateCamera(17);
    EXPECT_EQ(lp::ls().followedTeam, 2);  // the one before the last
    lp::viewUpdateCamera(18);
    EXPECT_EQ(lp::ls().followedTeam, 3);
}

// With no team worth watching, the search takes 26 steps over the three enemy teams from
// firstMtmTeam. It ends at offset 25 % 3 = 1.
TEST_F(CameraTest, NextEnemyTriesTwentySixTeams) {
    addTeam(0, TeamType::Squad, 2, kSquadAt);
    for (int i = 2; i <= 4; ++i) addTeam(i, TeamType::VC, 1, {kSquadAt.x + 2560 * i, 0, kSquadAt.z});
    addTeam(1, TeamType::Helo, 1, kSquadAt);
    s().firstMtmTeam = 2;
    lp::viewNextEnemy();
    EXPECT_EQ(lp::ls().enemyTeamOffset, 25 % 3);  // nobody worth watching: 26 steps over 3 teams
    // Once team 4's only member is marked dead, a search from -1 stops at offset 2. With no first
    // enemy team, the offset is left as it was.
    s().teams[4]->members[0]->status->wounds |= mt::game::kWoundDead;
    lp::ls().enemyTeamOffset = -1;
    lp::viewNextEnemy();
    EXPECT_EQ(lp::ls().enemyTeamOffset, 2);
    s().firstMtmTeam = m::kNoTeam;
    lp::viewNextEnemy();
    EXPECT_EQ(lp::ls().enemyTeamOffset, 2);
}

// Standing eye heights map 20 to 20, -16 to 5 and 0 to 1 (times 256). Aboard the pickup craft, the
// eye is the posture height plus the craft's 10 units plus 36.
TEST_F(CameraTest, EyeHeightFromPostureAndCraft) {
    Team* squad = addTeam(0, TeamType::Squad, 1, kSquadAt);
    addTeam(1, TeamType::Helo, 1, {kSquadAt.x, 10 * 256, kSquadAt.z});
    s().pickupTeam = 1;
    Unit* pm = squad->members[0];
    const struct {
        int16_t height;
        bool aboard;
        int32_t y;
    } cases[] = {{20, false, 20 << 8}, {-16, false, 5 << 8}, {0, false, 1 << 8}, {20, true, (20 + 10 + 36) << 8}};
    for (const auto& c : cases) {
        pm->mover->height = c.height;
        pm->mover->flags = c.aboard ? mt::game::kMoverAboard : 0;
        lp::viewSetEyeHeight(pm);
        EXPECT_EQ(lp::ls().firstPersonCamera.y, c.y) << c.height;
    }
    // A null unit leaves the last eye height in place.
    lp::viewSetEyeHeight(nullptr);
    EXPECT_EQ(lp::ls().firstPersonCamera.y, (20 + 10 + 36) << 8);
}

// Mode 13 with no target ever set follows firstMtmTeam. A kind-0 target switches to its unit's
// team, and a cleared target (kind -1) keeps the remembered team.
TEST_F(CameraTest, TargetViewKeepsItsTeam) {
    addTeam(0, TeamType::Squad, 1, kSquadAt);
    addTeam(1, TeamType::VC, 1, {kSquadAt.x + 25600, 0, kSquadAt.z});
    Team* other = addTeam(2, TeamType::NVA, 1, {kSquadAt.x - 25600, 0, kSquadAt.z});
    s().firstMtmTeam = 1;
    s().viewMode = 2;
    lp::ls().current = &lp::ls().outsideCamera;
    lp::viewUpdateCamera(13);  // never had a target: the first mission-file team
    EXPECT_EQ(lp::ls().targetTeam, s().teams[1]);
    EXPECT_EQ(lp::ls().followedTeam, 1);
    s().target.kind = 0;
    s().target.target = other->members[0];
    lp::viewUpdateCamera(13);
    EXPECT_EQ(lp::ls().targetTeam, other);
    EXPECT_EQ(lp::ls().followedTeam, 2);
    s().target = {};
    s().target.kind = -1;
    lp::viewUpdateCamera(13);
    EXPECT_EQ(lp::ls().targetTeam, other);
    EXPECT_EQ(lp::ls().followedTeam, 2);
}

}  // namespace

}  // namespace viewtest
