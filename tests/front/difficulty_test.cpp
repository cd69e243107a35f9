// The difficulty screen in process: options, choices, leaving with and
// without writing "mt1.dfr", and the buttons marked from stored values.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>

#include "campaign/config.h"
#include "campaign/config_files.h"
#include "campaign/ui/save_notice.h"
#include "fixtures/button_tables.h"
#include "fixtures/failing_writes.h"
#include "fixtures/save_files.h"
#include "front/screens.h"
#include "front_screen_rig.h"

namespace {

namespace g = mt::game;
namespace f = mt::game::front;
using DifficultyValues = std::array<int16_t, 8>;

// The face of difficulty button i on the displayed page: pushed in (0x16) or raised (0x14).
uint8_t difficultyFace(int i) {
    const fx::ButtonRecord b = fx::difficultyButtons()[size_t(i)];
    const mt::Gfx& gfx = mt::gfx();
    return gfx.pages[gfx.displayPage].row(b.y + 6)[b.x + 3];
}
constexpr uint8_t kPushed = 0x16, kRaised = 0x14;

class DifficultyScreen : public flowscreens::FlowScreenTest {
   protected:
    int run(const DifficultyValues& before, const std::string& keys) {
        g::difficulty().values = before;
        f::setKeyScript(keys);
        return f::difficultyScreen();
    }
    std::filesystem::path file() const { return saves_.path() / "mt1.dfr"; }
};

TEST_F(DifficultyScreen, OptionsChoicesAndLeaving) {
    const DifficultyValues zero{};
    struct Case {
        const char* keys;
        int answer;
        DifficultyValues after;
        bool written;
    } cases[] = {
        // "q" keeps the change for this run without writing it.
        {"a@difficulty+0.1,r@difficulty+0.3,q@difficulty+0.5", 1, {1, 0, 0, 0, 0, 0, 0, 0}, false},
        // "s" writes all eight.
        {"e@difficulty+0.1,r@difficulty+0.3,s@difficulty+0.5", 1, {0, 2, 0, 0, 0, 0, 0, 0}, true},
        {"t@difficulty+0.1,e@difficulty+0.3,w@difficulty+0.5,r@difficulty+0.7,s@difficulty+0.9",
         1,
         {0, 0, 0, 0, 0, 2, 1, 0},
         true},
        // Option 4's own key "r" leaves its choices unchanged; its "t" is choice 1.
        {"r@difficulty+0.1,r@difficulty+0.3,q@difficulty+0.5", 1, zero, false},
        {"r@difficulty+0.1,t@difficulty+0.3,q@difficulty+0.5", 1, {0, 0, 0, 0, 1, 0, 0, 0}, false},
        // A key of no choice changes nothing and stays in the choice mode.
        {"a@difficulty+0.1,x@difficulty+0.3,a@difficulty+0.5,q@difficulty+0.7", 1, zero, false},
        // Alt-X in the choice mode only ends it; a second one quits.
        {"a@difficulty+0.1,AltX@difficulty+0.3,q@difficulty+0.5", 1, zero, false},
        {"a@difficulty+0.1,AltX@difficulty+0.3,AltX@difficulty+0.5", 0, zero, false},
        // Enter on the focused button ("q") acts after its release.
        {"Enter@difficulty+0.1", 1, zero, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::filesystem::remove(file());
        EXPECT_EQ(run(zero, c.keys), c.answer);
        EXPECT_EQ(g::difficulty().values, c.after);
        ASSERT_EQ(std::filesystem::exists(file()), c.written);
        if (c.written) {
            EXPECT_EQ(fx::readAll(file()), fx::difficultyFile(c.after));
        }
    }
}

TEST_F(DifficultyScreen, StoredValuesMarkTheirChoice) {
    const auto choice = fx::difficultyChoiceButtons;
    struct Case {
        const char* what;
        DifficultyValues values;
        int pushed;  // a button expected pushed in, -1 none
        int raised;  // a button expected raised, -1 none
    } cases[] = {
        {"each option's value", {1, 2, 0, 1, 1, 2, 0, 1}, choice(1)[2], choice(1)[0]},
        {"the value past the last choice reads the closing 0: button 0", {3, 0, 0, 0, 0, 0, 0, 0}, 0, choice(0)[0]},
        // A value beyond the option's four words reads on: the next
        // options' words, then the button table after the map.
        {"a stored 5 reads the next option's choice 1", {0, 0, 5, 0, 0, 0, 0, 0}, choice(3)[1], choice(2)[0]},
        {"the last option's 4 reads the first button's x", {0, 0, 0, 0, 0, 0, 0, 4}, choice(3)[2], choice(7)[0]},
        {"a word naming no button marks nothing", {1, 1, 1, 1, 1, 1, 1, 6}, -1, 0},
        {"the offset wraps in its segment", {0, 0, 0, 0, 0, 0, 0, 32741}, choice(0)[1], choice(7)[0]},
        {"a negative value reads the option before", {0, 0, -2, 0, 0, 0, 0, 0}, choice(1)[2], choice(2)[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f::difficultyReset();  // fresh flags from the table
        EXPECT_EQ(run(c.values, "q@difficulty+0.2"), 1);
        if (c.pushed >= 0) {
            EXPECT_EQ(difficultyFace(c.pushed), kPushed);
        }
        if (c.raised >= 0) {
            EXPECT_EQ(difficultyFace(c.raised), kRaised);
        }
    }
}

TEST_F(DifficultyScreen, AMapWordBeyondTheListMarksNothing) {
    exe_.put16s(fx::kDifficultyOptionMap, 0, {99, 11, 0, 0});
    installExe();
    EXPECT_EQ(run(DifficultyValues{}, "a@difficulty+0.1,u@difficulty+0.3,q@difficulty+0.5"), 1);
    EXPECT_EQ(g::difficulty().values[0], 0);
    EXPECT_EQ(difficultyFace(fx::difficultyChoiceButtons(0)[1]), kRaised);
}

// "s" that cannot write is told on the screen; the values stay for this run.
TEST_F(DifficultyScreen, AFailedWriteIsTold) {
    fx::FailingWrites full({saves_.path() / "mt1.dfr"});
    fronttest::NoticeWatch watch;
    watch.texts = {"Could not save mt1.dfr in the save folder: " + full.reason()};
    fronttest::StepClock::onStep = [&](int) { watch.look(); };
    EXPECT_EQ(run(DifficultyValues{}, "e@difficulty+0.1,r@difficulty+0.3,s@difficulty+0.5,Enter@difficulty+0.9"), 1);
    fronttest::StepClock::onStep = nullptr;
    EXPECT_EQ(watch.seen(), watch.texts);
    EXPECT_EQ(g::difficulty().values, (DifficultyValues{0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// "mt1.dfr" that could not be read whole is told when the screen opens,
// once a run. One that could not be read at all (a pipe here) is never
// replaced: "s" is refused and told as a failed save is. A short one's
// values are kept and "s" writes it whole.
TEST_F(DifficultyScreen, ADifficultyFileThatCouldNotBeReadIsToldAndNeverReplaced) {
    struct Case {
        const char* name;
        bool pipe;
        std::vector<std::string> notices;
        DifficultyValues values;  // after the read
    };
    const Case cases[] = {
        {"a pipe",
         true,
         {"Could not read mt1.dfr in the save folder: the file is not a regular file",
          "Could not save mt1.dfr in the save folder: the file could not be read"},
         {1, 2, 2, 2, 1, 1, 1, 1}},
        {"cut to 10 bytes",
         false,
         {"mt1.dfr in the save folder is damaged: the file is too short (10 bytes)"},
         {2, 0, 1, 2, 2, 1, 1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::filesystem::remove(file());
        g::uiSaveNoticesReset();
        g::difficulty() = {};
        if (k.pipe) {
            ASSERT_EQ(mkfifo(file().c_str(), 0644), 0);
        } else {
            auto bytes = fx::difficultyFile({2, 0, 1, 2, 2, 2, 2, 2});
            bytes.resize(10);
            fx::writeFile(file(), bytes);
        }
        testing::internal::CaptureStderr();
        g::cfgLoadDifficulty();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(g::difficulty().values, k.values);
        fronttest::NoticeWatch watch;
        watch.texts = k.notices;
        fronttest::StepClock::onStep = [&](int) { watch.look(); };
        // Enter closes the opening notice; e r picks option 1's choice 2;
        // s saves; Enter closes a refusal.
        testing::internal::CaptureStderr();
        f::setKeyScript("Enter@difficulty+0.2,e@difficulty+0.4,r@difficulty+0.6,s@difficulty+0.8,Enter@difficulty+1.2");
        EXPECT_EQ(f::difficultyScreen(), 1);
        // Opened again: told once a run.
        f::setKeyScript("q@difficulty+0.2");
        EXPECT_EQ(f::difficultyScreen(), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        fronttest::StepClock::onStep = nullptr;
        EXPECT_EQ(watch.seen(), watch.texts);
        EXPECT_EQ(g::difficulty().values[1], 2);
        if (k.pipe) {
            EXPECT_EQ(err, "[error] could not save mt1.dfr in the save folder: the file could not be read\n");
            EXPECT_FALSE(std::filesystem::is_regular_file(file()));
        } else {
            EXPECT_EQ(err, "");
            DifficultyValues want = k.values;
            want[1] = 2;
            EXPECT_EQ(fx::readAll(file()), fx::difficultyFile(want));
        }
    }
}

TEST_F(DifficultyScreen, AShortButtonTableStops) {
    auto buttons = fx::difficultyButtons();
    buttons.resize(8);
    fx::putButtonTable(exe_, fx::kDifficultyButtonSegment, 0, buttons);
    installExe();
    f::difficultyReset();
    EXPECT_EQ(screentest::fatalOf([] { f::difficultyScreen(); }), "button table 52c4 missing from mt.exe");
}

}  // namespace
