// A campaign that cannot be loaded, continued from the menu or opened by a
// screen command, on the real program with the player's saves in a save
// folder of their own: the failure is told, nothing is played on it, and
// every save keeps its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::vector<uint8_t>>;

// Every file of a folder with its bytes.
Files filesIn(const fs::path& dir) {
    Files files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = e.is_regular_file() ? fx::readAll(e.path()) : std::vector<uint8_t>{};
    return files;
}

class ContinueProgram : public testing::Test {
   protected:
    void SetUp() override {
        game.writeTo(cwd.path() / "Game");
        program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
    }

    // Each case's save folder: the cases run side by side.
    fs::path saves(size_t k) const { return cwd.path() / ("saves" + std::to_string(k)); }

    // Runs every command line at once, each with its own save folder.
    std::vector<fx::ProgramRun> runAll(const std::vector<std::vector<std::string>>& commands) {
        std::vector<fx::ProgramRun> runs(commands.size());
        std::vector<std::thread> threads;
        for (size_t k = 0; k < commands.size(); ++k) {
            std::vector<std::string> args = {"--data", (cwd.path() / "Game").string()};
            args.insert(args.end(), commands[k].begin(), commands[k].end());
            args.insert(args.end(), {"--save-dir", saves(k).string()});
            threads.emplace_back(
                [this, args, &run = runs[k]] { run = fx::runProgram(program, args, cwd.path(), 180); });
        }
        for (std::thread& t : threads) t.join();
        return runs;
    }

    fx::TempDir cwd;
    fx::SyntheticGame game;
    std::string program;
};

// Continue with the last slot's campaign cut, a folder in its place, or a
// field holding what the game does not have: the failure is told, "n" is
// refused on the campaign screen (no intelligence screen, no mission), and
// every save keeps its bytes; the autosave above all, which leaving the
// screen must not write over with the empty campaign (nor "n" play a
// mission with a squad made up for it).
TEST_F(ContinueProgram, AContinueThatCannotLoadPlaysNothingAndWritesNothing) {
    using Spoil = std::function<void(const fs::path& saves)>;
    struct Case {
        const char* what;
        int slot;  // the last slot played
        Spoil spoil;
        std::string logged;
    };
    const std::vector<uint8_t> c0 = game.files().at("c0.cmp");
    const auto c0With = [&c0](size_t at, std::vector<uint8_t> bytes) {
        return [&c0, at, bytes](const fs::path& saves) {
            std::vector<uint8_t> file = c0;
            std::copy(bytes.begin(), bytes.end(), file.begin() + ptrdiff_t(at));
            fx::writeFile(saves / "c0.cmp", file);
        };
    };
    const Case cases[] = {
        {"c2.cmp cut to 340 bytes", 2,
         [](const fs::path& saves) {
             std::vector<uint8_t> file = fx::readAll(saves / "c2.cmp");
             file.resize(340);
             fx::writeFile(saves / "c2.cmp", file);
         },
         "[error] could not load c2.cmp: the file is cut inside a soldier record (340 bytes)\n"},
        {"a folder in place of c2.cmp", 2,
         [](const fs::path& saves) {
             fs::remove(saves / "c2.cmp");
             fs::create_directory(saves / "c2.cmp");
         },
         "[error] could not load c2.cmp: the file is a folder ("},
        {"c0.cmp's leader 99", 0, c0With(4, {99, 0}),
         "[error] could not load c0.cmp: the file is damaged (leader 99 is not 0..47)\n"},
        {"c0.cmp's first preferred weapon 200", 0, c0With(330, {200}),
         "[error] could not load c0.cmp: the file is damaged (first preferred weapon 200 is not 0..33 or 255)\n"},
        {"c0.cmp a header with no soldiers", 0,
         [&c0](const fs::path& saves) {
             fx::writeFile(saves / "c0.cmp", std::vector<uint8_t>(c0.begin(), c0.begin() + 332));
         },
         "[error] could not load c0.cmp: the file is damaged (it holds no soldiers)\n"},
    };
    const Files gameFolder = filesIn(cwd.path() / "Game");
    std::vector<Files> before;
    std::vector<std::vector<std::string>> commands;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        fx::SlotConfigFixture list = fx::slotConfigFixture();  // slots 0 and 2 used, named
        list.lastSlot = uint8_t(c.slot);
        fx::writeFile(saves(k) / "s.cnf", fx::slotConfigFile(list));
        fx::writeFile(saves(k) / "c0.cmp", c0);
        fx::writeFile(saves(k) / "c2.cmp", fx::campaignFile(fx::campaignFixture(2, 10, 24)));
        fx::writeFile(saves(k) / "c8.cmp", game.files().at("c8.cmp"));
        c.spoil(saves(k));
        before.push_back(filesIn(saves(k)));
        // The keys up to "n" on the campaign screen, each Enter once
        // the notice it closes takes it; then the refusal closed and Alt-X.
        commands.push_back({"--main-loop", "--keys",
                            "Enter@title+0.3,c@menu+0.5,Enter@prompt+0,n@campaign+2,Enter@prompt+0,"
                            "AltX@campaign+4"});
    }
    const std::vector<fx::ProgramRun> runs = runAll(commands);
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        const fx::ProgramRun& r = runs[k];
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(cases[k].logged), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("step 1 (mode 1"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("step 2 "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("mission loop: start"), std::string::npos) << r.out;
        EXPECT_TRUE(filesIn(saves(k)) == before[k]);
    }
    EXPECT_TRUE(filesIn(cwd.path() / "Game") == gameFolder);
}

