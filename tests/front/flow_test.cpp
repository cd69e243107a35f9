// The main loop's flows with every screen, the mission and the campaign
// operations scripted: each case is the whole run of calls the flow makes,
// with the answer of each screen, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "campaign/campaign_rig.h"
#include "campaign/config_files.h"
#include "campaign/game_state.h"
#include "campaign/roster.h"
#include "campaign/save_rig.h"
#include "campaign/save_slots.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/mission_files.h"
#include "fixtures/save_files.h"
#include "fixtures/soldier_files.h"
#include "fixtures/temp_dir.h"
#include "flow_script.h"
#include "front/main_loop.h"
#include "platform/rng.h"

namespace {

namespace g = mt::game;
namespace c = mt::game::campaign;
using g::GameMode;

using flowtest::FlowScript;
using flowtest::FlowScriptEnd;

// The step numbers of the flow's log lines, in order ("p" before a practice step).
std::string loggedSteps(const std::string& out) {
    // Scans each line of captured stdout for the two log prefixes; both "main loop: campaign step
    // " and "main loop: practice step " are 25 characters long, so the step text starts 25 past
    // the match and runs to the next space. For example, a line "main loop: campaign step 3
    // (briefing)" adds "3 ", and the practice line with step 1 adds "p1 ".
    std::string steps;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const auto c = line.find("main loop: campaign step ");
        const auto p = line.find("main loop: practice step ");
        if (c != std::string::npos) steps += line.substr(c + 25, line.find(' ', c + 25) - c - 25) + " ";
        if (p != std::string::npos) steps += "p" + line.substr(p + 25, line.find(' ', p + 25) - p - 25) + " ";
    }
    return steps;
}

// One row of the table: the mode set before the loop, the script played, and what the loop must
// leave behind.
struct FlowCase {
    const char* what;
    // Set into g().mode before mainLoop; for CommandLineMission the test also sets missionIndex to
    // 4, since no menu or campaign screen picks a mission.
    GameMode mode;
    const char* calls;
    // What mainLoop must return: 0 for every row except a command-line mission that did not start
    // or whose files were damaged, which ends with 1.
    unsigned exitCode;
    // g().mode after the loop. Besides the menu's c, s and p, the loop sets the mode itself: a new
    // campaign that finished a mission ends ContinueCampaign, and backing out of a continued
    // campaign's screen leaves NewCampaign although the menu chose c.
    GameMode modeAfter;
    const char* steps;  // nullptr: not checked
};

class MainLoopFlow : public campaigntest::CampaignTest {};

