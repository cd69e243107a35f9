// The synthetic Game folder tool as a user runs it: a word that is an option
// is refused (or answered, for help) and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
