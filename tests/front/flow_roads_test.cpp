// The main loop's roads between missions with the real campaign screen, the
// real team, release and autosave operations and, where a road needs them,
// the real recruit screen and notice; the other screens are scripted, and so
// is the mission, whose results the real campaign link publishes. However
// the player goes back and forth, the campaign ends as the straight road
// leaves it: in memory and in the autosave.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "campaign/flow.h"
#include "campaign/loadout.h"
#include "campaign/roster.h"
#include "campaign/save_slots.h"
#include "campaign_screens_rig.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/mission_files.h"
#include "flow_script.h"
#include "front/main_loop.h"
#include "mission/world/campaign_link.h"
#include "mission/world/state.h"
#include "platform/files/krlib.h"
#include "platform/rng.h"

namespace campaignscreentest {
namespace {

namespace m = mt::game::mission;
using flowtest::alsoReal;
using flowtest::FlowScript;
using flowtest::FlowScriptEnd;

// The campaign screen's save buttons are 1..8, its load buttons 9..16.
constexpr int32_t kSaveSlot1 = 2, kSaveSlot3 = 4, kLoadSlot3 = 12;

// The scripted intelligence screen, on the mission of the campaign in memory.
std::function<int()> intelOnTheCampaignsMission(std::function<int()> intel) {
    return [intel] {
        const g::CampaignHeader& h = c::header();
        g::g().missionIndex = uint32_t(h.campaign * 20 + h.mission);
        return intel();
    };
}

// The scripted notice, then the real one on the screen, closed by Enter.
std::function<void(const std::string&)> realNoticeClosedByEnter(std::function<void(const std::string&)> scripted,
                                                                const g::FlowTable& real) {
    return [scripted, real](const std::string& text) {
        scripted(text);
        f::setKeyScript("Enter@0.3");
        real.notice(text);
    };
}

// Runs the script on `t`, expecting `told` as the one notice shown on the
// screen; answers what the run wrote to standard error.
std::string runTellingOnly(FlowScript& script, const g::FlowTable& t, const std::string& told) {
    NoticeWatch watch;
    watch.texts = {told};
    StepClock::onStep = [&](int) { watch.look(); };
    const std::string err = script.run(t);
    StepClock::onStep = nullptr;
    EXPECT_EQ(watch.seen(), std::vector<std::string>{told});
    return err;
}

// What a road leaves at its end.
struct RoadEnd {
    std::set<int> inTeam;    // soldiers flagged in the team
    std::set<int> calledUp;  // reserve recruits of the slot no longer in reserve
    std::vector<uint8_t> autosave;
    std::string err;  // what the run logged
};

class FlowRoads : public CampaignScreensTest {
   protected:
    void SetUp() override {
        CampaignScreensTest::SetUp();
        fx::putMissionNames(exe_);
        installExe();
        // The campaign continued from slot 0: pool 0, leader 3, soldiers 6
        // and 13 killed before, 18..23 in reserve.
        slot_ = fx::afterMissionCampaign(0);
        slot_.slot = 0;
        fx::writeFile(game() / "c0.cmp", fx::campaignFile(slot_));
        g::slotConfig().used[0] = 1;
        g::slotConfig().lastSlot = 0;
        // Another campaign in slot 3, its reserve untouched.
        fx::CampaignFixture other = fx::afterMissionCampaign(0);
        other.slot = 3;
        other.name = "Other";
        other.score = 777;
        fx::writeFile(game() / "c3.cmp", fx::campaignFile(other));
        g::slotConfig().used[3] = 1;
        // The team's random third member comes from this state on every
        // road, whatever the tests before left in the generator.
        for (size_t k = 0; k < draws_.words.size(); ++k) draws_.words[k] = uint16_t(0x9E37u * (k + 1));
    }
    void TearDown() override {
        m::resetMission();
        CampaignScreensTest::TearDown();
    }

