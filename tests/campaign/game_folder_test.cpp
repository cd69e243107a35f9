// The roster on a whole synthetic Game folder, opened the way the game entry
// opens it: mt.exe from the folder, then every archive its library table
// names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "campaign/game_state.h"
#include "campaign/mission_data.h"
#include "campaign/roster.h"
#include "campaign/soldier_files.h"
#include "campaign/text_files.h"
#include "campaign_rig.h"
#include "fixtures/soldier_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "platform/files/exeimage.h"
#include "platform/files/gamefs.h"

namespace campaigntest {
namespace {

class GameFolder : public CampaignTest {
   protected:
    void SetUp() override {
        resetCampaign();
        fx::SyntheticGame game;
        edit(game);
        game.writeTo(dir_.path());
        savedRoot_ = mt::gameFS().root();
        mt::gameFS().setRoot(dir_.str());
        ASSERT_TRUE(mt::exe().load("mt.exe"));
        ASSERT_TRUE(mt::exe().looksLikeZuveRide());
        ASSERT_EQ(fx::SyntheticGame::openLibraries(), "");
    }
    void TearDown() override {
        mt::gameFS().setRoot(savedRoot_);
        CampaignTest::TearDown();
    }
    // The folder as the test wants it, before it is written.
    virtual void edit(fx::SyntheticGame&) {}

   private:
    fx::TempDir dir_;
    std::string savedRoot_;
};

// The folder with fx::kSoldiersWithoutFile's soldiers' files taken out.
class GameFolderWithoutSomeSoldierFiles : public GameFolder {
   protected:
    void edit(fx::SyntheticGame& game) override {
        for (int id : fx::kSoldiersWithoutFile)
            ASSERT_TRUE(game.archive(fx::SyntheticGame::kSoldierArchive).remove(fx::soldierFileName(id))) << id;
    }
};

bool withoutFile(int id) {
    const auto& m = fx::kSoldiersWithoutFile;
    return std::find(m.begin(), m.end(), id) != m.end();
}

// Both pools, so whichever candidate a new campaign takes as its leader:
// each soldier of the roster has the record of his own file, and a
// soldier without one keeps no record, rank 0 and no skills.
void expectNewRosters(bool someWithoutFile) {
    for (int pool : {0, 25}) {
        SCOPED_TRACE(pool);
        c::rosterNew(pool);
        ASSERT_EQ(c::roster().size(), 24u);
        for (const mt::game::RosterEntry* e : c::roster()) {
            const int id = e->soldierId;
            if (someWithoutFile && withoutFile(id)) {
                EXPECT_EQ(e->record, nullptr) << id;
                EXPECT_EQ(e->rank, 0) << id;
                EXPECT_EQ(e->skills, (std::array<uint8_t, 8>{})) << id;
                continue;
            }
            const fx::SeFixture want = fx::seRecord(id);
            ASSERT_NE(e->record, nullptr) << id;
            EXPECT_EQ(e->rank, want.rank) << id;
            EXPECT_EQ(e->skills, want.skills) << id;
            EXPECT_EQ(std::string(e->record->firstName.data()), want.firstName) << id;
        }
    }
}

TEST_F(GameFolder, ANewRosterTakesSkillsAndRankFromTheSoldierFiles) { expectNewRosters(false); }

TEST_F(GameFolderWithoutSomeSoldierFiles, ASoldierWithoutFileStaysOnTheRosterWithoutRecord) { expectNewRosters(true); }

TEST_F(GameFolder, EveryCharacterHasItsFile) {
    for (int n = 0; n < 31; ++n) {
        const mt::game::SeRecord* r = c::npcSe(n);
        ASSERT_NE(r, nullptr) << n;
        EXPECT_EQ(std::string(r->lastName.data()), "Last" + std::to_string(100 + n)) << n;
    }
}

// Every mission the folder names can be shown by its screens: its control
// and team files load, and its narrative holds the intelligence screen's
// lines and, but for mission 25's sixteen, the debriefing's accounts.
TEST_F(GameFolder, EveryMissionHasItsFilesAndNarrative) {
    for (int m = 0; m < 80; ++m) {
        mt::game::g().missionIndex = uint32_t(m);
        EXPECT_TRUE(c::missionLoad()) << m;
        std::vector<std::string> text;
        EXPECT_TRUE(c::loadMissionText(m, text)) << m;
        EXPECT_EQ(text.size(), m == 25 ? 16u : 24u) << m;
        EXPECT_FALSE(text.empty() || text[0].empty()) << m;
    }
}

}  // namespace
}  // namespace campaigntest
