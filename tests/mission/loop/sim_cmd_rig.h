#pragma once
// The headless simulation command on a synthetic mission: the mission
// world's executable with the mission's names, texts and tables, the
// obstacle world, and one archive beside it holding the mission's two
// files, the characters' files and the test squad's soldier files. A run
// writes its log to a temporary file, read back as lines without their
// time stamps or with them.
//
//   SimCommandTest: files(mission());            // mission 46 ("c3m06")
//   EXPECT_EQ(run({"--ticks", "0"}), 0);
//   log()                                        // every line
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/mission_units.h"
#include "fixtures/sim_missions.h"
#include "fixtures/temp_dir.h"
#include "mission/behaviour/sim.h"
#include "mission/loop/sim_cmd.h"
#include "mission/world/entity.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "platform/rng.h"

namespace simcmdtest {

namespace m = mt::game::mission;

class SimCommandTest : public testing::Test {
   protected:
    static constexpr int kMission = 45;                   // "c3m06"
    static constexpr int kCommandMission = kMission + 1;  // the command counts from 1
    static constexpr int32_t kRow = 1000;                 // the obstacles stand at (kRow + 1000 i, kRow)
    static constexpr int32_t kStartX = 3000, kStartZ = 3000;    // distance units
    static constexpr int32_t kObjectiveX = 3000, kObjectiveZ = 3500;

    void SetUp() override {
        savedRng_ = mt::engine::rng();
        m::resetMission();
        fx::putSimTables(w);
        w.setWorld(0, fx::obstacleRecords(w, kRow, kRow), "Grid crossing");
    }
    void TearDown() override {
        m::setSimHooks({});
        m::setVegetationHook({});
        m::setVegetationResetHook({});
        m::setMessageObserver({});
        m::setSfxObserver(nullptr);
        m::setTimeCompressionHooks({});
        m::setRosterLookup({});
        m::messages() = {};
        m::resetMission();
        mt::engine::rng() = savedRng_;
    }

    // Helicopter in and out in world 0; objective 1 (kind 4) 500 north of the
    // start; a VC patrol and an NVA team far off.
    static fx::MciFixture simMission() {
        fx::MciFixture mci;
        mci.world = 0;
        mci.startHour = 6;
        mci.startMinute = 59;
        mci.insertionPoint = {kStartX * 256, 0, kStartZ * 256};
        mci.extractionPoint = {4000 * 256, 0, 3000 * 256};
        mci.objectives[0] = {.kind = 4, .pos = {kObjectiveX * 256, 0, kObjectiveZ * 256}, .text1 = "Reach the ford"};
        mci.teamCount = 2;
        return mci;
    }
    static std::vector<fx::MtmTeamFixture> simTeams() {
        fx::MtmTeamFixture patrol{.side = 1, .pos = {6000 * 256, 0, 6000 * 256}, .memberCount = 3};
        patrol.soldiers = {1, 2, 3};
        patrol.order = 1;
        patrol.waypoints[0] = {6500 * 256, 0, 6000 * 256};
        patrol.waypoints[1] = {6500 * 256, 0, 6500 * 256};
        fx::MtmTeamFixture nva{.side = 2, .pos = {7000 * 256, 0, 3000 * 256}, .memberCount = 2};
        nva.soldiers = {4, 5};
        return {patrol, nva};
    }

    // Installs the fixture with the mission's files; the squad's soldier
    // files but `missingSquad`, those of `damagedSquad` damaged.
    void files(const fx::MciFixture& mci, const std::vector<fx::MtmTeamFixture>& teams,
               const std::set<int>& missingSquad = {}, const std::map<int, fx::StoredFile>& damagedSquad = {}) {
        ASSERT_TRUE(fx::installSimMission(w, kMission, mci, teams, missingSquad, {}, damagedSquad));
    }

    // Mission 2 ("c1m02"), crowded, on the bench world instead.
    void crowded() {
        w.setWorld(0, fx::benchWorldRecords(w), "Bench");
        ASSERT_TRUE(fx::installSimMission(w, fx::kCrowdedMission, fx::crowdedMission(), fx::crowdedTeams()));
    }

    // The command with the mission number and `options`, its log in a file.
    int run(std::vector<std::string> options, int mission = kCommandMission) {
        std::vector<std::string> args{std::to_string(mission)};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("--log");
        args.push_back(logPath());
        testing::internal::CaptureStderr();
        const int code = m::simlog::simMissionCommand(args);
        errors = testing::internal::GetCapturedStderr();
        return code;
    }
    // The text of the first line starting with `prefix`, or "".
    std::string first(const std::string& prefix) const {
        for (const std::string& line : log())
            if (line.rfind(prefix, 0) == 0) return line;
        return {};
    }
    std::string logPath() const { return (dir_.path() / "sim.log").string(); }

    // The log's lines, with their stamps or only the text after "] ".
    std::vector<std::string> log(bool stamped = false) const {
        std::vector<std::string> out;
        std::istringstream in(fx::readText(logPath()));
        for (std::string line; std::getline(in, line);) {
            const size_t text = line.find("] ");
            out.push_back(stamped || text == std::string::npos ? line : line.substr(text + 2));
        }
        return out;
    }
    // The stamped lines whose text starts with `prefix`.
    std::vector<std::string> stamped(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : log(true)) {
            const size_t text = line.find("] ");
            if (text != std::string::npos && line.compare(text + 2, prefix.size(), prefix) == 0) out.push_back(line);
        }
        return out;
    }

    std::string errors;
    fx::MissionWorld w;

   private:
    fx::TempDir dir_;
    mt::engine::Rng savedRng_;
};

}  // namespace simcmdtest
