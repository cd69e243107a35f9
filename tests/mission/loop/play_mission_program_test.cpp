// --play-mission in the real program on the synthetic Game folder's quiet
// mission: usage and exit codes, the log of a mission played (the squad,
// its messages, the performance line), the ways a mission cannot start, and
// shots of the fly-in, the chase and first-person views and the map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/bmp_reader.h"
#include "fixtures/loop_screen.h"
#include "fixtures/mission_files.h"
#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class PlayMissionProgram : public testing::Test {
   protected:
    void SetUp() override { program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string(); }

    // The command on a Game folder written from `game`, with further environment variables.
    fx::ProgramRun play(std::vector<std::string> args, const std::vector<std::string>& environment = {}) {
        if (!written) {
            game.writeTo(cwd.path() / "Game");
            written = true;
        }
        args.insert(args.begin(), {"--data", (cwd.path() / "Game").string()});
        return fx::runProgram(program, args, cwd.path(), environment, 180);
    }
    // A run the scheduled screenshot ends `seconds` in.
    fx::ProgramRun playFor(double seconds, std::vector<std::string> command,
                           const std::vector<std::string>& environment = {}) {
        command.insert(command.begin(), {"--shot", "shot.bmp", "--shot-after", std::to_string(seconds)});
        return play(command, environment);
    }

    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    // The folder's quiet mission: nothing fights, so every run ends the same way.
    static inline const std::string kQuiet = std::to_string(fx::SyntheticGame::kQuietMission + 1);

    fx::TempDir cwd;
    fx::SyntheticGame game;
    std::string program;
    bool written = false;
};

