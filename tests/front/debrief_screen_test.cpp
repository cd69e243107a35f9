// The debrief on the virtual clock: the officer's account and the squad's
// losses, the historic page, what the mission's end chooses, and what the
// campaign keeps when the screen is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "campaign/loadout.h"
#include "campaign/roster.h"
#include "campaign/tables.h"
#include "fixtures/button_tables.h"
#include "fixtures/debrief_screen.h"
#include "fixtures/failing_writes.h"
#include "fixtures/save_files.h"
#include "front/debrief_state.h"
#include "narrated_rig.h"
#include "platform/base/error.h"
#include "platform/files/gamefs.h"

namespace narratedtest {
namespace {

// Becomes the header's leader and loadout member 0; debriefAt gives him 5 missions, so the leaving
// tests expect 6 once the mission is recorded.
constexpr int kDebriefLeader = 3;
constexpr int kLoopFrame = 5;  // the first frames are the entry's fades
// The three members fill loadout slots 1 to 3, after the leader; the replay cases mark 7 and 9
// killed or wounded.
constexpr std::array<int, 3> kDebriefMembers = {7, 9, 11};

class DebriefScreen : public NarratedTest {
   protected:
    // The debrief tables and slot file name go into exe_ before installExe, and extraFiles is set
    // before reinstallArchive so the rebuilt archive holds the debrief files.
    void SetUp() override {
        NarratedTest::SetUp();
        fx::putDebriefTables(exe_);
        fx::putSlotFileName(exe_);
        installExe();
        extraFiles = [](fx::KrlibWriter& lib) { fx::addDebriefFiles(lib); };
        reinstallArchive();
        // Reset on both sides of each test, so no page, button or result state carries from one
        // test into the next.
        f::debriefReset();
    }
    void TearDown() override {
        f::debriefReset();
        NarratedTest::TearDown();
    }

    // Campaign 0, mission `mission`, `points` with the primary objective
    // achieved; the leader and three members in the roster and the loadout.
    void debriefAt(int mission, int points) {
        // debriefAt always sets a campaign mode; cases that must record nothing set Practice or
        // another mode after calling it.
        g::g().mode = g::GameMode::ContinueCampaign;
        g::g().missionIndex = uint32_t(mission);
        g::CampaignHeader& h = g::campaign::header();
        h.campaign = 0;
        h.mission = uint8_t(mission);
        h.leaderId = kDebriefLeader;
        g::campaign::rosterAdd(kDebriefLeader);
        // Baseline for the leaving tests: recording the mission raises this to 6.
        g::campaign::rosterFind(kDebriefLeader)->missions = 5;
        g::campaign::loadout().members[0].soldierId = kDebriefLeader;
        for (size_t i = 0; i < kDebriefMembers.size(); ++i) {
            g::campaign::rosterAdd(kDebriefMembers[i]);
            g::campaign::loadout().members[i + 1].soldierId = int8_t(kDebriefMembers[i]);
        }
        // Points of 0 count as a lost mission, as the replay and music cases show.
        g::campaign::stats().points = int16_t(points);
        g::campaign::result().objective1Done = 1;
    }
    // The two marks are independent, so one soldier can be both killed and wounded, as in the
    // "both marks" case.
    static void mark(int id, bool killed, bool wounded) {
        g::RosterEntry* e = g::campaign::rosterFind(id);
        if (killed) e->status |= g::kWoundDead;
        if (wounded) e->flags |= g::kRosterWounded;
    }
    // Empty when the soldier has no entry or no record, which is why the replay test asserts a
    // non-empty name first.
    static std::string nameOf(int id) {
        const g::RosterEntry* e = g::campaign::rosterFind(id);
        return e && e->record ? std::string(e->record->lastName.data()) : std::string();
    }