    // Runs the main loop on the script with the real campaign screen, whose
    // keys `keys` holds, and the real team, roster and autosave operations. Every
    // build draws from the same generator state, so the random third member
    // is the same on every road. The first mission ends with two of the
    // squad killed and publishes its results as a mission does; a later one
    // is left without results. The debrief records the mission, releases
    // the team and writes the autosave as the real one does. With
    // `focusAt`, `button` (slot 3's load button unless named) takes the
    // focus once that many keys are taken.
    RoadEnd runRoad(const std::string& calls, const std::string& keys, size_t focusAt, int32_t button = kLoadSlot3) {
        c::campaignState() = c::CampaignState{};
        g::g() = {};
        g::slotConfig().lastSlot = 0;
        emptySaves();
        if (atStart_) atStart_();
        const g::FlowTable real = g::realFlowTable();
        FlowScript script(calls);
        g::FlowTable t = script.table();
        const mt::engine::Rng draws = draws_;
        t.campaign = [campaign = t.campaign, real] {
            campaign();
            return real.campaign();
        };
        t.buildTeam = alsoReal(t.buildTeam, std::function<void()>([draws, real] {
                                   mt::engine::rng() = draws;
                                   real.buildTeam();
                               }));
        t.releaseTeam = alsoReal(t.releaseTeam, real.releaseTeam);
        t.saveAutosave = alsoReal(t.saveAutosave, real.saveAutosave);
        t.rosterFree = alsoReal(t.rosterFree, real.rosterFree);
        int missions = 0;
        t.missionRun = [run = t.missionRun, &missions] {
            const bool quit = run();
            if (missions++ == 0) {
                m::resetMission();
                m::ms()->tally.squadKilled = 2;
                m::publishMissionResults();
            }
            return quit;
        };
        t.debrief = [this, debrief = t.debrief] {
            const int answer = debrief();
            c::recordMission(c::stats().points);
            c::loadoutReleaseTeam();
            c::saveAutosave();
            if (afterDebrief_) afterDebrief_();
            return answer;
        };
        if (atIntel_) {
            t.intel = [intel = t.intel, this, openings = 0]() mutable {
                atIntel_(openings++);
                return intel();
            };
        }
        StepClock::onStep = [this, focusAt, button](int) {
            if (focusAt != 0 && f::keyScriptPos() == focusAt) g::ui().focus = button;
            if (watch_) watch_->look();
        };
        f::setKeyScript(keys);
        RoadEnd end;
        end.err = script.run(t);
        StepClock::onStep = nullptr;

        for (const g::RosterEntry* e : c::roster()) {
            if (e->flags & g::kRosterInTeam) end.inTeam.insert(e->soldierId);
            const bool wasRecruit = e->soldierId >= 18;
            if (wasRecruit && !(e->flags & g::kRosterRecruit)) end.calledUp.insert(e->soldierId);
        }
        end.autosave = fx::readAll(saves() / "c8.cmp");
        return end;
    }