TEST_F(PlayMissionProgram, UsageErrorsTouchNothing) {
    struct Case {
        std::vector<std::string> words;
        std::string line;
    };
    const std::string data = (cwd.path() / "Game").string();
    const std::vector<Case> cases = {
        {{}, "usage: --play-mission <1..80> [--keys SPEC] [--save-dir DIR]"},
        {{"0"}, "mission must be 1..80"},
        {{"81"}, "mission must be 1..80"},
        {{"word"}, "mission must be 1..80"},
        // Past int's range: atoi's reading without its undefined overflow.
        {{"99999999999999999999"}, "mission must be 1..80"},
        {{"-4294967295"}, "mission must be 1..80"},
        // An option as the last word has no value.
        {{"1", "--keys"}, "--keys needs a key script: --keys SPEC"},
        {{"1", "--keys", "Esc", "--save-dir"}, "--save-dir needs a folder: --save-dir DIR"},
        // No folder: "no save folder" would write the Game folder's own files.
        {{"1", "--save-dir", ""}, "--save-dir takes a folder, not \"\": --save-dir DIR"},
        // A word it does not take is refused, not skipped.
        {{"1", "2"}, "--play-mission takes no word \"2\""},
        {{"1", "--keys", "Esc", "--slot", "2"}, "--play-mission takes no word \"--slot\""},
        // The hint is the whole line: the command alone would be a usage error.
        {{"1", "--original", "--keys", "Esc@mission+1"},
         "--play-mission takes no word \"--original\": --original goes before the command: zuveride --data " + data +
             " --original --play-mission 1 --keys Esc@mission+1"},
        // A line that would be refused for another word is no line to run.
        {{"1", "--original", "--slot", "2"},
         "--play-mission takes no word \"--original\": --original goes before the command; --play-mission takes no "
         "word \"--slot\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--play-mission"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(args.size() > 1 ? args[1] : "no words");
        const fx::ProgramRun r = play(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // A refusal is an error line on standard error, as the log's errors are.
        EXPECT_NE(r.err.find("[error] " + c.line + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("play-mission: member"), std::string::npos) << r.out;
    }
}

TEST_F(PlayMissionProgram, AMissionPlaysAndLogsItsSquadMessagesAndPerformance) {
    const fx::ProgramRun r = playFor(10.0, {"--play-mission", kQuiet}, {"MT_PERFLOG=1"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    for (int j = 0; j < 4; ++j)
        EXPECT_NE(r.out.find("play-mission: member " + std::to_string(j) + " SE "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[info] mission loop: start (t="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[info] play-mission: message \"[560]\"\n"), std::string::npos) << r.out;
    // Two seconds apart at the most: at most four in the mission's six seconds or less.
    EXPECT_GE(count(r.out, "[info] perf: time "), 1) << r.out;
    EXPECT_LE(count(r.out, "[info] perf: time "), 4) << r.out;
    EXPECT_NE(r.out.find(" frames "), std::string::npos);
    EXPECT_NE(r.out.find(" units "), std::string::npos);
    // The screenshot ended the run inside the mission: no result line.
    EXPECT_EQ(r.out.find("play-mission: done"), std::string::npos) << r.out;
}

TEST_F(PlayMissionProgram, KeysEndTheMissionOrQuit) {
    struct Case {
        const char* keys;
        std::vector<const char*> lines;
    };
    const std::vector<Case> cases = {
        // Esc ends the fly-in, the second asks to end the mission, "y" answers.
        {"Esc@mission+0.5,Esc@mission+1,y@mission+1.5",
         {"[info] play-mission: message \"[560]\"\n", "[info] play-mission: message \"[571]\"\n",
          ", done 1 quit 0 view ",
          "[info] play-mission: done, minutes 0, enemy KIA 0, MORV KIA 0 WIA 0, rounds 0/0, score 0\n"}},
        {"AltX@mission+1,y@mission+1.5",
         {", done 0 quit 1 view ", "[info] play-mission: quit, minutes 0, enemy KIA 0, MORV KIA 0 WIA 0, "}},
        // Alt+S turns the sound effects off and says so.
        {"Esc@mission+0.5,AltS@mission+1,AltX@mission+1.5,y@mission+2",
         {"[info] play-mission: message \"[706]\"\n", ", done 0 quit 1 view "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const fx::ProgramRun r = play({"--original", "--play-mission", kQuiet, "--keys", c.keys});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(count(r.out, "play-mission: member "), 4) << r.out;
        EXPECT_NE(r.out.find("[info] mission loop: exit at "), std::string::npos) << r.out;
        for (const char* line : c.lines) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
}

// A reload count of 134 (a byte the campaign counts 0..255) is logged as
// 134, the count the mission's squad carries, not as -122.
TEST_F(PlayMissionProgram, MagazineCountsAreTheCountsTheGameKeeps) {
    constexpr uint16_t kReloadBytes = 18718;  // a weapon's reload count, every 34 bytes
    for (int id = 0; id < 34; ++id) game.exe().dg8(uint16_t(kReloadBytes + 34 * id), 134);
    const fx::ProgramRun r = play({"--play-mission", kQuiet, "--keys", "AltX@mission+0.2,y@mission+0.4"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(count(r.out, "play-mission: member "), 4) << r.out;
    EXPECT_NE(r.out.find(" x134"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" x-122"), std::string::npos) << r.out;
}

TEST_F(PlayMissionProgram, WithoutPerfLogNoPerformanceLine) {
    const fx::ProgramRun r = playFor(4.5, {"--play-mission", kQuiet}, {"MT_PERFLOG"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("mission loop: start"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("perf:"), std::string::npos) << r.out;
}

TEST_F(PlayMissionProgram, ASaveFolderThatCannotBeMadeStopsBeforeAnythingRuns) {
    cwd.write("taken", "a file where the folder would go");
    const std::string dir = (cwd.path() / "taken" / "saves").string();
    const fx::ProgramRun r = play({"--play-mission", "1", "--save-dir", dir});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find(dir), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("play-mission: member"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("mission loop"), std::string::npos) << r.out;
}

// The folder's whole mission, played to its end, finds every file it names:
// a warning in a run on the folder is a real one.
TEST_F(PlayMissionProgram, TheFoldersWholeMissionWantsForNoFile) {
    const fx::ProgramRun r = play({"--play-mission", std::to_string(fx::SyntheticGame::kMission + 1), "--keys",
                                   "Esc@mission+1,Esc@mission+2,y@mission+2.5"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("[info] mission loop: exit"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("[warn]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

TEST_F(PlayMissionProgram, AMissingMissionFileNamesItAndFails) {
    game.archive(fx::SyntheticGame::kRenderArchive).remove(fx::missionStem(fx::SyntheticGame::kQuietMission) + ".MCI");
    const fx::ProgramRun r = playFor(20.0, {"--play-mission", kQuiet});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("[error] mission: c1m04.MCI missing"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("mission loop"), std::string::npos) << r.out;
}

// The seconds of the program's clock at "mission loop: start (t=...)", or -1.
double missionStart(const std::string& out) {
    const std::string mark = "mission loop: start (t=";
    const size_t at = out.find(mark);
    return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + mark.size());
}

// The x at which `text` reads in the folder's code font on row y, or -1.
int textAt(const fx::IndexedBmp& b, int y, const std::string& text, uint8_t colour) {
    for (int x = 0; x < b.width; ++x)
        if (fx::read4x6(b, x, y, colour) == text) return x;
    return -1;
}

TEST_F(PlayMissionProgram, ShotsOfTheViews) {
    // When the mission starts in this folder: a run that leaves at once.
    const fx::ProgramRun quick = play({"--play-mission", kQuiet, "--keys", "AltX@mission+0.2,y@mission+0.4"});
    const double start = missionStart(quick.out);
    ASSERT_GT(start, 0.0) << quick.out;

    // The shot 1.5 s after the last key; a run whose mission started later
    // is repeated once with the shot moved as much.
    auto shot = [&](const std::string& keys, double lastKey) -> std::optional<fx::IndexedBmp> {
        double at = start + lastKey + 1.5;
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::filesystem::remove(cwd.path() / "shot.bmp");
            std::vector<std::string> command{"--play-mission", kQuiet};
            if (!keys.empty()) command.insert(command.end(), {"--keys", keys});
            const fx::ProgramRun r = playFor(at, command);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            const double late = missionStart(r.out) - start;
            if (late <= 0.3) break;
            at += late;
        }
        return fx::readIndexedBmp(cwd.path() / "shot.bmp");
    };
    auto rowColours = [](const fx::IndexedBmp& b, int y0, int y1, uint8_t lo, uint8_t hi) {
        return b.count(0, y0, 320, y1, lo, hi);
    };

    // The fly-in: its title tab, the mission's first message in the view,
    // and under the view only the line of text 1553.
    auto insertion = shot("", 0.0);
    ASSERT_TRUE(insertion);
    EXPECT_EQ(insertion->at(128, 4), 0x14);
    EXPECT_EQ(insertion->at(100, 10), 0x16);
    EXPECT_GE(textAt(*insertion, 132, "[560]", 15), 0);
    const std::string caption = fx::loopText(1553);
    const int captionX = textAt(*insertion, 170, caption, 15);
    ASSERT_GE(captionX, 0);
    EXPECT_EQ(rowColours(*insertion, 163, 200, 1, 255),
              insertion->count(captionX, 170, captionX + 4 * int(caption.size()), 176, 1, 255));

    // Esc ends the fly-in: the chase view, the band above it black.
    auto chase = shot("Esc@mission+0.5", 0.5);
    ASSERT_TRUE(chase);
    EXPECT_EQ(rowColours(*chase, 0, 24, 0, 0), 320 * 24);

    // F1: first person. The compass over the view: its baseline, the
    // heading mark at the centre, north's label over it and the labels 30
    // degrees either side; the waypoint, objective 1 due north, beyond 14
    // units: its chevron under the mark. The sky reaches row 12.
    auto firstPerson = shot("Esc@mission+0.5,F1@mission+1", 1.0);
    ASSERT_TRUE(firstPerson);
    const fx::IndexedBmp& fp = *firstPerson;
    EXPECT_EQ(fp.count(69, 24, 250, 25, 15), 181);
    EXPECT_EQ(fp.at(159, 25), 15);
    EXPECT_EQ(fx::read4x6(fp, 152, 14, 15), "[7556]");
    EXPECT_EQ(fx::read4x6(fp, 212, 14, 15), "[7558]");
    EXPECT_EQ(fx::read4x6(fp, 92, 14, 15), "[7578]");
    EXPECT_EQ(fp.at(159, 26), 15);
    EXPECT_LT(rowColours(fp, 12, 13, 0, 0), 320);

    // "m": the map on the squad. Its dot at the map's centre, the zoom
    // line in the information box, the zoom buttons' outer frames and the
    // bottom strip drawn in black and white only.
    auto map = shot("Esc@mission+0.5,m@mission+1", 1.0);
    ASSERT_TRUE(map);
    const fx::IndexedBmp& mp = *map;
    EXPECT_EQ(mp.at(110, 87), 1);
    EXPECT_EQ(fx::read4x6(mp, 96, 171, 0), fx::loopText(4104) + "250");
    EXPECT_EQ(mp.count(136, 171, 144, 178, 0x11), 8 * 7);
    for (int x : {214, 236, 240, 262}) EXPECT_EQ(mp.at(x, 182), 7) << x;
    EXPECT_EQ(rowColours(mp, 192, 200, 0, 0) + rowColours(mp, 192, 200, 15, 15), 320 * 8);
}

}  // namespace