    // Every message queued, in queue order, even several queued at once
    // (continuations left out).
    std::vector<std::string> queued;
    std::array<std::string, f::msg::kEntries> seen_;
    // Walks the ring from head for count slots, wrapping with the modulo. A message sits in its
    // slot for many frames, so a slot's text is recorded only when it differs from what that slot
    // last held.
    void recordQueue() {
        const auto& q = f::msg::state();
        for (int i = 0; i < q.count; ++i) {
            const size_t at = size_t((q.head + i) % f::msg::kEntries);
            const auto& e = q.q[at];
            if (e.duration == 0 || e.kind < 0 || seen_[at] == e.text) continue;
            seen_[at] = e.text;
            queued.push_back(e.text);
        }
    }
    // A substring match, and false past the end, so a short queue fails the check instead of
    // throwing.
    bool queuedAt(size_t i, const std::string& text) const {
        return i < queued.size() && queued[i].find(text) != std::string::npos;
    }

    // Starts the replay, waits for its end, leaves with 'n'; with `space`,
    // Space on every fourth frame of the replay.
    int replay(bool space = false) {
        // Clearing queued and seen_ lets a second replay in the same test start from nothing.
        restartRecording();
        queued.clear();
        seen_ = {};
        bool started = false;
        // The frames > kLoopFrame + 1 guard stops "n" going out on the frame right after "d",
        // before the page has left Main. Back on Main after that means the replay has ended.
        onFrame = [this, &started, space] {
            recordQueue();
            const f::DebriefState& s = f::debriefState();
            if (frames == kLoopFrame) {
                type("d");
                started = true;
            } else if (started && s.page == f::DebriefPage::Main && frames > kLoopFrame + 1) {
                type("n");
            } else if (space && s.page == f::DebriefPage::Replay && frames % 4 == 0) {
                type("Space");
            }
        };
        // Leaving with "n" returns 1, which every replay test expects.
        return f::debriefScreen(true);
    }
};

struct ReplayCase {
    const char* name;
    int mission, points;
    std::vector<int> killed, wounded;
    // Each line is matched as a substring of the queued message at that position, the opening line
    // taking position 0.
    std::vector<std::string> said;  // after the opening line
};

TEST_F(DebriefScreen, ReplaySaysTheAccountThenTheLosses) {
    // Run once before the cases so nameOf can find soldiers 7 and 9; each case then resets the
    // campaign state and sets it up again.
    debriefAt(2, 100);
    const std::string k7 = nameOf(7), k9 = nameOf(9);
    ASSERT_FALSE(k7.empty());
    ASSERT_NE(k7, k9);
    const auto t = [](uint16_t o) { return fx::debriefText(o); };
    const std::vector<ReplayCase> cases = {
        {"won, to the first empty line", 1, 100, {}, {}, {"d1-14", "d1-15"}},
        {"points 0 count as lost", 1, 0, {}, {}, {"d1-19", "d1-20", "d1-21", "d1-22", "d1-23"}},
        {"no line 14, killed and wounded", 2, 100, {7}, {9},
         {t(16948), k7 + t(16938), k9 + t(17000)}},
        {"lost, wounded only", 2, 0, {}, {7, 9},
         {"d2-19", "d2-20", t(17021), k7 + t(17000) + t(16997) + k9 + t(17000)}},
        {"both marks", 2, 100, {7}, {7}, {t(16948), k7 + t(16938), k7 + t(17000)}},
        {"two killed", 2, 100, {7, 9}, {}, {t(16948), k7 + t(16938) + t(16935) + k9 + t(16938)}},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        g::campaign::campaignState() = g::campaign::CampaignState{};
        debriefAt(c.mission, c.points);
        for (int id : c.killed) mark(id, true, false);
        for (int id : c.wounded) mark(id, false, true);
        g::g().mode = g::GameMode::Practice;  // nothing recorded between cases
        EXPECT_EQ(replay(), 1);
        // One more than the case's lines: the opening line t(17073) comes first every time.
        ASSERT_EQ(queued.size(), c.said.size() + 1) << ::testing::PrintToString(queued);
        EXPECT_TRUE(queuedAt(0, t(17073)));
        for (size_t i = 0; i < c.said.size(); ++i) EXPECT_TRUE(queuedAt(i + 1, c.said[i])) << queued[i + 1];
    }
}

TEST_F(DebriefScreen, SpaceHurriesTheReplayToItsEnd) {
    debriefAt(1, 0);
    g::g().mode = g::GameMode::Practice;
    EXPECT_EQ(replay(), 1);
    // Frame count of the replay at its own pace, for comparison with the hurried run.
    const int slow = frames;
    const std::vector<std::string> said = queued;
    // Set again so the second replay starts from the same result as the first.
    g::campaign::result().objective1Done = 1;
    EXPECT_EQ(replay(true), 1);
    EXPECT_EQ(queued, said);
    // With Space every fourth frame, the same lines are said in under half the frames.
    EXPECT_LT(frames * 2, slow);
}

TEST_F(DebriefScreen, HistoricPageOnlyForMissionsThatHaveOne) {
    for (int mission : {1, 2}) {
        SCOPED_TRACE(mission);
        g::campaign::campaignState() = g::campaign::CampaignState{};
        debriefAt(mission, 100);
        g::g().mode = g::GameMode::Practice;
        restartRecording();
        // cut starts true so a mission without a historic page leaves it untouched; it is checked
        // only for mission 1.
        bool sawHistoric = false, sawClipping = false, cut = true, typedH = false, firstLine = false;
        int typedAt = 0, historicFrames = 0;
        // Looks for the ink in the half-open rectangle [x0, x1) by [y0, y1) of the shown screen.
        auto inkIn = [](int x0, int y0, int x1, int y1, uint8_t ink) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (shown(x, y) == ink) return true;
            return false;
        };
        onFrame = [&] {
            const f::DebriefState& s = f::debriefState();
            // Both pages repainted by the screen's loop (not the entry's fades).
            const bool painted = mt::engine::sound().startedOnce && g::ui().redrawFrames == 0;
            if (s.page == f::DebriefPage::Main && !typedH) {
                // The clipping colour at (48, 105) on the main page is expected only for the
                // mission that has a historic page.
                sawClipping = sawClipping || shown(48, 105) == fx::kDebriefClippingColour;
                if (painted) {
                    type("h");
                    typedH = true;
                    typedAt = frames;
                }
            } else if (s.page == f::DebriefPage::Historic && ++historicFrames > 4 && painted && !sawHistoric) {
                sawHistoric = true;
                firstLine = inkIn(40, 24, 100, 30, 30);
                // Ink between x 200 and 272 but none from 272 to 320 on the same band shows the
                // long line stops short of the screen's edge.
                cut = !inkIn(272, 42, 320, 48, 30) && inkIn(200, 42, 272, 48, 30);
                type("e");
            } else if (typedH && s.page == f::DebriefPage::Main && (sawHistoric || frames > typedAt + 5)) {
                type("n");
            }
        };
        EXPECT_EQ(f::debriefScreen(true), 1);
        const bool has = mission == 1;
        EXPECT_EQ(sawHistoric, has);
        EXPECT_EQ(sawClipping, has);
        if (has) {
            EXPECT_TRUE(firstLine);
            EXPECT_TRUE(cut);  // a line of 59 characters or more shows 58
        }
        // Button 3 of the debrief is active only for mission 1, which has a historic page.
        EXPECT_EQ((f::debriefState().buttons[3].flags & g::Button::kActive) != 0, has);
    }
}

struct CountdownCase {
    const char* name;
    const char* open;      // the key that leaves the main page
    f::DebriefPage page;   // the page it opens
    f::DebriefPage after;  // the page once the press ran out there
};

// A press of the quit button (Alt+X) that runs out on another page than the
// main one does not quit: the replay goes on, a report page closes.
TEST_F(DebriefScreen, AButtonPressRunningOutOffTheMainPage) {
    const std::vector<CountdownCase> cases = {
        {"the replay", "d", f::DebriefPage::Replay, f::DebriefPage::Replay},
        {"the report", "p", f::DebriefPage::Report, f::DebriefPage::Main},
        {"the historic text", "h", f::DebriefPage::Historic, f::DebriefPage::Main},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        g::campaign::campaignState() = g::campaign::CampaignState{};
        debriefAt(1, 100);  // mission 1 has a historic text
        g::g().mode = g::GameMode::Practice;
        restartRecording();
        int pressedAt = 0;
        // Both start at values that fail the checks unless frame pressedAt + 6 is actually reached
        // and read.
        bool doneAfter = true;
        f::DebriefPage pageAfter = f::DebriefPage::Main;
        onFrame = [&] {
            const f::DebriefState& s = f::debriefState();
            if (frames == kLoopFrame) {
                type(c.open);
            } else if (pressedAt == 0 && s.page == c.page) {
                // Focus 2 with Enter presses the quit button, the same button Alt+X works.
                g::ui().focus = 2;
                type("Enter");
                pressedAt = frames;
            } else if (pressedAt != 0 && frames == pressedAt + 6) {
                // Released at the next key read, then three frames.
                pageAfter = s.page;
                doneAfter = s.done;
            } else if (pressedAt != 0 && frames > pressedAt + 6 && s.page == f::DebriefPage::Main) {
                type("n");
            }
        };
        EXPECT_EQ(f::debriefScreen(true), 1);
        EXPECT_NE(pressedAt, 0);
        EXPECT_EQ(int(pageAfter), int(c.after));
        // The press ran out off the main page, so the screen must not be done.
        EXPECT_FALSE(doneAfter);
    }
}

struct LeaveCase {
    const char* name;
    g::GameMode mode;
    const char* key;
    bool viaButton;
    // The screen's return value: 1 for going on with "n", 0 for quitting.
    int result;
    bool recorded, saved;
};

TEST_F(DebriefScreen, LeavingRecordsAndSavesOnlyInTheCampaign) {
    // Removed before each case so its existence reflects only that case's leaving.
    const std::filesystem::path autosave = std::filesystem::path(mt::gameFS().root()) / "c8.cmp";
    const std::vector<LeaveCase> cases = {
        {"campaign, on", g::GameMode::ContinueCampaign, "n", false, 1, true, true},
        {"campaign, Alt+X", g::GameMode::ContinueCampaign, "AltX", false, 0, true, false},
        {"campaign, the quit button", g::GameMode::ContinueCampaign, "Enter", true, 0, true, false},
        {"practice", g::GameMode::Practice, "n", false, 1, false, false},
        {"command-line mission", g::GameMode::CommandLineMission, "n", false, 1, false, false},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        g::campaign::campaignState() = g::campaign::CampaignState{};
        std::filesystem::remove(autosave);
        debriefAt(2, 100);
        g::g().mode = c.mode;
        restartRecording();
        onFrame = [&] {
            // With focus on button 2, the Enter typed next presses the quit button rather than a
            // key.
            if (frames == kLoopFrame && c.viaButton) g::ui().focus = 2;
            if (frames == kLoopFrame) type(c.key);
        };
        EXPECT_EQ(f::debriefScreen(true), c.result);
        EXPECT_EQ(g::campaign::rosterFind(kDebriefLeader)->missions, c.recorded ? 6 : 5);
        EXPECT_EQ(std::filesystem::exists(autosave), c.saved);
    }
}

// An autosave that fails is told once; the next debrief that fails the
// same way goes on without asking for a key again.
TEST_F(DebriefScreen, AFailedAutosaveIsToldOnce) {
    const std::filesystem::path root(mt::gameFS().root());
    // Every write to c8.cmp fails with full.reason(), so the autosave never appears on disk.
    fx::FailingWrites full({root / "c8.cmp"});
    const std::string notice = "Could not save c8.cmp: " + full.reason();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        g::campaign::campaignState() = g::campaign::CampaignState{};
        debriefAt(2, 100);
        restartRecording();
        fronttest::NoticeWatch watch;
        watch.texts = {notice};
        bool answered = false;
        onFrame = [&] {
            watch.look();
            if (frames == kLoopFrame) type("n");
            // The flag keeps the key script from being set again on later frames while the notice
            // is still showing.
            if (watch.showing(notice) && !answered) {
                answered = true;
                // Later than the notice's own first pass, which takes no Enter.
                f::setKeyScript("Enter@0.05");
            }
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(f::debriefScreen(true), 1);
        testing::internal::GetCapturedStderr();
        // The first pass shows the notice once; the second, failing the same way, shows none and
        // needs no Enter.
        EXPECT_EQ(watch.seen(), pass == 0 ? std::vector<std::string>{notice} : std::vector<std::string>{});
        // The mission is still recorded in memory although the save failed.
        EXPECT_EQ(g::campaign::rosterFind(kDebriefLeader)->missions, 6);
        EXPECT_FALSE(std::filesystem::exists(root / "c8.cmp"));
    }
}

TEST_F(DebriefScreen, MusicPieceAndSpeechKind) {
    debriefAt(2, 100);
    g::CampaignHeader& h = g::campaign::header();
    g::RosterEntry* leader = g::campaign::rosterFind(kDebriefLeader);
    // Points 100 give piece 0 and points 0 give piece 1; a death in the leader's log record for
    // this mission gives piece 2.
    EXPECT_EQ(f::debriefMusicPiece(100), 0);
    EXPECT_EQ(f::debriefMusicPiece(0), 1);  // points 0: lost
    EXPECT_EQ(f::debriefSpeechKind(0), -1);
    h.missionLog[5].casualty = g::kWoundDead;  // the leader fell in this mission
    EXPECT_EQ(f::debriefMusicPiece(100), 2);
    EXPECT_EQ(f::debriefSpeechKind(2), 0);
    // The log record read is the one at the leader's missions count, so at 24 the death put in
    // record 23 no longer counts and the piece is 0 again.
    leader->missions = 24;  // no log record of this mission
    h.missionLog[23].casualty = g::kWoundDead;
    EXPECT_EQ(f::debriefMusicPiece(100), 0);
    leader->missions = 5;
    h.missionLog[5].casualty = 0;
    // Mission 0 of campaign 2 reads as a campaign beginning, speech kind 2; kCampaignOver gives
    // kind 4.
    h.mission = 0;
    h.campaign = 2;
    EXPECT_EQ(f::debriefSpeechKind(0), 2);  // a new campaign begins
    h.mission = g::kCampaignOver;
    EXPECT_EQ(f::debriefSpeechKind(1), 4);
    for (int id = 20; id < 31; ++id) {
        g::campaign::rosterAdd(id);
        mark(id, true, false);
    }
    EXPECT_EQ(f::debriefSpeechKind(1), 5);  // 11 killed, even with the campaign over
}

TEST_F(DebriefScreen, ShortButtonTableIsFatal) {
    debriefAt(2, 100);
    // A table of one button where the screen needs more; debriefReset after installExe makes the
    // screen read the table again.
    fx::putButtonTable(exe_, fx::kDebriefButtonSegment, 0, {{8, 150, 40, 14, 'd', 0, 0x01, "Replay"}}, {});
    installExe();
    f::debriefReset();
    try {
        f::debriefScreen(true);
        FAIL() << "no error";
    } catch (const mt::FatalError& e) {
        EXPECT_STREQ(e.what(), "button table 5200 missing from mt.exe");
    }
}

}  // namespace
}  // namespace narratedtest