    fx::CampaignFixture slot_;
    mt::engine::Rng draws_;
    // Hooks of runRoad: once the save folder stands empty at the start; at
    // each opening of the intelligence screen (0 the first), before it
    // answers; after the debrief; the notices watched at every step.
    std::function<void()> atStart_;
    std::function<void(int opening)> atIntel_;
    std::function<void()> afterDebrief_;  // once it wrote the autosave
    NoticeWatch* watch_ = nullptr;
};

std::set<int> teamOfLoadout() {
    std::set<int> team;
    for (const auto& member : c::loadout().members) team.insert(uint8_t(member.soldierId));
    return team;
}

// The campaign in memory as its file holds it.
std::vector<uint8_t> campaignInMemory() {
    std::vector<g::RosterEntry> entries;
    for (const g::RosterEntry* e : c::roster()) entries.push_back(*e);
    std::vector<uint8_t> bytes;
    g::serializeCampaign(c::header(), entries, bytes);
    return bytes;
}

// Flagged soldiers of an autosave's roster.
std::set<int> inTeamOf(const std::vector<uint8_t>& file) {
    g::CampaignHeader h;
    std::vector<g::RosterEntry> entries;
    std::set<int> team;
    if (!g::parseCampaign(file.data(), file.size(), h, entries)) return {-1};
    for (const g::RosterEntry& e : entries)
        if (e.flags & g::kRosterInTeam) team.insert(e.soldierId);
    return team;
}

TEST_F(FlowRoads, AfterAMissionWithLossesEveryRoadToTheNextBriefingEndsAsTheStraightOne) {
    const std::string kFirstMission =
        "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait "
        "run unload "
        "extraction debrief ";
    const std::set<int> kTwoCalledUp = {18, 19};
    struct Road {
        const char* what;
        const char* calls;  // after the first mission, to the next briefing
        const char* keys;   // of the campaign screen, before the mission and after
        size_t loadAt;
        std::set<int> calledUp;
        bool asStraight;  // the same campaign as the straight road leaves, its autosave byte for byte
    };
    const Road roads[] = {
        {"straight on", "campaign intel missionLoad freeMtm build autosave briefing:0", "n,n", 0, kTwoCalledUp, true},
        {"back from the bulletin",
         "campaign intel missionLoad freeMtm build autosave briefing bulletin:1 release build autosave briefing:0",
         "n,n", 0, kTwoCalledUp, true},
        {"back from the briefing, then from intelligence",
         "campaign intel missionLoad freeMtm build autosave briefing:1 release autosave intel:1 campaign "
         "intel missionLoad freeMtm build autosave briefing:0",
         "n,n,n", 0, kTwoCalledUp, true},
        {"back from intelligence",
         "campaign intel:1 campaign intel missionLoad freeMtm build autosave briefing:0", "n,n,n", 0,
         kTwoCalledUp, true},
        // A mission that publishes nothing leaves the earlier losses answered.
        {"a second mission left without results",
         "campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait run unload "
         "extraction debrief campaign intel missionLoad freeMtm build autosave briefing:0",
         "n,n,n", 0, kTwoCalledUp, false},
        // The recruits are called up in the campaign that lost the soldiers,
        // before another slot is loaded; never in that slot's campaign.
        {"another slot loaded, then back from intelligence",
         "campaign intel:1 campaign intel missionLoad freeMtm build autosave briefing:0",
         "n,x,l,y,n,n",
         2,
         {},
         false},
    };
    std::optional<RoadEnd> straight;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        const RoadEnd end = runRoad(kFirstMission + road.calls, road.keys, road.loadAt);
        // Only the team of the mission about to start, in memory and on disk.
        EXPECT_EQ(end.inTeam, teamOfLoadout());
        EXPECT_EQ(end.inTeam.size(), 4u);
        EXPECT_EQ(inTeamOf(end.autosave), end.inTeam);
        EXPECT_EQ(end.calledUp, road.calledUp);
        if (!straight) {
            straight = end;
        } else if (road.asStraight) {
            EXPECT_EQ(end.inTeam, straight->inTeam);
            EXPECT_EQ(end.calledUp, straight->calledUp);
            EXPECT_TRUE(end.autosave == straight->autosave);
        }
    }
    EXPECT_EQ(c::header().score, 777) << "the last road ends in slot 3's campaign";
}

// Back from the intelligence screen (Esc, or mission files that cannot be
// read), the campaign screen reads the player's slot again, or the autosave
// after a mission. When that read fails (the file cut, damaged or gone
// meanwhile, or the save folder removed), the campaign stays as the player
// left the campaign screen, in memory and in the autosave, byte for byte;
// the player is told why, and the log says it. A removed save folder is not
// made again, and the Game folder's older copy never comes back as the
// campaign. (The original frees the roster before the read: the campaign
// would be left without soldiers, and leaving the screen would autosave
// that.)
TEST_F(FlowRoads, AFailedReadOnTheRoadBackFromIntelligenceKeepsTheCampaign) {
    enum class Spoil { Cut, Damaged, Missing, FolderRemoved };
    struct Road {
        const char* what;
        bool afterMission;  // the screen reads the autosave, else the player's slot
        bool filesFail;     // the mission's files fail to load, else Esc
        Spoil spoil;
    };
    const Road roads[] = {
        {"Esc, the slot cut", false, false, Spoil::Cut},
        {"Esc, the slot damaged", false, false, Spoil::Damaged},
        {"Esc, the slot gone", false, false, Spoil::Missing},
        {"Esc, the save folder removed", false, false, Spoil::FolderRemoved},
        {"mission files failing, the slot cut", false, true, Spoil::Cut},
        {"mission files failing, the slot damaged", false, true, Spoil::Damaged},
        {"mission files failing, the slot gone", false, true, Spoil::Missing},
        {"mission files failing, the save folder removed", false, true, Spoil::FolderRemoved},
        {"after a mission, Esc, the autosave cut", true, false, Spoil::Cut},
        {"after a mission, Esc, the autosave gone", true, false, Spoil::Missing},
        {"after a mission, mission files failing, the save folder removed", true, true, Spoil::FolderRemoved},
    };
    const std::string kFirstMission =
        "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait "
        "run unload extraction debrief ";
    // The Game folder's copies are older than the player's saves.
    fx::CampaignFixture older = slot_;
    older.score = 111;
    older.name = "Older";
    fx::writeFile(game() / "c0.cmp", fx::campaignFile(older));
    older.slot = 8;
    fx::writeFile(game() / "c8.cmp", fx::campaignFile(older));
    atStart_ = [this] { fx::writeFile(saves() / "c0.cmp", fx::campaignFile(slot_)); };

    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        const std::string file = road.afterMission ? "c8.cmp" : "c0.cmp";
        const std::string reason = road.spoil == Spoil::Cut       ? "the file is too short (100 bytes)"
                                   : road.spoil == Spoil::Damaged ? "the file is damaged"
                                   : road.spoil == Spoil::Missing ? "the file is missing from the save folder"
                                                                  : "the save folder is missing";
        NoticeWatch watch;
        watch.texts = {"Could not load " + file + ": " + reason};
        if (road.spoil == Spoil::FolderRemoved) watch.texts.push_back("Could not save c8.cmp: the save folder is missing");
        watch_ = &watch;
        const int spoilAt = road.afterMission ? 1 : 0;
        std::vector<uint8_t> keptCampaign, keptAutosave, campaignBack, autosaveBack;
        bool folderBack = true;
        atIntel_ = [&](int opening) {
            if (opening == spoilAt) {
                // As the player left the campaign screen.
                keptCampaign = campaignInMemory();
                keptAutosave = fx::readAll(saves() / "c8.cmp");
                const fs::path slot = saves() / file;
                std::vector<uint8_t> bytes = fx::readAll(slot);
                switch (road.spoil) {
                    case Spoil::Cut: bytes.resize(100); fx::writeFile(slot, bytes); break;
                    case Spoil::Damaged:
                        bytes[1] = 9;  // campaign 9
                        fx::writeFile(slot, bytes);
                        break;
                    case Spoil::Missing: fs::remove(slot); break;
                    case Spoil::FolderRemoved: fs::remove_all(saves()); break;
                }
            } else if (opening == spoilAt + 1) {
                campaignBack = campaignInMemory();
                folderBack = fs::exists(saves());
                if (folderBack) autosaveBack = fx::readAll(saves() / "c8.cmp");
            }
        };
        const std::string back =
            road.filesFail ? "campaign intel missionLoad:damaged notice campaign intel:0" : "campaign intel:1 campaign intel:0";
        // The campaign screen: on, then (after the mission: on again) the
        // notice closed, on, and the autosave's notice closed.
        const std::string keys = std::string(road.afterMission ? "n@campaign+1,n@campaign+1," : "n@campaign+1,") +
                                 "Enter@campaign+1,n@campaign+2,Enter@campaign+3";
        const RoadEnd end = runRoad((road.afterMission ? kFirstMission : "title menu:c ") + back, keys, 0);
        watch_ = nullptr;
        atIntel_ = nullptr;

        ASSERT_FALSE(keptCampaign.empty());
        EXPECT_EQ(keptCampaign.size(), 332u + 24 * slot_.entries.size());
        EXPECT_TRUE(campaignBack == keptCampaign);
        EXPECT_TRUE(campaignInMemory() == keptCampaign);
        if (road.spoil == Spoil::FolderRemoved) {
            EXPECT_FALSE(folderBack);
            EXPECT_FALSE(fs::exists(saves()));
        } else {
            EXPECT_TRUE(autosaveBack == keptAutosave);
        }
        EXPECT_NE(c::header().score, older.score);
        EXPECT_EQ(watch.seen(), watch.texts);
        EXPECT_NE(end.err.find("[error] could not load " + file + ": " + reason), std::string::npos) << end.err;
        // No team stands, and a mission's losses called up their recruits
        // once, before the road back.
        EXPECT_EQ(end.inTeam, std::set<int>{});
        EXPECT_EQ(end.calledUp, (road.afterMission ? std::set<int>{18, 19} : std::set<int>{}));
        EXPECT_EQ(c::recruitsDue(), 0);
    }
    atStart_ = nullptr;
}