// The screen commands that take --slot, on a slot they cannot load: the
// campaign screen opens with nothing to go on with or save and writes no
// autosave (not the reset state over it before the screen opens, nor when
// leaving); the debrief, which records the mission and writes the
// autosave, stops with the load's line (so do the report and the historic
// page, which open on it). A screen that only shows opens all the same,
// and writes nothing.
TEST_F(ContinueProgram, AScreenCommandOnASlotItCannotLoadWritesNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> words;
        int exitCode;
        const char* out;  // "" none expected
    };
    fx::CampaignFixture damaged = fx::campaignFixture(3, 18);
    damaged.entries[5].soldierId = 2;  // soldier 2 twice
    const Case cases[] = {
        {"campaign",
         {"--screen", "campaign", "--slot", "3", "--keys",
          "Enter@prompt+0,n@campaign+2,Enter@prompt+0,Esc@campaign+4"},
         0,
         "[info] screen campaign returned 1\n"},
        {"debrief", {"--screen", "debrief", "--slot", "3", "--sample", "--keys", "n@debrief+1"}, 1, ""},
        {"intel", {"--screen", "intel", "--slot", "3", "--keys", "n@intel+1"}, 0, "[info] screen intel returned 2\n"},
    };
    std::vector<Files> before;
    std::vector<std::vector<std::string>> commands;
    for (size_t k = 0; k < std::size(cases); ++k) {
        fx::writeFile(saves(k) / "c3.cmp", fx::campaignFile(damaged));
        fx::writeFile(saves(k) / "c8.cmp", game.files().at("c8.cmp"));
        before.push_back(filesIn(saves(k)));
        commands.push_back(cases[k].words);
    }
    const std::vector<fx::ProgramRun> runs = runAll(commands);
    const std::string logged =
        "[error] could not load c3.cmp: the file is damaged (soldier 2 has two records (3 and 6))\n";
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        const fx::ProgramRun& r = runs[k];
        EXPECT_EQ(r.exitCode, cases[k].exitCode) << r.err;
        // Once: the command and the screen read the slot, and told it, twice.
        const size_t at = r.err.find(logged);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(logged, at + 1), std::string::npos) << r.err;
        if (*cases[k].out)
            EXPECT_NE(r.out.find(cases[k].out), std::string::npos) << r.out;
        else
            EXPECT_EQ(r.out.find("returned"), std::string::npos) << r.out;
        EXPECT_TRUE(filesIn(saves(k)) == before[k]);
    }
}

}  // namespace
