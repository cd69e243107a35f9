// The pad action table and the bindings: their texts, parsing, rebinding and
// the settings record's "bind_" entries.
#include <cstring>
#include <string>
#include <string_view>

#include "platform/input/controller.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"

namespace mt::engine {
namespace {

// The most of a binding's value a warning quotes (a file may hold any length).
constexpr size_t kQuotedBindingMax = 40;

// cfg is the text written to and read from the settings; label is what bindingText shows.
struct InputName {
    const char* cfg;
    const char* label;
};

// Indexed by PadInput value, so the rows must follow the enum's order; parseBinding searches cfg
// from row 1 on.
constexpr InputName kInputNames[kPadInputCount] = {
    {"none", "-"},
    {"a", "A"},
    {"b", "B"},
    {"x", "X"},
    {"y", "Y"},
    {"lb", "LB"},
    {"rb", "RB"},
    {"lt", "LT"},
    {"rt", "RT"},
    {"ls", "LS"},
    {"rs", "RS"},
    {"start", "Start"},
    {"back", "Back"},
    {"guide", "Guide"},
    {"dpad_up", "D-Up"},
    {"dpad_down", "D-Down"},
    {"dpad_left", "D-Left"},
    {"dpad_right", "D-Right"},
    {"lx-", "LS left"},
    {"lx+", "LS right"},
    {"ly-", "LS up"},
    {"ly+", "LS down"},
    {"rx-", "RS left"},
    {"rx+", "RS right"},
    {"ry-", "RS up"},
    {"ry+", "RS down"},
    {"left_stick", "Left stick"},
    {"right_stick", "Right stick"},
};

using I = PadInput;
using A = PadAction;
// The three helpers set Binding::modifier to 0, 1 or 2, the values that actionStep compares with
// heldModifier.
constexpr Binding plain(I i) { return {i, 0}; }
constexpr Binding shift(I i) { return {i, 1}; }
constexpr Binding orders(I i) { return {i, 2}; }
// An action whose default is kNone starts unbound.
constexpr Binding kNone{};

// clang-format off
constexpr ActionInfo kActions[kActionCount] = {
    {A::Move,             "move",             "Move / turn",      0,      kKindStick,    plain(I::LeftStick)},
    {A::Camera,           "camera",           "Camera",           0,      kKindStick,    plain(I::RightStick)},
    {A::Shift,            "shift",            "Shift (hold)",     0,      kKindModifier, plain(I::LB)},
    {A::Orders,           "orders",           "Orders (hold)",    0,      kKindModifier, plain(I::RB)},
    {A::Select,           "select",           "Select / fire",    0x000D, kKindSelect,   plain(I::A)},
    {A::Fire,             "fire",             "Fire",             0x000D, kKindSelect,   plain(I::RT)},
    {A::Button2,          "button2",          "Cam pan / map",    0x0020, kKindButton2,  plain(I::RS)},
    {A::Cancel,           "cancel",           "Cancel (Esc)",     0x001B, 0,             plain(I::B)},
    {A::NextWeapon,       "next_weapon",      "Next weapon",      0x006E, 0,             plain(I::X)},
    {A::PostureDown,      "posture_down",     "Posture down",     0x002D, kKindRepeat,   plain(I::Y)},
    {A::PostureUp,        "posture_up",       "Posture up",       0x002B, kKindRepeat,   shift(I::Y)},
    {A::CycleTool,        "cycle_tool",       "Next tool",        0x005D, 0,             shift(I::X)},
    {A::UseTool,          "use_tool",         "Use tool",         0x005B, 0,             shift(I::RT)},
    {A::Grenade,          "grenade",          "Grenade",          0x0067, 0,             plain(I::LT)},
    {A::NextGrenade,      "next_grenade",     "Next grenade",     0x3100, 0,             shift(I::LT)},
    {A::NextTarget,       "next_target",      "Next target",      0x0009, 0,             plain(I::LS)},
    {A::RateOfFire,       "rate_of_fire",     "Rate of fire",     0x0072, 0,             shift(I::RS)},
    {A::Map,              "map",              "Map screen",       0x006D, 0,             plain(I::Back)},
    {A::Pause,            "pause",            "Pause",            0x1900, 0,             plain(I::Start)},
    {A::Up,               "up",               "Up / speed up",    0x4800, kKindRepeat,   plain(I::DpadUp)},
    {A::Down,             "down",             "Down / slower",    0x5000, kKindRepeat,   plain(I::DpadDown)},
    {A::Left,             "left",             "Left / turn",      0x4B00, kKindRepeat,   plain(I::DpadLeft)},
    {A::Right,            "right",            "Right / turn",     0x4D00, kKindRepeat,   plain(I::DpadRight)},
    {A::ViewPointMan,     "view_point_man",   "Point man view",   0x3B00, 0,             shift(I::A)},
    {A::ViewTeam,         "view_team",        "Team view",        0x3C00, 0,             shift(I::B)},
    {A::ViewSupport1,     "view_support1",    "Support view 1",   0x3D00, 0,             shift(I::DpadUp)},
    {A::ViewSupport2,     "view_support2",    "Support view 2",   0x3E00, 0,             shift(I::DpadDown)},
    {A::ViewSupport3,     "view_support3",    "Support view 3",   0x3F00, 0,             kNone},
    {A::ViewSupport4,     "view_support4",    "Support view 4",   0x4000, 0,             kNone},
    {A::ViewSplitA,       "view_split_a",     "Split A view",     0x4100, 0,             shift(I::DpadLeft)},
    {A::ViewSplitB,       "view_split_b",     "Split B view",     0x4200, 0,             shift(I::DpadRight)},
    {A::ViewTarget,       "view_target",      "Target view",      0x4300, 0,             shift(I::LS)},
    {A::TimeCompression,  "time_compression", "Time compression", 0x1400, 0,             shift(I::Start)},
    {A::AutoTarget,       "auto_target",      "Auto-target",      0x1600, 0,             shift(I::Back)},
    {A::TeamInfo,         "team_info",        "Team info",        0x1700, 0,             kNone},
    {A::ExposeTrap,       "expose_trap",      "Expose trap",      0x0078, 0,             orders(I::Start)},
    {A::Dive,             "dive",             "Dive",             0x0071, 0,             orders(I::Back)},
    {A::Quit,             "quit",             "Quit game",        0x2D00, 0,             kNone},
    {A::RecentreCamera,   "recentre_camera",  "Recentre camera",  0xF100, 0,             kNone},
    {A::OrderFieldOfFire, "order_field_of_fire", "Field of fire", 0x0066, 0,             orders(I::Y)},
    {A::OrderAtTarget,    "order_at_target",  "Fire at target",   0x0074, 0,             orders(I::X)},
    {A::OrderAtWill,      "order_at_will",    "Fire at will",     0x0077, 0,             orders(I::A)},
    {A::OrderCeaseFire,   "order_cease_fire", "Cease fire",       0x0063, 0,             orders(I::B)},
    {A::OrderHalt,        "order_halt",       "Halt",             0x0068, 0,             orders(I::DpadUp)},
    {A::OrderSearch,      "order_search",     "Search",           0x0073, 0,             orders(I::DpadDown)},
    {A::OrderSplit,       "order_split",      "Split team",       0x0070, 0,             orders(I::DpadLeft)},
    {A::OrderJoin,        "order_join",       "Join team",        0x006A, 0,             orders(I::DpadRight)},
    {A::OrderColumn,      "order_column",     "Column",           0x006C, 0,             orders(I::LT)},
    {A::OrderInLine,      "order_in_line",    "In line",          0x0069, 0,             orders(I::RT)},
    {A::OrderDiamond,     "order_diamond",    "Diamond",          0x0064, 0,             orders(I::LS)},
    {A::OrderVee,         "order_vee",        "Vee wedge",        0x0076, 0,             orders(I::RS)},
};
// clang-format on

constexpr bool tableInOrder() {
    for (int i = 0; i < kActionCount; ++i)
        if (int(kActions[i].id) != i) return false;
    return true;
}
// Because ids equal rows, info, actionBindings and the defaults all index by the same number.
static_assert(tableInOrder(), "action ids must equal their rows");

const InputName& nameOf(PadInput input) {
    size_t i = size_t(input);
    // A value past the table yields the "none" entry.
    return kInputNames[i < size_t(kPadInputCount) ? i : 0];
}

}  // namespace

const ActionInfo& Controller::info(PadAction action) {
    size_t i = size_t(action);
    // A value past the table yields the Move row.
    return kActions[i < size_t(kActionCount) ? i : 0];
}

// Both return their text as a new std::string.
std::string Controller::inputName(PadInput input) { return nameOf(input).cfg; }
std::string Controller::inputLabel(PadInput input) { return nameOf(input).label; }

// Reads the shared controller's current Shift and Orders bindings, so the text changes when those
// are rebound.
std::string Controller::bindingText(const Binding& b) {
    if (b.input == PadInput::None) return "-";
    if (b.modifier == 0) return nameOf(b.input).label;
    const bool isShift = b.modifier == 1;
    const Binding& mod = controller().binding(isShift ? PadAction::Shift : PadAction::Orders);
    // The prefix is the label of whatever holds the modifier: with Shift on LB, {Y, 1} reads
    // "LB+Y", and with Shift unbound it reads "Shift+Y".
    std::string prefix = mod.input != PadInput::None ? nameOf(mod.input).label : (isShift ? "Shift" : "Orders");
    return prefix + "+" + nameOf(b.input).label;
}

std::string Controller::bindingCfg(const Binding& b) {
    if (b.input == PadInput::None) return "none";
    // {Y, 1} becomes "shift+y"; a modifier other than 1 or 2 writes no prefix.
    const char* prefix = b.modifier == 1 ? "shift+" : b.modifier == 2 ? "orders+" : "";
    return prefix + std::string(nameOf(b.input).cfg);
}

bool Controller::parseBinding(const std::string& text, Binding& out) {
    out = Binding{};
    // An empty text and "none" both parse as unbound and succeed.
    if (text.empty() || text == "none") return true;
    std::string rest = text;
    uint8_t modifier = 0;
    // rfind at position 0 tests for a prefix. Matching is case-sensitive and only one prefix is
    // taken, so "shift+orders+a" fails.
    if (rest.rfind("shift+", 0) == 0) {
        modifier = 1;
        rest.erase(0, 6);
    } else if (rest.rfind("orders+", 0) == 0) {
        modifier = 2;
        rest.erase(0, 7);
    }
    // Starting at 1 rejects "none" after a prefix, as in "shift+none".
    for (int i = 1; i < kPadInputCount; ++i) {
        if (rest == kInputNames[i].cfg) {
            // The first match ends the search; no cfg name appears twice in the table.
            out = Binding{PadInput(i), modifier};
            return true;
        }
    }
    // On failure, out stays the cleared Binding set at the start.
    return false;
}

void Controller::resetDefaults() {
    // Replaces every binding, including any change not yet stored to the settings.
    for (int i = 0; i < kActionCount; ++i) actionBindings[size_t(i)] = kActions[i].byDefault;
}

void Controller::setBinding(PadAction action, Binding b) {
    const size_t a = size_t(action);
    // An out-of-range action changes nothing.
    if (a >= size_t(kActionCount)) return;
    // Shift and Orders are always bound without a modifier.
    if (kActions[a].kind & kKindModifier) b.modifier = 0;
    if (b.input != PadInput::None) {
        // Any other action with the same input and modifier is unbound. Binding Grenade to Shift+X
        // clears CycleTool, while NextWeapon on plain X stays. An unbound (None) binding is never
        // deduplicated.
        for (size_t i = 0; i < actionBindings.size(); ++i)
            if (i != a && actionBindings[i] == b) actionBindings[i] = Binding{};
    }
    // The new binding is stored even when it is None, which unbinds the action.
    actionBindings[a] = b;
}

void Controller::loadFromSettings() {
    // Actions with no entry in the settings keep their defaults.
    resetDefaults();
    const auto& map = settings().bindings;
    for (int i = 0; i < kActionCount; ++i) {
        // The map is keyed by the bare action name, as in "grenade".
        auto it = map.find(kActions[i].name);
        if (it == map.end()) continue;
        Binding b;
        if (!parseBinding(it->second, b)) {
            // Escaped here: a NUL byte would end the text handed to the log
            // and show the value as '' (the log escapes every other byte).
            // A long value is quoted by its start: the line stays one line.
            const std::string& value = it->second;
            // The closing quote goes into shown so that a cut value ends with a note of its full
            // size: a 100-byte value shows its first 40 bytes, then "... (100 bytes)".
            std::string shown = escapeForLog(std::string_view(value).substr(0, kQuotedBindingMax)) + "'";
            if (value.size() > kQuotedBindingMax) shown += "... (" + std::to_string(value.size()) + " bytes)";
            logWarn("zuveride.cfg: bind_%s: unknown input '%s", kActions[i].name, shown.c_str());
            // An unparsed value keeps the action's default.
            continue;
        }
        // "shift+left_stick" loads as a plain left stick, while a button such as "a" keeps the
        // default.
        if (kActions[i].kind & kKindStick) {
            // A stick action needs a whole stick; anything else keeps the default.
            if (b.input == PadInput::None || b.input == PadInput::LeftStick || b.input == PadInput::RightStick)
                actionBindings[size_t(i)] = Binding{b.input, 0};
            continue;
        }
        // Other actions take the parsed binding as it stands, so setBinding's modifier clearing
        // and duplicate removal do not run on loaded values.
        actionBindings[size_t(i)] = b;
    }
}

void Controller::storeToSettings() const {
    auto& map = settings().bindings;
    // Every action is written, unbound ones as "none"; entries under other names in the map are
    // left as they are.
    for (int i = 0; i < kActionCount; ++i) map[kActions[i].name] = bindingCfg(actionBindings[size_t(i)]);
}

}  // namespace mt::engine
