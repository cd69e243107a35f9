// Roads through the game on the synthetic Game folder, played in process
// through the game entry's --main-loop on one virtual clock: from the menu
// to the next screen, whose picture covers the page, and the won road.
//
// The won road: a new campaign's first mission won with a loss, from
// recruiting through the screens before the mission, the mission itself,
// the extraction scene and the debrief to the campaign screen after it. In
// the mission the squad splits, the point man (spared by the difficulty)
// walks with his first follower onto the mine, whose blast kills the
// follower; time is compressed past the fifth minute, the pick-up is called
// from the map and the helicopter takes the squad aboard. The autosave the
// campaign screen leaves holds what the scoring, award, promotion, flow and
// recruit rules make of that, each value worked out below from the folder's
// tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "fixtures/front_flow.h"
#include "fixtures/game_data.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/save_files.h"
#include "fixtures/screen_files.h"
#include "fixtures/soldier_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "fixtures/virtual_clock.h"
#include "front/game.h"
#include "front/screens.h"
#include "mission/loop/mission_run_rig.h"
#include "mission/world/exedata.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "platform/base/error.h"
#include "platform/files/gamefs.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/video_memory.h"
#include "platform/system.h"

namespace {

namespace f = mt::game::front;
namespace g = mt::game;
namespace m = mt::game::mission;
using G = fx::SyntheticGame;

// The soldiers of the road. The leader is the first year's second candidate
// (fx::candidateSoldier(1)), of rank 2 + 2 = 4 (fx::seRecord); a new
// campaign's roster is the first pool, soldiers 0..17 and the six reserve
// recruits 18..23. The squad's second man is the first default member:
// soldier 9, not the leader, without flags and of rank 2 + 9 = 11, above 7.
constexpr int kRoadLeader = 2;
constexpr int kRoadLeaderRank = 4;
constexpr int kRoadFollower = 9;
constexpr int kRoadFirstRecruit = 18;

// Points of the mission: four members, one killed, the leader alive: -100 +
// 200; no craft lost: 35; nobody hit (the squad held its fire): no hit or
// accuracy points; objective 1 done: 300 (objectives 2 and 3 not); the whole
// squad aboard after more than five minutes: the time term's most, 200;
// nobody captured, no structure destroyed.
constexpr int kRoadPoints = -100 + 200 + 35 + 300 + 200;
static_assert(kRoadPoints == 635);
// The mission's medal (G::kMissionMedalPoints, 600, at most the points) and
// no ladder rung (the lowest wants 1850); rank 4 wants 120 x 5 = 600 of
// points and score (0 before), so the leader is promoted to 5.
constexpr uint16_t kRoadMedal = 0x0080;
static_assert(G::kMissionMedalPoints <= kRoadPoints && G::promotionPoints(kRoadLeaderRank) <= kRoadPoints &&
              G::promotionPoints(kRoadLeaderRank + 1) > kRoadPoints);

// Recruiting as the main loop's test does, then straight on to the mission.
constexpr const char* kRoadToMission =
    "s@menu+0.5,"
    "n@recruit+0.5,s@recruit+1.0,N@recruit+1.6,a@recruit+2.0,m@recruit+2.4,e@recruit+2.8,Enter@recruit+3.2,"
    "n@intel+1,n@briefing+1,n@bull+1,Esc@insertion+1,";
// In the mission: the fly-in ended, the squad split (the second man stays
// with the point man, the others where they stand), the point man walking
// north onto the mine (kMineZ away at five units a second).
constexpr const char* kRoadOntoTheMine = "Esc@mission+0.5,p@mission+1.5,Up@mission+2,";
// Then time compressed a second at a time, each spell ended by the cease-fire
// order (its message ends compression; the squad then holds its fire), from
// this moment on for this many spells: enough for five minutes however the
// enemy-sighted alerts cut the spells short.
constexpr double kRoadCompressFrom = 45;
constexpr int kRoadCompressSpells = 24;

std::string roadScript() {
    std::string keys = std::string(kRoadToMission) + kRoadOntoTheMine;
    char key[48];
    double at = kRoadCompressFrom;
    for (int i = 0; i < kRoadCompressSpells; ++i, at += 1.0) {
        std::snprintf(key, sizeof key, "AltT@mission+%.1f,c@mission+%.1f,", at, at + 0.9);
        keys += key;
    }
    // The pick-up from the map; the mission ends by itself once the squad is aboard.
    std::snprintf(key, sizeof key, "m@mission+%.1f,y@mission+%.1f,m@mission+%.1f,", at, at + 1, at + 2);
    keys += key;
    return keys + "Esc@extraction+1,n@debrief+1,AltX@campaign+1.5";
}

class FolderRoad : public runtest::InProcessRun {
   protected:
    // The game entry with `keys` on the folder, without the title; the run
    // ends at its own end or `until` virtual seconds in (-1).
    int road(const std::string& keys, double until) {
        // As a fresh program starts: no campaign, the recruit screen on its
        // first candidate (both live as long as the process).
        g::campaign::campaignState() = g::campaign::CampaignState{};
        f::recruitSlot() = 0;
        useGameFolder();
        fx::VirtualClock clock;
        auto step = [until](double s) {
            if (s >= until) throw mt::QuitRequested{};
        };
        // Compressed frames never wait: each present of one costs 20 ms.
        mt::videoMemory().presentHook = [step](bool) {
            if (!mt::sys().video.manualPresent || m::ms()->timeCompression == 0) return;
            fx::VirtualClock::advanceMs(20);
            step(fx::VirtualClock::seconds());
        };
        clock.onSleep = step;
        m::setMessageObserver([this](const m::Message& line) { messages.push_back(line.text); });
        const int code = captured([&] { return mt::game::run({"mt", "t", "--main-loop", "--keys", keys}); });
        m::setMessageObserver({});
        return code;
    }

