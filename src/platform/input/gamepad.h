#pragma once
// The one game controller in use and its button and axis state. Pads can come
// and go at any time; when the open one goes, the next connected one takes
// its place.
#include <array>
#include <cstdint>
#include <string>

#include "platform/sdl_ptr.h"

union SDL_Event;

namespace mt {

class Gamepad {
   public:
    static constexpr int kButtons = 32;
    static constexpr int kAxes = 8;

    Gamepad() = default;
    // One pad object owns the open controller; a copy would close it twice.
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Opens the first connected controller, if any.
    void init();
    // `id` is SDL's joystick instance id. Does nothing while a pad is open.
    void open(uint32_t id);
    void close();
    void shutdown() { close(); }
    void handleEvent(const SDL_Event& e);

    bool isOpen() const { return handle_ != nullptr; }
    uint32_t id() const { return id_; }
    const std::string& name() const { return name_; }
    bool button(int index) const { return index >= 0 && index < kButtons && buttons_[size_t(index)]; }
    int axis(int index) const { return index >= 0 && index < kAxes ? axes_[size_t(index)] : 0; }

    // Set by the controller test command and scripted pad keys so that the
    // bindings see a pad without hardware; never changed here.
    bool synthetic = false;

   private:
    SdlPtr<_SDL_GameController> handle_;
    uint32_t id_ = 0;
    std::string name_;
    std::array<uint8_t, kButtons> buttons_{};
    std::array<int, kAxes> axes_{};

    // Opens the first connected controller other than `except`.
    void openFirst(int64_t except);
};

}  // namespace mt
