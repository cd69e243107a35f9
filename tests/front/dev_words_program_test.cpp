// The words developer commands are given, in the real program: key scripts
// for every command that shows a screen, numbers that must be numbers, and
// the user's words repeated in messages as the log writes them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/mission_files.h"
#include "fixtures/other_user.h"
#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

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

    // The Game folder without any mission's .MCI: a command line that starts
    // a mission stops at once, naming the mission it started.
    void removeEveryMissionFile() const {
        fx::SyntheticGame game;
        for (int k = 0; k < fx::SyntheticGame::kLibraries; ++k)
            for (int m = 0; m < kMissions; ++m)
                for (const char* suffix : {".MCI", ".mci"})
                    while (game.archive(k).remove(fx::missionStem(m) + suffix)) {
                    }
        std::filesystem::remove_all(copy_.folder() / "Game");
        game.writeTo(copy_.folder() / "Game");
    }
    // "12 (c1m12)": how the flow names mission 12 (1..80).
    static std::string missionNamed(int mission) {
        return std::to_string(mission) + " (" + fx::missionStem(mission - 1) + ")";
    }
    // The mission the game's flow started, as it names it; "" when none.
    static std::string missionStarted(const fx::ProgramRun& r) {
        const std::string mark = "[error] main loop: mission ";
        const size_t at = r.err.find(mark);
        if (at == std::string::npos) return {};
        const size_t from = at + mark.size();
        return r.err.substr(from, r.err.find(" did not start", from) - from);
    }

    static constexpr int kMissions = 80;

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

// A misspelt anchor kept the run waiting for it for ever, without a word.
TEST_F(DevWordsProgram, AKeyScriptNamingNoAnchorIsToldAndTheKeySkipped) {
    const std::string anchors =
        " (the anchors are setup, title, menu, difficulty, recruit, campaign, intel, briefing, bull, insertion, "
        "mission, extraction, debrief, speech, prompt)\n";
    runCases({
        {{"--screen", "difficulty", "--keys", "n@Difficulty+0.3,q@difficulty+0.3"},
         0,
         "[info] screen difficulty returned 1\n",
         "[warn] key script: unknown anchor 'Difficulty' in 'n@Difficulty+0.3'" + anchors},
        {{"--main-loop", "--keys", "Esc@bulletin+1,Esc@title+0.3,AltX@menu+0.5"},
         0,
         "",
         "[warn] key script: unknown anchor 'bulletin' in 'Esc@bulletin+1'" + anchors},
    });
}

