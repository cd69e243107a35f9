#pragma once
// A game controller playing a keyboard-and-mouse game: 28 pad inputs map
// through the player's bindings onto 51 pad actions, whose presses are typed
// into the key queue as the BIOS codes the original game expects. Two actions
// are modifiers held like Shift, so one button carries up to three actions;
// the stick actions give an analogue vector; select/fire and button 2 report
// held flags from which the input layer makes repeated Enter and Space.
#include <array>
#include <cstdint>
#include <string>

#include "platform/input/input_layer_mode.h"

namespace mt::engine {

// Stored as a byte; the order is the one of the configuration names.
enum class PadInput : uint8_t {
    None,
    A,
    B,
    X,
    Y,
    LB,
    RB,
    LT,
    RT,
    LS,
    RS,
    Start,
    Back,
    Guide,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LxMinus,
    LxPlus,
    LyMinus,
    LyPlus,
    RxMinus,
    RxPlus,
    RyMinus,
    RyPlus,
    LeftStick,
    RightStick,
};
constexpr int kPadInputCount = 28;

struct Binding {
    PadInput input = PadInput::None;
    uint8_t modifier = 0;  // 0 none, 1 with Shift held, 2 with Orders held
    bool operator==(const Binding&) const = default;
};
static_assert(sizeof(Binding) == 2);

enum class PadAction : uint8_t {
    Move,
    Camera,
    Shift,
    Orders,
    Select,
    Fire,
    Button2,
    Cancel,
    NextWeapon,
    PostureDown,
    PostureUp,
    CycleTool,
    UseTool,
    Grenade,
    NextGrenade,
    NextTarget,
    RateOfFire,
    Map,
    Pause,
    Up,
    Down,
    Left,
    Right,
    ViewPointMan,
    ViewTeam,
    ViewSupport1,
    ViewSupport2,
    ViewSupport3,
    ViewSupport4,
    ViewSplitA,
    ViewSplitB,
    ViewTarget,
    TimeCompression,
    AutoTarget,
    TeamInfo,
    ExposeTrap,
    Dive,
    Quit,
    RecentreCamera,
    OrderFieldOfFire,
    OrderAtTarget,
    OrderAtWill,
    OrderCeaseFire,
    OrderHalt,
    OrderSearch,
    OrderSplit,
    OrderJoin,
    OrderColumn,
    OrderInLine,
    OrderDiamond,
    OrderVee,
};
constexpr int kActionCount = 51;

// Kind flags of an action.
constexpr uint8_t kKindStick = 0x01;
constexpr uint8_t kKindModifier = 0x02;
constexpr uint8_t kKindSelect = 0x04;
constexpr uint8_t kKindButton2 = 0x08;
constexpr uint8_t kKindRepeat = 0x10;

struct ActionInfo {
    PadAction id;
    const char* name;   // configuration name, the key of "bind_" lines
    const char* label;  // shown on the Controller page
    int32_t key;        // BIOS-style code typed by the action
    uint8_t kind;
    Binding byDefault;
};

class Controller {
   public:
    enum Dialog : int32_t { kNoDialog = 0, kEnterEscDialog = 1, kYesNoDialog = 2 };

    // Holds a prompt's mapping for the prompt's lifetime.
    class DialogScope {
       public:
        explicit DialogScope(Dialog d);
        ~DialogScope();
        DialogScope(const DialogScope&) = delete;
        DialogScope& operator=(const DialogScope&) = delete;
    };

    void init();
    bool present() const;

    static const ActionInfo& info(PadAction action);
    static std::string inputName(PadInput input);
    static std::string inputLabel(PadInput input);
    static std::string bindingText(const Binding& b);
    static std::string bindingCfg(const Binding& b);
    static bool parseBinding(const std::string& text, Binding& out);

    void resetDefaults();
    void setBinding(PadAction action, Binding b);
    const Binding& binding(PadAction action) const { return actionBindings[size_t(action)]; }
    void loadFromSettings();
    void storeToSettings() const;

    uint32_t readInputs() const;
    bool held(PadInput input) const;
    void stickValue(int axisX, int axisY, int& x, int& y) const;
    void stick(int& x, int& y, int& moveY) const;

    void beginCapture();
    void endCapture();
    bool captured(Binding& out);

    void typeKey(int code);
    void pump(InputMode mode);

    std::array<Binding, kActionCount> actionBindings{};
    uint32_t curInputs = 0;
    uint32_t prevInputs = 0;
    uint8_t heldModifier = 0;
    uint32_t heldFlags = 0;  // bit 0 select/fire held, bit 1 button 2 held
    int32_t dialog = kNoDialog;
    bool capturing = false;
    bool muted = false;
    bool captureArmed = false;
    Binding capturedBinding{};
    bool captureReady = false;
    std::array<bool, kActionCount> pressed{};
    std::array<int32_t, kActionCount> pressTime{};
    std::array<int32_t, kActionCount> repeatTime{};

   private:
    void captureStep();
    void actionStep(int index, int32_t now);
    void clearPressed() { pressed.fill(false); }
};

Controller& controller();

}  // namespace mt::engine
