#pragma once
// A mission's files and worlds as the scene builders read them: the unit
// world's executable with the mission names, message and objective texts,
// era magazine words and a camp table word naming world kSceneCampWorld for
// scene kSceneNumber; the worlds' files in one archive and the mission's
// two files with the characters' (but `missingCharacters`) in a second; four
// squad soldiers (ids 1..4) in a test roster for the set-up's loadout.
//
//   mci.insertionMethod = 8; ...            // change the mission, then
//   installFiles({{0, fx::obstacleRecords(*w, kRow, kRow)}});
//   ASSERT_TRUE(m::simBuildWorld(setup()));
#include <map>
#include <set>
#include <vector>

#include "fixtures/message_texts.h"
#include "fixtures/mission_files.h"
#include "mission/world/camp.h"
#include "platform/files/krlib.h"
#include "unit_world_support.h"

namespace test {

class SceneTest : public UnitWorldTest {
   public:
    static constexpr int kSceneMission = 45;  // "c3m06", campaign 2
    static constexpr int kSceneNumber = 2;
    static constexpr int kDu = 256;  // world units in a distance unit

   protected:

    void SetUp() override {
        UnitWorldTest::SetUp();
        fx::putMissionNames(w->exe);
        fx::putMessageTexts(w->exe);
        fx::putObjectiveTexts(w->exe);
        fx::putEraMagazines(w->exe);
        for (uint8_t id = 1; id <= 4; ++id) roster.add(id, fx::seRecord(id));
        mci.insertionPoint = {3000 * kDu, 0, 3000 * kDu};
        mci.extractionPoint = {4000 * kDu, 0, 3000 * kDu};
        mci.objectives[0].pos = {6000 * kDu, 0, 6000 * kDu};
    }

    // The camp table word of kSceneNumber names `world` (0..3).
    void setCampWorld(int world) {
        fx::ExeBuilder::Writer writer(w->exe, "camp scene table");
        w->exe.dg16(uint16_t(mt::game::mission::kCampWorldTable + 2 * kSceneNumber),
                    uint16_t(world - mt::game::mission::kFirstCampWorld));
    }

    // The worlds' files, then the mission's (unless left out) and the characters'.
    void installFiles(const std::map<int, std::vector<fx::WorldRec>>& worlds, bool withMission = true) {
        for (const auto& [world, records] : worlds) w->setWorld(world, records);
        ASSERT_TRUE(w->install());
        fx::KrlibWriter lib;
        fx::addCharacterFiles(lib, missingCharacters);
        if (withMission) {
            lib.add(fx::missionStem(kSceneMission) + ".MCI", fx::mciFile(mci));
            lib.add(fx::missionStem(kSceneMission) + ".MTM", fx::mtmFile(mtm));
        }
        mt::KRLib parsed;
        ASSERT_TRUE(parsed.parse("MISSION2.LIB", lib.bytes()));
        mt::resources().add(std::move(parsed));
    }

    // Mission kSceneMission with the four soldiers, each carrying weapon
    // 1 + k with 4 + k magazines and weapon 9 with 2.
    mt::game::mission::MissionSetup setup() {
        mt::game::mission::MissionSetup s;
        s.missionNumber = kSceneMission;
        s.campaignNumber = kSceneMission / 20;
        for (int k = 0; k < 4; ++k) {
            mt::game::LoadoutEntry& e = s.loadout[size_t(k)];
            e.soldierId = int8_t(k + 1);
            e.weapons = {int8_t(1 + k), -1, 9, -1};
            e.magazines = {int8_t(4 + k), 0, 2, 0};
            e.items = {-1, -1};
        }
        s.rosterLookup = roster.lookup();
        return s;
    }

    static mt::game::mission::MissionState& st() { return *mt::game::mission::ms(); }
    static mt::game::Team* team(int slot) { return st().teams[size_t(slot)]; }
    static mt::game::Unit* leaderOf(int slot) { return team(slot)->members[0]; }
    static bool shownBody(const mt::game::Unit* u) { return (u->body->flags & 1) != 0; }

    fx::MciFixture mci;
    std::vector<fx::MtmTeamFixture> mtm;
    std::set<int> missingCharacters;
};

}  // namespace test
