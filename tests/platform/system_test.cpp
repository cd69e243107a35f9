/*
 * Tests System in three parts: the tick service and the screenshot schedule, both driven by a fake
 * counter, and the event pump running on SDL's dummy video driver. The fake clock is shared global
 * state. fakeCounter reads g_now in microseconds, and fakeSleep advances g_now instead of
 * blocking. useFakeClock must set time 0 before timer.init, so the timer measures from the fake
 * origin. The Pump fixture pushes synthetic SDL events and then calls pump. It checks what reaches
 * the input queue, the video state and the screenshot folder, and which calls throw QuitRequested
 * or FatalError.
 */
#include "platform/system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "platform/base/error.h"

namespace {

// Counts are microseconds, since kFreq is 1000000.
uint64_t g_now = 0;
constexpr uint64_t kFreq = 1000000;
uint64_t fakeCounter() { return g_now; }
int g_sleeps = 0;
// Moves the clock by the requested milliseconds and counts the calls, so tests see how often code
// slept without waiting.
void fakeSleep(unsigned ms) {
    g_now += uint64_t(ms) * 1000;
    ++g_sleeps;
}
// Rounds to the nearest count, so at(0.1) sets g_now to 1100000. The 1000000 offset keeps the
// counter above zero at test time 0.
void at(double s) { g_now = 1000000 + uint64_t(s * kFreq + 0.5); }

// The counter is put at time 0 before init, so that init takes it as the start. Redirecting
// sleepMs makes every wait move g_now.
void useFakeClock(mt::System& s) {
    at(0);
    g_sleeps = 0;
    s.timer.setCounterSource(fakeCounter, kFreq);
    s.timer.init();
    s.sleepMs = fakeSleep;
}

// ---- tick service (no SDL needed) ----

// Pumps every 10 ms from `from` to `to` seconds.
void pumpTicks(mt::System& s, double from, double to) {
    // The 1e-9 slack keeps the last step: repeated 0.01 additions drift, and without it t can pass
    // `to` by a hair and skip the endpoint.
    for (double t = from; t <= to + 1e-9; t += 0.01) {
        at(t);
        s.runTicks();
    }
}

TEST(TickService, RunsDueTicksAtTheRate) {
    mt::System s;
    useFakeClock(s);
    int n = 0;
    s.runTicks();  // nothing installed: nothing happens
    s.installTickService(0, [&] { ++n; });
    pumpTicks(s, 0, 1.0);
    // Divisor 0 runs at 1193181.666 / 65536, about 18.2065 Hz, so one second holds 18 whole ticks.
    EXPECT_EQ(n, 18);  // 18.2065 Hz
    pumpTicks(s, 1.0, 10.0);
    // Ten seconds give 182.065, so the count follows the clock, not the number of runTicks calls.
    EXPECT_EQ(n, 182);
}

TEST(TickService, CatchUpIsCappedAtAQuarterSecond) {
    mt::System s;
    useFakeClock(s);
    int n = 0;
    s.installTickService(4661, [&] { ++n; });
    // About 255.99 Hz, so at 0.1 s int(25.599) = 25 ticks are due.
    double rate = 1193181.666 / 4661;
    at(0.1);
    s.runTicks();
    EXPECT_EQ(n, int(0.1 * rate));
    at(2.1);
    n = 0;
    s.runTicks();
    // rate * 0.25 = 63.99, so int gives 63, and the expected count is 63 + 1 = 64. ticksDone still
    // jumps to int(2.1 * 255.99) = 537, so the skipped backlog is dropped, not replayed later.
    EXPECT_EQ(n, int(rate * 0.25) + 1);  // 64, not the two seconds' backlog
    EXPECT_EQ(s.ticksDone(), uint64_t(2.1 * rate));
    n = 0;
    // Same clock time: the count already covers it, so nothing is due.
    s.runTicks();
    EXPECT_EQ(n, 0);
}

TEST(TickService, ReinstallingRestartsTheCount) {
    mt::System s;
    useFakeClock(s);
    int a = 0, b = 0;
    s.installTickService(4661, [&] { ++a; });
    pumpTicks(s, 0, 0.5);
    s.installTickService(0, [&] { ++b; });
    // Installing resets ticksDone at 0.5 s, so the new service counts from there and gets 18 calls
    // in the next second.
    EXPECT_EQ(s.ticksDone(), 0u);
    pumpTicks(s, 0.5, 1.5);
    EXPECT_EQ(b, 18);
    // The replaced callback stops at the int(0.5 * 255.99) = 127 calls due in its half second.
    EXPECT_EQ(a, int(0.5 * 1193181.666 / 4661));
}

// ---- screenshot schedule bounds (no SDL needed) ----

TEST(ScreenshotSchedule, DelayIsBounded) {
    struct Case {
        double asked, stored;
    } cases[] = {{0.5, 0.5},
                 {2.0, 2.0},
                 {-1.0, -1.0},
                 {std::nan(""), mt::System::kDefaultShotDelay},
                 {std::numeric_limits<double>::infinity(), mt::System::kMaxShotDelay},
                 {1e300, mt::System::kMaxShotDelay}};
    // NaN falls back to the default delay, and infinity and 1e300 are capped at the maximum.
    // Finite values, negative ones included, are stored as asked, and every case marks a
    // screenshot run.
    for (const Case& c : cases) {
        mt::System s;
        s.scheduleScreenshot("x.bmp", c.asked);
        EXPECT_TRUE(s.screenshotRun());
        EXPECT_EQ(s.screenshotPath(), "x.bmp");
        EXPECT_EQ(s.screenshotTime(), c.stored) << c.asked;
    }
}

// ---- the event pump (SDL's dummy video driver) ----

class Pump : public testing::Test {
   protected:
    mt::System s;
    fx::TempDir dir;

