/*
 * Keeps at most one SDL game controller open and mirrors its buttons and axes from controller
 * events. openFirst walks SDL's device list and hands each controller's instance id to open, which
 * maps the id back to a device index because SDL opens by index. Once a handle is held, open does
 * nothing and the walk stops, so the first success wins. close zeroes the id, the name and every
 * button and axis, so readers see an idle pad. handleEvent opens an added pad only when none is
 * open, and when the open pad is removed it reopens from the rest, skipping the removed id.
 */
#include "platform/input/gamepad.h"

#include <SDL.h>

#include "platform/base/log.h"

namespace mt {

void Gamepad::init() { openFirst(-1); }

void Gamepad::openFirst(int64_t except) {
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n && !handle_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        // A negative id is SDL's error result for that index; skipping `except` keeps the pad just
        // removed from being picked again.
        if (id < 0 || int64_t(id) == except) continue;
        open(uint32_t(id));
    }
}

void Gamepad::open(uint32_t id) {
    if (handle_) return;
    // SDL2 opens by device index; the pad is named everywhere else by its
    // instance id.
    int index = -1;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickID(id)) index = i;
    SDL_GameController* pad = index >= 0 ? SDL_GameControllerOpen(index) : nullptr;
    if (!pad) {
        logWarn("gamepad %u: %s", id, index >= 0 ? SDL_GetError() : "not connected");
        return;
    }
    handle_.reset(pad);
    id_ = id;
    const char* name = SDL_GameControllerName(pad);
    name_ = name && *name ? name : "gamepad";
    logInfo("gamepad connected: %s", name_.c_str());
}

void Gamepad::close() {
    if (!handle_) return;
    handle_.reset();
    id_ = 0;
    name_.clear();
    buttons_.fill(0);
    axes_.fill(0);
}

void Gamepad::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < kAxes) axes_[e.caxis.axis] = e.caxis.value;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button < kButtons) buttons_[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            // The added event carries a device index, not an instance id.
            if (handle_) break;
            SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
            if (id >= 0) open(uint32_t(id));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            if (!handle_ || uint32_t(e.cdevice.which) != id_) break;
            logInfo("gamepad removed: %s", name_.c_str());
            close();
            openFirst(e.cdevice.which);
            break;
        }
        default: break;
    }
}

}  // namespace mt
