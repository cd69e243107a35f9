// The briefing before every mission: the mission's world seen from above
// while an officer narrates the plan and a camera flies to each place he
// names, the patrol order summing the mission up and the marching order on
// which the player fits out the squad. Leaving it, the leader's first two
// weapons become the campaign's preferred ones.
#include <cstdint>
#include <string>

#include "audio/sound.h"
#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/game_state.h"
#include "campaign/mission_data.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/press_protocol.h"
#include "front/brfcam.h"
#include "front/briefing_state.h"
#include "front/hooks.h"
#include "front/key_codes.h"
#include "front/screens.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

// Both button lists are read from this one segment: the page buttons with their labels at
// kBriefButtonLabels, and the marching order's hotspots from kBriefHotspotOffset with a zero label
// argument.
constexpr uint16_t kBriefButtonSegment = 0x518E;
constexpr uint16_t kBriefButtonLabels = 9392;
constexpr uint16_t kBriefHotspotOffset = 0x70;
// Fixed numbers: the page's one changing button and the hotspot that leaves
// the marching order. Tables without them are broken ones.
constexpr size_t kBriefPageButton = 5;
// Minimum table sizes that keep the fixed indexes in range: six buttons for buttons[5] and 29
// hotspots for marching[28].
constexpr size_t kBriefButtons = kBriefPageButton + 1;
constexpr size_t kBriefLeaveHotspot = 28;
constexpr size_t kBriefHotspots = kBriefLeaveHotspot + 1;

constexpr uint16_t kBriefNextLabel = 15712;
constexpr uint16_t kBriefBackLabel = 15722;
constexpr uint16_t kBriefOpening = 15742;
constexpr int kBriefMainPicture = 2;
constexpr int kBriefSheetPicture = 3;
constexpr int kBriefSheetPalette = 10;
constexpr int kBriefMusic = 8;  // music file 9

constexpr int32_t kBriefStartHeight = 256000;  // 1000 world units
constexpr int16_t kBriefPitch = -720;          // straight down
constexpr int16_t kBriefViewX = 76, kBriefViewY = 28, kBriefViewW = 128, kBriefViewH = 112;
constexpr int kBriefCameraHeight = 6000;
// The opening waypoint and the opening message both last this many ticks.
constexpr int kBriefOpeningTicks = 1024;
constexpr int32_t kBriefStepTicks = 1536;  // 6 s
// Time on the main page after which the narration starts by itself, measured from stepTime.
constexpr int32_t kBriefIdleTicks = 7680;  // 30 s
// Clearing the low eight bits snaps a coordinate down to a multiple of 256. For example, 1000
// becomes 768 and -10 becomes -256.
constexpr int32_t kBriefGridMask = ~0xFF;

// The single briefing state, handed to the other briefing files through briefingState().
BriefingState g_brief;

// For a command-line mission the briefing ends at once: done is set on entry, so the loop never
// runs and the closing draw is skipped.
bool briefCommandLine() { return g().mode == GameMode::CommandLineMission; }
std::string briefText(uint16_t offset) { return exe().dgString(offset); }

// Loads only while either list is empty. A short table is emptied before fatal, so a cached list
// never has fewer entries than the fixed indexes need.
void briefLoadButtons() {
    BriefingState& s = g_brief;
    if (!s.buttons.empty() && !s.marching.empty()) return;
    s.buttons = loadButtonList(kBriefButtonSegment, kBriefButtonLabels, 0);
    s.marching = loadButtonList(kBriefButtonSegment, 0, kBriefHotspotOffset);
    if (s.buttons.size() < kBriefButtons) {
        s.buttons.clear();
        fatal("button table %04x missing from mt.exe", kBriefButtonSegment);
    }
    if (s.marching.size() < kBriefHotspots) {
        s.buttons.clear();
        s.marching.clear();
        fatal("hotspot table %04x:%04x missing from mt.exe", kBriefButtonSegment, kBriefHotspotOffset);
    }
}

// The one changing button: it gets a label and the key it stands for (Next with 'n' on the main
// page, Back with 'e' on a clipboard), takes the focus and draws the pointer to it.
void briefPageButton(uint16_t label, uint16_t key) {
    Button& b = g_brief.buttons[kBriefPageButton];
    b.label = briefText(label);
    b.key = key;
    ui().focus = int32_t(kBriefPageButton);
    uiCursorToButton(b);
}

void briefMainPage() {
    screenTransition(0, false);
    picLoad(kBriefMainPicture);
    briefPageButton(kBriefNextLabel, 'n');
}