    void SetUp() override {
        useFakeClock(s);
        mt::VideoConfig cfg;
        cfg.scale = 2;
        // Scale 2 gives the 640 x 480 window that MotionLandsOnThePage relies on.
        ASSERT_TRUE(s.init(cfg));
        // init read the clock again: keep it on the fake one.
        s.baseFolder = dir.str() + "/";
        // Drops events SDL queued while the window opened, so each test sees only what it pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { s.shutdown(); }

    // SDL_PushEvent returns 1 when the event is queued; anything else fails the test.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static void key(SDL_Keycode sym, SDL_Scancode sc, Uint16 mod) {
        // The event is zeroed first, so fields not set here, such as the window id, read as 0.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        push(e);
    }
    static void click(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = which;
        e.button.state = SDL_PRESSED;
        push(e);
    }
    static void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    std::set<std::string> shots() const {
        std::set<std::string> names;
        // Lists file names in the temporary folder, which is the base folder unless a test moves
        // it.
        for (auto& f : std::filesystem::directory_iterator(dir.path())) names.insert(f.path().filename().string());
        return names;
    }
};

TEST_F(Pump, AltEnterTogglesFullscreenAndIsNotPassedOn) {
    EXPECT_FALSE(s.video.fullscreen);
    key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    s.pump();
    EXPECT_TRUE(s.video.fullscreen);
    key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT);
    s.pump();
    EXPECT_FALSE(s.video.fullscreen);
    // Neither Alt+Enter press queued anything, while plain Return below reaches input as a key.
    EXPECT_EQ(s.input.queued(), 0);
    key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
    s.pump();
    EXPECT_EQ(s.input.readKey(), 0x1C0D);
}

TEST_F(Pump, CtrlQQuitsAndPlainQIsAKey) {
    key(SDLK_q, SDL_SCANCODE_Q, KMOD_NONE);
    s.pump();
    EXPECT_EQ(s.input.readKey(), 0x1071);
    key(SDLK_q, SDL_SCANCODE_Q, KMOD_RCTRL);
    // With right Ctrl the same key throws instead of queueing.
    EXPECT_THROW(s.pump(), mt::QuitRequested);
}

TEST_F(Pump, ClosingTheWindowQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_THROW(s.pump(), mt::QuitRequested);
}

TEST_F(Pump, F12WritesNumberedShotsInTheBaseFolder) {
    for (int i = 0; i < 3; ++i) {
        key(SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE);
        s.pump();
    }
    // F12 is consumed by the pump and never queued.
    EXPECT_EQ(s.input.queued(), 0);
    std::set<std::string> names = shots();
    ASSERT_EQ(names.size(), 3u);
    std::set<int> numbers;
    std::regex form("zuveride-shot-([0-9]+)\\.bmp");
    for (const std::string& n : names) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(n, m, form)) << n;
        numbers.insert(std::stoi(m[1]));
    }
    // Three files whose numbers span exactly 2 are three consecutive numbers.
    EXPECT_EQ(*numbers.rbegin() - *numbers.begin(), 2);
}

