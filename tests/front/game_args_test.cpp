#include <gtest/gtest.h>

#include "front/game.h"

namespace {

struct ScanCase {
    std::vector<std::string> args;
    bool devMode;
    int16_t mode;
    uint32_t missionIndex;
    int preset;
    bool noDigital, noTitle, help, launcher;
};

TEST(GameArgs, OriginalSwitchesAndMissionNumbers) {
    const ScanCase cases[] = {
        {{"mt"}, false, 2, 0, -1, false, false, false, false},
        {{"mt", "5"}, false, 6, 4, -1, false, false, false, false},
        {{"mt", "12"}, false, 6, 11, -1, false, false, false, false},
        {{"mt", "80"}, false, 6, 79, -1, false, false, false, false},
        {{"mt", "0"}, false, 2, 0, -1, false, false, false, false},
        {{"mt", "81"}, false, 2, 0, -1, false, false, false, false},
        {{"mt", "5", "d", "t"}, false, 6, 4, -1, true, true, false, false},
        {{"mt", "d", "5"}, false, 6, 4, -1, true, false, false, false},
        {{"mt", "dt", "5"}, false, 6, 49, -1, true, true, false, false},
        {{"mt", "d5"}, false, 6, 3, -1, true, false, false, false},
        {{"mt", "T"}, false, 2, 0, -1, false, true, false, false},
        {{"mt", "h"}, false, 2, 0, -1, false, false, true, false},
        {{"mt", "5", "?"}, false, 2, 0, -1, false, false, true, false},
        {{"mt", "--enhanced"}, false, 2, 0, 1, false, false, false, false},
        {{"mt", "--original", "--enhanced"}, false, 2, 0, 1, false, false, false, false},
        {{"mt", "--enhanced", "--launcher", "7"}, false, 6, 6, 1, false, false, false, true},
        // Developer mode: only what stands before the first "--" word counts,
        // that word's own preset included.
        {{"mt", "5", "--main-loop"}, true, 6, 4, -1, false, false, false, false},
        {{"mt", "--main-loop", "5"}, true, 2, 0, -1, false, false, false, false},
        {{"mt", "--enhanced", "--screen", "title"}, true, 2, 0, 1, false, false, false, false},
        {{"mt", "--screen", "title", "--enhanced"}, true, 2, 0, -1, false, false, false, false},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        mt::game::GameArgs a = mt::game::scanGameArgs(c.args, c.devMode);
        EXPECT_EQ(a.help, c.help);
        if (c.help) continue;
        EXPECT_EQ(a.mode, c.mode);
        EXPECT_EQ(a.missionIndex, c.missionIndex);
        EXPECT_EQ(a.preset, c.preset);
        EXPECT_EQ(a.noDigital, c.noDigital);
        EXPECT_EQ(a.noTitle, c.noTitle);
        EXPECT_EQ(a.launcher, c.launcher);
    }
}

}  // namespace