    std::vector<std::string> messages;  // every line of the mission's message ring
};

const g::RosterEntry* roadEntryOf(const std::vector<g::RosterEntry>& roster, int id) {
    const auto at =
        std::find_if(roster.begin(), roster.end(), [id](const g::RosterEntry& e) { return e.soldierId == id; });
    return at == roster.end() ? nullptr : &*at;
}

// The menu, then the difficulty screen opened from it: its picture fills the
// page, so below its title tab every pixel it draws no button on is its
// picture's ground (picture 0's), and nothing of the menu's (picture 4's)
// shows through.
TEST_F(FolderRoad, TheNextScreensPictureCoversTheMenu) {
    ASSERT_EQ(road("F10@menu+0.2", 6.0), -1) << out;
    const mt::Bitmap& page = mt::gfx().pages[mt::gfx().displayPage];
    const auto onButton = [](int x, int y) {
        for (const fx::ButtonRecord& b : fx::difficultyButtons())
            if (x >= b.x - 3 && x < b.x + b.w + 3 && y >= b.y - 3 && y < b.y + b.h + 3) return true;
        return false;
    };
    int ground = 0, other = 0, menu = 0;
    for (int y = 0; y < mt::Gfx::kPageH; ++y)
        for (int x = 0; x < mt::Gfx::kPageW; ++x) {
            const uint8_t c = page.row(y)[x];
            menu += c == fx::pictureGround(4);
            if (y >= 24 && !onButton(x, y)) (c == fx::pictureGround(0) ? ground : other) += 1;
        }
    EXPECT_GT(ground, 320 * 50);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(menu, 0);
}

TEST_F(FolderRoad, AWonMissionWithALossScoresPromotesAndCallsUpARecruit) {
    // Difficulty word 3 at 0: the point man is spared.
    std::array<int16_t, 8> words = G::kDifficulty;
    words[3] = 0;
    game.files()["mt1.dfr"] = fx::difficultyFile(words);
    ASSERT_EQ(road(roadScript(), 400.0), 0) << out;  // Alt-X on the campaign screen
    for (const char* step : {"campaign step 7 (mode 2", "campaign step 8 (mode 2", "campaign step 1 (mode 1"})
        EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;

    // The point man stepped on the mine once (its text at 2579).
    EXPECT_EQ(std::count(messages.begin(), messages.end(), m::dsText(2579)), 1);
    // What the mission published: one of the squad killed, nobody wounded,
    // objective 1 alone, the squad extracted after its fifth minute.
    const g::campaign::MissionResult& result = g::campaign::result();
    EXPECT_EQ(result.squadKilled, 1);
    EXPECT_EQ(result.squadWounded, 0);
    EXPECT_EQ(result.objective1Done, 1);
    EXPECT_EQ(result.objective2Done, 0);
    EXPECT_EQ(result.objective3Done, 0);
    EXPECT_GE(result.missionMinutes, 6);
    EXPECT_EQ(g::campaign::stats().hits, 0);
    EXPECT_EQ(g::campaign::stats().points, kRoadPoints);

    const std::vector<uint8_t> bytes = fx::readAll(std::filesystem::path(mt::gameFS().root()) / "c8.cmp");
    g::CampaignHeader h;
    std::vector<g::RosterEntry> roster;
    ASSERT_TRUE(g::parseCampaign(bytes.data(), bytes.size(), h, roster));
    // The flow's win word: mission 2 of the first campaign, won.
    EXPECT_EQ(h.campaign, 0);
    EXPECT_EQ(h.mission, G::kMissionAfterWin);
    EXPECT_EQ(h.lastWon, 1);
    EXPECT_EQ(h.leaderId, kRoadLeader);
    EXPECT_EQ(h.score, kRoadPoints);
    const g::MissionLogRecord& log = h.missionLog[0];
    EXPECT_EQ(log.missionNumber, G::kMission);
    EXPECT_EQ(log.points, kRoadPoints);
    EXPECT_EQ(log.won, 1);
    EXPECT_EQ(log.awards, kRoadMedal);
    EXPECT_EQ(log.rank, kRoadLeaderRank + 1);
    EXPECT_EQ(log.casualty, 0);

    const g::RosterEntry* leader = roadEntryOf(roster, kRoadLeader);
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->missions, 1);
    EXPECT_EQ(leader->wins, 1);
    EXPECT_EQ(leader->rank, kRoadLeaderRank + 1);
    EXPECT_EQ(leader->awards, kRoadMedal);
    EXPECT_EQ(leader->flags, 0);
    // The second man killed on the mine; the first reserve recruit called
    // up in his place (flags cleared), the other five still in reserve.
    const g::RosterEntry* fallen = roadEntryOf(roster, kRoadFollower);
    ASSERT_TRUE(fallen);
    EXPECT_TRUE(fallen->status & 0x4000) << fallen->status;
    EXPECT_EQ(fallen->flags, 8);
    int killed = 0;
    for (const g::RosterEntry& e : roster) killed += (e.status & 0x4000) != 0;
    EXPECT_EQ(killed, 1);
    for (int id = kRoadFirstRecruit; id < kRoadFirstRecruit + 6; ++id) {
        const g::RosterEntry* recruit = roadEntryOf(roster, id);
        ASSERT_TRUE(recruit) << id;
        EXPECT_EQ(recruit->flags, id == kRoadFirstRecruit ? 0 : 4) << id;
    }
}