// Plays every row through a freshly reset campaign and checks the exit code, the unplayed rest of
// the script, the mode, the logged steps and the did-not-start notice.
TEST_F(MainLoopFlow, EveryCellOfBothFlows) {
    // A bare screen name answers 2 (the screen fallback), which moves forward; ":1" goes back and
    // ":0" quits. A bare "title" answers 1, and "run" defaults to ended, so only the answers that
    // change the road are written out.
    const FlowCase cases[] = {
        {"a new campaign through a mission to the campaign screen", GameMode::NewCampaign,
         "title menu:s recruit campaign intel missionLoad freeMtm build autosave briefing bulletin insertion "
         "transition wait run unload extraction debrief campaign:0",
         0, GameMode::ContinueCampaign, "0 1 2 3 4 5 6 7 8 1 "},
        {"quit on the title", GameMode::NewCampaign, "title:0", 0, GameMode::NewCampaign, ""},
        {"quit in the menu", GameMode::NewCampaign, "title menu:0", 0, GameMode::NewCampaign, ""},
        {"back from recruiting: the menu again", GameMode::NewCampaign,
         "title menu:s recruit:1 rosterFree menu:s recruit:0", 0, GameMode::NewCampaign, "0 0 "},
        {"back from the campaign screen of a continued campaign", GameMode::NewCampaign,
         "title menu:c campaign:1 rosterFree menu:0", 0, GameMode::NewCampaign, "1 "},
        {"back from intelligence: recruiting again in a new campaign", GameMode::NewCampaign,
         "title menu:s recruit campaign intel:1 rosterFree recruit:0", 0, GameMode::NewCampaign, "0 1 2 0 "},
        {"back from intelligence: the campaign screen in a continued one", GameMode::NewCampaign,
         "title menu:c campaign intel:1 campaign:0", 0, GameMode::ContinueCampaign, "1 2 1 "},
        {"back from the briefing releases the team; forward builds and autosaves again", GameMode::NewCampaign,
         "title menu:c campaign intel missionLoad freeMtm build autosave briefing:1 release autosave intel missionLoad "
         "freeMtm build autosave briefing:0",
         0, GameMode::ContinueCampaign, "1 2 3 2 3 "},
        {"back from the bulletin: the briefing, its team released, built, autosaved", GameMode::NewCampaign,
         "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin:1 release build autosave "
         "briefing:0",
         0, GameMode::ContinueCampaign, "1 2 3 4 3 "},
        {"back from the insertion: the bulletin", GameMode::NewCampaign,
         "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion:1 bulletin:0", 0,
         GameMode::ContinueCampaign, "1 2 3 4 5 4 "},
        {"quit in the extraction", GameMode::NewCampaign,
         "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait "
         "run unload extraction:0",
         0, GameMode::ContinueCampaign, nullptr},
        {"back from the extraction goes on to the debrief; back from the debrief goes on", GameMode::NewCampaign,
         "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait "
         "run unload extraction:1 debrief:1 campaign:0",
         0, GameMode::ContinueCampaign, "1 2 3 4 5 6 7 8 1 "},
        {"quit in the mission: no unload, no debrief", GameMode::NewCampaign,
         "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait "
         "run:quit",
         0, GameMode::ContinueCampaign, "1 2 3 4 5 6 "},
        {"a mission that did not start: the briefing, its team released and built", GameMode::NewCampaign,
         "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait "
         "run:failed unload notice release build autosave briefing:0",
         0, GameMode::ContinueCampaign, "1 2 3 4 5 6 3 "},
        {"a mission from the command line: no title, no screen but the debrief", GameMode::CommandLineMission,
         "missionLoad freeMtm build autosave transition wait run unload debrief", 0, GameMode::CommandLineMission,
         "1 2 3 4 5 6 7 8 "},
        {"a mission from the command line quit in the debrief", GameMode::CommandLineMission,
         "missionLoad freeMtm build autosave transition wait run unload debrief:0", 0, GameMode::CommandLineMission,
         nullptr},
        {"a mission from the command line that did not start ends with 1", GameMode::CommandLineMission,
         "missionLoad freeMtm build autosave transition wait run:failed unload notice", 1, GameMode::CommandLineMission,
         "1 2 3 4 5 6 "},
        {"practice to the end and back to the menu", GameMode::NewCampaign,
         "title menu:p intel missionLoad freeMtm rosterNew0 build save8 briefing transition wait run unload debrief "
         "rosterFree menu:0",
         0, GameMode::NewCampaign, "p0 p1 p2 p3 "},
        {"practice: back from intelligence is the menu", GameMode::NewCampaign, "title menu:p intel:1 menu:0", 0,
         GameMode::NewCampaign, "p0 "},
        {"practice: back from the briefing frees the roster", GameMode::NewCampaign,
         "title menu:p intel missionLoad freeMtm rosterNew0 build save8 briefing:1 rosterFree intel:0", 0,
         GameMode::Practice, "p0 p1 p0 "},
        {"practice: a mission that did not start is intelligence again", GameMode::NewCampaign,
         "title menu:p intel missionLoad freeMtm rosterNew0 build save8 briefing transition wait run:failed unload "
         "notice rosterFree intel:0",
         0, GameMode::Practice, "p0 p1 p2 p0 "},
        {"damaged mission files after intelligence: the campaign screen again, as back from there",
         GameMode::NewCampaign, "title menu:c campaign intel missionLoad:damaged notice campaign:0", 0,
         GameMode::ContinueCampaign, "1 2 1 "},
        {"damaged mission files in a new campaign: recruiting again, as back from intelligence", GameMode::NewCampaign,
         "title menu:s recruit campaign intel missionLoad:damaged notice rosterFree recruit:0", 0,
         GameMode::NewCampaign, "0 1 2 0 "},
        {"damaged mission files of a mission from the command line end with 1", GameMode::CommandLineMission,
         "missionLoad:damaged notice", 1, GameMode::CommandLineMission, "1 2 "},
        {"practice: damaged mission files are intelligence again", GameMode::NewCampaign,
         "title menu:p intel missionLoad:damaged notice intel missionLoad freeMtm rosterNew0 build save8 briefing:0", 0,
         GameMode::Practice, "p0 p0 p1 "},
        {"practice: quit in the mission", GameMode::NewCampaign,
         "title menu:p intel missionLoad freeMtm rosterNew0 build save8 briefing transition wait run:quit", 0,
         GameMode::Practice, "p0 p1 p2 "},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        campaigntest::resetCampaign();
        g::g().mode = c.mode;
        // The command-line flow has no screen that picks a mission, so index 4 is preset; its
        // notice therefore reads "Mission 5 (...)".
        if (c.mode == GameMode::CommandLineMission) g::g().missionIndex = 4;
        FlowScript script(c.calls);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // 99 stays only when the script threw FlowScriptEnd, so a row whose flow ran past or off
        // its script also fails the exit-code check, on top of the failure the script added.
        unsigned code = 99;
        // The script has already recorded its failure with ADD_FAILURE; catching here lets the
        // captures below be ended and the remaining checks run.
        try {
            code = g::mainLoop(script.table());
        } catch (const FlowScriptEnd&) {
        }
        // Both captures are ended on either path, so the next row can start new ones and its
        // failure messages print normally.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode);
        // Every scripted call must have been made; a flow that stops early leaves calls over.
        EXPECT_EQ(script.left(), 0u);
        EXPECT_EQ(g::g().mode, c.modeAfter);
        // Rows with nullptr end on a quit in the extraction or the debrief, where only the exit
        // code, mode and script are checked.
        if (c.steps) {
            EXPECT_EQ(loggedSteps(out), c.steps);
        }
        // Damaged mission files count as a mission that did not start, as does a run answered
        // "failed"; both must be warned on stderr and told once to the player.
        const bool damaged = std::string(c.calls).find("missionLoad:damaged") != std::string::npos;
        const bool failed = damaged || std::string(c.calls).find("run:failed") != std::string::npos;
        EXPECT_EQ(err.find("did not start") != std::string::npos, failed) << err;
        // The player is told which mission did not start, and why when the
        // flow knows.
        const uint32_t index = g::g().missionIndex;
        // Built from the index the flow left, plus the script's fault text only when the mission
        // files were damaged; a run that failed to start has no known cause, so its text ends at
        // "did not start".
        const std::string told = "Mission " + std::to_string(index + 1) + " (" + fx::missionStem(int(index)) +
                                 ") did not start" + (damaged ? std::string(": ") + FlowScript::kDamagedFiles : "");
        // Exactly one notice on a failed road, none on any other.
        EXPECT_EQ(script.notices(), failed ? std::vector<std::string>{told} : std::vector<std::string>{});
    }
}

