// scripts/run.sh, as a user starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/run_program.h"
#include "fixtures/temp_dir.h"

namespace {

// --help must neither set up the build's packages nor build the program,
// and shows the script's own usage, not only the program's. Here the PATH
// holds only what reading the script's options needs: a set-up or a build
// would fail on the tools it does not find.
TEST(RunScript, HelpSaysTheScriptsOwnUsageBeforeAnythingIsSetUp) {
    const fx::TempDir bin;
    for (const char* tool : {"dirname", "nproc"}) {
        const std::filesystem::path found = std::filesystem::path("/usr/bin") / tool;
        ASSERT_TRUE(std::filesystem::exists(found)) << found;
        std::filesystem::create_symlink(found, bin.path() / tool);
    }
    for (const char* word : {"--help", "-h"}) {
        SCOPED_TRACE(word);
        const fx::ProgramRun r = fx::runProgram("/bin/bash", {std::string(ZV_SOURCE_DIR) + "/scripts/run.sh", word},
                                                bin.path(), {"PATH=" + bin.str()}, 30);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_TRUE(r.out.starts_with("usage: scripts/run.sh [-j N] [--synthetic DIR] [program options...]\n"))
            << r.out;
        for (const char* option : {"  -j N ", "  --synthetic DIR ", "  --data DIR "})
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