TEST_F(DevWordsProgram, AWordThatIsNoNumberWhereOneIsExpectedIsAUsageError) {
    runCases({
        {{"--screen", "intel", "--slot", "x"}, 1, "", "[error] --slot takes a slot number, not \"x\": --slot N\n"},
        {{"--screen", "briefing", "--mission", "4x"},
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
        {{"--play-mission", "5x"}, 2, "", "[error] mission must be 1..80\n"},
        {{"--sim-mission", "x1"}, 2, "", "[error] mission must be 1..80\n"},
        {{"--sim-mission", "1", "--ticks", "many"},
         2,
         "",
         "[error] --ticks takes a number of ticks, not \"many\": --ticks N\n"},
        {{"--sim-mission", "1", "--dt", "0.5"}, 2, "", "[error] --dt takes a number of ticks, not \"0.5\": --dt D\n"},
        {{"--view-world", "1", "frames", "x"}, 2, "", "[error] frames takes a number, not \"x\": frames N\n"},
        {{"--view-world", "1", "camera", "1", "2", "x", "4", "5"},
         2,
         "",
         "[error] camera takes five numbers, not \"x\": camera X Y Z HEADING PITCH\n"},
        {{"--bench-view", "1", "size", "big"}, 2, "", "[error] size takes a size, not \"big\": size WxH\n"},
        // Taken, it would be reported as "distance -50%" and read two ways by the renderer.
        {{"--bench-view", "1", "enhanced", "2", "-50%", "frames", "3"},
         2,
         "",
         "[error] enhanced takes a draw distance of 1% or more, or max, not \"-50%\": enhanced [native|N [D%|max]]\n"},
        // A fraction got the generic "takes no word".
        {{"--bench-view", "1", "enhanced", "2", "0.5%", "frames", "3"},
         2,
         "",
         "[error] enhanced takes a draw distance of 1% or more, or max, not \"0.5%\": enhanced [native|N [D%|max]]\n"},
        {{"--view-world", "1", "enhanced", "native", "0%", "--keys", "Esc@0.5"},
         2,
         "",
         "[error] enhanced takes a draw distance of 1% or more, or max, not \"0%\": enhanced [native|N [D%|max]]\n"},
        {{"--view-model", "0", "stand", "hour", "noon"}, 2, "", "[error] hour takes an hour, not \"noon\": hour H\n"},
        {{"--impact-test", "detail", "-"}, 2, "", "[error] detail takes a detail level, not \"-\": detail D\n"},
        // The word is repeated as the log writes it.
        {{"--screen", "intel", "--slot", "\x1b[2J"},
         1,
         "",
         "[error] --slot takes a slot number, not \"\\x1b[2J\": --slot N\n"},
        {{"--sim-mission", "1", "--seed-skip", "\x07\xff"},
         2,
         "",
         "[error] --seed-skip takes a number, not \"\\x07\\xff\": --seed-skip K\n"},
    });
}

// Control bytes and bytes that form no character would act on the terminal.
TEST_F(DevWordsProgram, TheUsersWordsAreRepeatedAsTheLogWritesThem) {
    copy_.write("plain", "a file, not a folder");
    runCases({
        {{"--screen", "no\x1b]0;title\x07such"}, 1, "", "[error] unknown screen no\\x1b]0;title\\x07such\n"},
        // A line feed ending the word must not print an empty line after the message.
        {{"--screen", "nl\n"}, 1, "", "[error] unknown screen nl\\x0a\n"},
        {{"--sim-mission", "1", "--log", path("none/log\n")},
         1,
         "",
         "[error] cannot write " + path("none/log\\x0a") + ": No such file or directory\n"},
        {{"--screen", "caf\xc3\xa9\xc3"}, 1, "", "[error] unknown screen caf\xc3\xa9\\xc3\n"},
        {{"--cmp-roundtrip", path("plain/new\x01")},
         1,
         "",
         "[error] cannot create the save directory " + path("plain/new\\x01") + ": Not a directory\n"},
        {{"--sim-mission", "1", "--log", path("none/log\x1b[1m.txt")},
         1,
         "",
         "[error] cannot write " + path("none/log\\x1b[1m.txt") + ": No such file or directory\n"},
    });
}

// A word skipped in silence runs something else than what was asked: every
// command names the first word it does not take and stops before it runs.
TEST_F(DevWordsProgram, EveryCommandRefusesAWordItDoesNotTake) {
    const std::string folder = path("round");
    runCases({
        {{"--bench-view", "1", "frames", "2", "x"}, 2, "", "[error] --bench-view takes no word \"x\"\n"},
        {{"--cmp-roundtrip", folder, "x"}, 1, "", "[error] --cmp-roundtrip takes no word \"x\"\n"},
        {{"--controller-screen", "2", "3"}, 1, "", "[error] --controller-screen takes no word \"3\"\n"},
        {{"--impact-test", "hour", "9", "x"}, 2, "", "[error] --impact-test takes no word \"x\"\n"},
        // Each hint writes the whole line, which runs as written.
        {{"--main-loop", "--keys", "Esc", "5"},
         1,
         "",
         "[error] --main-loop takes no word \"5\": a mission number goes before the command: zuveride 5 "
         "--main-loop --keys Esc\n"},
        {{"--main-loop", "t"},
         1,
         "",
         "[error] --main-loop takes no word \"t\": the original game's switches go before the command: zuveride t "
         "--main-loop\n"},
        // The switches as DOS players wrote them get a hint too.
        {{"--main-loop", "-t", "--keys", "Esc"},
         1,
         "",
         "[error] --main-loop takes no word \"-t\": the original game's switches go before the command: zuveride -t "
         "--main-loop --keys Esc\n"},
        // --screen's options: taken, the flow would show the menu, not
        // mission 4. The hint's line is the user's with the mission in
        // --mission's place.
        {{"t", "--main-loop", "--mission", "4", "--keys", "Esc"},
         1,
         "",
         "[error] --main-loop takes no word \"--mission\": the flow starts at the title; mission 5 (--mission 4) plays "
         "alone with its number before the command: zuveride t 5 --main-loop --keys Esc\n"},
        {{"--main-loop", "--keys", "Esc", "--practice"},
         1,
         "",
         "[error] --main-loop takes no word \"--practice\": the flow starts at the title; a mission number (1..80) "
         "before the command plays that mission alone; without --practice: zuveride --main-loop --keys Esc\n"},
        {{"--play-mission", "1", "x"}, 2, "", "[error] --play-mission takes no word \"x\"\n"},
        {{"--screen", "intel", "--mission", "3", "x"}, 1, "", "[error] --screen takes no word \"x\"\n"},
        // A hint naming the command alone would list the screens, or be a usage error.
        {{"--screen", "intel", "--enhanced", "--keys", "Esc@intel+0.5"},
         1,
         "",
         "[error] --screen takes no word \"--enhanced\": --enhanced goes before the command: zuveride --enhanced "
         "--screen intel --keys Esc@intel+0.5\n"},
        {{"t", "--play-mission", "5", "--original"},
         2,
         "",
         "[error] --play-mission takes no word \"--original\": --original goes before the command: zuveride t "
         "--original --play-mission 5\n"},
        {{"--scale", "2", "--sim-mission", "5", "--ticks", "10", "--enhanced"},
         2,
         "",
         "[error] --sim-mission takes no word \"--enhanced\": --enhanced goes before the command: zuveride --scale 2 "
         "--enhanced --sim-mission 5 --ticks 10\n"},
        {{"--selftest-gfx", "--keys", "Esc", "x"}, 1, "", "[error] --selftest-gfx takes no word \"x\"\n"},
        {{"--setup-screen", "x", "--keys", "Esc"}, 1, "", "[error] --setup-screen takes no word \"x\"\n"},
        {{"--sim-mission", "1", "x"}, 2, "", "[error] --sim-mission takes no word \"x\"\n"},
        {{"--test-f12", "x"}, 1, "", "[error] --test-f12 takes no word \"x\"\n"},
        {{"--test-heading", "x"}, 2, "", "[error] --test-heading takes no word \"x\"\n"},
        {{"--test-pad", "x"}, 1, "", "[error] --test-pad takes no word \"x\"\n"},
        // A pose is a pose's name: "frames" taken as one would drop its number.
        {{"--view-model", "0", "wlak"}, 2, "", "[error] --view-model takes no word \"wlak\"\n"},
        {{"--view-world", "1", "100", "0", "200"}, 2, "", "[error] --view-world takes no word \"100\"\n"},
        {{"--view-world", "1", "--nope", "enhanced"}, 2, "", "[error] --view-world takes no word \"--nope\"\n"},
    });
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(copy_.folder() / "zuveride-shot-test.bmp"));
}