// A run counting from 1 would replace with its first F12 the picture the
// run before took first. The next number is the one after the highest in
// the folder, so the numbers keep the order the pictures were taken in;
// after the last number, the lowest free one.
TEST_F(Pump, F12KeepsThePicturesOfEarlierRuns) {
    struct Case {
        const char* what;
        std::vector<std::string> earlier;  // names in the folder; a folder when ending in '/'
        std::string taken;
    };
    const Case cases[] = {
        {"the first ever", {}, "zuveride-shot-1.bmp"},
        {"after a run that took two", {"zuveride-shot-1.bmp", "zuveride-shot-2.bmp"}, "zuveride-shot-3.bmp"},
        {"after a gap", {"zuveride-shot-1.bmp", "zuveride-shot-5.bmp"}, "zuveride-shot-6.bmp"},
        {"a folder under a number", {"zuveride-shot-1.bmp", "zuveride-shot-2.bmp/"}, "zuveride-shot-3.bmp"},
        {"names F12 does not write",
         {"zuveride-shot-02.bmp", "zuveride-shot-7.png", "zuveride-shot-.bmp", "zuveride-shot-1234567890.bmp",
          "zuveride-shot-8x.bmp"},
         "zuveride-shot-1.bmp"},
        // Past the last number: the lowest free one, never the last again.
        {"the last number taken", {"zuveride-shot-999999999.bmp"}, "zuveride-shot-1.bmp"},
        {"the last number taken, and the first ones",
         {"zuveride-shot-1.bmp", "zuveride-shot-2.bmp/", "zuveride-shot-4.bmp", "zuveride-shot-999999998.bmp",
          "zuveride-shot-999999999.bmp"},
         "zuveride-shot-3.bmp"},
    };
    int row = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets its own numbered subfolder, so shots from earlier cases don't count.
        const std::filesystem::path folder = dir.path() / std::to_string(row++);
        std::filesystem::create_directories(folder);
        for (const std::string& name : k.earlier) {
            // A trailing '/' makes a folder, to check that a number held by a folder is skipped
            // like a file.
            if (name.back() == '/')
                std::filesystem::create_directory(folder / name);
            else
                fx::writeFile(folder / name, std::vector<uint8_t>{'o', 'l', 'd'});
        }
        s.baseFolder = folder.string() + "/";
        key(SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE);
        s.pump();
        std::vector<std::string> expected;
        for (const std::string& name : k.earlier)
            expected.push_back(name.back() == '/' ? name.substr(0, name.size() - 1) : name);
        expected.push_back(k.taken);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fx::namesIn(folder), expected);
        for (const std::string& name : k.earlier) {
            if (name.back() != '/') {
                // Earlier pictures keep their content, so F12 never overwrote one.
                EXPECT_EQ(fx::readText(folder / name), "old") << name;
            }
        }
        const std::string taken = fx::readText(folder / k.taken);
        // A BMP file starts with the bytes BM.
        EXPECT_EQ(taken.substr(0, 2), "BM");
    }
}

