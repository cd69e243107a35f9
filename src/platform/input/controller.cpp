// Reading the pad, stick shaping, rebinding capture and the per-frame mapping
// of action presses onto typed keys and held flags.
#include "platform/input/controller.h"

#include <algorithm>
#include <cmath>

#include "platform/base/settings.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace mt::engine {
namespace {

// A stick direction reads as a held input only beyond about half of full deflection, 16384 of
// 32767.
constexpr int kAxisThreshold = 16384;
// Typematic repeat of the original keyboard: half a second, then 32 a second.
constexpr int32_t kRepeatDelay = 128;
constexpr int32_t kRepeatStep = 8;

// SDL gamepad buttons of inputs 1..17 (the triggers 7 and 8 are axes).
constexpr int kButtonOf[18] = {-1, 0, 1, 2, 3, 9, 10, -1, -1, 7, 8, 6, 4, 5, 11, 12, 13, 14};

// The bit number equals the enum value, so bit 0 (None) is never set by readInputs.
constexpr uint32_t bit(PadInput i) { return 1u << unsigned(i); }

// Sticks named by stick actions: axes x and y, or none.
bool stickAxes(PadInput input, int& ax, int& ay) {
    if (input == PadInput::LeftStick) {
        ax = 0, ay = 1;
        return true;
    }
    if (input == PadInput::RightStick) {
        ax = 2, ay = 3;
        return true;
    }
    return false;
}

}  // namespace

Controller& controller() {
    static Controller instance;
    return instance;
}

// The scope writes the shared controller's dialog, and ending any scope sets kNoDialog whatever
// was set before.
Controller::DialogScope::DialogScope(Dialog d) { controller().dialog = d; }
Controller::DialogScope::~DialogScope() { controller().dialog = kNoDialog; }

void Controller::init() {
    loadFromSettings();
    curInputs = prevInputs = 0;
    clearPressed();
}

bool Controller::present() const {
    const Gamepad& pad = sys().pad;
    return settings().pad_enabled && (pad.isOpen() || pad.synthetic);
}

uint32_t Controller::readInputs() const {
    const Gamepad& pad = sys().pad;
    uint32_t set = 0;
    // Inputs with no button (-1, the triggers) are skipped here and are read from axes 4 and 5
    // below.
    for (int n = 1; n <= 17; ++n)
        if (kButtonOf[n] >= 0 && pad.button(kButtonOf[n])) set |= 1u << n;
    if (pad.axis(4) > kAxisThreshold) set |= bit(PadInput::LT);
    if (pad.axis(5) > kAxisThreshold) set |= bit(PadInput::RT);
    for (int axis = 0; axis < 4; ++axis) {
        const int v = pad.axis(axis);
        // Each axis gives two bits: axis 0 maps to LxMinus and LxPlus, axis 3 to RyMinus and
        // RyPlus.
        const unsigned minus = unsigned(PadInput::LxMinus) + unsigned(axis) * 2;
        if (v < -kAxisThreshold) set |= 1u << minus;
        if (v > kAxisThreshold) set |= 1u << (minus + 1);
    }
    return set;
}

bool Controller::held(PadInput input) const { return input != PadInput::None && (curInputs & bit(input)); }

void Controller::stickValue(int axisX, int axisY, int& x, int& y) const {
    x = y = 0;
    const Gamepad& pad = sys().pad;
    const double ax = pad.axis(axisX) / 32767.0;
    const double ay = pad.axis(axisY) / 32767.0;
    const double dz = std::clamp(settings().pad_dead_zone, 0, 60) / 100.0;
    const double r = std::sqrt(ax * ax + ay * ay);
    // The dead zone is radial: the stick's distance from centre decides whether it counts, not
    // each axis on its own.
    if (r <= dz || r <= 0) return;
    const double s = std::clamp(settings().pad_sensitivity, 25, 200) / 100.0;
    const double t = std::min((r - dz) / (1 - dz), 1.0);
    // t is rescaled past the dead zone and squared for a soft centre, and dividing by r keeps the
    // direction. With a dead zone of 0.2 and a sensitivity of 1, a pure right push at r 0.6 gives
    // t 0.5, k about 53 and x about 32. Full deflection gives 128, clamped to 127.
    const double k = t * t * 128 / r * s;
    x = int(std::clamp(std::lround(ax * k), -128L, 127L));
    y = int(std::clamp(std::lround(ay * k), -128L, 127L));
}

void Controller::stick(int& x, int& y, int& moveY) const {
    x = y = moveY = 0;
    // Both sticks read zero during a capture or with no pad.
    if (!present() || capturing) return;
    int mx = 0, my = 0, cx = 0, cy = 0, ax = 0, ay = 0;
    if (stickAxes(binding(PadAction::Move).input, ax, ay)) stickValue(ax, ay, mx, my);
    if (stickAxes(binding(PadAction::Camera).input, ax, ay)) stickValue(ax, ay, cx, cy);
    // Move and Camera are added before clamping, while moveY keeps Move's vertical part alone.
    x = std::clamp(mx + cx, -128, 127);
    y = std::clamp(my + cy, -128, 127);
    moveY = my;
}

