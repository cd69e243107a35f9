#include "platform/system.h"

#include "platform/ticker.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "platform/base/error.h"
#include "platform/base/log.h"

namespace mt {
namespace {

void sdlSleep(unsigned ms) { SDL_Delay(ms); }

// Screenshots taken with F12 this run; a new run starts again at 1.
int g_shotCounter = 0;

}  // namespace

System::System() : sleepMs(sdlSleep) {
    engine::tickerHooks() = {
        [](unsigned divisor, std::function<void()> service) { sys().installTickService(divisor, std::move(service)); },
        [] { sys().idle(); },
    };
}

System& sys() {
    static System instance;
    return instance;
}

bool System::init(const VideoConfig& config) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logError("SDL_Init: %s", SDL_GetError());
        return false;
    }
    sdlUp_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) logWarn("SDL gamepad: %s", SDL_GetError());
    timer.init();
    if (!video.init(config)) return false;
    pad.init();
    if (!shotRun_) video.captureMouse(true);
    return true;
}

void System::shutdown() {
    pad.shutdown();
    video.shutdown();
    if (sdlUp_) SDL_Quit();
    sdlUp_ = false;
}

void System::installTickService(unsigned divisor, std::function<void()> tick) {
    tick_ = std::move(tick);
    tickRate_ = Timer::rateOf(divisor);
    tickStart_ = timer.seconds();
    ticksDone_ = 0;
}

void System::runTicks() {
    if (!tick_) return;
    double elapsed = timer.seconds() - tickStart_;
    uint64_t due = elapsed > 0 ? uint64_t(elapsed * tickRate_) : 0;
    // A stall (a debugger, a dragged window) would otherwise replay seconds of
    // timer interrupts in one burst; only a quarter second is caught up.
    uint64_t cap = uint64_t(tickRate_ * kBacklogFraction);
    if (ticksDone_ + cap + 1 < due) ticksDone_ = due - cap - 1;
    while (ticksDone_ < due) {
        ++ticksDone_;
        tick_();
    }
}

void System::scheduleScreenshot(const std::string& path, double seconds) {
    // The delay comes from the command line unchecked: NaN or infinity would
    // keep an unattended run waiting for ever.
    if (std::isnan(seconds)) {
        logWarn("screenshot delay is not a number; using %g s", kDefaultShotDelay);
        seconds = kDefaultShotDelay;
    } else if (seconds > kMaxShotDelay) {
        logWarn("screenshot delay %g s is too long; using %g s", seconds, kMaxShotDelay);
        seconds = kMaxShotDelay;
    }
    shotPath_ = path;
    shotRun_ = true;
    video.captureMouse(false);
    shotTime_ = seconds;
}

void System::pressF12() {
    char name[64];
    std::snprintf(name, sizeof name, "zuveride-shot-%d.bmp", ++g_shotCounter);
    video.saveScreenshot(baseFolder + name);
}

bool System::route(SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: throw QuitRequested{};
        case SDL_WINDOWEVENT:
            video.markDirty();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) video.captureMouse(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !shotRun_) video.captureMouse(true);
            return true;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The texture's content may be gone: redraw like after an expose.
            video.markDirty();
            return true;
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP:
        case SDL_CONTROLLERSENSORUPDATE: pad.handleEvent(e); return false;
        case SDL_MOUSEBUTTONDOWN: {
            // A click on an uncaptured window only captures the mouse. Only a
            // capture that worked takes the click: where relative mode is
            // refused, clicks must still reach the game.
            if (!video.mouseCaptured() && !shotRun_ && video.captureMouse(true)) return false;
            float x = float(e.button.x), y = float(e.button.y);
            video.windowToOutput(x, y);
            e.button.x = int(x);
            e.button.y = int(y);
            input.handleEvent(e, kPageW, kPageH);
            return false;
        }
        case SDL_KEYDOWN: {
            SDL_Keycode k = e.key.keysym.sym;
            unsigned mod = e.key.keysym.mod;
            if (k == SDLK_RETURN && (mod & KMOD_ALT)) {
                video.toggleFullscreen();
                return false;
            }
            if (k == SDLK_q && (mod & KMOD_CTRL)) throw QuitRequested{};
            if (k == SDLK_F12) {
                pressF12();
                return false;
            }
            input.handleEvent(e, kPageW, kPageH);
            return false;
        }
        case SDL_MOUSEMOTION: {
            float x = float(e.motion.x), y = float(e.motion.y);
            video.windowToOutput(x, y);
            IntRect area = video.pageArea();
            float px = (x - float(area.x)) * 320.0f / float(area.w > 1 ? area.w : 1);
            float py = (y - float(area.y)) * 200.0f / float(area.h > 1 ? area.h : 1);
            e.motion.x = int(px);
            e.motion.y = int(py);
            input.handleEvent(e, kPageW, kPageH);
            return false;
        }
        default: input.handleEvent(e, kPageW, kPageH); return false;
    }
}

void System::pump() {
    bool windowEvent = false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (route(e)) windowEvent = true;
    runTicks();
    if (!video.manualPresent)
        video.present(false);
    else if (windowEvent)
        video.present(true);
    if (!shotPath_.empty() && timer.seconds() >= shotTime_) {
        std::string path = std::move(shotPath_);
        shotPath_.clear();
        // A screenshot run that wrote nothing has failed.
        if (!video.saveScreenshot(path)) fatal("Could not write the screenshot %s.", path.c_str());
        throw QuitRequested{};
    }
}

void System::waitRetrace() {
    uint32_t target = lastRetrace_ + 1;
    uint32_t count = 0;
    for (;;) {
        pump();
        count = uint32_t(timer.retraceCount());
        if (count >= target) break;
        sleepMs(1);
    }
    lastRetrace_ = count;
}

void System::idle() {
    pump();
    sleepMs(1);
}

void System::delayMs(unsigned ms) {
    double end = timer.seconds() + ms / 1000.0;
    while (timer.seconds() < end) {
        pump();
        sleepMs(1);
    }
}

}  // namespace mt
