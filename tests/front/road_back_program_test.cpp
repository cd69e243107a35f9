// The road back from the intelligence screen on the real program, with the
// player's campaign in a save folder of its own: while the intelligence
// screen is open the slot is cut or removed, or the whole save folder, and
// Esc goes back to the campaign screen, whose read fails. The campaign stays
// as the player left the campaign screen: the autosave it writes again is
// the one written before, byte for byte with the roster, and a removed save
// folder is not made again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class RoadBackProgram : public testing::Test {
   protected:
    void SetUp() override {
        game.writeTo(cwd.path() / "Game");
        program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
    }

    // Each case's save folder: the cases run side by side.
    fs::path saves(int k) const { return cwd.path() / ("saves" + std::to_string(k)); }

    fx::TempDir cwd;
    fx::SyntheticGame game;
    std::string program;
};

TEST_F(RoadBackProgram, AFailedReadKeepsTheCampaignAsThePlayerLeftIt) {
    enum class Spoil { Cut, Missing, FolderRemoved };
    struct Case {
        const char* what;
        Spoil spoil;
        std::string logged;  // the failed read
    };
    const Case cases[] = {
        {"the slot cut", Spoil::Cut, "[error] could not load c0.cmp: the file is too short (100 bytes)\n"},
        {"the slot removed", Spoil::Missing,
         "[error] could not load c0.cmp: the file is missing from the save folder ("},
        {"the save folder removed", Spoil::FolderRemoved,
         "[error] could not load c0.cmp: the save folder is missing ("},
    };
    // The player's campaign: the Game folder's copy, older, has another score.
    std::vector<uint8_t> players = game.files().at("c0.cmp");
    players[6] ^= 0x55;
    // Each run as it went.
    struct Run {
        fx::ProgramRun result;
        std::vector<uint8_t> left;  // the autosave the first leaving wrote
        std::thread thread;
    };
    Run runs[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        const fs::path saves = this->saves(int(i));
        fx::writeFile(saves / "c0.cmp", players);
        fx::writeFile(saves / "s.cnf", fx::slotConfigFile(fx::SyntheticGame::slotConfig()));
        // Continue; on from the campaign screen; Esc on the intelligence
        // screen once the slot is spoiled; the notice closed, on again (the
        // failed autosave's notice closed), and Alt-X on the intelligence
        // screen.
        std::string keys = "c@menu+0.5,n@campaign+1,Esc@intel+3,Enter@prompt+0,n@campaign+2,";
        if (k.spoil == Spoil::FolderRemoved) keys += "Enter@prompt+0,";
        keys += "AltX@intel+1";
        const std::vector<std::string> args = {"--data", (cwd.path() / "Game").string(), "t", "--main-loop",
                                               "--save-dir", saves.string(), "--keys", keys};
        runs[i].thread = std::thread([this, args, &run = runs[i]] {
            run.result = fx::runProgram(program, args, cwd.path(), 180);
        });
    }
    // Leaving the campaign screen writes the autosave: the intelligence
    // screen opens next, and stays for three seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (size_t spoiled = 0; spoiled < std::size(cases) && std::chrono::steady_clock::now() < deadline;) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const fs::path saves = this->saves(int(i));
            if (!runs[i].left.empty() || !fs::exists(saves / "c8.cmp")) continue;
            runs[i].left = fx::readAll(saves / "c8.cmp");
            ++spoiled;
            switch (cases[i].spoil) {
                case Spoil::Cut: fs::resize_file(saves / "c0.cmp", 100); break;
                case Spoil::Missing: fs::remove(saves / "c0.cmp"); break;
                case Spoil::FolderRemoved: fs::remove_all(saves); break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (Run& run : runs) run.thread.join();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        const fs::path saves = this->saves(int(i));
        const fx::ProgramRun& r = runs[i].result;
        const std::vector<uint8_t>& left = runs[i].left;
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_FALSE(left.empty()) << r.err;
        EXPECT_NE(r.err.find(k.logged), std::string::npos) << r.err;
        // Back at the campaign screen after the intelligence screen.
        EXPECT_NE(r.out.find("step 1 (mode 1", r.out.find("step 2 (mode 1")), std::string::npos) << r.out;
        mt::game::CampaignHeader h;
        std::vector<mt::game::RosterEntry> entries;
        ASSERT_TRUE(mt::game::parseCampaign(left.data(), left.size(), h, entries));
        EXPECT_EQ(entries.size(), 18u);
        if (k.spoil == Spoil::FolderRemoved) {
            EXPECT_FALSE(fs::exists(saves));
            EXPECT_NE(r.err.find("[error] could not save " + (saves / "c8.cmp").string() +
                                 ": the save folder is missing\n"),
                      std::string::npos)
                << r.err;
        } else {
            EXPECT_TRUE(fx::readAll(saves / "c8.cmp") == left);
        }
    }
    EXPECT_EQ(fx::readAll(cwd.path() / "Game" / "c0.cmp"), game.files().at("c0.cmp"));
}

}  // namespace