// Before a command the program reads its own options, the preset switches
// and the original game's switches; an option of the command's there is
// refused, not dropped without a word.
TEST_F(DevWordsProgram, WordsBeforeTheCommandThatNeitherTheProgramNorTheGameReadsAreRefused) {
    const std::string saves = path("saves");
    runCases({
        {{"--save-dir", saves, "--screen", "campaign", "--keys", "Esc@campaign+0.5"},
         1,
         "",
         "[error] --save-dir before the command: a command's options go after it: zuveride --screen campaign --keys "
         "Esc@campaign+0.5 --save-dir " +
             saves + "\n"},
        {{"--original", "--keys", "Esc", "--main-loop"},
         1,
         "",
         "[error] --keys before the command: a command's options go after it: zuveride --original --main-loop --keys "
         "Esc\n"},
        // A mission number before any command but --main-loop is read by
        // nobody, and refused; the line that plays it keeps the key script.
        {{"5", "--screen", "intel", "--keys", "Esc@intel+0.5"},
         1,
         "",
         "[error] \"5\" before --screen: a mission number before a command plays only with --main-loop (zuveride 5 "
         "--main-loop --keys Esc@intel+0.5)\n"},
        // The line the hint would write, read again, names no mission: no line.
        {{"--keys", "Esc", "--view-world"},
         1,
         "",
         "[error] --keys before the command: a command's options go after it; usage: --view-world <mission 1..80> "
         "[x y z heading pitch] [enhanced [native|N [dist%|max]]]\n"},
        {{"--keys", "Esc", "--bench-view"},
         1,
         "",
         "[error] --keys before the command: a command's options go after it; usage: --bench-view <mission 1..80> "
         "[enhanced [native|N [dist%|max]]] [size WxH] [frames N]\n"},
        {{"--keys", "Esc", "--view-model"},
         1,
         "",
         "[error] --keys before the command: a command's options go after it; usage: --view-model <0..96> [pose] "
         "[enhanced [scale]]\n"},
        // Without a command: the game's save folder is named by the environment.
        {{"--save-dir", saves, "--shot", "x.bmp"},
         1,
         "",
         "[error] --save-dir is an option of the developer commands: the game's save folder is named by "
         "ZUVERIDE_SAVE_DIR\n"},
        // --help prints the original's own text, which lists neither.
        {{"--orignal", "--shot", "x.bmp"},
         1,
         "",
         "[error] --orignal is no option of the program or the game (README.md lists them)\n"},
        // A word no command takes is no command's option to be moved after it.
        {{"--savedir", saves, "--screen", "campaign", "--keys", "Esc@campaign+0.5"},
         1,
         "",
         "[error] --savedir is no option of the program, the game or any developer command (README.md lists "
         "them)\n"},
        {{"--mission", "4", "--main-loop"},
         1,
         "",
         "[error] --mission before the command: --main-loop takes no such option: the flow starts at the title; "
         "mission 5 (--mission 4) plays alone with its number before the command: zuveride 5 --main-loop\n"},
        // A word of one dash scanned for the original's switches and dropped
        // would let the campaign screen write the Game folder's c8.cmp.
        {{"-save-dir", saves, "--screen", "campaign", "--keys", "Esc@campaign+0.5"},
         1,
         "",
         "[error] \"-save-dir\" is no switch of the game (its switches are d, t, h, ? and a mission number): "
         "--save-dir goes after the command: zuveride --screen campaign --keys Esc@campaign+0.5 --save-dir " +
             saves + "\n"},
        {{"-window", "800x600", "--shot", "x.bmp"},
         1,
         "",
         "[error] \"-window\" is no switch of the game (its switches are d, t, h, ? and a mission number): the "
         "option is --window\n"},
        // A word that is more than the switches is scanned for them, as the
        // original did, but told: digital sound goes off, not without a word.
        {{"window", "--screen", "difficulty", "--keys", "q@difficulty+0.3"},
         0,
         "[info] screen difficulty returned 1\n",
         "[warn] \"window\" is no switch of the game (its switches are d, t, h, ? and a mission number): as the "
         "original did, only its switch letters are taken (d: no digital sound)\n"},
        // The same behind a slash: scanned for switches and dropped, it would
        // let the campaign screen write the Game folder's c8.cmp.
        {{"/save-dir", saves, "--screen", "campaign", "--keys", "Esc@campaign+0.5"},
         1,
         "",
         "[error] \"/save-dir\" is no switch of the game (its switches are d, t, h, ? and a mission number): "
         "--save-dir goes after the command: zuveride --screen campaign --keys Esc@campaign+0.5 --save-dir " +
             saves + "\n"},
        // A number that names no mission, before a command that plays none.
        {{"0", "--screen", "campaign", "--keys", "Esc@campaign+0.5"},
         1,
         "",
         "[error] \"0\" before --screen names no mission (missions are 1..80), and a mission number before a "
         "command plays only with --main-loop\n"},
        {{"81", "--main-loop", "--keys", "Esc@1"},
         1,
         "",
         "[error] \"81\" before --main-loop names no mission: missions are 1..80\n"},
        // Digits that are no number, and two numbers: each played a mission guessed from them.
        {{"5x", "--shot", "x.bmp"},
         1,
         "",
         "[error] \"5x\" is no mission number: a mission is written as its number, 1..80, alone or after the switch "
         "letters (5, t5)\n"},
        {{"5", "12", "--shot", "x.bmp"}, 1, "", "[error] \"5\" and \"12\" are two mission numbers: write one, 1..80\n"},
        // The program's own options and the game's switches are taken there.
        {{"--scale", "2", "--original", "d", "--screen", "difficulty", "--keys", "q@difficulty+0.3"},
         0,
         "[info] screen difficulty returned 1\n",
         ""},
        {{"-d", "/T", "--screen", "difficulty", "--keys", "q@difficulty+0.3"},
         0,
         "[info] screen difficulty returned 1\n",
         ""},
        {{"/d", "--screen", "difficulty", "--keys", "q@difficulty+0.3"},
         0,
         "[info] screen difficulty returned 1\n",
         ""},
    });
    EXPECT_FALSE(std::filesystem::exists(saves));
    EXPECT_EQ(fx::readAll(copy_.folder() / "Game" / "c8.cmp"), fx::SyntheticGame().files()["c8.cmp"]);
    EXPECT_FALSE(std::filesystem::exists(copy_.folder() / "x.bmp"));
}