// After a mission the campaign screen reads the autosave the debrief
// wrote. When that read fails, the campaign the debrief recorded stays,
// its losses' recruits called up once, and the autosave the screen writes
// on leaving holds it.
TEST_F(FlowRoads, AFailedReadAfterTheDebriefKeepsTheRecordedCampaign) {
    std::vector<uint8_t> recorded, held, autosave;
    afterDebrief_ = [&] {
        recorded = campaignInMemory();
        std::vector<uint8_t> bytes = fx::readAll(saves() / "c8.cmp");
        bytes.resize(100);
        fx::writeFile(saves() / "c8.cmp", bytes);
    };
    atIntel_ = [&](int opening) {
        if (opening != 1) return;
        held = campaignInMemory();
        autosave = fx::readAll(saves() / "c8.cmp");
    };
    NoticeWatch watch;
    watch.texts = {"Could not load c8.cmp: the file is too short (100 bytes)"};
    watch_ = &watch;
    const RoadEnd end = runRoad(
        "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait "
        "run unload extraction debrief campaign intel:0",
        "n@campaign+1,Enter@campaign+1,n@campaign+2", 0);
    watch_ = nullptr;
    atIntel_ = nullptr;
    afterDebrief_ = nullptr;

    ASSERT_EQ(recorded.size(), 332u + 24 * slot_.entries.size());
    ASSERT_EQ(held.size(), recorded.size());
    EXPECT_TRUE(std::equal(held.begin(), held.begin() + 332, recorded.begin())) << "the recorded header";
    EXPECT_EQ(end.calledUp, (std::set<int>{18, 19}));
    EXPECT_EQ(end.inTeam, std::set<int>{});
    ASSERT_EQ(autosave.size(), held.size());
    autosave[0] = held[0];  // the autosave's own slot byte
    EXPECT_TRUE(autosave == held);
    EXPECT_EQ(watch.seen(), watch.texts);
    EXPECT_NE(end.err.find("[error] could not load c8.cmp: the file is too short (100 bytes)"), std::string::npos)
        << end.err;
}

