// Soldier files that are there but damaged (an archive entry of a method the
// archive does not know), met by a private copy of the real program on the
// synthetic Game folder: a new campaign that would take such a soldier is
// never written, and a soldier of a saved campaign whose file is damaged
// still has what a mission brings him recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/soldier_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace g = mt::game;
using G = fx::SyntheticGame;

constexpr uint8_t kUnknownMethod = 9;

class DamagedSoldierProgram : public testing::Test {
   protected:
    void SetUp() override { program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string(); }

    // Soldier id's file stored with a method no archive knows.
    void damage(int id) {
        fx::KrlibWriter& lib = game.archive(G::kSoldierArchive);
        ASSERT_TRUE(lib.remove(fx::soldierFileName(id)));
        lib.addStored(fx::soldierFileName(id), kUnknownMethod, fx::seFile(fx::seRecord(id)));
    }
    // What a damaged file of soldier id is told as: its archive and what is wrong.
    std::string damaged(int id) const {
        return fx::soldierFileName(id) + " in " + game.libraryName(G::kSoldierArchive) +
               " is damaged: unknown method 9";
    }
    fx::ProgramRun run(const std::vector<std::string>& args) {
        game.writeTo(data());
        std::vector<std::string> all = {"--data", data().string()};
        all.insert(all.end(), args.begin(), args.end());
        return fx::runProgram(program, all, cwd.path(), 240);
    }
    fs::path data() const { return cwd.path() / "Game"; }

    fx::TempDir cwd;
    G game;
    std::string program;
};

// Five soldiers of the first pool damaged, the first candidate among them:
// "s" tells it and stays on the recruit screen, and neither its Esc (back to
// the menu) nor Alt-X writes the campaign. The original named and autosaved
// it with those soldiers at rank 0, without skills or preferred weapons.
TEST_F(DamagedSoldierProgram, ANewCampaignWithADamagedSoldierIsNeverWritten) {
    game.files().erase("s.cnf");  // a first run: nothing saved yet
    for (int id = 0; id < 5; ++id) damage(id);
    const struct {
        const char* what;
        const char* keys;
        bool refused;
    } cases[] = {
        // The name's letter goes to the notice, which ignores it; Enter closes it.
        {"named, then back to the menu",
         "Enter@title+0.3,s@menu+1,s@recruit+1,N@prompt+0,Enter@prompt+0,Esc@recruit+3,AltX@menu+1", true},
        {"quit on the recruit screen", "Enter@title+0.3,s@menu+1,AltX@recruit+1", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path saves = cwd.path() / "saves";
        fs::remove_all(saves);
        const fx::ProgramRun r = run({"--main-loop", "--save-dir", saves.string(), "--keys", k.keys});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("campaign step 0 (mode 2"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("campaign step 1 "), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(saves / "c8.cmp"));
        for (int id = 0; id < 5; ++id) {
            SCOPED_TRACE(id);
            EXPECT_EQ(r.err.find("[error] recruit: " + damaged(id) + "; no new campaign starts until it is mended\n") !=
                          std::string::npos,
                      k.refused)
                << r.err;
            EXPECT_NE(r.err.find("[warn] recruit: no new campaign is written: " + damaged(id) + "\n"),
                      std::string::npos)
                << r.err;
        }
    }
}

// The slot 0 campaign at the synthetic mission, its leader's file (soldier
// 3) damaged: Continue, the notice before the mission (closed with Esc once
// it takes it), and the mission won off the mine (the pick-up called at
// once, time compressed until it comes). The leader plays from his roster
// entry: his promotion, his medal and his win are recorded as any leader's.
// (The original left him unlinked from his entry: neither promoted nor
// decorated.) His death is recorded too: FolderRoad's mine.
TEST_F(DamagedSoldierProgram, ALeaderWhoseFileIsDamagedIsPromotedAndDecoratedForAWin) {
    constexpr int kLeader = 3;
    constexpr uint16_t kMissionMedal = 0x0080;  // the medal of the folder's mission
    fx::CampaignFixture slot0 = fx::campaignFixture(0, 18);
    ASSERT_EQ(slot0.leaderId, kLeader);
    slot0.campaign = 0;
    slot0.mission = uint8_t(G::kMission);
    const fx::CampaignEntryFixture before = slot0.entries[kLeader];
    ASSERT_EQ(before.awards & kMissionMedal, 0);
    game.files()["c0.cmp"] = fx::campaignFile(slot0);
    damage(kLeader);
    const fx::ProgramRun r =
        run({"--main-loop", "--keys",
             "Enter@title+0.3,c@menu+0.5,n@campaign+1,n@intel+1,n@briefing+1,n@bull+1,Esc@insertion+1,"
             "Esc@prompt+0,m@mission+14,y@mission+15,m@mission+16,AltT@mission+17,"
             "Esc@extraction+1,n@debrief+1,AltX@campaign+1.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("mission loop: start"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[warn] main loop: mission 1 (c1m01): " + damaged(kLeader) +
                         "; the soldier plays from his roster entry alone\n"),
              std::string::npos)
        << r.err;

    const std::vector<uint8_t> bytes = fx::readAll(data() / "c8.cmp");
    g::CampaignHeader h;
    std::vector<g::RosterEntry> roster;
    ASSERT_TRUE(g::parseCampaign(bytes.data(), bytes.size(), h, roster));
    EXPECT_EQ(h.leaderId, kLeader);
    EXPECT_EQ(h.mission, G::kMissionAfterWin);
    const g::RosterEntry* leader = nullptr;
    for (const g::RosterEntry& e : roster)
        if (e.soldierId == kLeader) leader = &e;
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->missions, before.missions + 1);
    EXPECT_EQ(leader->wins, before.wins + 1);
    EXPECT_EQ(leader->rank, before.rank + 1);
    EXPECT_EQ(leader->awards, before.awards | kMissionMedal);
    EXPECT_EQ(leader->status, before.status) << "unhurt";
}

}  // namespace