// stepTime is set one step back so the narration check in the loop fires on the very next frame.
// brfcam::clear keeps a kept last waypoint, so the camera does not jump.
void briefStartNarration() {
    BriefingState& s = g_brief;
    mouseRecenter();
    ui().redrawFrames = 2;
    s.step = 0;
    s.mode = BriefingMode::Narration;
    s.stepTime = now() - kBriefStepTicks;  // the first step runs in the next frame
    msg::clear();
    brfcam::clear();
}

// The wait cursor shows during the palette change to the sheet picture.
void briefEnterClipboard() {
    cursorSetWait(true);
    screenTransition(kBriefSheetPalette, false);
    picLoad(kBriefSheetPicture);
    cursorReset();
    briefPageButton(kBriefBackLabel, 'e');
}

// Returns 0 on Alt-X, 1 on Esc from the main page and 2 otherwise. Motion reaches uiPressSteps
// only on the main page. A key it hands back goes to the lambda: on the patrol sheet it returns to
// the main page, on the main page it runs through here again without motion, and during the
// narration it does nothing.
int briefHandleInput(int key, int dx, int dy) {
    BriefingState& s = g_brief;
    const bool main = s.mode == BriefingMode::Main;
    const bool sheet = s.mode == BriefingMode::Patrol;
    const PressSteps p = uiPressSteps(s.buttons, key, main ? dx : 0, main ? dy : 0, s.done, [&](int k) {
        if (sheet) {
            briefingBackToMain();
            return 2;
        }
        return main ? briefHandleInput(k, 0, 0) : 2;
    });
    if (p.ended) return p.answer;
    // Toggle keys and menu arrows are consumed here, before the switch sees them.
    if (inputToggleKeys(key) || uiMenuArrowKeys(key, s.buttons)) return 2;
    switch (key) {
        case keys::kAltX: s.done = true; return 0;
        // F10 works only from the main page, which is rebuilt afterwards with its picture and Next
        // button.
        case keys::kF10:
            if (!main) return 2;
            difficultyScreen();
            briefMainPage();
            cursorSetWait(false);
            ui().redrawFrames = 2;
            return 2;
        // Esc during the narration falls through to 2 and does nothing.
        case keys::kEsc:
            if (main) {
                s.done = true;
                return 1;
            }
            if (sheet) briefingBackToMain();
            return 2;
        // Space runs the next step at once and restarts the step timer, so the following automatic
        // step comes a full 1536 ticks later. It then skips the current message and camera
        // waypoint.
        case ' ':
            if (s.mode == BriefingMode::Narration) {
                briefingStep();
                s.stepTime = now();
                msg::skip();
                brfcam::skip();
            }
            return 2;
        // On the main page, held is set only when a focused button exists and its key is not
        // Enter.
        case keys::kEnter:
            if (main) {
                if (const Button* b = uiFocused(s.buttons); b && b->key != keys::kEnter) ui().held = 1;
            } else {
                ui().held = 1;
            }
            return 2;
        case 'b':
            if (main) briefStartNarration();
            return 2;
        case 'e':
            if (sheet) briefingBackToMain();
            return 2;
        case 'm':
            if (main) {
                s.mode = BriefingMode::Marching;
                briefEnterClipboard();
                ui().focus = int32_t(kBriefLeaveHotspot);
                uiCursorToButton(s.marching[kBriefLeaveHotspot]);
                ui().redrawFrames = 2;
            }
            return 2;
        case 'n':
            if (main) s.done = true;
            return 2;
        case 'p':
            if (main) {
                s.mode = BriefingMode::Patrol;
                briefEnterClipboard();
                ui().redrawFrames = 2;
                uiPointerUpdate(0, 0, s.buttons);
            }
            return 2;
        default: return 2;
    }
}

