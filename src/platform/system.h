#pragma once
// The platform root: SDL, the clocks, the emulated timer interrupt (tick
// service), the screenshot schedule, the video output and the input devices.
// Its event pump is the one place SDL events are read; every wait of the game
// pumps, so Alt+Enter, Ctrl+Q, F12, the timer interrupt and the presentation
// keep running on every screen, and closing the window ends the program from
// anywhere.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/timer.h"
#include "platform/video/video.h"
#include "platform/video/video_config.h"

namespace mt {

class System {
   public:
    static constexpr double kBacklogFraction = 0.25;
    static constexpr double kDefaultShotDelay = 2.0;
    // A scheduled screenshot is due within an hour, whatever was asked.
    static constexpr double kMaxShotDelay = 3600.0;
    static constexpr int kPageW = 320;
    static constexpr int kPageH = 200;

    // SDL with video, events and game controllers; the clock; the window;
    // the first pad; the mouse captured unless a screenshot run is scheduled.
    bool init(const VideoConfig& config);
    // Pads, video, then SDL.
    void shutdown();

    // Drains SDL's queue, then runs due ticks, presents and takes a due
    // scheduled screenshot. Throws QuitRequested on a closed window, Ctrl+Q
    // and after the scheduled screenshot, FatalError when that screenshot
    // could not be written ("Could not write the screenshot PATH: REASON.").
    void pump();
    void runTicks();
    // Rate 1193181.666 / divisor (0: the BIOS rate); counting starts now.
    void installTickService(unsigned divisor, std::function<void()> tick);
    void scheduleScreenshot(const std::string& path, double seconds);
    bool saveScreenshot(const std::string& path, std::string* why = nullptr) { return video.saveScreenshot(path, why); }

    void waitRetrace();
    void idle();
    void delayMs(unsigned ms);

    bool screenshotRun() const { return shotRun_; }
    const std::string& screenshotPath() const { return shotPath_; }
    double screenshotTime() const { return shotTime_; }
    uint64_t ticksDone() const { return ticksDone_; }
    double tickRate() const { return tickRate_; }

    // The program's folder, ending in a path separator; F12 screenshots go
    // here, each under the next number no file there has yet.
    std::string baseFolder;
    Video video;
    Input input;
    Gamepad pad;
    Timer timer;
    // The 1 ms sleep of the waits; tests put one here that moves their clock.
    void (*sleepMs)(unsigned ms);

    System();

   private:
    std::function<void()> tick_;
    double tickRate_ = 0;
    double tickStart_ = 0;
    uint64_t ticksDone_ = 0;
    std::string shotPath_;
    bool shotRun_ = false;
    double shotTime_ = 0;
    uint32_t lastRetrace_ = 0;
    bool sdlUp_ = false;

    // Routes one event; returns true when it was a window event.
    bool route(SDL_Event& e);
    void pressF12();
};

System& sys();

}  // namespace mt
