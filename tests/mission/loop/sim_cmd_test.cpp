// The headless simulation command in process: its arguments and exits, the
// log of a run that fails or stops on an error, an idle run's log through
// the insertion and a game minute, a walking point man, a missing soldier
// file, and that two runs log alike.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/combat_data.h"
#include "fixtures/ds_texts.h"
#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"
#include "platform/base/error.h"
#include "sim_cmd_rig.h"

namespace simcmdtest {
namespace {

TEST_F(SimCommandTest, ArgumentsOutOfRangeOrMissingAnswerTwoWithTheirLine) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    // Every option it takes: the usage left out the demo scripts, --demo-run and --quiet-snapshots.
    const std::string usage =
        "usage: --sim-mission <1..80> [--ticks N] [--seed-skip K] [--dt D] "
        "[--script idle|walk|hold|attack|demo|demo-back] [--craft b|u|a|g|G] [--summary] [--log FILE] "
        "[--demo-run N] [--quiet-snapshots]";
    const Case cases[] = {
        {{}, usage},
        {{"0"}, "mission must be 1..80"},
        {{"81"}, "mission must be 1..80"},
        {{"x"}, "mission must be 1..80"},
        {{"-2147483648"}, "mission must be 1..80"},
        {{"99999999999999999999"}, "mission must be 1..80"},  // beyond int: saturated, not undefined
        // An option as the last word has no value.
        {{"1", "--ticks"}, "--ticks needs a number of ticks: --ticks N"},
        {{"1", "--summary", "--seed-skip"}, "--seed-skip needs a number: --seed-skip K"},
        {{"1", "--dt"}, "--dt needs a number of ticks: --dt D"},
        {{"1", "--script"}, "--script needs a script name: --script idle|walk|hold|attack|demo|demo-back"},
        {{"1", "--script", "attack", "--craft"}, "--craft needs a craft letter: --craft b|u|a|g|G"},
        {{"1", "--log"}, "--log needs a file name: --log FILE"},
        {{"1", "--demo-run"}, "--demo-run needs a distance: --demo-run N"},
        // A word it does not take is refused, not skipped: the run would be another one.
        {{"1", "--ticks", "10", "2"}, "--sim-mission takes no word \"2\""},
        {{"1", "--sumary"}, "--sim-mission takes no word \"--sumary\""},
        {{"1", "--enhanced"},
         "--sim-mission takes no word \"--enhanced\": --enhanced goes before the command: zuveride --enhanced "
         "--sim-mission 1"},
        {{"1", "--script", "wlak"},
         "--script takes a script name, not \"wlak\": --script idle|walk|hold|attack|demo|demo-back"},
        {{"1", "--script", "attack", "--craft", "gG"}, "--craft takes a craft letter, not \"gG\": --craft b|u|a|g|G"},
        {{"1", "--craft", ""}, "--craft takes a craft letter, not \"\": --craft b|u|a|g|G"},
        // No file: the log must not go to standard output without a word.
        {{"1", "--log", ""}, "--log takes a file name, not \"\": --log FILE"},
        {{"1", "--log", "sim.log", "--log", ""}, "--log takes a file name, not \"\": --log FILE"},
    };
    // A refusal is an error line on standard error, as the log's errors are.
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(m::simlog::simMissionCommand(c.args), 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] " + c.said + "\n");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST_F(SimCommandTest, AnUnwritableLogOrAMissingMissionAnswersOne) {
    files(simMission(), simTeams());
    testing::internal::CaptureStderr();
    EXPECT_EQ(m::simlog::simMissionCommand({"46", "--log", logPath() + "/no/such/folder.log"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[error] cannot write " + logPath() + "/no/such/folder.log: No such file or directory\n");

    // A name that is a folder cannot be opened: the folder stays.
    const std::string folder = logPath() + ".d";
    std::filesystem::create_directory(folder);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m::simlog::simMissionCommand({"46", "--ticks", "10", "--log", folder}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] cannot write " + folder + ": Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // A log whose lines cannot all be written, the process's file-size limit
    // standing in for a full disk: the run is done but its log is not, and
    // the command says so.
    {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 4096;
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        testing::internal::CaptureStderr();
        const int code = m::simlog::simMissionCommand({"46", "--log", logPath()});
        const std::string said = testing::internal::GetCapturedStderr();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(said, "[error] cannot write " + logPath() + ": File too large\n");
    }

    // A mission that does not load leaves no earlier run's log behind as its own.
    fx::writeFile(logPath(), std::vector<uint8_t>{'o', 'l', 'd', '\n'});
    EXPECT_EQ(run({}, 47), 1);  // no files for mission 47
    ASSERT_TRUE(std::filesystem::exists(logPath()));
    EXPECT_EQ(fx::readText(logPath()), "");

    // A second run in the process writes through its own log, not the closed one.
    EXPECT_EQ(run({"--ticks", "0"}), 0);
    EXPECT_EQ(log().back().rfind("end: ", 0), 0u);
}

// The log is written where every file the program writes may be: a run as
// root follows the player's link only to a file of the player's, and a new
// log in the player's folder is the player's.
TEST_F(SimCommandTest, ALogFollowsALinkOnlyWhereItsMakerCouldWrite) {
    namespace fs = std::filesystem;
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to write where the player may not";
    files(simMission(), simTeams());
    struct Case {
        const char* what;
        const char* linkTo;  // the log's name a link of the player's to this in root's folder; null: no link
    };
    const Case cases[] = {
        {"the player's link to a file of root's", "secret.txt"},
        {"the player's link to nothing in root's folder", "new.txt"},
        {"no link: a new log in the player's folder", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir players, roots;
        ASSERT_EQ(::chmod(roots.str().c_str(), 0700), 0);
        roots.write("secret.txt", "root's");
        fx::giveToPlayer(players.path());
        const fs::path log = players.path() / "sim.log";
        if (k.linkTo) {
            fs::create_symlink(roots.path() / k.linkTo, log);
            fx::giveToPlayer(log, false);
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = m::simlog::simMissionCommand({"46", "--ticks", "10", "--log", log.string()});
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fx::readText(roots.path() / "secret.txt"), "root's");
        EXPECT_EQ(fx::namesIn(roots.path()), std::vector<std::string>{"secret.txt"});
        if (k.linkTo) {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(err, "[error] cannot write " + log.string() + ": the file is a link another user made\n");
            EXPECT_TRUE(fs::is_symlink(log));
        } else {
            EXPECT_EQ(code, 0) << err;
            struct stat st {}, folder{};
            ASSERT_EQ(::lstat(log.c_str(), &st), 0);
            ASSERT_EQ(::stat(players.path().c_str(), &folder), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_GT(st.st_size, 0);
            EXPECT_EQ(st.st_uid, folder.st_uid);
        }
    }
}

TEST_F(SimCommandTest, AFatalErrorLeavesTheLogUpToItsOwnLine) {
    files(simMission(), simTeams());
    // An error from inside the simulation's frame: here a view hook that
    // refuses the first view change after the start, at the insertion's end.
    m::SimHooks hooks;
    hooks.onViewModeChange = [](int mode) {
        if (m::ms()->clock > 0) mt::fatal("view %d refused", mode);
    };
    m::setSimHooks(hooks);
    std::string error;
    try {
        m::simlog::simMissionCommand({std::to_string(kCommandMission), "--log", logPath()});
    } catch (const mt::FatalError& e) {
        error = e.what();
    }
    m::setSimHooks({});
    ASSERT_EQ(error.rfind("view ", 0), 0u) << error;
    const std::vector<std::string> lines = log(true);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(first("mission 46 "), "mission 46 (c3m06) world 0 'Grid crossing', start 06:59, insertion (3000,0,3000) "
                                    "method 8, extraction (4000,0,3000) method 8");
    // The frames before it: the first snapshot at 2050.
    EXPECT_EQ(stamped("  pos team 0 MORV").size(), 1u);
    EXPECT_EQ(lines.back(), "[  2565 06:59:10] error: " + error);

    // The run left nothing behind: the next one logs into its own file.
    EXPECT_EQ(run({"--ticks", "0"}), 0);
    EXPECT_EQ(log().back().rfind("end: ", 0), 0u);
    EXPECT_EQ(first("error: "), "");
}

TEST_F(SimCommandTest, NoTicksWritesTheDumpAndTheEndLine) {
    files(simMission(), simTeams());
    ASSERT_EQ(run({"--ticks", "0"}), 0);
    // The insertion's text and the point man's crouch (its posture's name)
    // come while the mission starts, before the dump.
    const std::vector<std::string> lines = log(true);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[     0 06:59:00] message: \"[560]\"");
    EXPECT_EQ(lines[1], "[     0 06:59:00] message: \"" + fx::dsTextOf(fx::kPostureTable + 2) + "\"");
    EXPECT_EQ(lines[2],
              "[     0 06:59:00] mission 46 (c3m06) world 0 'Grid crossing', start 06:59, insertion (3000,0,3000) "
              "method 8, extraction (4000,0,3000) method 8");
    EXPECT_EQ(log().back(), "end: mission done 0, extraction end 0, MORVs alive 4, enemy dead 0, rounds fired 0 hit 0");
    for (const std::string& line : log()) EXPECT_EQ(line.find("pos team"), std::string::npos) << line;
}

TEST_F(SimCommandTest, AnIdleRunLogsTheInsertionTheMinuteAndTheSnapshots) {
    files(simMission(), simTeams());
    ASSERT_EQ(run({}), 0);
    const std::vector<std::string> text = log();
    // The opening dump.
    EXPECT_EQ(text[3], "objective 1: kind 4 at (3000,0,3500) team -1 structure -1 \"Reach the ford\"");
    // The insertion's text at the start and its end's once the prologue has passed.
    EXPECT_EQ(stamped("message: \"[560]\""), std::vector<std::string>{"[     0 06:59:00] message: \"[560]\""});
    EXPECT_EQ(stamped("message: \"[571]\""), std::vector<std::string>{"[  2565 06:59:10] message: \"[571]\""});
    // The minute steps at 15360: the snapshots before it read 06:59, those after 07:00.
    const std::vector<std::string> snapshots = stamped("  pos team 0 MORV");
    ASSERT_GE(snapshots.size(), 8u);
    EXPECT_EQ(snapshots[6].substr(0, 17), "[ 14340 06:59:56]");
    EXPECT_EQ(snapshots[7].substr(0, 17), "[ 16385 07:00:04]");
    // Snapshots every 2048 ticks from the first frame past 2048, the squad first.
    const std::vector<std::string> snaps = stamped("  pos team 0 MORV");
    ASSERT_EQ(snaps.size(), 46080u / 2048u);
    EXPECT_EQ(snaps[0].substr(0, 17), "[  2050 06:59:08]");
    EXPECT_EQ(log(true).back().substr(0, 17), "[ 46080 07:02:00]");
    EXPECT_EQ(text.back(), "end: mission done 0, extraction end 0, MORVs alive 4, enemy dead 0, rounds fired 0 hit 0");
}

TEST_F(SimCommandTest, WalkingThePointManRunsTowardTheFirstObjective) {
    files(simMission(), simTeams());
    ASSERT_EQ(run({"--script", "walk", "--ticks", "20480"}), 0);
    const std::vector<std::string> lines = log(true);
    // One frame after the insertion: walk, run, and his new mode.
    size_t over = 0;
    while (over < lines.size() && lines[over].find("message: \"[571]\"") == std::string::npos) ++over;
    ASSERT_LT(over + 3, lines.size());
    EXPECT_EQ(lines[over + 1].substr(0, 35), "[  2570 06:59:10] message: \"[7582]\"");
    EXPECT_EQ(lines[over + 2].substr(0, 35), "[  2570 06:59:10] message: \"[7584]\"");
    EXPECT_NE(lines[over + 3].find("T0.0 posture "), std::string::npos) << lines[over + 3];
    EXPECT_NE(lines[over + 3].find(" mode 2 "), std::string::npos) << lines[over + 3];
    // Each snapshot finds the point man nearer the objective, 500 ahead.
    std::vector<int> z;
    for (const std::string& line : stamped("  pos team 0 MORV leader (")) {
        int x = 0, y = 0, at = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + line.find("leader (") + 8, "%d,%d,%d", &x, &y, &at), 3) << line;
        z.push_back(at);
    }
    ASSERT_GE(z.size(), 3u);
    EXPECT_GT(z.back(), z[1]);
    EXPECT_GT(z.back(), kStartZ + 100);
}

// Only a file no archive holds is missing: one that is there but damaged
// is not logged as missing too. Either way the run goes on.
TEST_F(SimCommandTest, AMissingOrDamagedSquadFileWarnsAndTheRunGoesOn) {
    struct Case {
        const char* what;
        std::set<int> missing;
        std::map<int, fx::StoredFile> damaged;
        std::string warned;
    };
    const Case cases[] = {
        {"missing", {9}, {}, "[warn] sim: morv10.se missing\n"},
        {"of a method no archive knows",
         {},
         {{9, {9, fx::seFile(fx::seRecord(9))}}},
         "[error] SIM.LIB/MORV10.SE: unknown method 9\n[warn] sim: morv10.se in SIM.LIB is damaged: unknown method 9\n"},
        {"too short", {}, {{9, {0, std::vector<uint8_t>(100, 1)}}},
         "[warn] sim: morv10.se in SIM.LIB is damaged: 100 bytes, not 144\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files(simMission(), simTeams(), c.missing, c.damaged);
        ASSERT_EQ(run({"--ticks", "100"}), 0);
        EXPECT_NE(errors.find(c.warned), std::string::npos) << errors;
        EXPECT_NE(first("mission 46 "), "");
    }
}

TEST_F(SimCommandTest, TwoRunsLogAlike) {
    files(simMission(), simTeams());
    ASSERT_EQ(run({"--script", "hold", "--ticks", "8192", "--seed-skip", "3"}), 0);
    const std::vector<std::string> once = log(true);
    ASSERT_EQ(run({"--script", "hold", "--ticks", "8192", "--seed-skip", "3"}), 0);
    EXPECT_EQ(log(true), once);
    EXPECT_EQ(once.back().rfind("[  8195", 0), 0u) << once.back();  // the summary closes a hold run
    EXPECT_NE(once.back().find("summary: enemy grenade throws held 0; unit bounces "), std::string::npos);
}

TEST_F(SimCommandTest, TheAttackScriptHoldsOffTheFirstEnemyTeamAndCallsTheBoat) {
    crowded();
    ASSERT_EQ(run({"--script", "attack", "--ticks", "4096", "--quiet-snapshots"}, fx::kCrowdedMission + 1), 0);
    EXPECT_EQ(first("world objects "),
              "world objects 500, teams 20 (first MTM team 4, insertion 1, extraction 2, emergency 3, fire support 3)");
    // The first frame after the insertion: the nearest enemy team is already within the hold distance.
    const std::vector<std::string> script = stamped("script: ");
    ASSERT_EQ(script.size(), 3u);
    EXPECT_EQ(script[0], "[  2570 16:45:10] script: approaching team 4 at (30300,0,30300)");
    EXPECT_EQ(script[1], "[  2570 16:45:10] script: holding 137 units from team 4");
    EXPECT_EQ(script[2].rfind("[  2570 16:45:10] script: attack order 'b' to team 1 Boat at (30300,0,30300) (team 4): "
                              "result ",
                              0),
              0u)
        << script[2];
    EXPECT_EQ(first("summary: enemy shots "),
              "summary: enemy shots 0 (bullets 0, thrown 0, other 0); craft shots 0, held near friendlies 0");
}

}  // namespace
}  // namespace simcmdtest
