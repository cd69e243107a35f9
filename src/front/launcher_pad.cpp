// The Controller page and the developer command that opens it alone.
#include "front/launcher_pad.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "campaign/screens/screens.h"
#include "front/launcher_frame.h"
#include "platform/base/devtools.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/input/input_layer.h"
#include "platform/system.h"

namespace mt::game {

namespace {

using engine::Binding;
using engine::Controller;
using engine::PadAction;
using engine::PadInput;

constexpr PadAction kBasicsActions[] = {
    PadAction::Move,       PadAction::Camera,  PadAction::Select,     PadAction::Fire,        PadAction::Cancel,
    PadAction::Button2,    PadAction::Grenade, PadAction::NextWeapon, PadAction::PostureDown, PadAction::PostureUp,
    PadAction::NextTarget, PadAction::Map,     PadAction::Pause,      PadAction::Shift,
};
constexpr PadAction kFieldActions[] = {
    PadAction::Orders,     PadAction::CycleTool,
    PadAction::UseTool,    PadAction::NextGrenade,
    PadAction::RateOfFire, PadAction::Up,
    PadAction::Down,       PadAction::Left,
    PadAction::Right,      PadAction::TimeCompression,
    PadAction::AutoTarget, PadAction::TeamInfo,
    PadAction::ExposeTrap, PadAction::Dive,
};
constexpr PadAction kViewsActions[] = {
    PadAction::ViewPointMan, PadAction::ViewTeam,       PadAction::ViewSupport1, PadAction::ViewSupport2,
    PadAction::ViewSupport3, PadAction::ViewSupport4,   PadAction::ViewSplitA,   PadAction::ViewSplitB,
    PadAction::ViewTarget,   PadAction::RecentreCamera, PadAction::Quit,
};
constexpr PadAction kOrdersActions[] = {
    PadAction::OrderFieldOfFire, PadAction::OrderAtTarget, PadAction::OrderAtWill,  PadAction::OrderCeaseFire,
    PadAction::OrderHalt,        PadAction::OrderSearch,   PadAction::OrderSplit,   PadAction::OrderJoin,
    PadAction::OrderColumn,      PadAction::OrderInLine,   PadAction::OrderDiamond, PadAction::OrderVee,
};

constexpr int kPadPageCount = 5;
constexpr int kOptionsPage = 4;
constexpr int kActionsPerColumn = 7;
constexpr int16_t kPadButtonW = 154;
constexpr int16_t kPadButtonH = 16;
constexpr int kPadLabelMax = 148;  // pixels of a label in a button, font 1

// The info box of the options page: three nested fills, dark to light.
constexpr uint16_t kInfoBoxOuter = 0xFF18;
constexpr uint16_t kInfoBoxMiddle = 0xFF16;
constexpr uint16_t kInfoBoxInner = 0xFF14;
constexpr uint8_t kInfoShadow = 15;
constexpr uint8_t kInfoColour = 0;

Button padButton(int16_t x, int16_t y, int16_t w, uint16_t key, std::string label) {
    Button b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = kPadButtonH;
    b.key = key;
    b.hotKey = Button::kNoHotKey;
    b.flags = Button::kActive;
    b.label = std::move(label);
    return b;
}

// "Label: binding", shortened to fit a button: first the blank goes, then
// the label loses characters (never below three) and ends in ".".
std::string padActionLabel(std::string label, const std::string& binding) {
    fontSelect(FontId::PropBold);
    std::string text = label + ": " + binding;
    if (textWidth(text) <= kPadLabelMax) return text;
    text = label + ":" + binding;
    while (textWidth(text) > kPadLabelMax && label.size() >= 4) {
        label.pop_back();
        text = label + ".:" + binding;
    }
    return text;
}

std::string percentLabel(const char* format, int value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A pad to capture from: an opened one, or the synthetic one of scripted
// keys and the pad test (whether controller support is on or not).
bool padAttached() { return sys().pad.isOpen() || sys().pad.synthetic; }

std::string padStatus() {
    if (!settings().pad_enabled) return "Controller support is switched off.";
    if (padAttached()) return "Connected: " + sys().pad.name();
    return "No controller connected (plug one in any time).";
}

// The whole stick a stick action takes from a press of one of its directions.
bool stickOf(PadInput pressed, PadInput& stick) {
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
    for (size_t i = 0; i + 1 < std::size(kSpeeds); ++i)
        if (kSpeeds[i] == v) return kSpeeds[i + 1];
    return 50;
}

// The leading number of a text as the standard conversion reads it, but
// held at the ends of int instead of overflowing.
int64_t saturatedNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), INT_MAX);
    return negative ? -n : n;
}

}  // namespace

const std::array<ControllerPage::Page, 5> ControllerPage::kPages = {{
    {"Basics", kBasicsActions},
    {"Field", kFieldActions},
    {"Views", kViewsActions},
    {"Orders", kOrdersActions},
    {"Options", {}},
}};