// The folder the user names is the one written, or the command stops: an
// empty name must not mean "no save folder" and write the Game folder's own
// saves, nor an unusable folder in the environment stop a run that names a
// good one on its command line.
TEST_F(DevWordsProgram, TheSaveFolderNamedOnTheCommandLineIsTheOneWritten) {
    const std::filesystem::path autosave = copy_.folder() / "Game" / "c8.cmp";
    const auto before = std::filesystem::last_write_time(autosave) - std::chrono::hours(24);
    std::filesystem::last_write_time(autosave, before);
    const std::vector<uint8_t> bytes = fx::readAll(autosave);
    const std::string unusable = copy_.write("afile", "a file, not a folder").string();
    const std::string saves = path("saves");
    const std::vector<std::string> campaign = {"--screen", "campaign", "--keys", "Esc@campaign+0.5"};
    const auto with = fx::joinWords;
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string environment;  // ZUVERIDE_SAVE_DIR; "" unset
        int exitCode;
        std::string err;
        bool written;  // the autosave in the named folder
    } cases[] = {
        {"a folder named after the command", with(campaign, {"--save-dir", saves}), "", 0, "", true},
        {"an unusable folder in the environment", with(campaign, {"--save-dir", saves}), unusable, 0, "", true},
        {"an empty name", with(campaign, {"--save-dir", ""}), "", 1,
         "[error] --save-dir takes a folder, not \"\": --save-dir DIR\n", false},
        {"an empty name for --main-loop",
         {"--main-loop", "--save-dir", ""},
         "",
         1,
         "[error] --save-dir takes a folder, not \"\": --save-dir DIR\n",
         false},
        {"an empty name for --cmp-roundtrip",
         {"--cmp-roundtrip", ""},
         "",
         1,
         "[error] usage: --cmp-roundtrip DIR [--save-dir SAVES]\n",
         false},
        {"the environment's folder unusable and none named", campaign, unusable, 1,
         "[error] cannot create the save directory " + unusable + " (ZUVERIDE_SAVE_DIR): Not a directory\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(saves);
        const std::vector<std::string> environment = {c.environment.empty() ? "ZUVERIDE_SAVE_DIR"
                                                                            : "ZUVERIDE_SAVE_DIR=" + c.environment};
        const fx::ProgramRun r = fx::runProgram(copy_.program().string(), c.words, copy_.folder(), environment, 30);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(std::filesystem::exists(std::filesystem::path(saves) / "c8.cmp"), c.written);
        // The Game folder's own autosave is never the one written.
        EXPECT_EQ(std::filesystem::last_write_time(autosave), before);
        EXPECT_EQ(fx::readAll(autosave), bytes);
    }
}

