// Synthetic pad events, real-time sampling runs of the input layer and the
// report lines of the --test-pad command.
#include <SDL.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "platform/commands/test_pad.h"
#include "platform/input/input_layer.h"
#include "platform/base/log.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace mt::padtest {
namespace {

// With 10 ms of delay per frame, a 0.05 s step runs at most about five frames and a 0.45 s step
// about 45. There are fewer when a frame's work takes longer.
constexpr unsigned kFrameMs = 10;

void pushEvent(SDL_Event& e) {
    // A refused event would only show up later as a puzzling failed case.
    if (SDL_PushEvent(&e) != 1) logWarn("--test-pad: SDL refused a synthetic event: %s", SDL_GetError());
}

// The event is zeroed first, and the pressed state always agrees with the event type. The event is
// for pad 0.
void pushButton(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 0;
    e.cbutton.button = Uint8(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    pushEvent(e);
}

__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...) {
    va_list args, again;
    va_start(args, fmt);
    va_copy(again, args);
    // The first pass only measures the length and uses up args. That is why the second pass uses
    // the copy made with va_copy.
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    // The buffer has room for the terminator, which is cut off afterwards. A negative length gives
    // an empty string.
    std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, again);
    va_end(again);
    text.resize(text.size() - 1);
    return text;
}

}  // namespace

void Sample::join(const Sample& later) {
    keys.insert(keys.end(), later.keys.begin(), later.keys.end());
    // lastDx and lastDy change only when the later step moved. A still tail therefore keeps the
    // last real motion of the earlier step.
    if (later.motionFrames > 0) {
        lastDx = later.lastDx;
        lastDy = later.lastDy;
    }
    motionFrames += later.motionFrames;
}

bool Sample::allOf(int code, size_t lo, size_t hi) const {
    // The count must fall in lo..hi and every key must equal code. For example, three keys all
    // equal to code pass allOf(code, 2, 6), while no keys fail whenever lo is at least 1.
    if (keys.size() < lo || keys.size() > hi) return false;
    for (int k : keys)
        if (k != code) return false;
    return true;
}

void buttonDown(int button) { pushButton(button, true); }
void buttonUp(int button) { pushButton(button, false); }

void setAxis(int axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 0;
    e.caxis.axis = Uint8(axis);
    // The value is narrowed to Sint16; the callers here stay within -32767..32767.
    e.caxis.value = Sint16(value);
    pushEvent(e);
}

Sample runFrames(double seconds, engine::InputMode mode) {
    using Clock = std::chrono::steady_clock;
    engine::InputLayer& layer = engine::input();
    // The mode is set before the first frame and stays set after return. The loop runs until the
    // wall-clock deadline, so the number of frames is not fixed.
    layer.mode = mode;
    Sample s;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        engine::ticker().updateGameTime();
        // Key results of zero are left out of keys.
        if (int key = layer.getKey()) s.keys.push_back(key);
        int dx = 0, dy = 0;
        layer.getMotion(dx, dy);
        if (dx != 0 || dy != 0) {
            s.lastDx = dx;
            s.lastDy = dy;
            ++s.motionFrames;
        }
        sys().delayMs(kFrameMs);
    }
    return s;
}

Sample tap(int button, engine::InputMode mode) {
    buttonDown(button);
    Sample s = runFrames(0.05, mode);
    buttonUp(button);
    s.join(runFrames(0.45, mode));
    return s;
}

// Release order is second, then first, and the 0.45 s tail runs with both up.
Sample chord(int first, int second) {
    const auto action = engine::InputMode::Action;
    buttonDown(first);
    Sample s = runFrames(0.05, action);
    buttonDown(second);
    s.join(runFrames(0.05, action));
    buttonUp(second);
    buttonUp(first);
    s.join(runFrames(0.45, action));
    return s;
}

Sample pull(int axis) {
    const auto action = engine::InputMode::Action;
    setAxis(axis, 32767);
    Sample s = runFrames(0.05, action);
    setAxis(axis, 0);
    s.join(runFrames(0.45, action));
    return s;
}

std::string keysText(const std::vector<int>& keys) {
    if (keys.empty()) return "(none)";
    std::string text;
    char buf[32];
    // Equal neighbours collapse into one run. For example, keys {5, 5, 5, 7} print as "0005x3 0007
    // ".
    for (size_t i = 0; i < keys.size();) {
        size_t run = 1;
        while (i + run < keys.size() && keys[i + run] == keys[i]) ++run;
        if (run == 1)
            std::snprintf(buf, sizeof buf, "%04X ", unsigned(keys[i]));
        else
            std::snprintf(buf, sizeof buf, "%04Xx%zu ", unsigned(keys[i]), run);
        text += buf;
        i += run;
    }
    return text;
}

std::string sampledLine(bool ok, const std::string& name, const Sample& s, const std::string& expect) {
    return format("%-4s %-34s keys: %-22s motion: (%d,%d) x%d   [expect %s]\n", ok ? "PASS" : "FAIL", name.c_str(),
                  keysText(s.keys).c_str(), s.lastDx, s.lastDy, s.motionFrames, expect.c_str());
}

std::string plainLine(bool ok, const std::string& name) {
    return format("%-4s %s\n", ok ? "PASS" : "FAIL", name.c_str());
}

}  // namespace mt::padtest
