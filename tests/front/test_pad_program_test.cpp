// --test-pad in the real program on a synthetic Game folder, as CI runs it
// under the dummy drivers (about 20 s of wall time).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

TEST(TestPadProgram, EveryCasePassesWithTheDefaultsAndExitsZero) {
    fx::TempDir cwd;
    const auto data = cwd.path() / "data";
    fx::SyntheticGame().writeTo(data);
    // The settings file lives next to the program.
    const auto cfg = std::filesystem::path(ZV_BINARY).parent_path() / "zuveride.cfg";
    const bool cfgBefore = std::filesystem::exists(cfg);
    const std::string cfgText = cfgBefore ? fx::readText(cfg) : std::string();
    auto r = fx::runProgram(ZV_BINARY, {"--data", data.string(), "--test-pad"}, cwd.path(), 180);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;

    int pass = 0, fail = 0;
    bool header = false;
    std::string last;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line); last = line) {
        if (line == "--test-pad: default Xbox layout, synthetic SDL gamepad events") header = true;
        pass += line.rfind("PASS ", 0) == 0;
        fail += line.rfind("FAIL ", 0) == 0;
    }
    EXPECT_TRUE(header) << r.out;
    EXPECT_EQ(pass, 37) << r.out;
    EXPECT_EQ(fail, 0) << r.out;
    EXPECT_EQ(last, "--test-pad: 0 failure(s)") << r.out;
    // The rebinding cases go through the settings record, never into the file.
    ASSERT_EQ(std::filesystem::exists(cfg), cfgBefore);
    if (cfgBefore) {
        EXPECT_EQ(fx::readText(cfg), cfgText);
    }
}

}  // namespace