void Controller::beginCapture() {
    capturing = true;
    captureArmed = false;
    captureReady = false;
    capturedBinding = Binding{};
}

void Controller::endCapture() {
    clearPressed();
    capturing = false;
    captureReady = false;
    // The button just captured must not act when it is let go into play.
    if ((present() ? readInputs() : 0) != 0) muted = true;
}

bool Controller::captured(Binding& out) {
    // A captured binding is handed out only once.
    if (!captureReady) return false;
    out = capturedBinding;
    captureReady = false;
    return true;
}

void Controller::typeKey(int code) { sys().input.queueKey(uint16_t(code)); }

void Controller::captureStep() {
    if (!captureArmed) {
        // A press already held when the capture began is not taken.
        captureArmed = true;
        clearPressed();
        return;
    }
    // fresh holds the inputs pressed since the previous pump.
    const uint32_t fresh = curInputs & ~prevInputs;
    if (fresh && !captureReady) {
        const PadInput shiftIn = binding(PadAction::Shift).input;
        const PadInput ordersIn = binding(PadAction::Orders).input;
        for (int n = 1; n < kPadInputCount; ++n) {
            const PadInput in = PadInput(n);
            // The modifiers' own inputs cannot be captured. The lowest-numbered other fresh input
            // wins, paired with the modifier held at that moment, so Shift plus Y gives {Y, 1}.
            if (!(fresh & bit(in)) || in == shiftIn || in == ordersIn) continue;
            capturedBinding = Binding{in, heldModifier};
            captureReady = true;
            break;
        }
    }
    clearPressed();
}

void Controller::actionStep(int i, int32_t now) {
    const ActionInfo& a = info(PadAction(i));
    const Binding& b = actionBindings[size_t(i)];
    // The modifier must match exactly: with Shift held, a plain Y binding is inactive and only the
    // action bound to Shift+Y fires.
    const bool active = b.input != PadInput::None && held(b.input) && b.modifier == heldModifier;
    if (!active) {
        pressed[size_t(i)] = false;
        return;
    }
    const bool select = a.kind & kKindSelect;
    const bool button2 = a.kind & kKindButton2;
    if (!pressed[size_t(i)]) {
        pressed[size_t(i)] = true;
        // In a dialog only select-kind actions and Cancel type anything, each typing a code chosen
        // by the dialog kind. Other actions do nothing and set no held flag.
        if (dialog != kNoDialog) {
            const bool yesNo = dialog == kYesNoDialog;
            if (select)
                typeKey(yesNo ? 0x0079 : 0x000D);
            else if (a.id == PadAction::Cancel)
                typeKey(yesNo ? 0x006E : 0x001B);
            return;
        }
        if (select)
            heldFlags |= 1;
        else if (button2)
            heldFlags |= 2;
        else {
            typeKey(a.key);
            pressTime[size_t(i)] = repeatTime[size_t(i)] = now;
        }
        return;
    }
    // Holding an action during a dialog neither repeats it nor sets held flags.
    if (dialog != kNoDialog) return;
    if (select)
        heldFlags |= 1;
    else if (button2)
        heldFlags |= 2;
    else if ((a.kind & kKindRepeat) && now - pressTime[size_t(i)] >= kRepeatDelay &&
             now - repeatTime[size_t(i)] >= kRepeatStep) {
        // Repeats begin kRepeatDelay ticks after the press and then come every kRepeatStep ticks,
        // as pumps fall: a press at 1000 gives keys at 1128, 1136 and so on.
        typeKey(a.key);
        repeatTime[size_t(i)] = now;
    }
}

void Controller::pump(InputMode) {
    // Each pump first moves the previous reading aside, which the capture's edge test needs. It
    // then clears the flags and modifier so they reflect only this frame.
    prevInputs = curInputs;
    heldFlags = 0;
    heldModifier = 0;
    curInputs = 0;
    if (present()) {
        curInputs = readInputs();
        const PadInput shiftIn = binding(PadAction::Shift).input;
        const PadInput ordersIn = binding(PadAction::Orders).input;
        // Shift wins when both modifiers are held.
        if (shiftIn != PadInput::None && held(shiftIn))
            heldModifier = 1;
        else if (ordersIn != PadInput::None && held(ordersIn))
            heldModifier = 2;
    }
    if (capturing) {
        captureStep();
        return;
    }
    if (muted) {
        if (curInputs != 0) {
            clearPressed();
            return;
        }
        // Unmuting happens on a pump with nothing held, and that same pump goes on to run the
        // actions.
        muted = false;
    }
    const int32_t now = ticker().now;
    for (int i = 0; i < kActionCount; ++i) {
        // Stick and modifier actions never type keys or set flags.
        if (info(PadAction(i)).kind & (kKindStick | kKindModifier)) continue;
        actionStep(i, now);
    }
}

}  // namespace mt::engine