// Esc in a slot's name prompt leaves the campaign on its own slot: back
// from intelligence, the campaign screen reads the player's campaign again,
// never the chosen slot's (another campaign, or no file at all), and the
// road ends as the straight one, in memory and in the autosave.
TEST_F(FlowRoads, EscInASlotsNamePromptLeavesTheCampaignOnItsOwnSlot) {
    const std::string kBackFromIntel =
        "title menu:c campaign intel:1 campaign intel missionLoad freeMtm build autosave briefing:0";
    struct Road {
        const char* what;
        std::string calls;
        const char* keys;  // of the campaign screen, each time it opens
        int32_t button;    // focused once the first key is taken
    };
    const Road roads[] = {
        {"straight on", "title menu:c campaign intel missionLoad freeMtm build autosave briefing:0", "n", 0},
        {"Esc naming slot 3, another campaign's", kBackFromIntel, "x,v,y,Esc,n,n", kSaveSlot3},
        {"Esc naming slot 1, a free one", kBackFromIntel, "x,v,Esc,n,n", kSaveSlot1},
    };
    const std::vector<uint8_t> other = fx::readAll(game() / "c3.cmp");
    std::optional<RoadEnd> straight;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        const RoadEnd end = runRoad(road.calls, road.keys, road.button != 0 ? 1 : 0, road.button);
        EXPECT_EQ(c::header().slot, 0);
        EXPECT_EQ(c::header().score, slot_.score);
        EXPECT_EQ(c::roster().size(), slot_.entries.size());
        EXPECT_EQ(end.inTeam, teamOfLoadout());
        EXPECT_EQ(fx::readAll(game() / "c3.cmp"), other);
        EXPECT_FALSE(fs::exists(saves() / "c1.cmp"));
        EXPECT_FALSE(fs::exists(saves() / "c3.cmp"));
        if (!straight) {
            straight = end;
        } else {
            EXPECT_TRUE(end.autosave == straight->autosave);
        }
    }
}

