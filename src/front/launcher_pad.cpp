// The Controller page and the developer command that opens it alone.
#include "front/launcher_pad.h"
#include "platform/base/leading_number.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "front/launcher_frame.h"
#include "platform/base/devtools.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/system.h"

namespace mt::game {

namespace {

using engine::Binding;
using engine::Controller;
using engine::PadAction;
using engine::PadInput;

// The whole stick a stick action takes from a press of one of its directions.
bool stickOf(PadInput pressed, PadInput& stick) {
    // The range tests need each stick's four directions to lie together in PadInput's order. Any
    // other input, such as a button, answers false and leaves `stick` as it was.
    if (pressed >= PadInput::LxMinus && pressed <= PadInput::LyPlus) {
        stick = PadInput::LeftStick;
        return true;
    }
    if (pressed >= PadInput::RxMinus && pressed <= PadInput::RyPlus) {
        stick = PadInput::RightStick;
        return true;
    }
    return false;
}

// 0, 5 ... 40, 0.
int nextDeadZone(int v) { return v < 40 ? v + 5 : 0; }
// 50, 75, 100, 125, 150, 200, 50; any other value to 50.
int nextStickSpeed(int v) {
    constexpr int kSpeeds[] = {50, 75, 100, 125, 150, 200};
    // The loop stops before the last entry, so 200 matches nothing and wraps to 50. For example,
    // 125 gives 150, and 60 gives 50.
    for (size_t i = 0; i + 1 < std::size(kSpeeds); ++i)
        if (kSpeeds[i] == v) return kSpeeds[i + 1];
    return 50;
}

}  // namespace

void ControllerPage::storeAndSave() {
    // The bindings are copied into the settings record first, so the file written next carries the
    // new "bind_" lines.
    controller.storeToSettings();
    saveLauncherSettings();
}

void ControllerPage::startCapture(PadAction action) {
    const engine::ActionInfo& info = Controller::info(action);
    capturing = true;
    captureAction = action;
    controller.beginCapture();
    const std::string label = info.label;
    // The stick test comes before the modifier test, so an action carrying both kind bits gets the
    // stick prompt.
    if (info.kind & engine::kKindStick)
        message = "Move a stick for '" + label + "'. Esc cancels.";
    else if (info.kind & engine::kKindModifier)
        message = "Press the button to hold for '" + label + "'. Esc cancels, Del clears.";
    else
        message = "Press a button for '" + label + "' (hold Shift/Orders for a chord). Esc cancels, Del clears.";
}

void ControllerPage::stopCapture() {
    capturing = false;
    controller.endCapture();
}

void ControllerPage::takeCapturedPress() {
    Binding b;
    // No press yet: the capture stays open, and run asks again next frame.
    if (!controller.captured(b)) return;
    const engine::ActionInfo& info = Controller::info(captureAction);
    if (info.kind & engine::kKindStick) {
        PadInput stick = PadInput::None;
        if (!stickOf(b.input, stick)) {
            message = "That is not a stick. Move the left or right stick.";
            return;  // the capture goes on
        }
        // A stick action binds the whole stick without a chord. For example, a press of the left
        // stick's right direction becomes LeftStick, modifier 0.
        b = Binding{stick, 0};
    }
    // The Shift and Orders inputs cannot themselves be chords.
    if (info.kind & engine::kKindModifier) b.modifier = 0;
    controller.setBinding(captureAction, b);
    stopCapture();
    storeAndSave();
    // The buttons are rebuilt so the action's button shows its new binding. The message reads the
    // binding back from the controller.
    rebuild();
    message = std::string(info.label) + " = " + Controller::bindingText(controller.binding(captureAction));
}

void ControllerPage::handleWhileCapturing(int key) {
    // During a capture, only Esc, Del and Backspace do anything. run never passes keys to handle
    // then, so the page's buttons cannot fire.
    if (key == launcher::kEsc) {
        stopCapture();
        message = "Cancelled.";
    } else if (key == launcher::kDel || key == launcher::kBackspace) {
        controller.setBinding(captureAction, Binding{});
        stopCapture();
        storeAndSave();
        rebuild();
        message = std::string(Controller::info(captureAction).label) + " cleared.";
    }
}

int ControllerPage::handle(int key) {
    Settings& s = settings();
    const std::span<const PadAction> actions = kPages[size_t(page)].actions;
    // An action button's key is kKeyAction plus its index in the current page's list. On the
    // options page the list is empty, so every key falls to the switch.
    if (key >= kKeyAction && size_t(key - kKeyAction) < actions.size()) {
        if (!padAttached())
            message = "Connect a controller to change bindings.";
        else
            startCapture(actions[size_t(key - kKeyAction)]);
        return -1;
    }
    switch (key) {
        case kKeyPrev:
        case kKeyNext:
            // Adding kPageCount - 1 instead of subtracting 1 keeps the sum non-negative. Prev from
            // page 0 gives (0 + 4) % 5 = 4, and Next from page 4 gives 0.
            page = (page + (key == kKeyPrev ? kPageCount - 1 : 1)) % kPageCount;
            rebuild();
            // Another page's buttons stand elsewhere: the focus follows the
            // pointer, not the index of the button that was pressed.
            ui().focus = uiButtonHitTest(buttons);
            break;
        case kKeyDefaults:
            // Only bindings go through storeAndSave; the options below change settings fields
            // directly and just write the file.
            controller.resetDefaults();
            storeAndSave();
            message = "Xbox default layout restored.";
            rebuild();
            break;
        case kKeyPadSwitch:
            s.pad_enabled = !s.pad_enabled;
            saveLauncherSettings();
            rebuild();
            break;
        case kKeyDeadZone:
            s.pad_dead_zone = nextDeadZone(s.pad_dead_zone);
            saveLauncherSettings();
            message = "Stick travel ignored around the centre.";
            rebuild();
            break;
        case kKeySpeed:
            s.pad_sensitivity = nextStickSpeed(s.pad_sensitivity);
            saveLauncherSettings();
            message = "Turn and pointer speed of the sticks.";
            rebuild();
            break;
        // The Back button also sends kEsc, so it leaves through this case.
        case launcher::kEsc: storeAndSave(); return 1;
        case launcher::kAltX:
            // The page only records the quit and answers 0; acting on quitRequested is left to its
            // caller.
            quitRequested = true;
            storeAndSave();
            return 0;
        default: break;
    }
    return -1;
}

bool ControllerPage::run(int start) {
    launcherInputReset();
    page = std::clamp(start, 0, kPageCount - 1);
    rebuild();
    message = "Click an action, then press the button for it.";
    // No button has focus until the pointer or the arrow keys pick one.
    ui().focus = -1;
    // A quit from anywhere (a closed window, Ctrl+Q) must not leave the
    // controller capturing.
    struct CaptureEnd {
        ControllerPage& p;
        ~CaptureEnd() {
            if (p.capturing) p.stopCapture();
        }
    } captureEnd{*this};
    // Each frame draws first, then takes a captured press, then reads one key. While capturing,
    // the key goes only to handleWhileCapturing.
    for (;;) {
        drawFrame();
        if (capturing) takeCapturedPress();
        // With scriptedKeys set, front::getKey is read instead of the keyboard.
        const int key = launcherInput(scriptedKeys ? front::getKey() : engine::input().getKey(), buttons);
        if (capturing) {
            handleWhileCapturing(key);
            continue;
        }
        const int left = handle(key);
        // -1 keeps the loop going; 1 leaves with true, 0 with false.
        if (left >= 0) return left == 1;
    }
}

bool runControllerPage() {
    ControllerPage page(engine::controller());
    return page.run(0);
}

ControllerScreenArgs controllerScreenArgs(const std::vector<std::string>& args) {
    constexpr ValueOption kPage{"--controller-screen", "a page number", "[PAGE 1..5]"};
    ControllerScreenArgs a;
    bool pageGiven = false;
    // The loop stops at the first error, so only that one is reported.
    for (size_t i = 0; i < args.size() && a.error.empty(); ++i) {
        if (args[i] == kKeysOption.name) {
            const auto keys = optionValue(args, i);
            if (keys)
                a.keys = *keys;
            else
                a.error = missingValue(kKeysOption);
        } else if (!pageGiven) {
            pageGiven = true;
            const auto number = mt::numberWord(args[i]);
            if (number)
                a.page = int(std::clamp<int64_t>(int64_t(*number) - 1, 0, ControllerPage::kPageCount - 1));
            else
                a.error = notANumber(kPage, args[i]);
        } else {
            // Only one page word is taken; any later word that is not "--keys" is refused.
            a.error = strayWord(kPage.name, args[i]);
        }
    }
    return a;
}

namespace {

int controllerScreen(const std::vector<std::string>& args) {
    const ControllerScreenArgs a = controllerScreenArgs(args);
    // refuseWords' answer becomes the command's result, and the page never opens.
    if (!a.error.empty()) return refuseWords(a.error);
    if (!a.keys.empty()) front::setKeyScript(a.keys);
    // Opened alone, the page loads the start menu's picture itself before drawing over it.
    launcherOpenPicture();
    ControllerPage page(engine::controller());
    page.scriptedKeys = true;
    page.run(a.page);
    return 0;
}

// The checker runs the same parse as the command, so words are judged the same way whether checked
// or run.
const DevCommand kControllerScreen("--controller-screen",
                                   "open the start menu's Controller page [PAGE 1..5] [--keys SPEC]", controllerScreen,
                                   {std::string(kKeysOption.name)}, [](const std::vector<std::string>& args) {
                                       return controllerScreenArgs(args).error;
                                   });

}  // namespace

}  // namespace mt::game