// The slot 0 campaign at the synthetic mission with its leader's soldier
// file (soldier 3) damaged: he plays from his roster entry, and the player
// is told before the mission (Esc closes the notice; the fly-in ends by
// itself, so a program that tells nothing takes that Esc as the fly-in's
// and plays the same road). Point man at a difficulty that does not spare
// him, he walks onto the mine and its blast
// kills him: the autosave records him killed and the campaign over. (The
// original left him unlinked from his entry: alive in the autosave, the
// campaign going on to its next mission.) The grenade the mine sets off
// keeps the least misfire chance a weapon has (its value 12 at 0), whatever
// the folder gives it.
TEST_F(FolderRoad, ALeaderWhoseSoldierFileIsDamagedIsRecordedKilledOnTheMine) {
    constexpr int kLeader = 3;
    fx::CampaignFixture slot0 = fx::campaignFixture(0, 18);
    ASSERT_EQ(slot0.leaderId, kLeader);
    slot0.campaign = 0;
    slot0.mission = uint8_t(G::kMission);
    game.files()["c0.cmp"] = fx::campaignFile(slot0);
    std::array<int16_t, 8> words = G::kDifficulty;
    words[3] = 2;
    game.files()["mt1.dfr"] = fx::difficultyFile(words);
    fx::pokeWeaponValue(game.exe(), G::kMineWeapon, 12, 0);
    const std::string file = fx::soldierFileName(kLeader);
    fx::KrlibWriter& lib = game.archive(G::kSoldierArchive);
    ASSERT_TRUE(lib.remove(file));
    lib.addStored(file, 9, fx::seFile(fx::seRecord(kLeader)));

    std::string keys =
        "c@menu+0.5,n@campaign+1,n@intel+1,n@briefing+1,n@bull+1,Esc@insertion+1,Esc@insertion+1.5,"
        "Up@mission+12,";
    char key[48];
    double at = kRoadCompressFrom;
    for (int i = 0; i < kRoadCompressSpells; ++i, at += 1.0) {
        std::snprintf(key, sizeof key, "AltT@mission+%.1f,c@mission+%.1f,", at, at + 0.9);
        keys += key;
    }
    // Ended by Esc and "y" unless the blast has killed the whole squad.
    std::snprintf(key, sizeof key, "Esc@mission+%.1f,y@mission+%.1f,", at, at + 1);
    keys += std::string(key) + "Esc@extraction+1,n@debrief+1,AltX@campaign+1.5";
    testing::internal::CaptureStderr();
    const int code = road(keys, 400.0);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << out << err;
    EXPECT_NE(err.find("[warn] main loop: mission 1 (c1m01): " + file + " in " + game.libraryName(G::kSoldierArchive) +
                       " is damaged: unknown method 9; the soldier plays from his roster entry alone\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), m::dsText(2579)), 1);

    const std::vector<uint8_t> bytes = fx::readAll(std::filesystem::path(mt::gameFS().root()) / "c8.cmp");
    g::CampaignHeader h;
    std::vector<g::RosterEntry> roster;
    ASSERT_TRUE(g::parseCampaign(bytes.data(), bytes.size(), h, roster));
    EXPECT_EQ(h.leaderId, kLeader);
    EXPECT_EQ(h.mission, 255) << "the campaign is over";
    const g::RosterEntry* leader = roadEntryOf(roster, kLeader);
    ASSERT_TRUE(leader);
    EXPECT_TRUE(leader->status & g::kWoundDead) << leader->status;
    EXPECT_EQ(leader->flags & g::kRosterKilled, g::kRosterKilled);
    EXPECT_EQ(leader->missions, slot0.entries[kLeader].missions + 1);
}

}  // namespace
