// The Controller page's look: its five pages of pad actions, the buttons
// built from the bindings and settings, and the frame with its title and the
// options page's info box.
#include <cstdio>

#include "campaign/screens/screens.h"
#include "front/launcher_frame.h"
#include "front/launcher_pad.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/system.h"

namespace mt::game {

namespace {

using engine::Controller;
using engine::PadAction;

// Each list fits two columns of seven: Basics and Field hold 14 actions, Views 11, Orders 12.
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

// Rows lie at y = 22 + 18 * row: 16-pixel buttons with 2-pixel gaps. The seventh row, at y 130,
// ends above the bottom row at y 150.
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
    // Every pad button is active, has no hot key and is 16 pixels high; only position, width, key
    // and label differ.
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
    // Widths are measured with PropBold selected, and that font stays selected on return.
    fontSelect(FontId::PropBold);
    std::string text = label + ": " + binding;
    if (textWidth(text) <= kPadLabelMax) return text;
    text = label + ":" + binding;
    // Popping stops once the label has three characters, so the text may still be wider than
    // kPadLabelMax. The first shortened form drops only the blank; the "." appears from the first
    // pop on.
    while (textWidth(text) > kPadLabelMax && label.size() >= 4) {
        label.pop_back();
        text = label + ".:" + binding;
    }
    return text;
}

std::string percentLabel(const char* format, int value) {
    char text[48];
    // The text is cut at 47 characters; "%%" in the format prints a percent sign.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string padStatus() {
    // Switched-off support is reported before any connected pad.
    if (!settings().pad_enabled) return "Controller support is switched off.";
    if (ControllerPage::padAttached()) return "Connected: " + sys().pad.name();
    return "No controller connected (plug one in any time).";
}

}  // namespace

// The synthetic pad counts as attached even with no device open.
bool ControllerPage::padAttached() { return sys().pad.isOpen() || sys().pad.synthetic; }

// The options page's empty span gives it no action buttons in rebuild, and no action keys in
// handle.
const std::array<ControllerPage::Page, ControllerPage::kPageCount> ControllerPage::kPages = {{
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
        // Action i goes to column i / 7 and row i % 7. For example, i = 9 gives x 162, y 22 + 18 *
        // 2 = 58, and key kKeyAction + 9.
        buttons.push_back(padButton(kColX[i / kActionsPerColumn], int16_t(22 + 18 * (i % kActionsPerColumn)),
                                    kPadButtonW, uint16_t(kKeyAction + i), label));
    }
    if (page == kOptionsPage) {
        // These three buttons take the first column's top rows, which are free because the options
        // page lists no actions.
        buttons.push_back(
            padButton(4, 22, kPadButtonW, kKeyPadSwitch, std::string("Controller: ") + (s.pad_enabled ? "On" : "Off")));
        buttons.push_back(
            padButton(4, 40, kPadButtonW, kKeyDeadZone, percentLabel("Dead zone: %d%%", s.pad_dead_zone)));
        buttons.push_back(
            padButton(4, 58, kPadButtonW, kKeySpeed, percentLabel("Stick speed: %d%%", s.pad_sensitivity)));
    }
    // The bottom row is on every page; Back carries kEsc, so handle leaves as on Esc.
    buttons.push_back(padButton(4, 150, 44, kKeyPrev, "< Prev"));
    buttons.push_back(padButton(52, 150, 44, kKeyNext, "Next >"));
    buttons.push_back(padButton(104, 150, 100, kKeyDefaults, "Xbox defaults"));
    buttons.push_back(padButton(260, 150, 56, launcher::kEsc, "Back"));
}

void ControllerPage::drawFrame() const {
    launcherFrameBegin();
    char title[64];
    // The page number is shown counting from one, for example "(1/5)" on page 0. The blanks pad
    // the tab's text on both sides.
    std::snprintf(title, sizeof title, " Controller: %s (%d/%d) ", kPages[size_t(page)].name, page + 1, kPageCount);
    fontSelect(FontId::PropBold);
    uiDrawTitleTab(title, 160 - textWidth(title) / 2, 4);
    fontSelect(FontId::Prop);
    if (page == kOptionsPage) {
        Gfx& g = gfx();
        // Each fill is inset one pixel per side, as in the help box, leaving one-pixel rims.
        g.fillRect(4, 91, 312, 32, kInfoBoxOuter);
        g.fillRect(5, 92, 310, 30, kInfoBoxMiddle);
        g.fillRect(6, 93, 308, 28, kInfoBoxInner);
        drawTextShadow(12, 96, padStatus(), kInfoShadow, kInfoColour);
        drawTextShadow(12, 108, "Bindings are saved in zuveride.cfg (bind_* lines).", kInfoShadow, kInfoColour);
    }
    // The help line is drawn after the page's content. launcherFrameEnd then puts the buttons over
    // everything.
    drawHelp(message);
    launcherFrameEnd(buttons);
}

}  // namespace mt::game
