// The synthetic Game folder's mission, built from the written folder the
// way the game opens it: mt.exe from the folder, then every archive its
// library table names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixtures/mission_units.h"
#include "fixtures/soldier_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "mission/behaviour/records.h"
#include "mission/world/camp.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "mission_dump.h"
#include "platform/files/exeimage.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"
#include "platform/rng.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;

namespace {

class GameFolderMission : public testing::Test {
   protected:
    void SetUp() override {
        savedRng_ = mt::engine::rng();
        savedGameData_ = m::gd();
        fx::SyntheticGame().writeTo(dir_.path());
        savedRoot_ = mt::gameFS().root();
        mt::gameFS().setRoot(dir_.str());
        ASSERT_TRUE(mt::exe().load("mt.exe"));
        ASSERT_EQ(fx::SyntheticGame::openLibraries(), "");
        m::gd() = {};  // read anew from this mt.exe
        for (uint8_t id = 1; id <= 4; ++id) roster_.add(id, fx::seRecord(id));
        m::msgQueueReset();
    }
    void TearDown() override {
        m::resetMission();
        m::setRosterLookup({});
        m::messages() = {};
        mt::resources().clear();
        mt::gameFS().setRoot(savedRoot_);
        m::gd() = savedGameData_;
        mt::engine::rng() = savedRng_;
    }

    m::MissionSetup setup() {
        m::MissionSetup s;
        s.missionNumber = fx::SyntheticGame::kMission;
        for (int k = 0; k < 4; ++k) {
            mt::game::LoadoutEntry& e = s.loadout[size_t(k)];
            e.soldierId = int8_t(k + 1);
            e.weapons = {int8_t(1 + k), -1, 9, -1};
            e.magazines = {int8_t(4 + k), 0, 2, 0};
            e.items = {-1, -1};
        }
        s.rosterLookup = roster_.lookup();
        return s;
    }
    static Team* team(int slot) { return m::ms()->teams[size_t(slot)]; }
    static std::string line(const Unit* u) { return test::dumpMember(*u, false); }

   private:
    fx::TempDir dir_;
    std::string savedRoot_;
    mt::engine::Rng savedRng_;
    m::GameData savedGameData_;
    fx::TestRoster roster_;
};

TEST_F(GameFolderMission, ItsTeamsStandWhereItsFilesPutThem) {
    ASSERT_TRUE(m::simBuildWorld(setup()));
    const m::MissionState& s = *m::ms();
    // The squad, the boat that brings it, the helicopter that takes it out,
    // the aircraft, then the file's patrol, NVA and friendly, and the grenadier.
    ASSERT_EQ(s.teamCount, 8);
    const TeamType kinds[] = {TeamType::Squad, TeamType::Boat, TeamType::Helo,     TeamType::Aircraft,
                              TeamType::VC,    TeamType::NVA,  TeamType::Friendly, TeamType::VC};
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(team(slot)->kind, kinds[slot]) << slot;
    EXPECT_EQ(s.insertionTeam, 1);
    EXPECT_EQ(s.supportBoatTeam, 1);
    EXPECT_EQ(s.pickupTeam, 2);
    EXPECT_EQ(s.emergencyTeam, 2);
    EXPECT_EQ(s.helicopterTeam, 2);
    EXPECT_EQ(s.aircraftTeam, 3);
    EXPECT_EQ(s.fireSupportTeam, 3);
    EXPECT_EQ(s.firstMtmTeam, 4);
    EXPECT_EQ(s.extractionKind, int(TeamType::Helo));

    // Campaign 0's magazines: 6 for soldiers (3 for their further weapons),
    // 20 for craft. The squad stands in its file facing north: member k's
    // place (0, -4k) times 3 and the squad's scale 1, 12k south of the point
    // man; the patrol's second man the wedge's (-2, -2) times 3 and the VC's
    // scale 2, turned by the leader's 90 degrees: 12 east and 12 south.
    for (int k = 0; k < 4; ++k) {
        const std::string want = "  0,0," + std::to_string(-12 * 256 * k) + " h0 'Last" + std::to_string(k + 1) +
                                 "' w " + std::to_string(k + 1) + ":" + std::to_string(4 + k) + " 9:2\n";
        EXPECT_EQ(line(team(0)->members[size_t(k)]), want) << k;
    }
    EXPECT_EQ(line(team(4)->members[0]), "  128000,0,384000 h720 'Last101' w 14:6 15:3 16:3 17:3\n");
    EXPECT_EQ(line(team(4)->members[1]), "  131072,0,380928 h0 'Last102' w 15:6 16:3 17:3 18:3\n");
    EXPECT_EQ(team(4)->members[2], nullptr);
    EXPECT_EQ(team(4)->ai->orderKind, 1);
    // The NVA soldier's file names no weapon: no weapon of his own, the default rifle.
    EXPECT_EQ(line(team(5)->members[0]), "  204800,0,204800 h1440 hidden 'Last120' w 0:0 26:8\n");
    EXPECT_EQ(team(5)->ai->orderKind, 3);
    // A friendly soldier takes the first friendly character's record (22), whatever his number.
    EXPECT_EQ(line(team(6)->members[0]), "  -204800,0,204800 h0 'Last122' w 6:6 7:3 8:3 9:3\n");
    EXPECT_EQ(team(6)->members[0]->mind->captive, 1);
    EXPECT_EQ(team(6)->members[0]->mover->posture, 0);
    EXPECT_EQ(line(team(7)->members[0]), "  8960,0,8960 h0 hidden 'Last100' w 19:8 14:8\n");
    EXPECT_EQ(team(1)->order, 4);
    EXPECT_EQ(team(1)->members[0]->loadout->first->magazines, 20);

    // Helicopters and aircraft wait far from objective 1, straight away from it.
    const Unit* helicopter = team(2)->members[0];
    EXPECT_EQ(helicopter->body->x, 0);
    EXPECT_NEAR(helicopter->body->z, -2000 * 256 - 691200, 2);
    const Unit* aircraft = team(3)->members[0];
    EXPECT_EQ(aircraft->body->roll, 2800);
    EXPECT_NEAR(aircraft->body->z, -1728000, 2);

    EXPECT_EQ(s.map.squadWaypoint, s.objectives[0].pos);
    EXPECT_EQ(s.map.craftTarget, s.insertionPoint);
    EXPECT_EQ(s.map.extraction, (mt::game::Vec3{0, 0, -2000 * 256}));
    EXPECT_EQ(s.demolitionObjective, 1);
    EXPECT_EQ(s.teamObjective, 1);
}

TEST_F(GameFolderMission, TwoBuildsFromOneSeedAreAlike) {
    const mt::engine::Rng seed = mt::engine::rng();
    ASSERT_TRUE(m::simBuildWorld(setup()));
    const std::string first = test::dumpMission(true);
    mt::engine::rng() = seed;
    ASSERT_TRUE(m::simBuildWorld(setup()));
    EXPECT_EQ(test::dumpMission(true), first);
}

}  // namespace