// A new campaign begun in the run of another starts with an empty mission
// log and no best score, in memory and in its autosave; the preferred
// weapons are its recruit's.
TEST_F(FlowRoads, ANewCampaignAfterAnotherHoldsNothingOfItsRecord) {
    FlowScript script(
        "title menu:c campaign rosterFree menu:s recruit campaign intel missionLoad freeMtm build autosave briefing:0");
    const g::FlowTable real = g::realFlowTable();
    g::FlowTable t = script.table();
    t.campaign = [campaign = t.campaign, real] {
        campaign();
        return real.campaign();
    };
    t.recruit = [recruit = t.recruit, real] {
        recruit();
        return real.recruit();
    };
    t.buildTeam = alsoReal(t.buildTeam, real.buildTeam);
    t.saveAutosave = alsoReal(t.saveAutosave, real.saveAutosave);
    // Back from the slot's campaign, then the candidate shown first, no name.
    f::setKeyScript("Esc@campaign+0.3,s@recruit+0.5,Enter@recruit+1");
    script.run(t);

    // The leader is the candidate the recruit screen showed first.
    const int leader = c::header().leaderId;
    EXPECT_NE(leader, slot_.leaderId);
    const fx::SeFixture recruit = fx::seRecord(leader);
    g::CampaignHeader saved;
    ASSERT_TRUE(parseSlot(saves() / "c8.cmp", saved));
    for (const g::CampaignHeader& h : {c::header(), saved}) {
        EXPECT_EQ(h.leaderId, leader);
        EXPECT_EQ(h.bestScore, 0);
        EXPECT_EQ(h.score, 0);
        EXPECT_TRUE(h.missionLog == decltype(h.missionLog){});
        EXPECT_EQ(h.preferredWeapons[0], uint8_t(recruit.weapons[0]));
        EXPECT_EQ(h.preferredWeapons[1], uint8_t(recruit.weapons[1]));
    }
}

// A mission whose simulation does not start is told on the screen, naming
// the mission; Enter closes the notice and the flow is back at the briefing.
TEST_F(FlowRoads, AMissionThatDoesNotStartIsToldOnTheScreen) {
    FlowScript script(
        "title menu:c campaign intel missionLoad freeMtm build autosave briefing bulletin insertion transition wait "
        "run:failed unload "
        "notice release build autosave briefing:0");
    const g::FlowTable real = g::realFlowTable();
    g::FlowTable t = script.table();
    t.campaign = [campaign = t.campaign] {
        c::load(c::header().slot);
        return campaign();
    };
    t.intel = intelOnTheCampaignsMission(t.intel);
    t.buildTeam = alsoReal(t.buildTeam, real.buildTeam);
    t.releaseTeam = alsoReal(t.releaseTeam, real.releaseTeam);
    t.saveAutosave = alsoReal(t.saveAutosave, real.saveAutosave);
    t.notice = realNoticeClosedByEnter(t.notice, real);
    const std::string told = "Mission 28 (" + fx::missionStem(27) + ") did not start";
    const std::string err = runTellingOnly(script, t, told);
    EXPECT_NE(err.find("main loop: mission 28 (" + fx::missionStem(27) + ") did not start"), std::string::npos) << err;
}

// Mission files that cannot be read are told on the screen, naming the
// file, when the player goes on from the intelligence screen; the campaign
// goes back as from there, to the campaign screen, where it can be saved or
// left. (The original stopped with "Not enough memory.".)
TEST_F(FlowRoads, DamagedMissionFilesAreToldOnTheScreenAndTheCampaignScreenOpensAgain) {
    fx::KrlibWriter missions;
    auto mci = fx::mciFile({});
    mci.resize(mci.size() + 100);
    missions.add(fx::missionStem(27) + ".MCI", mci).add(fx::missionStem(27) + ".MTM", fx::mtmFile({}));
    mt::KRLib lib;
    ASSERT_TRUE(lib.parse("MISSIONS.LIB", missions.bytes()));
    mt::resources().add(std::move(lib));

    FlowScript script("title menu:c campaign intel missionLoad notice campaign:0");
    const g::FlowTable real = g::realFlowTable();
    g::FlowTable t = script.table();
    int campaignOpenings = 0;
    t.campaign = [campaign = t.campaign, &campaignOpenings] {
        c::load(c::header().slot);
        ++campaignOpenings;
        return campaign();
    };
    t.intel = intelOnTheCampaignsMission(t.intel);
    t.missionLoad = [scripted = t.missionLoad, real](std::string& fault) {
        std::string unused;
        scripted(unused);
        return real.missionLoad(fault);
    };
    t.notice = realNoticeClosedByEnter(t.notice, real);
    const std::string stem = fx::missionStem(27);
    const std::string told = "Mission 28 (" + stem + ") did not start: " + stem + ".MCI is damaged";
    const std::string err = runTellingOnly(script, t, told);
    EXPECT_EQ(campaignOpenings, 2);
    EXPECT_NE(err.find("[error] mission: " + stem + ".MCI in MISSIONS.LIB is damaged: 474 bytes, not 374\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("main loop: mission 28 (" + stem + ") did not start"), std::string::npos) << err;
    EXPECT_EQ(c::header().slot, 0) << "the slot's campaign again";
}

}  // namespace
}  // namespace campaignscreentest
