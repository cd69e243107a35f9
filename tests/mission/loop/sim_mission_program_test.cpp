// --sim-mission in the real program on the synthetic Game folder: its log
// is the log of the same run in process, started as the game entry starts
// (mt.exe and its archives from the folder, the generator and the sound
// service initialised).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "campaign/tables.h"
#include "fixtures/exe_builder.h"
#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "mission/loop/sim_cmd.h"
#include "mission/world/exedata.h"
#include "mission/world/state.h"
#include "platform/files/exeimage.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"
#include "platform/rng.h"
#include "render/model.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kModelTableSegment = 0x514B;
constexpr uint16_t kReloadBytes = 18718;  // a weapon's reload count, every 34 bytes

// The folder opened as the game entry opens it, and everything put back afterwards.
class InProcessGame {
   public:
    explicit InProcessGame(const fs::path& data) : savedRoot_(mt::gameFS().root()), savedRng_(mt::engine::rng()) {
        mt::gameFS().setRoot(data.string());
        EXPECT_TRUE(mt::exe().load("mt.exe"));
        EXPECT_EQ(fx::SyntheticGame::openLibraries(), "");
        // What earlier tests of this process loaded from their own
        // executables is read again from this one, as a fresh program would.
        mt::game::mission::gd() = {};
        mt::game::campaign::tablesReset();
        EXPECT_TRUE(mt::render::modelsLoadFrom(
            mt::exe().dgTable(0, 65536), mt::exe().table(kModelTableSegment, 0, 768),
            [](const std::string& name, std::vector<uint8_t>& out) { return mt::resources().fetch(name, out); }));
        mt::engine::rng().init();
        mt::engine::sound().init();
    }
    ~InProcessGame() {
        mt::engine::sound().shutdown();
        mt::game::mission::resetMission();
        mt::resources().clear();
        mt::gameFS().setRoot(savedRoot_);
        mt::engine::rng() = savedRng_;
        mt::game::mission::gd() = savedGameData_;
        mt::game::campaign::tablesReset();
    }
    InProcessGame(const InProcessGame&) = delete;
    InProcessGame& operator=(const InProcessGame&) = delete;

   private:
    fx::ScopedExe savedExe_;
    std::string savedRoot_;
    mt::engine::Rng savedRng_;
    mt::game::mission::GameData savedGameData_ = mt::game::mission::gd();
};

TEST(SimMissionProgram, TheProgramsLogIsTheInProcessLog) {
    fx::TempDir cwd;
    const fs::path data = cwd.path() / "data";
    fx::SyntheticGame().writeTo(data);
    const std::vector<std::string> options = {"1", "--script", "hold", "--ticks", "10240", "--log"};

    std::vector<std::string> real = {"--data", data.string(), "--sim-mission"};
    real.insert(real.end(), options.begin(), options.end());
    real.push_back((cwd.path() / "real.log").string());
    const fx::ProgramRun r = fx::runProgram(ZV_BINARY, real, cwd.path(), 300);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    std::vector<std::string> args = options;
    args.push_back((cwd.path() / "inproc.log").string());
    {
        InProcessGame game(data);
        ASSERT_EQ(mt::game::mission::simlog::simMissionCommand(args), 0);
    }
    const std::string inProcess = fx::readText(cwd.path() / "inproc.log");
    EXPECT_NE(inProcess.find("] mission 1 (c1m01) world "), std::string::npos) << inProcess.substr(0, 400);
    EXPECT_EQ(fx::readText(cwd.path() / "real.log"), inProcess);
}

TEST(SimMissionProgram, AnIdleRunOfTheFoldersMissionInProcess) {
    fx::TempDir cwd;
    const fs::path data = cwd.path() / "data";
    fx::SyntheticGame().writeTo(data);
    const fs::path log = cwd.path() / "idle.log";
    {
        InProcessGame game(data);
        ASSERT_EQ(mt::game::mission::simlog::simMissionCommand({"1", "--log", log.string()}), 0);
    }
    std::vector<std::string> lines;
    {
        std::istringstream in(fx::readText(log));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    auto firstWith = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return line;
        return std::string();
    };
    EXPECT_EQ(firstWith("] mission 1 "),
              "[     0 09:00:00] mission 1 (c1m01) world 1 'Test world 1', start 09:00, insertion (0,0,0) method 1, "
              "extraction (0,0,-2000) method 8");
    EXPECT_EQ(firstWith("\"[560]\""), "[     0 09:00:00] message: \"[560]\"");
    EXPECT_EQ(firstWith("\"[571]\""), "[  2565 09:00:10] message: \"[571]\"");
    EXPECT_EQ(firstWith("  pos team 0 ").substr(0, 17), "[  2050 09:00:08]");
    // The minute steps at 15360: the snapshot before it reads 09:00, the one after 09:01.
    EXPECT_EQ(firstWith("[ 14340 ").substr(0, 17), "[ 14340 09:00:56]");
    EXPECT_EQ(firstWith("[ 16385 ").substr(0, 17), "[ 16385 09:01:04]");
    EXPECT_EQ(lines.back().substr(0, 25), "[ 46080 09:03:00] end: mi");
}

