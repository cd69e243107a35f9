// The screen commands' options and the campaign state they prepare.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_rig.h"
#include "campaign/roster.h"
#include "campaign/save_dir.h"
#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/temp_dir.h"
#include "front/game.h"
#include "front/screen_options.h"
#include "platform/base/devtools.h"
#include "platform/entry_args.h"

namespace {

namespace g = mt::game;
namespace f = mt::game::front;
using Args = std::vector<std::string>;

TEST(ScreenOptions, ParsedLikeTheOriginalButSaturated) {
    constexpr const char* kScreen = "--screen";  // the first word is the screen's name
    constexpr const char* kLoop = "--main-loop";
    struct Case {
        const char* command;
        Args args;
        f::Options want;
    };
    auto with = [](auto set) {
        f::Options o;
        set(o);
        return o;
    };
    // A mission named on the command line never shows the title: the hint
    // adds no t to skip it.
    // The hint's line leaves out what has no place in the flow.
    const auto startAMission = [](const std::string& without, const std::string& line) {
        return ": the flow starts at the title; a mission number (1..80) before the command plays that mission "
               "alone; without " +
               without + ": zuveride --main-loop" + line;
    };
    const Case cases[] = {
        {kScreen, {"intel", "--practice", "--mission", "25"}, with([](f::Options& o) {
             o.practice = true, o.mission = 25;
         })},
        {kScreen, {"debrief", "--sample", "--kia", "2", "--won", "0", "--score", "-40"}, with([](f::Options& o) {
             o.sample = true, o.kia = 2, o.won = 0, o.score = -40;
         })},
        // A later option overrides an earlier one.
        {kScreen, {"intel", "--slot", "3", "--slot", "1"}, with([](f::Options& o) { o.slot = 1; })},
        // A word that is no option is refused, not skipped; the first one is named.
        {kScreen, {"intel", "--slot", "3", "word", "5", "--slot", "1"}, with([](f::Options& o) {
             o.slot = 1, o.missing = "--screen takes no word \"word\"";
         })},
        {kScreen, {"intel", "--enhanced"}, with([](f::Options& o) {
             o.missing =
                 "--screen takes no word \"--enhanced\": --enhanced goes before the command: zuveride "
                 "--enhanced --screen intel";
         })},
        {kScreen, {"intel", "--Slot", "2"}, with([](f::Options& o) {
             o.missing = "--screen takes no word \"--Slot\"";
         })},
        {kLoop, {"--save-dir", "S", "5"}, with([](f::Options& o) {
             o.saveDir = "S";
             o.missing =
                 "--main-loop takes no word \"5\": a mission number goes before the command: zuveride 5 "
                 "--main-loop --save-dir S";
         })},
        // The hint's command line plays the mission the word names, written
        // as a plain number; a word that names none gets no command line.
        {kLoop, {"12x"}, with([](f::Options& o) {
             o.missing =
                 "--main-loop takes no word \"12x\": a mission number (1..80) goes before the command, as a "
                 "number";
         })},
        // A word that holds a digit is no number written wrong.
        {kLoop, {"saves2"}, with([](f::Options& o) { o.missing = "--main-loop takes no word \"saves2\""; })},
        {kLoop, {"-5"}, with([](f::Options& o) {
             o.missing =
                 "--main-loop takes no word \"-5\": a mission number goes before the command: zuveride 5 --main-loop";
         })},
        {kLoop, {"/T12"}, with([](f::Options& o) {
             o.missing =
                 "--main-loop takes no word \"/T12\": a mission number goes before the command: zuveride t 12 "
                 "--main-loop";
         })},
        {kLoop, {"81"}, with([](f::Options& o) {
             o.missing = "--main-loop takes no word \"81\": missions are 1..80";
         })},
        {kLoop, {"dT"}, with([](f::Options& o) {
             o.missing =
                 "--main-loop takes no word \"dT\": the original game's switches go before the command: "
                 "zuveride dT --main-loop";
         })},
        {kLoop, {"--keys", "Esc", "word"}, with([](f::Options& o) {
             o.keys = "Esc", o.missing = "--main-loop takes no word \"word\"";
         })},
        {kLoop, {"nl\n"}, with([](f::Options& o) { o.missing = "--main-loop takes no word \"nl\\x0a\""; })},
        // The flow prepares its own campaigns: --screen's options are not
        // dropped by --main-loop in silence; each is refused, saying how a
        // mission starts.
        {kLoop, {"--mission", "4"}, with([&](f::Options& o) {
             o.missing =
                 "--main-loop takes no word \"--mission\": the flow starts at the title; mission 5 (--mission 4) "
                 "plays alone with its number before the command: zuveride 5 --main-loop";
         })},
        {kLoop, {"--keys", "Esc", "--mission", "4", "--save-dir", "S"}, with([&](f::Options& o) {
             o.keys = "Esc", o.saveDir = "S";
             o.missing =
                 "--main-loop takes no word \"--mission\": the flow starts at the title; mission 5 (--mission 4) "
                 "plays alone with its number before the command: zuveride 5 --main-loop --keys Esc --save-dir S";
         })},
        {kLoop, {"--mission", "79"}, with([&](f::Options& o) {
             o.missing =
                 "--main-loop takes no word \"--mission\": the flow starts at the title; mission 80 (--mission 79) "
                 "plays alone with its number before the command: zuveride 80 --main-loop";
         })},
        {kLoop, {"--mission", "80"}, with([&](f::Options& o) {
             o.missing = "--main-loop takes no word \"--mission\"" + startAMission("--mission 80", "");
         })},
        {kLoop, {"--mission", "4x"}, with([&](f::Options& o) {
             o.missing = "--main-loop takes no word \"--mission\"" + startAMission("--mission 4x", "");
         })},
        {kLoop, {"--save-dir", "S", "--slot", "2"}, with([&](f::Options& o) {
             o.saveDir = "S",
             o.missing = "--main-loop takes no word \"--slot\"" + startAMission("--slot 2", " --save-dir S");
         })},
        {kLoop, {"--practice"}, with([&](f::Options& o) {
             o.missing = "--main-loop takes no word \"--practice\"" + startAMission("--practice", "");
         })},
        {kLoop, {"--kind", "2"}, with([&](f::Options& o) {
             o.missing = "--main-loop takes no word \"--kind\"" + startAMission("--kind 2", "");
         })},
        {kLoop, {"--won", "1"}, with([&](f::Options& o) {
             o.missing = "--main-loop takes no word \"--won\"" + startAMission("--won 1", "");
         })},
        {kLoop, {"--kia", "1"}, with([&](f::Options& o) {
             o.missing = "--main-loop takes no word \"--kia\"" + startAMission("--kia 1", "");
         })},
        {kLoop, {"--score", "1"}, with([&](f::Options& o) {
             o.missing = "--main-loop takes no word \"--score\"" + startAMission("--score 1", "");
         })},
        {kLoop, {"--sample", "--keys", "Esc"}, with([&](f::Options& o) {
             o.keys = "Esc", o.missing = "--main-loop takes no word \"--sample\"" + startAMission("--sample", " --keys Esc");
         })},
        // No save folder is no folder: the Game folder's own files would be written.
        {kLoop, {"--save-dir", ""}, with([](f::Options& o) {
             o.missing = "--save-dir takes a folder, not \"\": --save-dir DIR";
         })},
        {kLoop, {"--save-dir", "S", "--save-dir", ""}, with([](f::Options& o) {
             o.saveDir = "S", o.missing = "--save-dir takes a folder, not \"\": --save-dir DIR";
         })},
        // A value that is no number is a usage error; the first one is named.
        {kScreen, {"speech", "--kind", "4x", "--mission", "abc"}, with([](f::Options& o) {
             o.missing = "--kind takes a speech kind, not \"4x\": --kind N";
         })},
        {kScreen, {"intel", "--slot", "", "--mission", "2"}, with([](f::Options& o) {
             o.mission = 2, o.missing = "--slot takes a slot number, not \"\": --slot N";
         })},
        {kScreen, {"debrief", "--won", "+1", "--kia", "-0", "--score", "1\n"}, with([](f::Options& o) {
             o.won = 1, o.kia = 0, o.missing = "--score takes a number, not \"1\\x0a\": --score N";
         })},
        // Too long a number stops at the limits instead of overflowing.
        {kScreen, {"debrief", "--mission", "99999999999999999999", "--score", "-99999999999999"},
         with([](f::Options& o) { o.mission = INT_MAX, o.score = INT_MIN; })},
        {kLoop, {"--save-dir", "saves", "--keys", "Enter@1"}, with([](f::Options& o) {
             o.saveDir = "saves", o.keys = "Enter@1";
         })},
        // An option missing its value says so.
        {kScreen, {"intel", "--practice", "--mission"}, with([](f::Options& o) {
             o.practice = true, o.missing = "--mission needs a mission number: --mission N";
         })},
        {kLoop, {"--save-dir", "S", "--keys"}, with([](f::Options& o) {
             o.saveDir = "S", o.missing = "--keys needs a key script: --keys SPEC";
         })},
        // The first word is the screen's name, not an option.
        {kScreen, {"--kind", "--slot", "5"}, with([](f::Options& o) { o.slot = 5; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.front());
        const bool screen = std::string_view(c.command) == kScreen;
        const f::Options o = f::parseOptions(c.args, screen ? 1 : 0, c.command);
        EXPECT_EQ(o.slot, c.want.slot);
        EXPECT_EQ(o.mission, c.want.mission);
        EXPECT_EQ(o.practice, c.want.practice);
        EXPECT_EQ(o.kind, c.want.kind);
        EXPECT_EQ(o.won, c.want.won);
        EXPECT_EQ(o.kia, c.want.kia);
        EXPECT_EQ(o.score, c.want.score);
        EXPECT_EQ(o.sample, c.want.sample);
        EXPECT_EQ(o.saveDir, c.want.saveDir);
        EXPECT_EQ(o.keys, c.want.keys);
        EXPECT_EQ(o.missing, c.want.missing);
    }
}

// What the program says of a command line before it looks for the Game
// folder, as it reads it: the program entry, the game entry, then the
// command's own words; "" when all are taken.
std::string firstRefusal(const std::vector<std::string>& words) {
    std::vector<const char*> argv{"zuveride"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    const mt::EntryArgs e = mt::parseEntryArgs(int(argv.size()), argv.data(), mt::VideoConfig{});
    if (!e.error.empty()) return e.error;
    g::setProgramWords(e.programWords);
    int exitCode = 0;
    return g::refusedWords(e.gameArgs, exitCode);
}

// The words of the line a hint writes ("...: zuveride WORDS", or in
// parentheses), as bash reads them back when the line is run.
std::vector<std::string> hintedWords(std::string said) {
    const size_t at = said.rfind("zuveride ");
    if (at == std::string::npos) return {};
    said = said.substr(at + 9);
    if (!said.empty() && said.back() == ')') said.pop_back();
    const fx::TempDir cwd;
    const fx::ProgramRun r = fx::runProgram("/bin/bash", {"-c", "printf '%s\\0' " + said}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << said << "\n" << r.err;
    std::vector<std::string> words;
    for (size_t from = 0, end; (end = r.out.find('\0', from)) != std::string::npos; from = end + 1)
        words.push_back(r.out.substr(from, end - from));
    return words;
}

// A hint that moves a word writes the whole command line, and that line
// runs as written: every word in it is taken. A hint must not keep an
// option's place as "...", drop the program's own options, write a fixed
// example, move one word and leave a second one out of place, drop the
// words --main-loop takes when it writes its own line for a mission number,
// or write a line that names two missions or puts an option where the
// screen's name goes. Where no line would be taken, it says why instead.
TEST(HintLines, EachHintedLineIsTakenWhole) {
    const std::string twoMissions = "name two missions: name one";
    const std::string noScreen = "--screen needs a screen's name: --screen NAME";
    const struct {
        const char* what;
        std::vector<std::string> words;
        std::string line;  // the hint's line; after "; " why it gives none; else the whole refusal, no hint
    } cases[] = {
        {"an option before the command", {"--data", "G", "--save-dir", "S", "--screen", "campaign"},
         "zuveride --data G --screen campaign --save-dir S"},
        {"an option of one dash before the command", {"-slot", "2", "--screen", "intel"},
         "zuveride --screen intel --slot 2"},
        {"a mission number before a command", {"--data", "G", "5", "--screen", "intel"},
         "zuveride --data G 5 --main-loop"},
        {"a screen's option after --main-loop", {"--data", "G", "--main-loop", "--slot", "3"},
         "zuveride --data G --main-loop"},
        {"a screen's option before --main-loop", {"--scale", "2", "--mission", "4", "--main-loop", "--keys", "Esc"},
         "zuveride --scale 2 5 --main-loop --keys Esc"},
        {"two words out of place after the command", {"--data", "G", "t", "--main-loop", "--original", "5"},
         "zuveride --data G t --original 5 --main-loop"},
        {"one before the command, one after it", {"--save-dir", "S", "--screen", "intel", "--enhanced"},
         "zuveride --enhanced --screen intel --save-dir S"},
        {"two before the command", {"-slot", "2", "5", "--screen", "intel", "--keys", "Esc"},
         "zuveride --screen intel --keys Esc --slot 2 --mission 4"},
        {"a value with a space", {"--data", "My Game", "--keys", "Esc", "--main-loop", "--enhanced"},
         "zuveride --data 'My Game' --enhanced --main-loop --keys Esc"},
        // A mission number before a command that does not play it: the line
        // that plays it keeps what --main-loop takes of the command's words.
        {"the save folder of a screen", {"--data", "G", "5", "--screen", "intel", "--save-dir", "S"},
         "zuveride --data G 5 --main-loop --save-dir S"},
        {"the key script and save folder of --play-mission",
         {"5", "--play-mission", "3", "--keys", "Esc@2", "--save-dir", "S"},
         "zuveride 5 --main-loop --keys Esc@2 --save-dir S"},
        {"a preset after the screen", {"5", "--screen", "intel", "--original"}, "zuveride 5 --original --main-loop"},
        // One mission, named twice, is written once.
        {"--mission and a number before --main-loop", {"--mission", "4", "5", "--main-loop"},
         "zuveride 5 --main-loop"},
        {"--mission and a number before --screen", {"--mission", "4", "5", "--screen", "intel"},
         "zuveride --screen intel --mission 4"},
        // Two missions, or a screen without its name: no line runs.
        {"two numbers after --main-loop", {"--main-loop", "5", "6"}, "; \"5\" and \"6\" " + twoMissions},
        {"a number and --mission after --main-loop", {"--main-loop", "5", "--mission", "7"},
         "; \"5\" and \"--mission 7\" " + twoMissions},
        {"--mission and a number before --main-loop, two missions", {"--mission", "6", "5", "--main-loop"},
         "; \"5\" and \"--mission 6\" " + twoMissions},
        {"--mission and a number before --screen, two missions", {"--mission", "6", "5", "--screen", "intel"},
         "; \"--mission 6\" and \"5\" " + twoMissions},
        {"--slot before a screen without its name", {"--slot", "1", "--screen"}, "; " + noScreen},
        {"--keys before a screen without its name", {"--keys", "Esc", "--screen"}, "; " + noScreen},
        {"--mission before a screen without its name", {"--mission", "2", "--screen"}, "; " + noScreen},
        // Each command reads the line again as it reads its words.
        {"--keys before --play-mission without its mission", {"--keys", "Esc", "--play-mission"},
         "; mission must be 1..80"},
        {"--save-dir before --cmp-roundtrip without its folder", {"--save-dir", "S", "--cmp-roundtrip"},
         "; --cmp-roundtrip takes no word \"S\""},
        {"an empty save folder kept", {"5", "--screen", "intel", "--save-dir", ""},
         "; --save-dir takes a folder, not \"\": --save-dir DIR"},
        // Every command reads all of its words again, each as it will read
        // them, and sets nothing up meanwhile: the line of --keys X CMD junk
        // must run as printed. A command that takes no option is named in no
        // line.
        {"--setup-screen", {"--data", "G", "--keys", "AltX", "--setup-screen", "extra"},
         "; --setup-screen takes no word \"extra\""},
        {"--selftest-gfx", {"--keys", "X", "--selftest-gfx", "extra"}, "; --selftest-gfx takes no word \"extra\""},
        {"--controller-screen", {"--keys", "X", "--controller-screen", "2", "junk"},
         "; --controller-screen takes no word \"junk\""},
        {"--impact-test", {"--keys", "X", "--impact-test", "foo"}, "; --impact-test takes no word \"foo\""},
        {"--view-world", {"--keys", "X", "--view-world", "1", "bogus"}, "; --view-world takes no word \"bogus\""},
        {"--view-model", {"--keys", "X", "--view-model", "0", "junk"}, "; --view-model takes no word \"junk\""},
        {"--bench-view", {"--keys", "X", "--bench-view", "1", "junk"}, "; --bench-view takes no word \"junk\""},
        {"--screen", {"--keys", "X", "--screen", "intel", "junk"}, "; --screen takes no word \"junk\""},
        {"--main-loop", {"--keys", "X", "--main-loop", "junk"}, "; --main-loop takes no word \"junk\""},
        {"--play-mission", {"--keys", "X", "--play-mission", "3", "junk"}, "; --play-mission takes no word \"junk\""},
        {"--sim-mission", {"--ticks", "5", "--sim-mission", "3", "junk"}, "; --sim-mission takes no word \"junk\""},
        {"--cmp-roundtrip", {"--save-dir", "S", "--cmp-roundtrip", "D", "junk"},
         "; --cmp-roundtrip takes no word \"junk\""},
        {"--test-pad", {"--keys", "X", "--test-pad", "junk"},
         "--keys before the command: --test-pad takes no such option (README.md lists them)"},
        {"--test-f12", {"--keys", "X", "--test-f12", "junk"},
         "--keys before the command: --test-f12 takes no such option (README.md lists them)"},
        {"--test-heading", {"--keys", "X", "--test-heading", "junk"},
         "--keys before the command: --test-heading takes no such option (README.md lists them)"},
        // The words each takes still give a line.
        {"--controller-screen's page", {"--keys", "Esc", "--controller-screen", "2"},
         "zuveride --controller-screen 2 --keys Esc"},
        {"--view-world's options", {"--keys", "Esc", "--view-world", "1", "enhanced", "2", "80%", "hour", "9"},
         "zuveride --view-world 1 enhanced 2 80% hour 9 --keys Esc"},
        {"--view-model's pose", {"--keys", "Esc", "--view-model", "0", "crawl", "small"},
         "zuveride --view-model 0 crawl small --keys Esc"},
        // A viewer's own words before its command are its words, read by
        // its own reader, not as the game's: "2" as a mission for
        // --main-loop and "hour" as the help switch.
        {"--view-world's detail before it", {"--data", "G", "detail", "2", "--view-world", "1"},
         "zuveride --data G --view-world 1 detail 2"},
        {"--bench-view's frames before it", {"frames", "2", "--bench-view", "1"}, "zuveride --bench-view 1 frames 2"},
        {"--view-world's size before it", {"size", "64x40", "--view-world", "1", "hour", "9"},
         "zuveride --view-world 1 hour 9 size 64x40"},
        {"--impact-test's hour before it", {"hour", "12", "--impact-test"}, "zuveride --impact-test hour 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string said = firstRefusal(c.words);
        ASSERT_NE(said, "") << "the line was taken as written";
        if (c.line.rfind("zuveride ", 0) != 0) {
            EXPECT_EQ(said.find("zuveride"), std::string::npos) << said;
            const size_t why = said.rfind("; ");
            if (c.line.rfind("; ", 0) == 0)
                EXPECT_EQ(why == std::string::npos ? said : said.substr(why), c.line) << said;
            else
                EXPECT_EQ(said, c.line);
            continue;
        }
        const std::vector<std::string> hinted = hintedWords(said);
        const size_t line = said.rfind("zuveride ");
        EXPECT_EQ(line == std::string::npos ? said : said.substr(line), c.line + (said.back() == ')' ? ")" : ""))
            << said;
        EXPECT_EQ(firstRefusal(hinted), "") << said;
    }
    g::setProgramWords({});
}

// A word holding a byte the log writes as \xHH must not be printed in
// single quotes, where the shell reads \x09 as four characters: run as
// printed, the line would name another folder. Run through bash, it gives
// back the words.
TEST(HintLines, AWordWithAControlByteComesBackWhole) {
    using Words = std::vector<std::string>;
    const std::string tab = "tab\there";
    const struct {
        Words words, arrive;
    } cases[] = {
        {{"--data", tab, "--save-dir", "S", "--screen", "campaign"},
         {"--data", tab, "--screen", "campaign", "--save-dir", "S"}},
        {{"--save-dir", tab, "--screen", "campaign"}, {"--screen", "campaign", "--save-dir", tab}},
        {{"--data", "nl\n", "--keys", "Esc", "--setup-screen"}, {"--data", "nl\n", "--setup-screen", "--keys", "Esc"}},
        {{"--keys", "q\x1b[2J'\\x09", "--selftest-gfx"}, {"--selftest-gfx", "--keys", "q\x1b[2J'\\x09"}},
        {{"--data", "caf\xc3\xa9 \xff", "--keys", "Esc", "--setup-screen"},
         {"--data", "caf\xc3\xa9 \xff", "--setup-screen", "--keys", "Esc"}},
    };
    for (const auto& c : cases) {
        const std::string said = firstRefusal(c.words);
        SCOPED_TRACE(said);
        EXPECT_EQ(hintedWords(said), c.arrive);
    }
    EXPECT_EQ(firstRefusal(cases[0].words),
              "--save-dir before the command: a command's options go after it: zuveride --data $'tab\\x09here' "
              "--screen campaign --save-dir S");
    g::setProgramWords({});
}

TEST(ScreenOptions, ValuesNoScreenTakesAreUsageErrors) {
    struct Case {
        Args args;
        bool usable;
    } cases[] = {
        {{}, true},
        {{"--mission", "0"}, true},
        {{"--mission", "79"}, true},
        {{"--mission", "80"}, false},
        {{"--mission", "-2"}, true},  // any negative mission is none
        {{"--mission", "-99999999999"}, true},
        {{"--slot"}, false},
        {{"--mission", "99999999999"}, false},
        {{"--kind", "5"}, true},
        {{"--kind", "6"}, false},
        {{"--kind", "-1"}, false},
        {{"--slot", "8"}, true},
        {{"--slot", "9"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "none" : c.args.front() + " " + c.args.back());
        EXPECT_EQ(f::optionsError(f::parseOptions(c.args, 0, "--screen")).empty(), c.usable);
    }
}

class PrepareState : public campaigntest::CampaignTest {
   protected:
    void SetUp() override {
        CampaignTest::SetUp();
        saves_.write("c0.cmp", fx::campaignFile(campaign(0, 3, 7)));
        g::setSaveDir(saves_.str());
    }
    static fx::CampaignFixture campaign(uint8_t slot, uint8_t year, uint8_t mission) {
        fx::CampaignFixture c = fx::campaignFixture(slot, 18);
        c.campaign = year;
        c.mission = mission;
        c.leaderId = 4;
        return c;
    }
    fx::TempDir saves_;
};

TEST_F(PrepareState, PracticeInAnOddYear) {
    f::prepareState(f::parseOptions({"--practice", "--mission", "25"}, 0));
    EXPECT_EQ(g::g().mode, g::GameMode::Practice);
    EXPECT_EQ(h().campaign, 1);
    EXPECT_EQ(h().mission, 5);
    EXPECT_EQ(g::g().missionIndex, 25u);
    EXPECT_EQ(h().leaderId, 34);
    // The second soldier pool.
    ASSERT_FALSE(g::campaign::roster().empty());
    EXPECT_EQ(g::campaign::roster().front()->soldierId, 24);
}

TEST_F(PrepareState, PracticeWithoutAMissionIsTheFirst) {
    f::prepareState(f::parseOptions({"--practice"}, 0));
    EXPECT_EQ(h().campaign, 0);
    EXPECT_EQ(g::g().missionIndex, 0u);
    EXPECT_EQ(h().leaderId, 10);
    ASSERT_FALSE(g::campaign::roster().empty());
    EXPECT_EQ(g::campaign::roster().front()->soldierId, 0);
}

TEST_F(PrepareState, ASlotWithTheMissionAndOutcomeOverridden) {
    f::prepareState(f::parseOptions({"--slot", "0", "--mission", "45", "--sample", "--kia", "2"}, 0));
    EXPECT_EQ(g::g().mode, g::GameMode::ContinueCampaign);
    EXPECT_EQ(h().leaderId, 4);
    EXPECT_EQ(h().campaign, 2);
    EXPECT_EQ(h().mission, 5);
    EXPECT_EQ(g::g().missionIndex, 45u);
    const auto& r = g::campaign::result();
    EXPECT_EQ(r.objective1Done, 1);
    EXPECT_EQ(r.objective2Done, 1);
    EXPECT_EQ(r.enemyKilled, 7);
    EXPECT_EQ(r.squadKilled, 2);
    EXPECT_EQ(r.squadWounded, 1);
    EXPECT_EQ(r.missionMinutes, 97);
    EXPECT_EQ(r.extractionKind, 1);
    EXPECT_EQ(r.searchScore, 3);
    EXPECT_EQ(r.searchCount, 0);
    EXPECT_EQ(r.prisoners, 1);
    const auto& s = g::campaign::stats();
    EXPECT_EQ(s.roundsFired, 412);
    EXPECT_EQ(s.hits, 38);
    EXPECT_EQ(s.shotsAtTargets, 4);
    EXPECT_EQ(s.woundingHits, 2);
    EXPECT_EQ(s.points, 1234);
    EXPECT_TRUE(g::campaign::missionWon(s.points));
}

TEST_F(PrepareState, SingleOverridesAndTheSlotsMission) {
    f::prepareState(f::parseOptions({"--won", "0", "--score", "99999"}, 0));
    EXPECT_EQ(h().campaign, 3);
    EXPECT_EQ(h().mission, 7);
    EXPECT_EQ(g::g().missionIndex, 67u);
    EXPECT_EQ(g::campaign::result().objective1Done, 0);
    EXPECT_EQ(g::campaign::stats().points, 32767);  // stops at the field's limit
}

TEST_F(PrepareState, AnyNegativeMissionIsNone) {
    f::prepareState(f::parseOptions({"--mission", "-5"}, 0));
    EXPECT_EQ(h().campaign, 3);  // the slot's own
    EXPECT_EQ(h().mission, 7);
    EXPECT_EQ(g::g().missionIndex, 67u);
    g::campaign::rosterFree();
    f::prepareState(f::parseOptions({"--practice", "--mission", "-5"}, 0));
    EXPECT_EQ(h().campaign, 0);
    EXPECT_EQ(g::g().missionIndex, 0u);
}

TEST_F(PrepareState, AnEndedCampaignCountsFromItsYear) {
    saves_.write("c0.cmp", fx::campaignFile(campaign(0, 2, g::kCampaignOver)));
    f::prepareState(f::Options{});
    EXPECT_EQ(g::g().missionIndex, 40u);
}

// A slot the command cannot load leaves the reset state, the log saying
// why as the load found it, in one line.
TEST_F(PrepareState, ASlotThatCannotBeLoadedIsLoggedWithWhy) {
    struct Case {
        const char* name;
        bool written;
        std::vector<uint8_t> file;
        std::string log;
    };
    const Case cases[] = {
        {"missing", false, {}, "[error] could not load c3.cmp: the file is missing\n"},
        {"empty", true, {}, "[error] could not load c3.cmp: the file is empty\n"},
        {"short", true, std::vector<uint8_t>(100, 3),
         "[error] could not load c3.cmp: the file is too short (100 bytes)\n"},
        {"damaged", true, fx::campaignFile(campaign(3, 4, 7)),
         "[error] could not load c3.cmp: the file is damaged (campaign 4 is not 0..3)\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::filesystem::remove(saves_.path() / "c3.cmp");
        if (k.written) saves_.write("c3.cmp", k.file);
        testing::internal::CaptureStderr();
        f::prepareState(f::parseOptions({"--slot", "3"}, 0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.log);
        EXPECT_EQ(h().slot, 3);
        EXPECT_TRUE(g::campaign::roster().empty());
    }
}

}  // namespace
