// The campaign screen: what it queues when it opens, saving, loading and
// erasing slots, and leaving through the autosave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "campaign/config_files.h"
#include "campaign/loadout.h"
#include "campaign/save_slots.h"
#include "campaign_screens_rig.h"
#include "fixtures/failing_writes.h"
#include "front/screens.h"
#include "platform/base/atomic_file.h"
#include "platform/gfx/palette_fade.h"

namespace campaignscreentest {
namespace {

using CampaignScreen = CampaignScreensTest;
namespace msg = mt::game::front::msg;

std::string T(uint16_t offset) { return fx::campaignScreenText(offset); }
std::string W(uint16_t table, int i) { return fx::dsTextOf(uint16_t(table + 2 * i)); }

struct Line {
    std::string text;
    int style;
    int duration;
    int kind;
};

class CampaignScreenRig : public CampaignScreen {
   protected:
    void SetUp() override {
        CampaignScreen::SetUp();
        g::g().mode = g::GameMode::ContinueCampaign;
        fx::CampaignFixture c0 = fx::campaignFixture(0, 18);
        c0.entries[3].missions = 4;
        c0.log[3].awards = 0x1008;  // bits 3 and 12; the record's rank is 5
        c0_ = c0;
        c0File_ = fx::campaignFile(c0);
        fx::writeFile(game() / "c0.cmp", c0File_);
        g::SlotConfig& cfg = g::slotConfig();
        cfg.used = {1, 0, 1, 1, 0, 0, 0, 0};
        cfg.names = {"zero", "", "two", "three", "", "", "", ""};
        cfg.lastSlot = 3;
    }

    // A case of a table from the start: no save written, no campaign in
    // memory, `slots` as the slot configuration.
    void freshCase(const g::SlotConfig& slots) {
        emptySaves();
        c::campaignState() = {};
        g::slotConfig() = slots;
    }

    // The queue as it stood once the screen had queued its first lines.
    std::vector<Line> runQueued(const std::string& keys, int answer) {
        std::vector<Line> lines;
        bool taken = false;
        EXPECT_EQ(run(f::campaignScreen, keys,
                      [&](size_t) {
                          if (taken || msg::count() == 0) return;
                          taken = true;
                          const msg::QueueState& s = msg::state();
                          for (int i = 0; i < s.count; ++i) {
                              const msg::QueuedMessage& m = s.q[size_t((s.head + i) % msg::kEntries)];
                              lines.push_back({m.text, m.style, m.duration, m.kind});
                          }
                      }),
                  answer);
        return lines;
    }

    // Runs the screen with button `focus` focused once the first key ("x",
    // which the screen ignores) was taken; `atTaken` runs once at that count.
    int runFocused(size_t focus, const std::string& keys, size_t at = 0, const std::function<void()>& atTaken = {}) {
        bool called = false;
        return runFocusedEach(focus, keys, [&](size_t taken) {
            if (atTaken && !called && taken == at) {
                called = true;
                atTaken();
            }
        });
    }
    // The same, `each` run at every key with the count taken.
    int runFocusedEach(size_t focus, const std::string& keys, const std::function<void(size_t)>& each) {
        bool focused = false;
        return run(f::campaignScreen, "x," + keys, [&](size_t taken) {
            if (taken >= 1 && !focused) {
                focused = true;
                g::ui().focus = int32_t(focus);
            }
            each(taken);
        });
    }

    fx::CampaignFixture c0_;  // in c0File_, some soldiers flagged in a team
    std::vector<uint8_t> c0File_;
};

// A slot's campaign as the screen holds it: nobody flagged in the team.
std::vector<uint8_t> withoutTeam(fx::CampaignFixture c) {
    for (fx::CampaignEntryFixture& e : c.entries) e.flags &= uint8_t(~g::kRosterInTeam);
    return fx::campaignFile(c);
}

void expectLines(const std::vector<Line>& got, const std::vector<Line>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].style, want[i].style);
        EXPECT_EQ(got[i].duration, want[i].duration);
        EXPECT_EQ(got[i].kind, want[i].kind);
    }
}

TEST_F(CampaignScreenRig, OutsideAContinuedCampaignAnswersGoOnWithoutDrawing) {
    for (g::GameMode mode : {g::GameMode::NewCampaign, g::GameMode::Practice}) {
        g::g().mode = mode;
        screentest::patternPages();
        const uint32_t before = screentest::pageChecksum(0) ^ screentest::pageChecksum(1);
        EXPECT_EQ(run(f::campaignScreen, "Esc"), 2);
        EXPECT_EQ(screentest::pageChecksum(0) ^ screentest::pageChecksum(1), before);
        EXPECT_EQ(f::keyScriptPos(), 0u);
        EXPECT_TRUE(c::roster().empty());
    }
}

TEST_F(CampaignScreenRig, TheLeadersLastMissionGivesAwardsMedalAndPromotion) {
    const std::vector<Line> lines = runQueued("n", 2);
    expectLines(lines, {
                           {T(16662) + W(9538, 3) + T(16685), 1, 1024, 0},
                           {W(9538, 3), 4, 0, 3},
                           {T(16687), 1, 256, 0},
                           {T(16688), 1, 0, 0},
                           {T(16662) + W(9538, 12) + T(16685), 1, 1024, 0},
                           {T(16687), 1, 256, 0},
                           {T(16688), 1, 0, 0},
                           {T(16689) + W(9478, 5) + T(16721), 1, 1024, 0},
                       });
    EXPECT_EQ(f::recruitSlot(), uint32_t(fx::portraitOf(3)));
}

