// Writes that fail: each says so in one error line naming the file, leaves
// the old file as it was, and never lets that older file come back as the
// campaign.
#include <gtest/gtest.h>

#include <functional>

#include "campaign/config_files.h"
#include "campaign/roster.h"
#include "campaign/save_slots.h"
#include "fixtures/failing_writes.h"
#include "fixtures/save_files.h"
#include "save_rig.h"

namespace campaigntest {
namespace {

namespace fs = std::filesystem;

using SaveFailures = SaveTest;

// A folder with a file in it: nothing can replace it, not even as root.
void block(const fs::path& p) { fx::writeFile(p / "keep", std::vector<uint8_t>{1}); }

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// The recruit screen, the campaign screen and the flow all save the
// autosave, free the roster and load it again: with a failed save the
// campaign they get back is the one that was not written.
TEST_F(SaveFailures, AFailedAutosaveIsReportedAndNeverReplacedByTheOldFile) {
    struct Case {
        const char* name;
        std::function<fs::path()> setUp;  // the path the error names
    };
    fx::FailingWrites full;
    const Case cases[] = {
        {"the disk is full",
         [this, &full] {
             fs::create_directories(saves());
             useSaveDir();
             full.fail(saves() / "c8.cmp");
             return saves() / "c8.cmp";
         }},
        {"the save directory is a file",
         [this] {
             fx::writeFile(saves(), std::vector<uint8_t>{1});
             mt::game::setSaveDir((saves() / "inner").string());
             return saves() / "inner" / "c8.cmp";
         }},
        {"the Game folder's file is a folder", [this] {
             fs::remove(game() / "c8.cmp");
             block(game() / "c8.cmp");
             return game() / "c8.cmp";
         }}};
    const auto old = fx::campaignFile(fx::campaignFixture(8, 5, 30));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(saves());
        mt::game::setSaveDir("");
        fx::writeFile(game() / "c8.cmp", old);
        const fs::path target = k.setUp();
        c::rosterNew(0);
        c::header().score = 777;
        c::header().slot = 2;

        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::saveAutosave());
        const auto err = splitLines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(err.size(), 1u);
        EXPECT_EQ(err[0].rfind("[error] could not save " + target.string() + ": ", 0), 0u) << err[0];
        if (fs::is_regular_file(game() / "c8.cmp")) {
            EXPECT_EQ(fx::readAll(game() / "c8.cmp"), old);
        }

        c::rosterFree();
        c::header().score = 0;
        ASSERT_TRUE(c::loadAutosave());
        EXPECT_EQ(c::header().score, 777);
        EXPECT_EQ(c::header().slot, 2);
        ASSERT_EQ(c::roster().size(), 24u);
        EXPECT_EQ(c::roster()[23]->soldierId, 23);
        fs::remove_all(game() / "c8.cmp");
    }
}

TEST_F(SaveFailures, ASlotIsMarkedUsedOnlyOnceWritten) {
    fx::FailingWrites full({game() / "c3.cmp"});
    c::rosterNew(0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c::save(3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[error] could not save " + (game() / "c3.cmp").string() + ": " + full.reason() + "\n");
    EXPECT_FALSE(c::slotUsed(3));
    EXPECT_FALSE(fs::exists(game() / "c3.cmp"));

    full.allow(game() / "c3.cmp");
    ASSERT_TRUE(c::save(3));
    EXPECT_TRUE(c::slotUsed(3));
    // Written: from now on the slot is the file's again.
    fx::writeFile(game() / "c3.cmp", fx::campaignFile(fx::campaignFixture(3, 2)));
    ASSERT_TRUE(c::load(3));
    EXPECT_EQ(c::roster().size(), 2u);
}

// Only the autosave keeps a campaign its write failed on: a player's slot
// stays its file's, so loading it after a failed save reads the disk.
TEST_F(SaveFailures, AFailedSaveLeavesAPlayersSlotToItsFile) {
    struct Case {
        int slot;
        bool oldFile;  // an older campaign stands in the slot's file
        bool loads;
        int32_t score;  // after the load
        size_t roster;
    };
    const fx::CampaignFixture old = fx::campaignFixture(0, 5, 30);
    const Case cases[] = {
        {3, true, true, old.score, 5},
        {5, false, false, 777, 24},  // nothing to load: the state as it was
        {8, true, true, 777, 24},    // the autosave: the campaign not written
    };
    fx::FailingWrites full;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.slot);
        const std::string name = fx::slotFile(k.slot);
        if (k.oldFile) fx::writeFile(game() / name, fx::campaignFile(old));
        full.fail(game() / name);
        c::rosterNew(0);
        c::header().leaderId = 3;  // of the pool, as the game's own campaigns
        c::header().score = 777;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::save(k.slot));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c::load(k.slot), k.loads);
        EXPECT_EQ(c::header().score, k.score);
        EXPECT_EQ(c::roster().size(), k.roster);
        EXPECT_FALSE(c::slotUsed(k.slot));
        c::rosterFree();
    }
}

// An erase whose slot list cannot be written leaves the slots as they were,
// so the next slot list written does not store it.
TEST_F(SaveFailures, AFailedEraseLeavesTheSlotsAsTheyWere) {
    auto& cfg = mt::game::slotConfig();
    cfg.used = {1, 0, 1, 0, 0, 1, 0, 0};
    cfg.lastSlot = 5;
    fx::FailingWrites full({game() / "s.cnf"});
    for (int slot : {5, 0}) {
        SCOPED_TRACE(slot);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::deleteSlot(slot));
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(c::slotUsed(slot));
        EXPECT_EQ(c::lastSlot(), 5);
    }
    full.allow(game() / "s.cnf");
    ASSERT_TRUE(mt::game::cfgSaveSCnf(cfg));
    mt::game::SlotConfig saved;
    ASSERT_TRUE(mt::game::cfgLoadSCnf(saved));
    EXPECT_EQ(saved.used, (std::array<uint8_t, 8>{1, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(saved.lastSlot, 5);
}

TEST_F(SaveFailures, ConfigurationWritesAnswerTheirResult) {
    const auto old = fx::slotConfigFile(fx::slotConfigFixture());
    fx::writeFile(game() / "s.cnf", old);
    fx::writeFile(game() / "mt1.dfr", fx::difficultyFile({1, 1, 1, 1, 1, 1, 1, 1}));
    fx::FailingWrites full({game() / "s.cnf", game() / "mt1.dfr"});
    mt::game::slotConfig().used[1] = 1;
    mt::game::slotConfig().lastSlot = 1;
    const std::function<bool()> writes[] = {[] { return c::setLastSlot(1); }, [] { return c::deleteSlot(1); },
                                            [] { return mt::game::cfgSaveSCnf(mt::game::slotConfig()); },
                                            [] { return mt::game::cfgSaveDifficulty(); }};
    for (const auto& write : writes) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(write());
        const auto err = splitLines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(err.size(), 1u);
        EXPECT_NE(err[0].find(full.reason()), std::string::npos) << err[0];
    }
    EXPECT_EQ(fx::readAll(game() / "s.cnf"), old);
    EXPECT_EQ(fx::readAll(game() / "mt1.dfr"), fx::difficultyFile({1, 1, 1, 1, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace campaigntest