// The mission is the number its word writes: the original's digit
// positions made -5, /5 and t5 mission 4, t 12 mission 1, -12 and -05 the
// menu.
TEST_F(DevWordsProgram, AMissionNumberPlaysTheMissionItsWordWrites) {
    removeEveryMissionFile();
    const struct {
        std::vector<std::string> words;
        int mission;
    } cases[] = {
        {{"t", "12"}, 12}, {{"-5"}, 5},  {{"/5"}, 5},      {{"t5"}, 5},        {{"dt5"}, 5},
        {{"-12"}, 12},     {{"-05"}, 5}, {{"dt", "5"}, 5}, {{"/D", "80"}, 80},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& w : c.words) trace += w + " ";
        SCOPED_TRACE(trace);
        // Through --main-loop, with a key for the notice that the mission did not start.
        fx::ProgramRun r = copy_.run(fx::joinWords(c.words, {"--main-loop", "--keys", "Enter@prompt+0"}), 30);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_EQ(missionStarted(r), missionNamed(c.mission)) << r.err;
    }
    // The game itself: a screenshot run ends it at the notice.
    const fx::ProgramRun r = copy_.run({"t", "12", "--shot", "x.bmp", "--shot-after", "3"}, 60);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(missionStarted(r), missionNamed(12)) << r.err;
}

