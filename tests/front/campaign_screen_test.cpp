// The campaign screen: what it queues when it opens, saving, loading and
// erasing slots, and leaving through the autosave.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "campaign/config_files.h"
#include "campaign/save_slots.h"
#include "campaign_screens_rig.h"
#include "front/screens.h"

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
        c0File_ = fx::campaignFile(c0);
        fx::writeFile(game() / "c0.cmp", c0File_);
        g::SlotConfig& cfg = g::slotConfig();
        cfg.used = {1, 0, 1, 1, 0, 0, 0, 0};
        cfg.names = {"zero", "", "two", "three", "", "", "", ""};
        cfg.lastSlot = 3;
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

    std::vector<uint8_t> c0File_;
};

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
        fs::remove_all(saves());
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
        {"Esc in the name prompt keeps only the slot number", 3, "v,y,Esc,n", 2, -1, "two"},
        {"an empty name is not taken", 2, "v,Enter,Q,Enter,n", 1, 1, "Q"},
    };
    const g::SlotConfig before = g::slotConfig();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(saves());
        c::campaignState() = {};
        g::slotConfig() = before;
        runFocused(k.button, k.keys);
        EXPECT_EQ(c::header().slot, k.headerSlot);
        const int slot = int(k.button) - 1;
        EXPECT_EQ(c::slotName(slot), k.slotName);
        g::CampaignHeader h;
        if (k.writtenSlot < 0) {
            EXPECT_FALSE(fs::exists(saves() / ("c" + std::to_string(slot) + ".cmp")));
            EXPECT_FALSE(fs::exists(saves() / "s.cnf"));
            EXPECT_EQ(g::slotConfig().lastSlot, 3);
            continue;
        }
        // Slot 0's campaign but for the slot byte.
        const fs::path file = saves() / ("c" + std::to_string(k.writtenSlot) + ".cmp");
        ASSERT_TRUE(fs::is_regular_file(file));
        std::vector<uint8_t> expected = c0File_;
        expected[0] = uint8_t(k.writtenSlot);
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
    fx::writeFile(saves(), std::vector<uint8_t>{1});  // the save directory is a file
    g::setSaveDir((saves() / "inner").string());
    std::string saveErrors;
    testing::internal::CaptureStderr();
    // Keys: x (taken 1), v 2, N 3, Enter 4, Enter 5 (the notice), n 6: the
    // slot was saved, the autosave not yet (its notice is closed by Enter 7).
    runFocused(2, "v,N,Enter,Enter,n,Enter", 6, [&] { saveErrors = testing::internal::GetCapturedStderr(); });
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
    const Case cases[] = {
        {"the save directory is a regular file",
         [this] {
             fx::writeFile(saves(), std::vector<uint8_t>{1});
             std::error_code ec;
             fs::create_directories(saves(), ec);
             return ec.message();
         },
         {"c1.cmp", "c8.cmp"}, "v,N,a,m,e,Enter,Enter,n,Enter", false},
        {"the temporary files' names are taken by folders",
         [this] {
             for (const char* name : {"c1.cmp.tmp", "c8.cmp.tmp"}) fx::writeFile(saves() / name / "keep", {});
             return std::string("Is a directory");
         },
         {"c1.cmp", "c8.cmp"}, "v,N,a,m,e,Enter,Enter,n,Enter", false},
        // The campaign is on disk; only the slot list is not.
        {"the slot list cannot be written",
         [this] {
             fx::writeFile(saves() / "s.cnf.tmp" / "keep", {});
             return std::string("Is a directory");
         },
         {"s.cnf"}, "v,N,a,m,e,Enter,Enter,n", true},
    };
    const g::SlotConfig before = g::slotConfig();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(saves());
        c::campaignState() = {};
        g::slotConfig() = before;
        g::uiSaveNoticesReset();
        const std::string why = k.block();
        NoticeWatch watch;
        std::vector<std::string> expected;
        for (const std::string& file : k.files) expected.push_back("Could not save " + file + ": " + why);
        watch.texts = expected;
        testing::internal::CaptureStderr();
        runFocusedEach(2, k.keys, [&](size_t) { watch.look(); });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(watch.seen(), expected);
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
    const std::string slot = "Could not save c1.cmp: Is a directory";
    const std::string autosave = "Could not save c8.cmp: Is a directory";
    const fs::path blocked = saves() / "c8.cmp.tmp";
    fx::writeFile(saves() / "c1.cmp.tmp" / "keep", {});
    fx::writeFile(blocked / "keep", {});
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
        if (p.autosaveWrites) fs::remove_all(blocked);
        else fx::writeFile(blocked / "keep", {});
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
        {"a used slot without a file", 13, "l,y,n", 4, 0, 3, ""},
        {"a damaged slot", 14, "l,y,n", 5, 0, 3, "[error] c5.cmp is damaged: mission 20 is not 0..19 or 255\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(saves());
        c::campaignState() = {};
        testing::internal::CaptureStderr();
        runFocused(k.button, k.keys);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.error);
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
// that cannot be read: the campaign as it was (here none), the error said.
TEST_F(CampaignScreenRig, ADamagedCampaignOpensAsOneThatCannotBeRead) {
    struct Case {
        const char* name;
        bool fromMission;
        const char* error;
    };
    const Case cases[] = {
        {"the campaign's slot", false, "[error] c0.cmp is damaged: campaign 255 is not 0..3\n"},
        {"the autosave after a mission", true, "[error] c8.cmp is damaged: campaign 4 is not 0..3\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(saves());
        fx::CampaignFixture damaged = fx::campaignFixture(k.fromMission ? 8 : 0, 18);
        damaged.campaign = k.fromMission ? 4 : 0xFF;
        fx::writeFile(k.fromMission ? saves() / "c8.cmp" : game() / "c0.cmp", fx::campaignFile(damaged));
        c::campaignState() = {};
        c::fromMission() = k.fromMission ? 1 : 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(f::campaignScreen, "n"), 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.error);
        EXPECT_EQ(c::header().campaign, 0);
        EXPECT_EQ(c::header().leaderId, 0);
        EXPECT_TRUE(c::roster().empty());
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