void ControllerPage::rebuild() {
    buttons.clear();
    const Settings& s = settings();
    const std::span<const PadAction> actions = kPages[size_t(page)].actions;
    for (size_t i = 0; i < actions.size(); ++i) {
        const engine::ActionInfo& info = Controller::info(actions[i]);
        const std::string label = padActionLabel(info.label, Controller::bindingText(controller.binding(actions[i])));
        buttons.push_back(padButton(kColX[i / kActionsPerColumn], int16_t(22 + 18 * (i % kActionsPerColumn)),
                                    kPadButtonW, uint16_t(kKeyAction + i), label));
    }
    if (page == kOptionsPage) {
        buttons.push_back(
            padButton(4, 22, kPadButtonW, kKeyPadSwitch, std::string("Controller: ") + (s.pad_enabled ? "On" : "Off")));
        buttons.push_back(
            padButton(4, 40, kPadButtonW, kKeyDeadZone, percentLabel("Dead zone: %d%%", s.pad_dead_zone)));
        buttons.push_back(
            padButton(4, 58, kPadButtonW, kKeySpeed, percentLabel("Stick speed: %d%%", s.pad_sensitivity)));
    }
    buttons.push_back(padButton(4, 150, 44, kKeyPrev, "< Prev"));
    buttons.push_back(padButton(52, 150, 44, kKeyNext, "Next >"));
    buttons.push_back(padButton(104, 150, 100, kKeyDefaults, "Xbox defaults"));
    buttons.push_back(padButton(260, 150, 56, launcher::kEsc, "Back"));
}

void ControllerPage::drawFrame() const {
    launcherFrameBegin();
    char title[64];
    std::snprintf(title, sizeof title, " Controller: %s (%d/%d) ", kPages[size_t(page)].name, page + 1, kPadPageCount);
    fontSelect(FontId::PropBold);
    uiDrawTitleTab(title, 160 - textWidth(title) / 2, 4);
    fontSelect(FontId::Prop);
    if (page == kOptionsPage) {
        Gfx& g = gfx();
        g.fillRect(4, 91, 312, 32, kInfoBoxOuter);
        g.fillRect(5, 92, 310, 30, kInfoBoxMiddle);
        g.fillRect(6, 93, 308, 28, kInfoBoxInner);
        drawTextShadow(12, 96, padStatus(), kInfoShadow, kInfoColour);
        drawTextShadow(12, 108, "Bindings are saved in zuveride.cfg (bind_* lines).", kInfoShadow, kInfoColour);
    }
    drawHelp(message);
    launcherFrameEnd(buttons);
}

void ControllerPage::storeAndSave() {
    controller.storeToSettings();
    saveLauncherSettings();
}

void ControllerPage::startCapture(PadAction action) {
    const engine::ActionInfo& info = Controller::info(action);
    capturing = true;
    captureAction = action;
    controller.beginCapture();
    const std::string label = info.label;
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
    if (!controller.captured(b)) return;
    const engine::ActionInfo& info = Controller::info(captureAction);
    if (info.kind & engine::kKindStick) {
        PadInput stick = PadInput::None;
        if (!stickOf(b.input, stick)) {
            message = "That is not a stick. Move the left or right stick.";
            return;  // the capture goes on
        }
        b = Binding{stick, 0};
    }
    // The Shift and Orders inputs cannot themselves be chords.
    if (info.kind & engine::kKindModifier) b.modifier = 0;
    controller.setBinding(captureAction, b);
    stopCapture();
    storeAndSave();
    rebuild();
    message = std::string(info.label) + " = " + Controller::bindingText(controller.binding(captureAction));
}

void ControllerPage::handleWhileCapturing(int key) {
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
            page = (page + (key == kKeyPrev ? kPadPageCount - 1 : 1)) % kPadPageCount;
            rebuild();
            // Another page's buttons stand elsewhere: the focus follows the
            // pointer, not the index of the button that was pressed.
            ui().focus = uiButtonHitTest(buttons);
            break;
        case kKeyDefaults:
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
        case launcher::kEsc: storeAndSave(); return 1;
        case launcher::kAltX:
            quitRequested = true;
            storeAndSave();
            return 0;
        default: break;
    }
    return -1;
}

bool ControllerPage::run(int start) {
    launcherInputReset();
    page = std::clamp(start, 0, kPadPageCount - 1);
    rebuild();
    message = "Click an action, then press the button for it.";
    ui().focus = -1;
    // A quit from anywhere (a closed window, Ctrl+Q) must not leave the
    // controller capturing.
    struct CaptureEnd {
        ControllerPage& p;
        ~CaptureEnd() {
            if (p.capturing) p.stopCapture();
        }
    } captureEnd{*this};
    for (;;) {
        drawFrame();
        if (capturing) takeCapturedPress();
        const int key = launcherInput(engine::input().getKey(), buttons);
        if (capturing) {
            handleWhileCapturing(key);
            continue;
        }
        const int left = handle(key);
        if (left >= 0) return left == 1;
    }
}

bool runControllerPage() {
    ControllerPage page(engine::controller());
    return page.run(0);
}

int controllerScreenPage(const std::vector<std::string>& args) {
    if (args.empty()) return 0;
    return int(std::clamp<int64_t>(saturatedNumber(args[0]) - 1, 0, kPadPageCount - 1));
}

namespace {

int controllerScreen(const std::vector<std::string>& args) {
    launcherOpenPicture();
    ControllerPage page(engine::controller());
    page.run(controllerScreenPage(args));
    return 0;
}

const DevCommand kControllerScreen("--controller-screen", "open the start menu's Controller page [PAGE 1..5]",
                                   controllerScreen);

}  // namespace

}  // namespace mt::game