// Without a command, a number that names no mission starts the menu as the
// original did, and says why no mission plays.
TEST_F(DevWordsProgram, ANumberThatNamesNoMissionStartsTheMenuAndSaysSo) {
    for (const char* number : {"0", "81"}) {
        SCOPED_TRACE(number);
        const fx::ProgramRun r = copy_.run({number, "--shot", "x.bmp", "--shot-after", "1"}, 60);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "[warn] \"" + std::string(number) +
                             "\" names no mission (missions are 1..80): the game starts as it does without a mission "
                             "number\n");
        // The title and the menu: no step of a mission's flow.
        EXPECT_EQ(fx::withoutStartUpLines(r.out),
                  "[info] preset: Original\n[info] screenshot x.bmp (320x200): saved\n");
    }
}

// A hint that writes a command line plays what it says: run, the line
// starts the mission the message names (zuveride -5 --main-loop played
// mission 4, --mission 4 is mission 5).
TEST_F(DevWordsProgram, EveryHintsCommandLinePlaysTheMissionItNames) {
    removeEveryMissionFile();
    const struct {
        std::vector<std::string> refused;
        std::string line;  // the command line the message writes
        int mission;
    } cases[] = {
        {{"-5", "--screen", "intel"}, "zuveride 5 --main-loop", 5},
        {{"dt12", "--play-mission", "1"}, "zuveride dt 12 --main-loop", 12},
        {{"--main-loop", "/12"}, "zuveride 12 --main-loop", 12},
        {{"--main-loop", "--mission", "4"}, "zuveride 5 --main-loop", 5},
        {{"--mission", "24", "--main-loop"}, "zuveride 25 --main-loop", 25},
        // Two words out of place: both move.
        {{"t", "--main-loop", "--original", "7"}, "zuveride t --original 7 --main-loop", 7},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& w : c.refused) trace += w + " ";
        SCOPED_TRACE(trace);
        const fx::ProgramRun refused = copy_.run(c.refused, 30);
        EXPECT_EQ(refused.exitCode, 1) << refused.err;
        const size_t at = refused.err.find("zuveride ");
        ASSERT_NE(at, std::string::npos) << refused.err;
        const std::string line = refused.err.substr(at, refused.err.find_first_of(")\n", at) - at);
        EXPECT_EQ(line, c.line);
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        words.erase(words.begin());  // the program's name
        const fx::ProgramRun r = copy_.run(fx::joinWords(words, {"--keys", "Enter@prompt+0"}), 30);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_EQ(missionStarted(r), missionNamed(c.mission)) << r.err;
    }
    // The mission --mission 4 opens on a screen is the one the hint's line plays.
    const fx::ProgramRun screen = copy_.run({"--screen", "intel", "--mission", "4"}, 30);
    EXPECT_NE(screen.err.find(fx::missionStem(4) + ".MCI"), std::string::npos) << screen.err;
}