TEST_F(CampaignScreenRig, TwoKilledCallUpTwoRecruitsInEitherPool) {
    for (int pool : {0, 24}) {
        SCOPED_TRACE(pool);
        fx::CampaignFixture after = fx::afterMissionCampaign(pool);
        after.entries[3].missions = 0;  // no awards to queue
        emptySaves();
        fx::writeFile(saves() / "c8.cmp", fx::campaignFile(after));
        c::campaignState() = {};
        c::fromMission() = 1;
        c::result().squadKilled = 2;
        c::recruitsDue() = 2;  // as the mission published them
        const std::vector<Line> lines = runQueued("n", 2);
        expectLines(lines, {
                               {T(16627) + "Last" + std::to_string(pool + 18) + T(16657), 1, 768, 0},
                               {T(16659), 1, 0, 0},
                               {T(16627) + "Last" + std::to_string(pool + 19) + T(16657), 1, 768, 0},
                               {T(16659), 1, 0, 0},
                           });
        // Read back from the autosave the screen wrote when it left.
        EXPECT_EQ(c::rosterFind(pool + 18)->flags, 0);
        EXPECT_EQ(c::rosterFind(pool + 19)->flags, 0);
        EXPECT_EQ(c::rosterFind(pool + 20)->flags, g::kRosterRecruit);
    }
}

TEST_F(CampaignScreenRig, AFinishedCampaignEndsWithItsLinesAndGoesBack) {
    fx::CampaignFixture over = fx::campaignFixture(0, 18);
    over.mission = g::kCampaignOver;
    over.entries[3].missions = 0;  // no awards to queue
    fx::writeFile(game() / "c0.cmp", fx::campaignFile(over));
    const std::vector<Line> lines = runQueued("n", 1);
    expectLines(lines, {{T(16552), 1, 2048, 0}, {T(16577), 1, 0, 0}});
    // Not finished: "n", here through its focused button, goes on.
    fx::writeFile(game() / "c0.cmp", c0File_);
    EXPECT_EQ(run(f::campaignScreen, "Enter"), 2);
    EXPECT_EQ(run(f::campaignScreen, "AltX"), 0);
    EXPECT_EQ(run(f::campaignScreen, "Esc"), 1);
}

TEST_F(CampaignScreenRig, SavingAsksNamesAndMarksTheLastSlotOnlyOnceWritten) {
    struct Case {
        const char* name;
        size_t button;
        const char* keys;
        int headerSlot;   // after the screen
        int writtenSlot;  // -1: no slot file written
        const char* slotName;
    };
    const Case cases[] = {
        {"a free slot", 2, "v,N,a,m,e,Enter,n", 1, 1, "Name"},
        {"replace answered yes", 3, "v,y,Z,Enter,n", 2, 2, "Z"},
        {"replace answered no", 3, "v,n,n", 0, -1, "two"},
        {"Esc in the name prompt changes nothing", 3, "v,y,Esc,n", 0, -1, "two"},
        {"an empty name is not taken", 2, "v,Enter,Q,Enter,n", 1, 1, "Q"},
    };
    const g::SlotConfig before = g::slotConfig();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        freshCase(before);
        runFocused(k.button, k.keys);
        EXPECT_EQ(c::header().slot, k.headerSlot);
        const int slot = int(k.button) - 1;
        EXPECT_EQ(c::slotName(slot), k.slotName);
        if (k.writtenSlot < 0) {
            EXPECT_FALSE(fs::exists(saves() / fx::slotFile(slot)));
            EXPECT_FALSE(fs::exists(saves() / "s.cnf"));
            EXPECT_EQ(g::slotConfig().lastSlot, 3);
            continue;
        }
        // Slot 0's campaign but for the slot byte, as the screen holds it.
        const fs::path file = saves() / fx::slotFile(k.writtenSlot);
        ASSERT_TRUE(fs::is_regular_file(file));
        fx::CampaignFixture written = c0_;
        written.slot = uint8_t(k.writtenSlot);
        const std::vector<uint8_t> expected = withoutTeam(written);
        EXPECT_EQ(fx::readAll(file), expected);
        g::SlotConfig saved;
        g::setSaveDir(saves().string());
        ASSERT_TRUE(g::cfgLoadSCnf(saved));
        EXPECT_EQ(saved.lastSlot, k.writtenSlot);
        EXPECT_EQ(saved.names[size_t(k.writtenSlot)], k.slotName);
        EXPECT_EQ(saved.used[size_t(k.writtenSlot)], 1);
    }
}

TEST_F(CampaignScreenRig, AFailedSaveLeavesSlotAndConfigurationAsTheyWere) {
    const g::SlotConfig before = g::slotConfig();
    fx::writeFile(game() / "c8.cmp", fx::campaignFile(fx::campaignFixture(8, 5, 30)));
    std::string saveErrors;
    bool captured = false;
    testing::internal::CaptureStderr();
    // Keys: x (taken 1: the save directory becomes a file), v 2, N 3, Enter
    // 4, Enter 5 (the notice), n 6: the slot was saved, the autosave not yet
    // (its notice is closed by Enter 7).
    runFocusedEach(2, "v,N,Enter,Enter,n,Enter", [&](size_t taken) {
        if (taken == 1 && fs::is_directory(saves())) {
            fs::remove_all(saves());
            fx::writeFile(saves(), std::vector<uint8_t>{1});
        }
        if (taken == 6 && !std::exchange(captured, true))
            saveErrors = fx::withoutMissingSoldierLines(testing::internal::GetCapturedStderr());
    });
    EXPECT_EQ(saveErrors.rfind("[error] could not save ", 0), 0u) << saveErrors;
    EXPECT_EQ(std::count(saveErrors.begin(), saveErrors.end(), '\n'), 1) << saveErrors;
    EXPECT_EQ(g::slotConfig().lastSlot, before.lastSlot);
    EXPECT_EQ(g::slotConfig().names, before.names);
    EXPECT_EQ(g::slotConfig().used, before.used);
    EXPECT_FALSE(c::slotUsed(1));
    // The autosave failed too: the campaign read back is the one on screen,
    // never the older autosave in the Game folder.
    ASSERT_EQ(c::roster().size(), 18u);
    EXPECT_EQ(c::header().leaderId, 3);
}