// Every target the camera queue points at lives in g_brief, so each one outlives its waypoint.
void briefEnter() {
    BriefingState& s = g_brief;
    briefLoadButtons();
    campaign::missionLoad();
    const campaign::MissionInfo& info = campaign::mci();
    engine::ticker().resetClock();
    hooks::briefingWorldEnter();
    s.area = areaName(info.area);
    tod::set(10, 20);
    msg::reset();
    brfcam::attach(&s.view);
    brfcam::reset(kBriefCameraHeight);
    // The order here matches BrfTarget: objectives in slots 0..2, insertion point in slot 3
    // (kBrfStart), extraction point in slot 4 (kBrfPickUp).
    for (size_t i = 0; i < 3; ++i) s.targets[i] = info.objectives[i].pos;
    s.targets[3] = info.insertionPoint;
    s.targets[4] = info.extractionPoint;

    screenTransition(0, true);
    s.view = hooks::View{};
    s.view.y = kBriefStartHeight;
    s.view.pitch = kBriefPitch;
    s.view.clipX = kBriefViewX;
    s.view.clipY = kBriefViewY;
    s.view.clipW = kBriefViewW;
    s.view.clipH = kBriefViewH;
    screenTransition(0, false);
    picLoad(kBriefMainPicture);
    briefPageButton(kBriefNextLabel, 'n');
    s.mode = BriefingMode::Main;
    cursorSetWait(false);
    s.camp.setName("camp");
    s.camp.frames.clear();

    s.leaderPos = Vec3{info.insertionPoint.x & kBriefGridMask, 0, info.insertionPoint.z & kBriefGridMask};
    // keep is 1, so the camera stays on this waypoint while it is the only one. Since it goes onto
    // the reset, empty queue, it puts the view at its height at once.
    brfcam::push(&s.leaderPos, kBriefCameraHeight, kBriefOpeningTicks, 0, 1);
    msg::add(briefText(kBriefOpening), 1, kBriefOpeningTicks, 0, 0);

    ui().redrawFrames = 4;
    s.step = 0;
    s.editField = BriefingState::kNoField;
    engine::sound().loadMusic(kBriefMusic, 0);
    // Input setup is skipped for a command-line mission.
    s.done = briefCommandLine();
    if (!s.done) {
        engine::InputLayer& input = engine::input();
        input.resetRepeatTimers();
        input.flushKeyboard();
        input.mode = engine::InputMode::Menu;
    }
    // stepTime is set back by 7680 - 1536 = 6144 ticks, so the idle check starts the narration
    // 1536 ticks after entry unless a key changes the mode first.
    s.stepTime = now() - (kBriefIdleTicks - kBriefStepTicks);
    screenTransition(0, false);
}

}  // namespace

BriefingState& briefingState() { return g_brief; }

void briefingReset() {
    g_brief.buttons.clear();
    g_brief.marching.clear();
    g_brief.camp.frames.clear();
}

// Setting stepTime to now restarts the idle wait, so the narration resumes after 7680 idle ticks.
void briefingBackToMain() {
    BriefingState& s = g_brief;
    s.mode = BriefingMode::Main;
    briefMainPage();
    s.stepTime = now();
    ui().redrawFrames = 4;
}

// The screen is drawn and presented before game time advances. The message queue and the camera
// tick only afterwards, as brfcam::tick requires. The result is the value from the last key
// handled.
int briefingScreen() {
    BriefingState& s = g_brief;
    briefEnter();
    rebaseKeyScript("briefing");
    engine::Ticker& clock = engine::ticker();
    engine::Sound& music = engine::sound();
    engine::InputLayer& input = engine::input();
    int result = 2;
    while (!s.done) {
        music.startOnce(0);
        engine::paletteFade().request(0, clock.elapsed);
        briefingDraw();
        present();
        clock.updateGameTime();
        tod::update();
        msg::tick();
        brfcam::tick();
        // When briefingStep ends the narration, stepTime is already set to now, so the next
        // automatic narration waits a full 7680 ticks.
        if (s.mode == BriefingMode::Narration && now() - s.stepTime >= kBriefStepTicks) {
            s.stepTime = now();
            briefingStep();
        }
        if (s.mode == BriefingMode::Main && now() - s.stepTime >= kBriefIdleTicks) briefStartNarration();
        const int key = getKey();
        int dx = 0, dy = 0;
        input.getMotion(dx, dy);
        result = s.mode == BriefingMode::Marching ? briefingMarchingInput(key, dx, dy) : briefHandleInput(key, dx, dy);
    }
    if (!briefCommandLine()) {
        cursorSetWait(true);
        briefingDraw();
        present();
    }
    music.stop();
    music.unload();
    // Loadout member 0 is the leader. His first two weapons are cut to eight bits each.
    CampaignHeader& h = campaign::header();
    const LoadoutEntry& leader = campaign::loadout().members[0];
    h.preferredWeapons[0] = uint8_t(leader.weapons[0]);
    h.preferredWeapons[1] = uint8_t(leader.weapons[1]);
    s.camp.frames.clear();
    hooks::briefingWorldLeave();
    campaign::missionFreeMtm();
    msg::clear();
    cursorReset();
    return result;
}

}  // namespace mt::game::front