// The point man who walks north steps on the folder's mine, and its grenade
// bursts at his feet and kills him but on the rolls 0 and 1 of 100 that
// misfire any weapon: over eight seed offsets it fails at most once (with
// the grenade's old reliability it misfired on two rolls in three).
TEST(SimMissionProgram, TheMineKillsThePointManWhoWalksOntoIt) {
    fx::TempDir cwd;
    const fs::path data = cwd.path() / "data";
    fx::SyntheticGame().writeTo(data);
    constexpr int kOffsets = 8;
    int killed = 0;
    for (int skip = 0; skip < kOffsets; ++skip) {
        SCOPED_TRACE(skip);
        const fs::path log = cwd.path() / ("walk" + std::to_string(skip) + ".log");
        {
            InProcessGame game(data);
            ASSERT_EQ(
                mt::game::mission::simlog::simMissionCommand({"1", "--script", "walk", "--ticks", "6000", "--seed-skip",
                                                              std::to_string(skip), "--log", log.string()}),
                0);
        }
        std::istringstream in(fx::readText(log));
        int mine = 0, pointManKilled = 0;
        for (std::string line; std::getline(in, line);) {
            mine += line.ends_with(" message: \"[2579]\"");
            pointManKilled +=
                line.find(" T0.0 MORV hit mask ") != std::string::npos && line.find(" KILLED ") != std::string::npos;
        }
        EXPECT_EQ(mine, 1);
        killed += pointManKilled;
    }
    EXPECT_GE(killed, kOffsets - 1);
}

// A reload count of 134 (a byte the campaign counts 0..255) is 134 in the
// squad's weapons, as the log tells them, not -122.
TEST(SimMissionProgram, MagazineCountsAreTheCountsTheGameKeeps) {
    fx::TempDir cwd;
    const fs::path data = cwd.path() / "data";
    fx::SyntheticGame game;
    for (int id = 0; id < 34; ++id) game.exe().dg8(uint16_t(kReloadBytes + 34 * id), 134);
    game.writeTo(data);
    const fs::path log = cwd.path() / "sim.log";
    const fx::ProgramRun r = fx::runProgram(
        ZV_BINARY, {"--data", data.string(), "--sim-mission", "1", "--ticks", "1", "--log", log.string()}, cwd.path(),
        300);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string text = fx::readText(log);
    EXPECT_NE(text.find("+134)"), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(text.find("+-122)"), std::string::npos) << text.substr(0, 2000);
}

// The log on the program's own output, which the shell sends to a file, is
// written through the descriptor as the shell gave it: opened anew from the
// file's start and emptied, `>> f` would lose what f held and `> f 2>&1`
// the lines the program had written before the log opened. A descriptor
// the shell did not give is refused: its number is one the program or a
// library took since (the audio/video library's socket), where the log
// would be lost while the run ends as a success.
TEST(SimMissionProgram, TheLogOnTheProgramsOwnOutputKeepsWhatStandsInItsFile) {
    fx::TempDir cwd;
    const fs::path data = cwd.path() / "data";
    fx::SyntheticGame().writeTo(data);
    struct Case {
        const char* log;
        const char* redirection;  // of the program's output, to f
        std::string kept;         // what f starts with afterwards
        const char* refused;      // the words on standard error; null: the log is written to f
    };
    const Case cases[] = {
        {"/dev/stdout", ">> f", "earlier\n", nullptr},
        {"/dev/stderr", "2>> f", "earlier\n", nullptr},
        {"/proc/self/fd/1", ">> f", "earlier\n", nullptr},
        {"/dev/fd/1", "> f 2>&1", "[info] Game data: ", nullptr},
        {"/dev/fd/3", ">> f 3>&-", "earlier\n[info] Game data: ",
         "[error] cannot write /dev/fd/3: no descriptor 3 was given to the program\n"},
        {"/proc/self/fd/4", ">> f 4>&-", "earlier\n[info] Game data: ",
         "[error] cannot write /proc/self/fd/4: no descriptor 4 was given to the program\n"},
        {"/dev/stdout", ">&-", "earlier\n",
         "[error] cannot write /dev/stdout: no descriptor 1 was given to the program\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.log) + " " + k.redirection);
        const fs::path f = cwd.write("f", "earlier\n");
        const fx::ProgramRun r = fx::runProgram(
            "/bin/sh",
            {"-c", std::string("exec \"$0\" \"$@\" ") + k.redirection, ZV_BINARY, "--data", data.string(),
             "--sim-mission", "1", "--ticks", "64", "--log", k.log},
            cwd.path(), 300);
        const std::string text = fx::readText(f);
        EXPECT_EQ(text.substr(0, k.kept.size()), k.kept) << text.substr(0, 400);
        if (!k.refused) {
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            EXPECT_NE(text.find("] mission 1 (c1m01) world "), std::string::npos) << text.substr(0, 400);
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_EQ(r.err, k.refused);
        EXPECT_EQ(text.find("] mission 1 (c1m01) world "), std::string::npos) << text.substr(0, 400);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