// A save that fails is told on the screen, naming the file and the reason;
// the slot stays unnamed and unused, and nothing on disk claims it.
TEST_F(CampaignScreenRig, AFailedSaveIsToldAndLeavesTheSlotUnnamed) {
    struct Case {
        const char* name;
        std::function<std::string()> block;  // makes the save folder fail; the reason
        std::vector<std::string> files;      // the notices, by file
        const char* keys;
        bool slotWritten;
    };
    fx::FailingWrites full;
    const Case cases[] = {
        {"the save directory is a regular file",
         [this] {
             fs::remove_all(saves());
             fx::writeFile(saves(), std::vector<uint8_t>{1});
             return std::string("the save folder is not a folder");
         },
         {"c1.cmp", "c8.cmp"}, "v,N,a,m,e,Enter,Enter,n,Enter", false},
        {"the disk is full",
         [this, &full] {
             for (const char* name : {"c1.cmp", "c8.cmp"}) full.fail(saves() / name);
             return full.reason();
         },
         {"c1.cmp", "c8.cmp"}, "v,N,a,m,e,Enter,Enter,n,Enter", false},
        // The campaign is on disk; only the slot list is not.
        {"the slot list cannot be written",
         [this, &full] {
             full.fail(saves() / "s.cnf");
             return full.reason();
         },
         {"s.cnf in the save folder"}, "v,N,a,m,e,Enter,Enter,n", true},
    };
    const g::SlotConfig before = g::slotConfig();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        freshCase(before);
        g::uiSaveNoticesReset();
        full.allowAll();
        NoticeWatch watch;
        bool blocked = false;
        testing::internal::CaptureStderr();
        runFocusedEach(2, k.keys, [&](size_t taken) {
            // Once the screen has read its campaign.
            if (taken == 1 && !std::exchange(blocked, true)) {
                const std::string why = k.block();
                for (const std::string& file : k.files) watch.texts.push_back("Could not save " + file + ": " + why);
            }
            watch.look();
        });
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(watch.texts.size(), k.files.size());
        EXPECT_EQ(watch.seen(), watch.texts);
        EXPECT_FALSE(fs::exists(game() / "s.cnf"));
        EXPECT_FALSE(fs::exists(game() / "c1.cmp"));
        EXPECT_FALSE(fs::is_regular_file(saves() / "s.cnf"));
        EXPECT_EQ(fs::is_regular_file(saves() / "c1.cmp"), k.slotWritten);
        EXPECT_EQ(c::slotUsed(1), k.slotWritten);
        EXPECT_EQ(c::slotName(1), k.slotWritten ? "Name" : "");
        EXPECT_EQ(g::slotConfig().lastSlot, k.slotWritten ? 1 : 3);
    }
}

// The save the player asks for is told at every failure; the autosave of
// leaving the screen once, and again only after it was written once more.
TEST_F(CampaignScreenRig, AFailedAutosaveIsToldOnce) {
    const fs::path blocked = saves() / "c8.cmp";
    fx::FailingWrites full({saves() / "c1.cmp", blocked});
    const std::string slot = "Could not save c1.cmp: " + full.reason();
    const std::string autosave = "Could not save c8.cmp: " + full.reason();
    struct Pass {
        const char* name;
        bool autosaveWrites;
        const char* keys;
        std::vector<std::string> seen;
    };
    const Pass passes[] = {
        {"two saves and leaving", false, "v,A,Enter,Enter,v,B,Enter,Enter,n,Enter", {slot, slot, autosave}},
        {"leaving again", false, "n", {}},
        {"the autosave written", true, "n", {}},
        {"failing anew", false, "n,Enter", {autosave}},
    };
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.name);
        if (p.autosaveWrites) full.allow(blocked);
        else full.fail(blocked);
        NoticeWatch watch;
        watch.texts = {slot, autosave};
        testing::internal::CaptureStderr();
        runFocusedEach(2, p.keys, [&](size_t) { watch.look(); });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(watch.seen(), p.seen);
        EXPECT_FALSE(c::slotUsed(1));
    }
}