// A hint's line keeps the words of the user's line that the command it
// names takes: run as printed, the line for a mission number before
// --screen writes its autosave into the save folder the user named. (A line
// that left --save-dir out would write over the Game folder's autosave.)
TEST_F(DevWordsProgram, AHintsLineWritesTheSaveFolderTheUserNamed) {
    const std::filesystem::path autosave = copy_.folder() / "Game" / "c8.cmp";
    const auto before = std::filesystem::last_write_time(autosave) - std::chrono::hours(24);
    std::filesystem::last_write_time(autosave, before);
    const std::vector<uint8_t> bytes = fx::readAll(autosave);
    const std::string saves = path("saves");
    const fx::ProgramRun refused = copy_.run({"5", "--screen", "intel", "--save-dir", saves}, 30);
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    const size_t at = refused.err.find("(zuveride ");
    ASSERT_NE(at, std::string::npos) << refused.err;
    const std::string line = refused.err.substr(at + 1, refused.err.find(')', at) - at - 1);
    EXPECT_EQ(line, "zuveride 5 --main-loop --save-dir " + saves);
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    words.erase(words.begin());  // the program's name
    // The mission is left at once, as the player leaves it.
    const fx::ProgramRun r = copy_.run(fx::joinWords(words, {"--keys", "AltX@mission+0.2,y"}), 60);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(saves) / "c8.cmp")) << r.out << r.err;
    EXPECT_EQ(std::filesystem::last_write_time(autosave), before);
    EXPECT_EQ(fx::readAll(autosave), bytes);
}

// A log that cannot be written is told with the reason.
TEST_F(DevWordsProgram, ASimulationLogThatCannotBeWrittenIsToldWithTheReason) {
    std::filesystem::create_directory(copy_.folder() / "folder");
    const std::filesystem::path locked = copy_.folder() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    const struct {
        std::string log;
        std::string reason;
    } cases[] = {
        {path("none/sim.log"), "No such file or directory"},
        {path("folder"), "Is a directory"},
        {path("locked/sim.log"), "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        // As the player: root writes in any folder.
        const fx::ProgramRun r = copy_.runAsPlayer({"--sim-mission", "1", "--ticks", "10", "--log", c.log}, 60);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_EQ(fx::withoutStartUpLines(r.out), "");
        EXPECT_EQ(r.err, "[error] cannot write " + c.log + ": " + c.reason + "\n");
    }
    EXPECT_TRUE(std::filesystem::is_directory(copy_.folder() / "folder"));
    EXPECT_FALSE(std::filesystem::exists(locked / "sim.log"));
}

// The usage names every option the command takes.
TEST_F(DevWordsProgram, TheSimulationsUsageNamesEveryOption) {
    runCases({
        {{"--sim-mission"},
         2,
         "",
         "[error] usage: --sim-mission <1..80> [--ticks N] [--seed-skip K] [--dt D] "
         "[--script idle|walk|hold|attack|demo|demo-back] [--craft b|u|a|g|G] [--summary] [--log FILE] "
         "[--demo-run N] [--quiet-snapshots]\n"},
    });
}

}  // namespace
