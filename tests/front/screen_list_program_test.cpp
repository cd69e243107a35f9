// Every screen the screen command lists, opened by the real program on the
// written synthetic Game folder and left at once with Alt-X: each finds
// every file it reads there and answers 0 (quit).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

TEST(ScreenListProgram, EveryListedScreenOpensAndQuits) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "Game");
    const std::string program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
    const std::string data = (cwd.path() / "Game").string();

    // The names as the program lists them.
    const fx::ProgramRun list = fx::runProgram(program, {"--data", data, "--screen"}, cwd.path());
    ASSERT_EQ(list.exitCode, 1) << list.err;
    const std::string prefix = "screens: ";
    const size_t at = list.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << list.out;
    std::istringstream words(list.out.substr(at + prefix.size(), list.out.find('\n', at) - at - prefix.size()));
    std::vector<std::string> names;
    for (std::string w; words >> w;) names.push_back(w);
    ASSERT_GE(names.size(), 14u) << list.out;

    for (const std::string& name : names) {
        SCOPED_TRACE("--screen " + name + " --keys AltX");
        const fx::ProgramRun r =
            fx::runProgram(program, {"--data", data, "--screen", name, "--keys", "AltX"}, cwd.path(), 180);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("screen " + name + " returned 0\n"), std::string::npos) << r.out << r.err;
        // A file the screen missed is logged, not fatal: none may be.
        EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[warn]"), std::string::npos) << r.err;
    }
}

}  // namespace
