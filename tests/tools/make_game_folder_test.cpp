// The synthetic Game folder tool as a user runs it: a word that is an option
// is refused (or answered, for help) and writes nothing; the folder it
// writes is played by the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "fixtures/run_program.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(MakeGameFolderProgram, OptionsAreNeverFolderNames) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        bool usageOnStdout;  // else on standard error
        const char* refusal;  // the line before the usage; null: none
    };
    const Case cases[] = {
        {"--help", {"--help"}, 0, true, nullptr},
        {"-h", {"-h"}, 0, true, nullptr},
        {"an option it does not have", {"--out"}, 2, false, "unknown option --out\n"},
        {"a lone dash", {"-"}, 2, false, "unknown option -\n"},
        {"a control byte in the word", {"-\x1b"}, 2, false, "unknown option -\\x1b\n"},
        {"an empty name", {""}, 2, false, nullptr},
        {"no folder", {}, 2, false, nullptr},
        {"two folders", {"a", "b"}, 2, false, nullptr},
        {"help beside a folder", {"a", "--help"}, 2, false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fx::TempDir cwd;
        const fx::ProgramRun r = fx::runProgram(ZV_MAKE_GAME_FOLDER, k.args, cwd.path());
        EXPECT_EQ(r.exitCode, k.exitCode) << r.out << r.err;
        const std::string& usage = k.usageOnStdout ? r.out : r.err;
        const std::string& other = k.usageOnStdout ? r.err : r.out;
        const std::string program = std::string(ZV_MAKE_GAME_FOLDER) + ": ";
        const std::string before = k.refusal ? program + k.refusal : "";
        EXPECT_EQ(usage.rfind(before + "usage: " + ZV_MAKE_GAME_FOLDER + " FOLDER\n", 0), 0u) << usage;
        EXPECT_EQ(other, "");
        EXPECT_TRUE(fs::is_empty(cwd.path()));
    }
}

TEST(MakeGameFolderProgram, WritesTheFolderNamed) {
    fx::TempDir cwd;
    const fx::ProgramRun r = fx::runProgram(ZV_MAKE_GAME_FOLDER, {"./-Game"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "synthetic Game folder written to ./-Game\n");
    EXPECT_TRUE(fs::is_regular_file(cwd.path() / "-Game" / "mt.exe"));
}

// Continue from the menu of a fresh folder: s.cnf names slot 0 as the last
// slot, and c0.cmp is there, so the campaign loads with no error or warning
// line and the game goes on to the intelligence screen. Leaving the campaign
// screen stored the continued campaign (slot 0's) in the autosave.
TEST(MakeGameFolderProgram, ContinueInAFreshFolderLoadsSlotZero) {
    fx::TempDir cwd;
    const fs::path folder = cwd.path() / "Game";
    ASSERT_EQ(fx::runProgram(ZV_MAKE_GAME_FOLDER, {folder.string()}, cwd.path()).exitCode, 0);
    const std::vector<uint8_t> slot0 = fx::readAll(folder / "c0.cmp");
    const std::string program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
    const fx::ProgramRun r =
        fx::runProgram(program,
                       {"--data", folder.string(), "--main-loop", "--keys",
                        "Enter@title+0.2,c@menu+0.5,n@campaign+1,AltX@intel+1"},
                       cwd.path(), 180);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* level : {"[error]", "[warn]"}) {
        EXPECT_EQ(fx::withoutMissingSoldierLines(r.err).find(level), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(level), std::string::npos) << r.out;
    }
    EXPECT_NE(r.out.find("main loop: campaign step 2 (mode 1"), std::string::npos) << r.out;
    mt::game::CampaignHeader want, got;
    std::vector<mt::game::RosterEntry> wantEntries, gotEntries;
    ASSERT_TRUE(mt::game::parseCampaign(slot0.data(), slot0.size(), want, wantEntries));
    const std::vector<uint8_t> autosave = fx::readAll(folder / "c8.cmp");
    ASSERT_TRUE(mt::game::parseCampaign(autosave.data(), autosave.size(), got, gotEntries));
    EXPECT_EQ(got.leaderId, want.leaderId);
    EXPECT_EQ(gotEntries.size(), wantEntries.size());
}

}  // namespace
