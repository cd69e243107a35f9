#pragma once
// A mission built from synthetic mission files for the population, group,
// objective and statistics tests: the unit world's executable with the
// mission names, objective texts, era magazine words and message texts, the
// obstacle world (water, landings and structures at (kRow + 1000 i, kRow)),
// the characters' files and the mission's two files in one archive, and a
// roster of four squad soldiers (ids 1..4).
//
//   fx::MciFixture mci = mission();           // helicopter in and out
//   mci.supportCraft... ;
//   populate(mci, {fx::MtmTeamFixture{.side = 2, .memberCount = 3}});
//   Team* nva = s().teams[size_t(s().firstMtmTeam)];
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/message_texts.h"
#include "fixtures/mission_files.h"
#include "mission/world/build.h"
#include "mission/world/state.h"
#include "unit_world_support.h"

namespace test {

class MissionBuildTest : public UnitWorldTest {
   protected:
    static constexpr int kMission = 45;  // "c3m06"

    void SetUp() override {
        UnitWorldTest::SetUp();
        fx::putMissionNames(w->exe);
        fx::putObjectiveTexts(w->exe);
        fx::putEraMagazines(w->exe);
        fx::putMessageTexts(w->exe);
        for (uint8_t id = 1; id <= 4; ++id) roster.add(id, fx::seRecord(id));
        mt::game::mission::setRosterLookup(roster.lookup());
    }

    mt::game::mission::MissionState& s() { return *mt::game::mission::ms(); }

    // A mission by helicopter in and out, objective 1 (a structure, kind 0)
    // at (6000, 6000) distance units, from (3000, 3000) to (4000, 3000).
    static fx::MciFixture mission() {
        fx::MciFixture m;
        m.insertionPoint = {3000 * 256, 0, 3000 * 256};
        m.extractionPoint = {4000 * 256, 0, 3000 * 256};
        m.objectives[0].pos = {6000 * 256, 0, 6000 * 256};
        m.objectives[1].pos = {6500 * 256, 0, 6000 * 256};
        return m;
    }

    // The world the next loadWorld loads in place of the obstacle world.
    void useWorld(const std::vector<fx::WorldRec>& records) {
        w->setWorld(0, records);
        worldSet_ = true;
    }

    // The obstacle world loaded and the mission's files with the
    // characters' in the archives; the squad's loadout of four soldiers.
    // Again after a resetMission: the world is loaded anew from the same file.
    void loadWorld(const std::vector<uint8_t>& mci, const std::vector<uint8_t>& mtm) {
        if (!worldSet_) w->setWorld(0, fx::obstacleRecords(*w, kRow, kRow));
        worldSet_ = true;
        begin(0);
        putFiles(mci, mtm);
        mt::game::mission::msgQueueReset();
        for (int k = 0; k < 4; ++k) {
            mt::game::LoadoutEntry& e = s().loadout[size_t(k)];
            e = {};
            e.soldierId = int8_t(k + 1);
            e.weapons = {int8_t(1 + k), -1, 3, -1};
            e.magazines = {4, 9, 2, 9};
            e.items = {-1, 7};
        }
    }

    // The characters' files (but the missing ones) and the mission's in the
    // one archive, with world 0's file (the world the tests load) under the
    // name of each world the executable names: the mission's world is there
    // to be read, and the objects its objectives name are those loaded.
    void putFiles(const std::optional<std::vector<uint8_t>>& mci, const std::optional<std::vector<uint8_t>>& mtm,
                  const std::set<int>& missingCharacters = {}) {
        fx::KrlibWriter lib;
        fx::addCharacterFiles(lib, missingCharacters);
        const std::vector<uint8_t> loaded = w->worldBytes(0);
        for (std::string_view world : fx::kMissionWorldNames) lib.add(fx::worldFileName(world), loaded);
        if (mci) lib.add(fx::missionStem(kMission) + ".MCI", *mci);
        if (mtm) lib.add(fx::missionStem(kMission) + ".MTM", *mtm);
        fx::installArchive("MISSION.LIB", lib);
    }

    // Loads the mission, populates the world in a mission start's order and
    // sets the specials and map points. `loaded` changes the loaded state
    // before the population, for values no file the load takes can hold.
    void populate(const fx::MciFixture& mci, const std::vector<fx::MtmTeamFixture>& teams = {},
                  const std::function<void(mt::game::mission::MissionState&)>& loaded = {}) {
        namespace m = mt::game::mission;
        loadWorld(fx::mciFile(mci), fx::mtmFile(teams));
        ASSERT_TRUE(m::msnLoad(kMission));
        if (loaded) loaded(s());
        m::fxCreatePools();
        extractionKind = m::msnBuildWorld();
        end();
        m::misScanSpecials();
        m::mapInitMarkers();
        shown.clear();
        sounds().clear();
    }

    // The kinds of the table's teams, in slot order.
    std::vector<mt::game::TeamType> kinds() {
        std::vector<mt::game::TeamType> out;
        for (int i = 0; i < mt::game::mission::kTeamSlots && s().teams[size_t(i)]; ++i)
            out.push_back(s().teams[size_t(i)]->kind);
        return out;
    }

    int extractionKind = -1;

   private:
    bool worldSet_ = false;
};

}  // namespace test