TEST_F(CampaignScreenRig, LoadingAskForConfirmationAndKeepsTheSlot) {
    fx::writeFile(game() / "c2.cmp", fx::campaignFile(fx::campaignFixture(2, 10, 24)));
    g::slotConfig().used[4] = 1;  // marked used, no file
    fx::CampaignFixture damaged = fx::campaignFixture(5, 10, 24);
    damaged.mission = 20;
    fx::writeFile(game() / "c5.cmp", fx::campaignFile(damaged));
    g::slotConfig().used[5] = 1;
    struct Case {
        const char* name;
        size_t button;
        const char* keys;
        int slot;
        size_t roster;
        int leader;
        const char* error;
    };
    const Case cases[] = {
        {"yes", 11, "l,y,n", 2, 10, 27, ""},
        {"no", 11, "l,n,n", 0, 18, 3, ""},
        {"an unused slot", 10, "l,n", 0, 18, 3, ""},
        // Enter closes the notice that tells the slot could not be read;
        // the campaign on screen stays, on its own slot.
        {"a used slot without a file", 13, "l,y,Enter,n", 0, 18, 3,
         "[error] could not load c4.cmp: the file is missing\n"},
        {"a damaged slot", 14, "l,y,Enter,n", 0, 18, 3,
         "[error] could not load c5.cmp: the file is damaged (mission 20 is not 0..19 or 255)\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        emptySaves();
        c::campaignState() = {};
        testing::internal::CaptureStderr();
        runFocused(k.button, k.keys);
        EXPECT_EQ(fx::withoutMissingSoldierLines(testing::internal::GetCapturedStderr()), k.error);
        // Leaving stored the campaign in the autosave and read it back.
        EXPECT_EQ(c::header().slot, k.slot);
        EXPECT_EQ(c::roster().size(), k.roster);
        EXPECT_EQ(c::header().leaderId, k.leader);
        g::CampaignHeader h;
        std::vector<g::RosterEntry> entries;
        ASSERT_TRUE(parseSlot(saves() / "c8.cmp", h, &entries));
        EXPECT_EQ(entries.size(), k.roster);
    }
}

// A slot or autosave naming a campaign the game does not have opens as one
// that cannot be read: the campaign as it was (here none), the error said,
// and with no campaign "n" refused and the autosave left as it is.
TEST_F(CampaignScreenRig, ADamagedCampaignOpensAsOneThatCannotBeRead) {
    struct Case {
        const char* name;
        bool fromMission;
        const char* error;
    };
    const Case cases[] = {
        {"the campaign's slot", false,
         "[error] could not load c0.cmp: the file is damaged (campaign 255 is not 0..3)\n"},
        {"the autosave after a mission", true,
         "[error] could not load c8.cmp: the file is damaged (campaign 4 is not 0..3)\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        emptySaves();
        fx::CampaignFixture damaged = fx::campaignFixture(k.fromMission ? 8 : 0, 18);
        damaged.campaign = k.fromMission ? 4 : 0xFF;
        const std::vector<uint8_t> file = fx::campaignFile(damaged);
        fx::writeFile(k.fromMission ? saves() / "c8.cmp" : game() / "c0.cmp", file);
        c::campaignState() = {};
        c::fromMission() = k.fromMission ? 1 : 0;
        testing::internal::CaptureStderr();
        // Enter closes the notice (once it is open: one read with its first
        // drawing would be taken as text), and the refusal of "n".
        EXPECT_EQ(run(f::campaignScreen, "Enter@campaign+1,n@campaign+2,Enter@campaign+3,Esc@campaign+4"), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.error);
        EXPECT_EQ(c::header().campaign, 0);
        EXPECT_EQ(c::header().leaderId, 0);
        EXPECT_TRUE(c::roster().empty());
        if (k.fromMission)
            EXPECT_EQ(fx::readAll(saves() / "c8.cmp"), file);
        else
            EXPECT_FALSE(fs::exists(saves() / "c8.cmp"));
    }
    fx::writeFile(game() / "c0.cmp", c0File_);
}

TEST_F(CampaignScreenRig, AltEFreesTheSlotAndMovesTheLastOne) {
    fx::writeFile(game() / "c3.cmp", fx::campaignFile(fx::campaignFixture(3, 2)));
    runFocused(4, "AltE,n");
    EXPECT_FALSE(c::slotUsed(3));
    EXPECT_EQ(g::slotConfig().lastSlot, 2);
    g::SlotConfig saved;
    ASSERT_TRUE(g::cfgLoadSCnf(saved));
    EXPECT_EQ(saved.lastSlot, 2);
    EXPECT_EQ(saved.used[3], 0);
    EXPECT_TRUE(fs::is_regular_file(game() / "c3.cmp"));
}

// A save that failed leaves the slot to its file: loading the slot gives
// the campaign on disk. The campaign keeps its own slot, so the screen
// entered again without a mission (as after going back from the
// intelligence screen) reads that slot's file, not the slot of the save.
TEST_F(CampaignScreenRig, AFailedSaveLeavesTheSlotToItsFile) {
    const fx::CampaignFixture c2 = fx::campaignFixture(2, 10, 24);
    const std::vector<uint8_t> c2File = fx::campaignFile(c2);
    fx::writeFile(game() / "c2.cmp", c2File);
    const std::vector<uint8_t> c2Held = withoutTeam(c2), c0Held = withoutTeam(c0_);
    struct Case {
        const char* name;
        const char* keys;
        bool enterAgain;
        const std::vector<uint8_t>* file;  // the campaign afterwards, as the screen holds its slot's file
    };
    // Keys: x 1, v 2, y 3, N 4, Enter 5, Enter 6 (the notice), then slot
    // 2's load button: l 7, y 8; n leaves.
    const Case cases[] = {
        {"loading the slot", "v,y,N,Enter,Enter,l,y,n", false, &c2Held},
        {"the screen entered again", "v,y,N,Enter,Enter,n", true, &c0Held},
    };
    fx::FailingWrites full({saves() / "c2.cmp"});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        emptySaves();
        c::campaignState() = {};
        NoticeWatch watch;
        watch.texts = {"Could not save c2.cmp: " + full.reason()};
        testing::internal::CaptureStderr();
        runFocusedEach(3, k.keys, [&](size_t taken) {
            watch.look();
            if (taken == 6) g::ui().focus = 11;
        });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(watch.seen(), watch.texts);
        if (k.enterAgain) {
            c::rosterFree();
            EXPECT_EQ(run(f::campaignScreen, "n"), 2);
        }
        std::vector<g::RosterEntry> entries;
        for (const g::RosterEntry* e : c::roster()) entries.push_back(*e);
        std::vector<uint8_t> state;
        g::serializeCampaign(c::header(), entries, state);
        EXPECT_EQ(state, *k.file);
        EXPECT_EQ(fx::readAll(game() / "c2.cmp"), c2File);
    }
}

// The slot list read at start that could not be read whole is told when the
// screen opens, once a run. A cut one keeps the slots it holds and the next
// save writes them back; one that cannot be read (a folder here) is never
// replaced: the slot's file is written and the list's write told as failed.
TEST_F(CampaignScreenRig, ASlotListThatCouldNotBeReadWholeIsToldAndLosesNoSlot) {
    const std::vector<uint8_t> list = fx::slotConfigFile(fx::slotConfigFixture());  // slots 0 and 2; 2 the last
    struct Case {
        const char* name;
        bool folder;
        std::vector<std::string> notices;
        const char* keys;
    };
    const Case cases[] = {
        // Keys: x, Enter (the notice), then slot 1's save: v, N, a, m, e,
        // Enter; Enter closes the refusal; n leaves.
        {"a folder",
         true,
         {"Could not read s.cnf in the save folder: the file is a folder",
          "Could not save s.cnf in the save folder: the file could not be read"},
         "Enter,v,N,a,m,e,Enter,Enter,n"},
        {"cut to 100 bytes",
         false,
         {"s.cnf in the save folder is damaged: the file is too short (100 bytes)"},
         "Enter,v,N,a,m,e,Enter,n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        freshCase(g::SlotConfig{});
        g::uiSaveNoticesReset();
        const fs::path file = saves() / "s.cnf";
        if (k.folder)
            fs::create_directories(file / "keep");
        else
            fx::writeFile(file, std::vector<uint8_t>(list.begin(), list.begin() + 100));
        testing::internal::CaptureStderr();
        g::cfgLoadSCnf(g::slotConfig());  // as the game does at start
        NoticeWatch watch;
        watch.texts = k.notices;
        EXPECT_EQ(runFocusedEach(2, k.keys, [&](size_t) { watch.look(); }), 2);
        // Opened again: told once a run.
        EXPECT_EQ(run(f::campaignScreen, "n", [&](size_t) { watch.look(); }), 2);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(watch.seen(), watch.texts);
        EXPECT_TRUE(fs::is_regular_file(saves() / "c1.cmp"));
        EXPECT_TRUE(c::slotUsed(1));
        EXPECT_EQ(g::slotConfig().lastSlot, 1);
        if (k.folder) {
            EXPECT_TRUE(fs::is_directory(file / "keep"));
            continue;
        }
        g::SlotConfig saved;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(g::cfgLoadSCnf(saved));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(saved.used, (std::array<uint8_t, 8>{1, 1, 1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(saved.names[0], "First campaign");
        EXPECT_EQ(saved.names[1], "Name");
        EXPECT_EQ(saved.names[2], "Second");
        EXPECT_EQ(saved.lastSlot, 1);
    }
}

// An erase whose slot list cannot be written is told and changes nothing:
// the slot stays used and loadable, and the next slot list written still
// lists it.
TEST_F(CampaignScreenRig, AFailedEraseLeavesTheSlotLoadable) {
    const std::vector<uint8_t> c3File = fx::campaignFile(fx::campaignFixture(3, 6, 24));
    fx::writeFile(game() / "c3.cmp", c3File);
    const fs::path blocked = saves() / "s.cnf";
    fx::FailingWrites full({blocked});
    NoticeWatch watch;
    watch.texts = {"Could not save s.cnf in the save folder: " + full.reason()};
    bool usedAfterErase = false;
    int lastAfterErase = -1;
    // Keys: x 1, AltE 2 (slot 3), Enter 3 (the notice); then slot 1's save
    // button, the slot list writable again: v 4, N 5, Enter 6; then slot 3's
    // load button: l 7, y 8; n leaves.
    testing::internal::CaptureStderr();
    runFocusedEach(4, "AltE,Enter,v,N,Enter,l,y,n", [&](size_t taken) {
        watch.look();
        if (taken == 3 && full.fails(blocked)) {
            usedAfterErase = c::slotUsed(3);
            lastAfterErase = g::slotConfig().lastSlot;
            full.allow(blocked);
            g::ui().focus = 2;
        }
        if (taken == 6) g::ui().focus = 12;
    });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(watch.seen(), watch.texts);
    EXPECT_TRUE(usedAfterErase);
    EXPECT_EQ(lastAfterErase, 3);
    g::SlotConfig saved;
    ASSERT_TRUE(g::cfgLoadSCnf(saved));
    EXPECT_EQ(saved.used, (std::array<uint8_t, 8>{1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(saved.names[3], "three");
    EXPECT_EQ(saved.lastSlot, 1);
    // Slot 3 was loaded (and stored in the autosave on leaving).
    EXPECT_EQ(c::header().slot, 3);
    EXPECT_EQ(c::header().leaderId, 27);
    EXPECT_EQ(c::roster().size(), 6u);
}

// A slot the screen cannot read, on each road that reads one for the
// player, is told on the screen with the file's name and why, and logged
// alike. The campaign is then what a failed read leaves: the state as it was
// when the screen opens; the campaign on screen, whole and on its own slot,
// when the load button read it, and so also in the autosave the screen
// leaves. A save folder gone during the run is such a failure too, never a
// reason to read the Game folder's older copy of the slot.
TEST_F(CampaignScreenRig, ASlotThatCannotBeReadIsToldWithItsNameAndWhy) {
    enum class Road { Continue, AfterMission, LoadButton };
    enum class Kind { Missing, Empty, Short, Damaged, FolderRemoved, FolderAFile };
    struct Case {
        const char* name;
        Road road;
        int slot;
        Kind kind;
        size_t size;  // of a short file
        const char* reason;
    };
    const Case cases[] = {
        {"continued: missing", Road::Continue, 4, Kind::Missing, 0, "the file is missing"},
        {"continued: damaged", Road::Continue, 3, Kind::Damaged, 0, "the file is damaged"},
        {"continued: the save folder removed", Road::Continue, 2, Kind::FolderRemoved, 0, "the save folder is missing"},
        {"after a mission: empty", Road::AfterMission, 8, Kind::Empty, 0, "the file is empty"},
        {"after a mission: short", Road::AfterMission, 8, Kind::Short, 331, "the file is too short (331 bytes)"},
        {"after a mission: the save folder a file", Road::AfterMission, 8, Kind::FolderAFile, 0,
         "the save folder is not a folder"},
        {"load button: missing", Road::LoadButton, 7, Kind::Missing, 0, "the file is missing"},
        {"load button: empty", Road::LoadButton, 6, Kind::Empty, 0, "the file is empty"},
        {"load button: short", Road::LoadButton, 5, Kind::Short, 100, "the file is too short (100 bytes)"},
        {"load button: damaged", Road::LoadButton, 4, Kind::Damaged, 0, "the file is damaged"},
        {"load button: the save folder removed", Road::LoadButton, 3, Kind::FolderRemoved, 0,
         "the save folder is missing"},
    };
    const g::SlotConfig before = g::slotConfig();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        freshCase(before);
        const std::string file = fx::slotFile(k.slot);
        fx::CampaignFixture damaged = fx::campaignFixture(uint8_t(k.slot), 10, 24);
        damaged.mission = 20;
        const bool folder = k.kind == Kind::FolderRemoved || k.kind == Kind::FolderAFile;
        switch (k.kind) {
            case Kind::Missing: break;
            case Kind::Empty: fx::writeFile(saves() / file, std::vector<uint8_t>{}); break;
            case Kind::Short: fx::writeFile(saves() / file, std::vector<uint8_t>(k.size, 1)); break;
            case Kind::Damaged: fx::writeFile(saves() / file, fx::campaignFile(damaged)); break;
            case Kind::FolderRemoved:
            case Kind::FolderAFile:
                // An older copy the save folder's file once replaced.
                fx::writeFile(game() / file, fx::campaignFile(fx::campaignFixture(uint8_t(k.slot), 10, 24)));
                break;
        }
        // The save folder spoiled once the screen reads the slot, and made
        // again once the notice is closed, so leaving writes the autosave.
        bool spoiled = false, restored = false;
        const auto spoil = [&] {
            spoiled = true;
            fs::remove_all(saves());
            if (k.kind == Kind::FolderAFile) fx::writeFile(saves(), std::vector<uint8_t>{1});
        };
        if (folder && k.road != Road::LoadButton) spoil();
        NoticeWatch watch;
        watch.texts = {"Could not load " + file + ": " + k.reason};
        // With no campaign before it, nothing to go on with.
        if (k.road != Road::LoadButton)
            watch.texts.push_back("No campaign to go on with: " + file + " could not be loaded");
        std::optional<std::vector<uint8_t>> autosave;
        if (fs::is_regular_file(saves() / "c8.cmp")) autosave = fx::readAll(saves() / "c8.cmp");
        // Shown in the palette as loaded, also over a screen still black
        // from its transition.
        int fadeShown = -1;
        const auto look = [&](size_t taken) {
            if (folder && !spoiled && taken == 1) spoil();
            watch.look();
            if (watch.showing(watch.texts[0])) fadeShown = mt::engine::paletteFade().level;
            if (spoiled && !restored && !watch.seen().empty() && !watch.showing(watch.texts[0])) {
                restored = true;
                emptySaves();
            }
        };
        testing::internal::CaptureStderr();
        switch (k.road) {
            case Road::Continue:
                c::header().slot = uint8_t(k.slot);
                EXPECT_EQ(run(f::campaignScreen, "Enter@campaign+1,n@campaign+2,Enter@campaign+3,Esc@campaign+4", look),
                          1);
                break;
            case Road::AfterMission:
                c::fromMission() = 1;
                EXPECT_EQ(run(f::campaignScreen, "Enter@campaign+1,n@campaign+2,Enter@campaign+3,Esc@campaign+4", look),
                          1);
                break;
            case Road::LoadButton:
                g::slotConfig().used[size_t(k.slot)] = 1;
                EXPECT_EQ(runFocusedEach(size_t(9 + k.slot), "l,y,Enter,n", look), 2);
                break;
        }
        const std::string err = fx::withoutMissingSoldierLines(testing::internal::GetCapturedStderr());
        EXPECT_EQ(watch.seen(), watch.texts);
        EXPECT_EQ(fadeShown, 0);
        // One line: the read and the load were told apart.
        std::string logged = "[error] could not load " + file + ": " + k.reason;
        if (k.kind == Kind::Damaged) logged += " (mission 20 is not 0..19 or 255)";
        if (folder) logged += " (" + saves().string() + ")";
        EXPECT_EQ(err, logged + "\n");
        if (k.road != Road::LoadButton) {
            EXPECT_TRUE(c::roster().empty());
            EXPECT_EQ(c::header().leaderId, 0);
            // Nothing written over the autosave.
            if (autosave)
                EXPECT_EQ(fx::readAll(saves() / "c8.cmp"), *autosave);
            else
                EXPECT_FALSE(fs::exists(saves() / "c8.cmp"));
            continue;
        }
        std::vector<g::RosterEntry> entries;
        for (const g::RosterEntry* e : c::roster()) entries.push_back(*e);
        std::vector<uint8_t> held;
        g::serializeCampaign(c::header(), entries, held);
        EXPECT_EQ(held, withoutTeam(c0_));
        fx::CampaignFixture autosaved = c0_;
        autosaved.slot = 8;
        EXPECT_EQ(fx::readAll(saves() / "c8.cmp"), withoutTeam(autosaved));
    }
}

// Continued on a slot that cannot be read, with no campaign before it: a
// save into a slot and "n" are refused and told, nothing is written, until
// a slot is loaded; then the screen goes on with it. (The empty campaign
// must not be saved, played and written over the autosave.)
TEST_F(CampaignScreenRig, WithNoCampaignNothingGoesOnOrIsSavedUntilASlotIsLoaded) {
    freshCase(g::slotConfig());
    c::header().slot = 4;  // no file
    NoticeWatch watch;
    watch.texts = {"Could not load c4.cmp: the file is missing", "No campaign to save: c4.cmp could not be loaded",
                   "No campaign to go on with: c4.cmp could not be loaded"};
    // Slot 1's save button, then slot 0's load button.
    const std::string keys =
        "Enter@campaign+1,v@campaign+2,Enter@campaign+3,n@campaign+4,Enter@campaign+5,l@campaign+6,y@campaign+7,"
        "n@campaign+8";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(f::campaignScreen, keys,
                  [&](size_t taken) {
                      watch.look();
                      if (taken == 1) g::ui().focus = 2;
                      if (taken == 5) g::ui().focus = 9;
                  }),
              2);
    EXPECT_EQ(fx::withoutMissingSoldierLines(testing::internal::GetCapturedStderr()),
              "[error] could not load c4.cmp: the file is missing\n");
    EXPECT_EQ(watch.seen(), watch.texts);
    EXPECT_FALSE(fs::exists(saves() / "c1.cmp"));
    EXPECT_FALSE(fs::exists(saves() / "s.cnf"));
    EXPECT_FALSE(c::slotUsed(1));
    // Slot 0 loaded, and stored in the autosave on leaving.
    EXPECT_EQ(c::header().slot, 0);
    EXPECT_EQ(c::roster().size(), 18u);
    fx::CampaignFixture autosaved = c0_;
    autosaved.slot = 8;
    EXPECT_EQ(fx::readAll(saves() / "c8.cmp"), withoutTeam(autosaved));
}

// Leaving writes the autosave and reads it back. A file cut between the two
// leaves the campaign the screen held, never an empty one. (The original
// freed the roster before the read.)
TEST_F(CampaignScreenRig, LeavingKeepsTheCampaignWhenTheAutosaveCannotBeReadBack) {
    // The autosave's bytes cut once written, before they take its name.
    mt::setAtomicWriteHookForTests([](const std::string& path) {
        const fs::path target(path);
        if (target.filename() != "c8.cmp") return 0;
        for (const auto& e : fs::directory_iterator(target.parent_path()))
            if (e.path().filename().string().rfind("c8.cmp.", 0) == 0) fs::resize_file(e.path(), 100);
        return 0;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(f::campaignScreen, "n"), 2);
    const std::string err = fx::withoutMissingSoldierLines(testing::internal::GetCapturedStderr());
    mt::setAtomicWriteHookForTests({});
    EXPECT_EQ(fs::file_size(saves() / "c8.cmp"), 100u);
    EXPECT_EQ(err, "[error] could not load c8.cmp: the file is too short (100 bytes)\n");
    std::vector<g::RosterEntry> entries;
    for (const g::RosterEntry* e : c::roster()) entries.push_back(*e);
    std::vector<uint8_t> held;
    g::serializeCampaign(c::header(), entries, held);
    EXPECT_EQ(held, withoutTeam(c0_));
}

// A campaign whose file still flags a team holds none on this screen: on
// every road that reads one, the next team built is the only one flagged,
// its default members free again, and the autosave the screen leaves flags
// nobody. The slot's own file stays as it was until the player saves.
TEST_F(CampaignScreenRig, AStaleTeamInTheFileKeepsNobodyOutOfTheNextTeam) {
    enum class Road { Continue, AfterMission, LoadButton };
    struct Case {
        const char* name;
        Road road;
        int slot;
    };
    const Case cases[] = {
        {"continued", Road::Continue, 0},
        {"after a mission", Road::AfterMission, 8},
        {"load button", Road::LoadButton, 2},
    };
    const g::SlotConfig before = g::slotConfig();
    const auto inTeam = [](const std::vector<g::RosterEntry>& entries) {
        std::set<int> team;
        for (const g::RosterEntry& e : entries)
            if (e.flags & g::kRosterInTeam) team.insert(e.soldierId);
        return team;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        freshCase(before);
        const fs::path slotFile = saves() / fx::slotFile(k.slot);
        const std::vector<uint8_t> file = fx::campaignFile(fx::staleTeamCampaign(uint8_t(k.slot)));
        fx::writeFile(slotFile, file);
        switch (k.road) {
            case Road::Continue:
                c::header().slot = uint8_t(k.slot);
                EXPECT_EQ(run(f::campaignScreen, "n"), 2);
                break;
            case Road::AfterMission:
                c::fromMission() = 1;
                EXPECT_EQ(run(f::campaignScreen, "n"), 2);
                break;
            case Road::LoadButton: EXPECT_EQ(runFocused(size_t(9 + k.slot), "l,y,n"), 2); break;
        }
        ASSERT_EQ(c::header().leaderId, 3);
        g::CampaignHeader h;
        std::vector<g::RosterEntry> autosave;
        ASSERT_TRUE(parseSlot(saves() / "c8.cmp", h, &autosave));
        EXPECT_EQ(inTeam(autosave), std::set<int>{});
        if (k.slot != 8) {
            EXPECT_EQ(fx::readAll(slotFile), file);
        }

        c::loadoutBuildTeam();
        std::vector<g::RosterEntry> entries;
        for (const g::RosterEntry* e : c::roster()) entries.push_back(*e);
        std::set<int> team;
        for (const auto& member : c::loadout().members) team.insert(uint8_t(member.soldierId));
        EXPECT_EQ(inTeam(entries), team);
        EXPECT_EQ(team.size(), 4u);
        EXPECT_TRUE(team.count(9) == 1 && team.count(7) == 1);
    }
}

// The notice of a failed save stands on the screen as it was before the
// name prompt opened: nothing of the prompt is left beside it. (The
// background fills the page, as the original's does.)
TEST_F(CampaignScreenRig, TheNoticeOfAFailedSaveReplacesTheNamePrompt) {
    installSoldiers({}, true);
    fx::FailingWrites full({saves() / "c1.cmp"});
    const std::string text = "Could not save c1.cmp: " + full.reason();
    // Both panels, bevels included: the prompt's at (32, 60), the notice's
    // centred on the screen, each one line of prop high.
    const int lineH = fx::kBlockFontHeights[2] + 6 + 2;
    const int promptX0 = 32 - 4, promptX1 = 32 + fronttest::width(2, T(16844)) + 8 + 25 * 6 + 6 + 4;
    const int noticeW = fronttest::width(2, text) + 8;
    const int noticeX0 = std::max(0, 160 - noticeW / 2) - 4, noticeX1 = noticeX0 + noticeW + 8;
    const int y0 = 60 - 3, y1 = 60 + lineH + 3;
    ASSERT_LT(promptX0, noticeX0);  // the prompt reached out beside the notice
    int looked = 0, prompt = 0;
    NoticeWatch watch;
    watch.texts = {text};
    // Keys: x 1, v 2, N 3, Enter 4 (the save fails), Enter 5, n 6.
    testing::internal::CaptureStderr();
    runFocusedEach(2, "v,N,Enter,Enter,n", [&](size_t) {
        watch.look();
        if (!watch.showing(text)) return;
        ++looked;
        for (int y = y0; y < y1; ++y)
            for (int x = promptX0; x < promptX1; ++x)
                if ((x < noticeX0 || x >= noticeX1) &&
                    screentest::pixelAt(x, y, mt::gfx().displayPage) != fx::fullPicturePixel(kCampaignPicture, x, y))
                    ++prompt;
    });
    testing::internal::GetCapturedStderr();
    EXPECT_GT(looked, 0);
    EXPECT_EQ(prompt, 0);
}

TEST_F(CampaignScreenRig, SlotSpritesShowWhichSlotsAreUsedAndPressed) {
    // Slot 1 is free: its save button held shows "bin", a used slot "bos".
    // (The title tab's lines cross the sprites' rows 2..4.)
    auto block = [](int slot, uint8_t colour) {
        const int x0 = 25 + 35 * slot;
        for (int y = 8 + 5; y < 8 + fx::kSlotSpriteH; ++y)
            for (int x = x0; x < x0 + fx::kSlotSpriteW; ++x)
                if (screentest::pixelAt(x, y) != colour) return false;
        return true;
    };
    bool shown = false, pressed = false;
    runFocused(2, "x,Enter,Esc,n", 2, [&] {
        shown = block(0, fx::campaignSetColour(0, 0, 0)) && block(2, fx::campaignSetColour(0, 0, 2)) &&
                !block(1, fx::campaignSetColour(0, 0, 1));
    });
    EXPECT_TRUE(shown);
    runFocused(2, "x,Enter,Esc,n", 3, [&] { pressed = block(1, fx::campaignSetColour(1, 0, 1)); });
    EXPECT_TRUE(pressed);
}

}  // namespace
}  // namespace campaignscreentest

namespace campaignscreentest {
namespace {

// The buttons both screens name by number, and the sixteen slot buttons
// found by their keys, must be there: a shorter or different table stops
// the program naming it, never indexes past the list.
TEST_F(CampaignScreenRig, ButtonTablesTooShortForTheScreensStopTheProgram) {
    struct Case {
        const char* name;
        int (*screen)();
        uint16_t segment;
        uint16_t offset;
        std::vector<fx::ButtonRecord> buttons;
        const char* message;
    };
    auto recruit = fx::recruitButtons();
    recruit.pop_back();
    auto noButton18 = fx::campaignButtons();
    noButton18.pop_back();
    auto fifteenSlots = fx::campaignButtons();
    fifteenSlots[16].key = 'x';
    const Case cases[] = {
        {"recruit: four buttons", f::recruitScreen, fx::kRecruitButtonSegment, fx::kRecruitButtonOffset, recruit,
         "button table 51d0 missing from mt.exe"},
        {"campaign: eighteen buttons", f::campaignScreen, fx::kCampaignButtonSegment, 0, noButton18,
         "button table 51d9 missing from mt.exe"},
        {"campaign: fifteen slot buttons", f::campaignScreen, fx::kCampaignButtonSegment, 0, fifteenSlots,
         "button table 51d9 missing from mt.exe"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fx::ExeBuilder::Writer w(exe_, "button table");
        fx::putButtonTable(exe_, k.segment, k.offset, k.buttons);
        installExe();
        f::recruitReset();
        f::campaignScreenReset();
        EXPECT_EQ(screentest::fatalOf([&] { run(k.screen, "Esc"); }), k.message);
        fx::putButtonTable(exe_, k.segment, k.offset,
                           k.segment == fx::kRecruitButtonSegment ? fx::recruitButtons() : fx::campaignButtons());
        installExe();
    }
}

}  // namespace
}  // namespace campaignscreentest
