#pragma once
// The briefing in process: the narrated screens' rig with the briefing's
// tables, texts and camp pictures, and mission 25 (campaign 1, mission 5)
// of the shape a test asks for. No renderer data: the map view stays black.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/loadout.h"
#include "campaign/mission_data.h"
#include "campaign/roster.h"
#include "fixtures/briefing_screen.h"
#include "fixtures/mission_files.h"
#include "front/brfcam.h"
#include "front/briefing_state.h"
#include "front/hooks.h"
#include "narrated_rig.h"
#include "render/model_store.h"
#include "render/sky.h"

namespace briefingtest {

namespace g = mt::game;
namespace f = mt::game::front;

constexpr int kBriefMission = 25;

class BriefingTest : public narratedtest::NarratedTest {
   protected:
    void SetUp() override {
        NarratedTest::SetUp();
        fx::putBriefingTables(exe_);
        installExe();
        useMission(fx::briefingMission(1, 0, 3));
        f::briefingReset();
        f::hooks::resetForTests();
        f::brfcam::state() = f::brfcam::QueueState{};
    }
    void TearDown() override {
        f::briefingReset();
        f::brfcam::attach(nullptr);
        // The renderer's data was looked for in this test's archive only.
        mt::render::modelStore() = mt::render::ModelStore{};
        mt::render::skyReset();
        NarratedTest::TearDown();
    }

    // Mission 25's control file becomes `mci`, its team file one of as many
    // plain teams as `mci` names; the campaign stands at it with leader 12
    // and the default team.
    void useMission(const fx::MciFixture& mci) {
        extraFiles = [mci](fx::KrlibWriter& lib) {
            fx::addBriefingFiles(lib);
            lib.add(fx::missionStem(kBriefMission) + ".MCI", fx::mciFile(mci));
            const size_t teams = size_t(std::max<int>(mci.teamCount, 0));
            lib.add(fx::missionStem(kBriefMission) + ".MTM", fx::mtmFile(std::vector<fx::MtmTeamFixture>(teams)));
        };
        reinstallArchive();
    }
    void standAtMission(g::GameMode mode = g::GameMode::ContinueCampaign) {
        g::g().mode = mode;
        campaignAt(1, 5, 12, 3, true, 13, 14);
        g::g().missionIndex = kBriefMission;
        g::campaign::missionLoad();
        g::campaign::loadoutBuildTeam();
    }

    static std::string ds(uint16_t o) { return fx::dsTextOf(o); }
    static std::string text(uint16_t o) { return fx::briefingText(o); }
};

}  // namespace briefingtest
