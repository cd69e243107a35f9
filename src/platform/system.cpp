#include "platform/system.h"

#include "platform/ticker.h"

#include <SDL.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/log.h"

namespace mt {
namespace {

void sdlSleep(unsigned ms) { SDL_Delay(ms); }

constexpr std::string_view kShotPrefix = "zuveride-shot-", kShotSuffix = ".bmp";
// No run presses F12 often enough to need more digits: a longer number is
// some other file's.
constexpr size_t kShotMaxDigits = 9;
constexpr int kMaxShotNumber = 999999999;

std::string shotName(int number) { return std::string(kShotPrefix) + std::to_string(number) + std::string(kShotSuffix); }

// N of a name "zuveride-shot-N.bmp" as F12 writes them (no leading zero);
// 0 for any other name.
int shotNumber(std::string_view name) {
    if (!name.starts_with(kShotPrefix) || !name.ends_with(kShotSuffix)) return 0;
    const std::string_view digits =
        name.substr(kShotPrefix.size(), name.size() - kShotPrefix.size() - kShotSuffix.size());
    if (digits.empty() || digits.size() > kShotMaxDigits || digits[0] == '0') return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The number after the highest in `folder`: the original counted from 1
// in every run and replaced the pictures of the run before. Once the
// highest is the last number, the lowest one no picture holds. A folder
// that cannot be listed still has its names tried, so no picture is
// replaced. 0 when every number is taken.
int nextShotNumber(const std::string& folder) {
    std::vector<int> taken;
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (const int n = shotNumber(e->d_name)) taken.push_back(n);
        ::closedir(dir);
    }
    std::sort(taken.begin(), taken.end());
    int n = taken.empty() ? 1 : taken.back() + 1;
    if (n > kMaxShotNumber) {
        n = 1;
        for (const int t : taken) {
            if (t > n) break;
            n = t + 1;
        }
    }
    struct stat st {};
    while (n <= kMaxShotNumber && ::lstat((folder + shotName(n)).c_str(), &st) == 0) ++n;
    return n <= kMaxShotNumber ? n : 0;
}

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
    const int number = nextShotNumber(baseFolder);
    if (number == 0) {
        logWarn("screenshot not taken: %s1%s to %s are all taken in %s", std::string(kShotPrefix).c_str(),
                std::string(kShotSuffix).c_str(), shotName(kMaxShotNumber).c_str(),
                baseFolder.empty() ? "." : baseFolder.c_str());
        return;
    }
    video.saveScreenshot(baseFolder + shotName(number));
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
        std::string why;
        if (!video.saveScreenshot(path, &why)) fatal("Could not write the screenshot %s: %s.", path.c_str(), why.c_str());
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
