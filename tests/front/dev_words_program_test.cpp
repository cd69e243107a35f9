// The words developer commands are given, in the real program: key scripts
// for every command that shows a screen, numbers that must be numbers, and
// the user's words repeated in messages as the log writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"

namespace {

class DevWordsProgram : public ::testing::Test {
   protected:
    DevWordsProgram() : copy_(ZV_BINARY) { fx::SyntheticGame().writeTo(copy_.folder() / "Game"); }

    struct Case {
        std::vector<std::string> words;
        int exitCode;
        std::string out, err;  // the whole of each (standard output without the start-up lines)
    };
    void runCases(const std::vector<Case>& cases) const {
        for (const Case& c : cases) {
            std::string trace;
            for (const auto& w : c.words) trace += w + " ";
            SCOPED_TRACE(trace);
            // A command that missed its key script waits for a player; the time limit ends it.
            const fx::ProgramRun r = copy_.run(c.words, 30);
            EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
            EXPECT_EQ(fx::withoutStartUpLines(r.out), c.out);
            EXPECT_EQ(r.err, c.err);
        }
    }
    std::string path(const std::string& name) const { return (copy_.folder() / name).string(); }

    fx::ProgramCopy copy_;
};

// Each leaves by its script's key.
TEST_F(DevWordsProgram, EveryCommandThatShowsAScreenTakesAKeyScript) {
    runCases({
        {{"--controller-screen", "--keys", "Esc@0.5"}, 0, "", ""},
        {{"--controller-screen", "4", "--keys", "Esc@0.5"}, 0, "", ""},
        {{"--selftest-gfx", "--keys", "Esc@0.5"}, 0, "", ""},
        {{"--setup-screen", "--keys", "Esc@0.5"}, 0, "", ""},
        {{"--screen", "difficulty", "--keys", "q@difficulty+0.3"}, 0, "[info] screen difficulty returned 1\n", ""},
        {{"--impact-test", "--keys", "Esc@0.5"}, 0, "[info] models: 97 models loaded\n", ""},
    });
    EXPECT_TRUE(std::filesystem::exists(copy_.folder() / "zuveride.cfg"));  // the Controller page saves on leaving
}

TEST_F(DevWordsProgram, AWordThatIsNoNumberWhereOneIsExpectedIsAUsageError) {
    runCases({
        {{"--screen", "intel", "--slot", "x"}, 1, "", "[error] --slot takes a slot number, not \"x\": --slot N\n"},
        {{"--main-loop", "--mission", "4x"},
         1,
         "",
         "[error] --mission takes a mission number, not \"4x\": --mission N\n"},
        {{"--screen", "speech", "--kind", ""}, 1, "", "[error] --kind takes a speech kind, not \"\": --kind N\n"},
        {{"--screen", "debrief", "--score", "12 ", "--won", "1"},
         1,
         "",
         "[error] --score takes a number, not \"12 \": --score N\n"},
        {{"--controller-screen", "two"},
         1,
         "",
         "[error] --controller-screen takes a page number, not \"two\": --controller-screen [PAGE 1..5]\n"},
        {{"--play-mission", "5x"}, 2, "mission must be 1..80\n", ""},
        {{"--sim-mission", "x1"}, 2, "mission must be 1..80\n", ""},
        {{"--sim-mission", "1", "--ticks", "many"}, 2, "--ticks takes a number of ticks, not \"many\": --ticks N\n", ""},
        {{"--sim-mission", "1", "--dt", "0.5"}, 2, "--dt takes a number of ticks, not \"0.5\": --dt D\n", ""},
        {{"--view-world", "1", "frames", "x"}, 2, "", "frames takes a number, not \"x\": frames N\n"},
        {{"--view-world", "1", "camera", "1", "2", "x", "4", "5"},
         2,
         "",
         "camera takes five numbers, not \"x\": camera X Y Z HEADING PITCH\n"},
        {{"--bench-view", "1", "size", "big"}, 2, "", "size takes a size, not \"big\": size WxH\n"},
        {{"--view-model", "0", "stand", "hour", "noon"}, 2, "", "hour takes an hour, not \"noon\": hour H\n"},
        {{"--impact-test", "detail", "-"}, 2, "", "detail takes a detail level, not \"-\": detail D\n"},
        // The word is repeated as the log writes it.
        {{"--screen", "intel", "--slot", "\x1b[2J"},
         1,
         "",
         "[error] --slot takes a slot number, not \"\\x1b[2J\": --slot N\n"},
        {{"--sim-mission", "1", "--seed-skip", "\x07\xff"},
         2,
         "--seed-skip takes a number, not \"\\x07\\xff\": --seed-skip K\n",
         ""},
    });
}

// Control bytes and bytes that form no character would act on the terminal.
TEST_F(DevWordsProgram, TheUsersWordsAreRepeatedAsTheLogWritesThem) {
    copy_.write("plain", "a file, not a folder");
    runCases({
        {{"--screen", "no\x1b]0;title\x07such"}, 1, "unknown screen no\\x1b]0;title\\x07such\n", ""},
        {{"--screen", "caf\xc3\xa9\xc3"}, 1, "unknown screen caf\xc3\xa9\\xc3\n", ""},
        {{"--cmp-roundtrip", path("plain/new\x01")}, 1, "cannot create " + path("plain/new\\x01") + ": Not a directory\n",
         ""},
        {{"--sim-mission", "1", "--log", path("none/log\x1b[1m.txt")},
         1,
         "cannot write " + path("none/log\\x1b[1m.txt") + "\n",
         ""},
    });
}

}  // namespace