// A squad member whose soldier file is damaged plays from his roster entry:
// the player is told before the mission, which then plays, in both flows.
TEST_F(MainLoopFlow, ADamagedSoldierFileOfTheSquadIsToldBeforeTheMissionPlays) {
    // The two texts the scripted squadFileDamage returns, one per kind of damage.
    const std::vector<std::string> damaged = {"MORV04.SE in LIB01.LIB is damaged: unknown method 9",
                                              "MORV10.SE in LIB01.LIB is damaged: 100 bytes, not 144"};
    // Each case pairs a road with the damage list the squad reports; on both damaged roads a
    // single "notice" call sits just before the transition.
    const struct {
        const char* what;
        const char* calls;
        std::vector<std::string> damaged;
    } cases[] = {
        {"a continued campaign",
         "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion notice "
         "transition wait run unload extraction debrief campaign:0",
         damaged},
        {"practice",
         "title menu:p intel missionLoad freeMtm rosterNew0 build save8 briefing notice transition wait run unload "
         "debrief rosterFree menu:0",
         {damaged[0]}},
        {"every file whole",
         "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait "
         "run unload extraction debrief campaign:0",
         {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        campaigntest::resetCampaign();
        FlowScript script(k.calls);
        g::FlowTable t = script.table();
        // Replaces only the damage query; k outlives run, so capturing it by reference is sound.
        t.squadFileDamage = [&] { return k.damaged; };
        // run catches a script mismatch and checks that the whole script was played.
        const std::string err = script.run(t);
        // Two damaged files are condensed into one notice: the first text plus " (and 1 more)".
        // One file gives its text alone.
        const std::string notice = k.damaged.size() == 2 ? damaged[0] + " (and 1 more)" : damaged[0];
        EXPECT_EQ(script.notices(), k.damaged.empty() ? std::vector<std::string>{} : std::vector<std::string>{notice});
        // Each damage is also warned in full on stderr, one line each, even when the notice
        // condenses them.
        for (const std::string& d : k.damaged)
            EXPECT_NE(err.find("[warn] main loop: mission 1 (c1m01): " + d +
                               "; the soldier plays from his roster entry alone\n"),
                      std::string::npos)
                << err;
    }
}

// The main loop's own answer: the squad's members whose files the last read
// found damaged, in squad order; an empty member has none.
TEST_F(MainLoopFlow, TheSquadsDamagedFilesAreThoseItsMembersLastReadFound) {
    // Replaces soldier 3's file with one stored under method 9 and soldier 9's with 100 bytes of
    // 1, giving the two damage kinds checked below.
    fx::KrlibWriter lib = campaigntest::soldierArchive();
    lib.remove(fx::soldierFileName(3));
    lib.remove(fx::soldierFileName(9));
    lib.addStored(fx::soldierFileName(3), 9, fx::seFile(fx::seRecord(3)));
    lib.add(fx::soldierFileName(9), std::vector<uint8_t>(100, 1));
    campaigntest::useArchive(lib);
    // rosterNew reads the soldier files and warns about the damaged ones; that stderr is
    // swallowed, because this test checks only the stored answer.
    testing::internal::CaptureStderr();
    c::rosterNew(0);
    testing::internal::GetCapturedStderr();
    // Squad order 9, empty (0xFF), 3, 4: the answer lists soldier 9's damage then soldier 3's,
    // skips the empty slot and has nothing for 4, whose file is whole.
    c::loadout().members[0].soldierId = 9;
    c::loadout().members[1].soldierId = 0xFF;
    c::loadout().members[2].soldierId = 3;
    c::loadout().members[3].soldierId = 4;
    EXPECT_EQ(g::realFlowTable().squadFileDamage(),
              (std::vector<std::string>{"MORV10.SE in SOLDIERS.LIB is damaged: 100 bytes, not 144",
                                        "MORV04.SE in SOLDIERS.LIB is damaged: unknown method 9"}));
    // With no member now 3 or 9, the answer is empty; it follows the current squad, not the whole
    // roster.
    c::loadout().members[0].soldierId = 4;
    c::loadout().members[2].soldierId = 5;
    EXPECT_TRUE(g::realFlowTable().squadFileDamage().empty());
}

// fromMission is cleared first; the wrapper records whether any visit to the campaign screen saw
// it set.
TEST_F(MainLoopFlow, AFinishedMissionMarksTheCampaignScreenAsAfterAMission) {
    g::campaign::fromMission() = 0;
    FlowScript script(
        "title menu:s recruit campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition "
        "wait run unload "
        "extraction debrief campaign:1 rosterFree menu:0");
    bool seenAfterMission = false;
    g::FlowTable t = script.table();
    // The scripted screen is copied out before t.campaign is replaced, so the wrapper calls the
    // script and not itself.
    const auto campaignScreen = t.campaign;
    t.campaign = [&] {
        if (g::campaign::fromMission()) seenAfterMission = true;
        return campaignScreen();
    };
    testing::internal::CaptureStdout();
    // No catch here: a script mismatch throws FlowScriptEnd out of the test, which gtest reports
    // as a failure.
    EXPECT_EQ(g::mainLoop(t), 0u);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(seenAfterMission);
    // Backing out of the campaign screen forgets it.
    EXPECT_EQ(g::campaign::fromMission(), 0);
}

// Even years expect pool 0 and a leader of 10 plus a draw below 8; odd years expect pool 25 and 34
// plus that draw. For example, year 1 scripts rosterNew25 and expects a leader from 34 to 41.
TEST_F(MainLoopFlow, ThePracticeLeaderAndPoolFollowTheYear) {
    for (int year = 0; year < 4; ++year) {
        SCOPED_TRACE(year);
        campaigntest::resetCampaign();
        const bool odd = (year & 1) != 0;
        FlowScript script(std::string("title menu:p intel missionLoad freeMtm ") +
                          (odd ? "rosterNew25" : "rosterNew0") + " build save8 briefing:0");
        g::FlowTable t = script.table();
        const auto intel = t.intel;
        t.intel = [&] {
            // The year is set while the intelligence screen runs, before the flow picks the
            // practice pool and leader.
            g::campaign::header().campaign = uint8_t(year);
            return intel();
        };
        // A copy of the generator's state taken before the run predicts the flow's single draw.
        mt::engine::Rng draw = mt::engine::rng();
        const int expected = draw.range(8) + (odd ? 34 : 10);
        testing::internal::CaptureStdout();
        EXPECT_EQ(g::mainLoop(t), 0u);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(g::campaign::header().leaderId, expected);
        // After its one draw, the copy must stand where the global generator stands: the flow drew
        // exactly once.
        EXPECT_EQ(campaigntest::drawsSince(mt::engine::Rng(draw)), 0);
    }
}

// The team the briefing step builds, with the campaign operations the main
// loop installs and the screens and the mission scripted: however often the
// flow comes back to the briefing, the roster ends with the four members of
// the last team in the team and every other flag as the campaign had it, in
// memory and in the autosave written before the briefing.
class MainLoopTeam : public campaigntest::SaveTest {
   protected:
    // Writes the campaign of slot 0 that the continued campaign loads, and keeps its flags as the
    // baseline.
    void SetUp() override {
        SaveTest::SetUp();
        // Pool 0 after a mission: leader 3, soldiers 6 and 13 killed, the last
        // six reserve recruits; the leader wounded in that mission.
        fx::CampaignFixture after = fx::afterMissionCampaign(0);
        // The assignment replaces that entry's flags, so the wounded flag is all it carries.
        after.entries[3].flags = g::kRosterWounded;
        fx::writeFile(game() / "c0.cmp", fx::campaignFile(after));
        // Soldier id to flags as written to c0.cmp; every expectation below starts from these.
        for (const fx::CampaignEntryFixture& e : after.entries) campaignFlags_[e.soldierId] = e.flags;
        // The config's last slot points at 0, the slot of the c0.cmp written above.
        g::slotConfig().lastSlot = 0;
    }

    std::map<int, uint8_t> campaignFlags_;  // by soldier id
};

TEST_F(MainLoopTeam, EveryRoadBackToTheBriefingFlagsOnlyTheNewTeam) {
    // The road shared by every case up to the first briefing; each road adds its own ending.
    const char* kToTheBriefing = "title menu:c campaign intel missionLoad freeMtm build autosave briefing ";
    struct Road {
        const char* what;
        std::string calls;
    } const roads[] = {
        {"straight on", std::string(kToTheBriefing) + "bulletin insertion:0"},
        {"back from the bulletin and on again",
         std::string(kToTheBriefing) + "bulletin:1 release build autosave briefing bulletin insertion:0"},
        {"a mission that did not start",
         std::string(kToTheBriefing) +
             "bulletin insertion transition wait run:failed unload notice release build autosave briefing:0"},
    };
    // The real table is taken once; its build, release and autosave are chained after the scripted
    // ones.
    const g::FlowTable real = g::realFlowTable();
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        // The campaign state, the game state and the autosave file are cleared for each road, so
        // what is checked comes from that road alone.
        c::campaignState() = c::CampaignState{};
        g::g() = {};
        std::filesystem::remove(game() / "c8.cmp");
        FlowScript script(road.calls);
        g::FlowTable t = script.table();
        // The campaign screen loads the slot as the real one does.
        const auto campaignScreen = t.campaign;
        // Loads the slot before the scripted answer, so the roster comes from c0.cmp.
        t.campaign = [&] {
            c::load(c::header().slot);
            return campaignScreen();
        };
        // alsoReal calls the scripted step first, which checks the order and may throw, and only
        // then the real operation.
        t.buildTeam = flowtest::alsoReal(t.buildTeam, real.buildTeam);
        t.releaseTeam = flowtest::alsoReal(t.releaseTeam, real.releaseTeam);
        t.saveAutosave = flowtest::alsoReal(t.saveAutosave, real.saveAutosave);
        script.run(t);

        std::set<int> team;
        // The set holds distinct ids, so a size of 4 means four different members, and soldier 3
        // must be among them.
        for (const auto& m : c::loadout().members) team.insert(uint8_t(m.soldierId));
        EXPECT_EQ(team.size(), 4u);
        EXPECT_TRUE(team.count(3));
        // Expected flags are the campaign's plus the in-team bit only for the current team; an
        // in-team bit left over from a released team fails here.
        const auto expectedFlags = [&](int id) {
            return uint8_t(campaignFlags_.at(id) | (team.count(id) ? g::kRosterInTeam : 0));
        };
        ASSERT_EQ(c::roster().size(), campaignFlags_.size());
        for (const g::RosterEntry* e : c::roster())
            EXPECT_EQ(e->flags, expectedFlags(e->soldierId)) << int(e->soldierId);

        // The autosave must carry the same flags as memory, since it is written after the team is
        // built on every road.
        const std::vector<uint8_t> bytes = fx::readAll(game() / "c8.cmp");
        g::CampaignHeader h;
        std::vector<g::RosterEntry> saved;
        ASSERT_TRUE(g::parseCampaign(bytes.data(), bytes.size(), h, saved));
        ASSERT_EQ(saved.size(), campaignFlags_.size());
        for (const g::RosterEntry& e : saved) EXPECT_EQ(e.flags, expectedFlags(e.soldierId)) << int(e.soldierId);
    }
}

}  // namespace