// A picture F12 could not write is a warning with the reason; the game goes on.
TEST_F(Pump, AFailedF12IsAWarningWithItsReason) {
    // The base folder doesn't exist, so the write fails. The pump still returns normally, with one
    // warning line on stderr and nothing on stdout.
    s.baseFolder = dir.str() + "/gone/";
    key(SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    s.pump();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The warning names the path, the 320x200 size and the system's reason text.
    EXPECT_EQ(err, "[warn] screenshot " + s.baseFolder + "zuveride-shot-1.bmp (320x200): No such file or directory\n");
}

TEST_F(Pump, ScheduledShotIsTakenWhenDueThenQuits) {
    std::string path = dir.str() + "/run.bmp";
    s.scheduleScreenshot(path, 0.5);
    EXPECT_FALSE(s.video.mouseCaptured());
    at(0.49);
    // At 0.49 s the 0.5 s delay hasn't passed, so nothing is written.
    s.pump();
    EXPECT_FALSE(std::filesystem::exists(path));
    // Neither focus nor clicks capture the mouse in a screenshot run.
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    click(SDL_BUTTON_LEFT);
    s.pump();
    EXPECT_FALSE(s.video.mouseCaptured());
    // The click is not spent on capturing, so it reaches input as the left button.
    EXPECT_EQ(s.input.mouseButtons(), 1);
    at(0.5);
    // At exactly 0.5 s the shot is due: pump writes it, clears the scheduled path and throws
    // QuitRequested.
    EXPECT_THROW(s.pump(), mt::QuitRequested);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(s.screenshotPath().empty());
}

TEST_F(Pump, ScheduledShotThatCannotBeWrittenFails) {
    const std::string path = dir.str() + "/no/such/folder/x.bmp";
    // Unlike F12, a scheduled shot turns a write failure into FatalError with the reason. The
    // schedule is cleared anyway.
    s.scheduleScreenshot(path, 0.0);
    try {
        s.pump();
        ADD_FAILURE() << "no error";
    } catch (const mt::FatalError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not write the screenshot " + path + ": No such file or directory.");
    }
    EXPECT_TRUE(s.screenshotPath().empty());
}

TEST_F(Pump, ClickOnUncapturedWindowOnlyCaptures) {
    s.video.captureMouse(false);
    ASSERT_FALSE(s.video.mouseCaptured());
    click(SDL_BUTTON_MIDDLE);
    s.pump();
    // The first click only captures, and nothing is queued.
    EXPECT_TRUE(s.video.mouseCaptured());
    EXPECT_EQ(s.input.queued(), 0);
    click(SDL_BUTTON_MIDDLE);
    s.pump();
    // Once captured, the next click reaches input as a key code.
    EXPECT_EQ(s.input.readKey(), 0xF100);
}

TEST_F(Pump, FailedCaptureLetsTheClickThrough) {
    s.video.captureMouse(false);
    // Enabling reports failure, so capture never takes and each click passes through as input.
    s.video.switchRelativeMode = [](bool on) { return !on; };
    for (int i = 0; i < 2; ++i) {
        click(SDL_BUTTON_MIDDLE);
        s.pump();
        EXPECT_FALSE(s.video.mouseCaptured());
        EXPECT_EQ(s.input.readKey(), 0xF100) << i;
    }
}

TEST_F(Pump, FocusReleasesAndRecaptures) {
    ASSERT_TRUE(s.video.mouseCaptured());
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    s.pump();
    EXPECT_FALSE(s.video.mouseCaptured());
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    s.pump();
    EXPECT_TRUE(s.video.mouseCaptured());
}

TEST_F(Pump, ManualPresentRedrawsOnlyOnWindowEvents) {
    s.video.manualPresent = true;
    s.video.markDirty();
    uint32_t frames = s.video.stats.frames;
    s.pump();
    // With manualPresent, a dirty page is not presented by pump.
    EXPECT_EQ(s.video.stats.frames, frames);
    windowEvent(SDL_WINDOWEVENT_EXPOSED);
    s.pump();
    // A window event such as EXPOSED redraws once even in manual mode.
    EXPECT_EQ(s.video.stats.frames, frames + 1);
    s.video.manualPresent = false;
    s.video.markDirty();
    s.pump();
    // Back in automatic mode, one dirty mark gives exactly one present.
    EXPECT_EQ(s.video.stats.frames, frames + 2);
    s.pump();  // nothing dirty: no present
    EXPECT_EQ(s.video.stats.frames, frames + 2);
}

TEST_F(Pump, MotionLandsOnThePage) {
    // 640 x 480 window, 4:3: the page fills it, two window pixels a column.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 321;
    e.motion.y = 241;
    e.motion.xrel = 5;
    e.motion.yrel = -3;
    push(e);
    s.pump();
    // x 321 / 2 = 160.5 truncates to 160. y 241 * 200 / 480 = 100.4 truncates to 100. The relative
    // motion is passed on unscaled.
    EXPECT_EQ(s.input.mouseX(), 160);
    EXPECT_EQ(s.input.mouseY(), 100);
    int dx, dy;
    s.input.takeMotion(dx, dy);
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, -3);
}

TEST_F(Pump, TicksRunInsideThePump) {
    int n = 0;
    s.installTickService(4661, [&] { ++n; });
    at(0.1);
    s.pump();
    // At 0.1 s with divisor 4661, int(0.1 * 255.99) = 25 ticks run inside pump.
    EXPECT_EQ(n, 25);
}

TEST_F(Pump, Waits) {
    g_sleeps = 0;
    s.delayMs(0);
    EXPECT_EQ(g_sleeps, 0);
    s.delayMs(10);
    // delayMs(10) calls the sleep ten times; delayMs(0) doesn't call it.
    EXPECT_EQ(g_sleeps, 10);
    // The retrace count is already past 1: one pump, no sleep.
    at(1.0);
    g_sleeps = 0;
    s.waitRetrace();
    EXPECT_EQ(g_sleeps, 0);
    // The next retrace is at 1 / 70.086 s steps: a 1 ms clock needs some sleeps.
    s.waitRetrace();
    EXPECT_GT(g_sleeps, 0);
    // A retrace comes every 1 / 70.086 s, about 14.3 ms, so waiting for the next one takes 1 to 15
    // one-millisecond sleeps.
    EXPECT_LE(g_sleeps, 15);
    g_sleeps = 0;
    s.idle();
    // idle sleeps exactly once.
    EXPECT_EQ(g_sleeps, 1);
}

}  // namespace
