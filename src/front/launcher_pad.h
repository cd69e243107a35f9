#pragma once
// The start menu's Controller page: four pages list the pad actions with
// their bindings, a fifth switches controller support and sets the stick's
// dead zone and speed. Clicking an action waits for the next pad press and
// binds it; every change goes into the settings as "bind_" lines and is
// written to "zuveride.cfg" at once. The actions, their bindings and the
// capture of a press belong to the platform's controller mapping; this is
// the page that edits them. In the start menu it reads the keyboard alone;
// opened by `--controller-screen` it takes a due scripted key first.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "campaign/ui/buttons.h"
#include "platform/input/controller.h"

namespace mt::game {

class ControllerPage {
   public:
    struct Page {
        const char* name;
        std::span<const engine::PadAction> actions;  // none on the options page
    };
    static constexpr int kPageCount = 5;
    static constexpr int kOptionsPage = 4;  // the options: no actions
    static const std::array<Page, kPageCount> kPages;
    // The two button columns of an action page, seven actions each.
    static constexpr std::array<int16_t, 2> kColX = {4, 162};

    // The page's own key codes, which no key of the keyboard produces.
    static constexpr uint16_t kKeyAction = 0xE000;  // + index on the page
    static constexpr uint16_t kKeyPrev = 0xE100;
    static constexpr uint16_t kKeyNext = 0xE101;
    static constexpr uint16_t kKeyDefaults = 0xE102;
    static constexpr uint16_t kKeyPadSwitch = 0xE200;
    static constexpr uint16_t kKeyDeadZone = 0xE201;
    static constexpr uint16_t kKeySpeed = 0xE202;

    explicit ControllerPage(engine::Controller& c) : controller(c) {}

    // A pad to capture from: an opened one, or the synthetic one of scripted
    // keys and the pad test (whether controller support is on or not).
    static bool padAttached();

    // The page loop from page `start` (clamped to 0..4): true when left with
    // Esc or "Back", false on Alt-X. The bindings are stored and the file
    // written on both ways out.
    bool run(int start);
    // `buttons` for the current page from the current bindings and settings.
    void rebuild();

    engine::Controller& controller;
    std::vector<Button> buttons;
    int32_t page = 0;
    std::string message;  // the help line
    bool capturing = false;
    engine::PadAction captureAction = engine::PadAction::Move;
    bool quitRequested = false;
    bool scriptedKeys = false;  // a due scripted key before the keyboard's

   private:
    void drawFrame() const;
    void takeCapturedPress();
    void handleWhileCapturing(int key);
    // Answers 1 (left, true), 0 (left, false) or -1 (stays).
    int handle(int key);
    void startCapture(engine::PadAction action);
    void stopCapture();
    void storeAndSave();
};

// The page for the start menu, opened at page 1 on the one controller.
bool runControllerPage();

// What `--controller-screen` makes of its words: the page 0..4 (the first
// word that is no option, its number minus one, clamped; page 1 without
// one), the key script of "--keys SPEC", and what to say of a word it cannot
// take (a page that is no number, "--keys" without its script), "" when
// every word is usable.
struct ControllerScreenArgs {
    int page = 0;
    std::string keys;
    std::string error;
};
ControllerScreenArgs controllerScreenArgs(const std::vector<std::string>& args);

}  // namespace mt::game
