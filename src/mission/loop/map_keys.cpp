// The map views' keys: zoom, team choice, the order keys and buttons, leaving
// the map, and the placement keys of the fly-in and the reinsertion map.
#include <algorithm>
#include <cstdlib>

#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "mission/behaviour/craft.h"
#include "mission/behaviour/modern.h"
#include "mission/loop/clock.h"
#include "mission/loop/input.h"
#include "mission/loop/map.h"
#include "mission/loop/view.h"
#include "mission/world/geo.h"
#include "mission/world/orders.h"
#include "mission/world/state.h"
#include "platform/input/input_layer.h"

namespace mt::game::mission::loop {

namespace {

// Handles keys, wheel steps and pointer motion for the map screen and for the fly-in and
// reinsertion placement maps. `mapScreenKeys` and `insertKeys` take each key with the pointer's
// motion. They first update the pointer mode, then try the shared zoom and arrow keys in
// `mapZoomKeys`, then dispatch the rest to team selection, orders, button presses or leaving the
// map. Enter on a focused button feeds that button's key back through the same handler. Most
// handlers set `ui().held` and `ls().fullRepaint` so the pressed button is redrawn.
constexpr int kMkTab = 9;
constexpr int kMkShiftTab = 0x0F00;
constexpr int kMkEnter = 13;
constexpr int kMkSpace = 32;
constexpr int kMkAltT = 0x1400;
constexpr int kMkUp = 0x4800, kMkLeft = 0x4B00, kMkRight = 0x4D00, kMkDown = 0x5000;
// Raising adds this step only while the height is at most kMkHighestBeforeStep, so heights on the
// step grid top out at 4096000 (sixteen steps). Lowering stops at kMkLowest.
constexpr int32_t kMkHeightStep = 256000;
constexpr int32_t kMkLowest = 256000;
constexpr int32_t kMkHighestBeforeStep = 4095999;
constexpr int kMkRaiseButton = 39, kMkLowerButton = 40;
constexpr int kMkMapView = 1, kMkInsertionView = 7, kMkReinsertView = 12;
// Wheel steps are outside input: one frame takes at most this many.
constexpr int kMkMaxWheelSteps = 64;

// True only when neither a pad nor the mouse is in use. Zoom keys then also move the button focus,
// so the keyboard user sees which button acted.
bool mkKeyboardOnly() { return !engine::input().padPresent && !engine::input().mouseEnabled; }

// The team keeps the height its map is shown at. The original stored the
// current camera's, which during the fly-in is the outside camera at a few
// thousand units: the map then opened off its zoom steps for good.
void mkStoreTeamHeight() {
    // Nothing is stored when the selected slot has no team or when `ls().current` is null.
    Team* t = viewTeamAt(ms()->selectedTeam);
    if (t && ls().current) t->cameraHeight = ls().mapCamera.y;
}

// '+' raises the map camera, '-' lowers it; the team keeps the height.
void mkZoomStep(bool raise) {
    // Worked example: at 3840000, raising gives 4096000; a further raise is refused because
    // 4096000 exceeds kMkHighestBeforeStep. At 256000, lowering is refused.
    int32_t& y = ls().mapCamera.y;
    if (raise) {
        if (y <= kMkHighestBeforeStep) y += kMkHeightStep;
    } else {
        if (y > kMkLowest) y -= kMkHeightStep;
    }
    mkStoreTeamHeight();
    if (mkKeyboardOnly()) {
        mapFocusButton(raise ? kMkRaiseButton : kMkLowerButton);
        ui().held = 1;
    }
}

// Focuses button k and marks it held, so it is drawn pressed.
void mkFocusHeld(int k) {
    mapFocusButton(k);
    ui().held = 1;
}

// The key of the focused button; the map area's for a focus off the buttons.
int mkFocusedKey() {
    const int f = ui().focus;
    // A focus outside 0..kMapButtons-1 falls back to button 0's key.
    return mapButtonRect(f >= 0 && f < kMapButtons ? f : 0)->key;
}

// Moves forward one slot. It wraps to slot 0 when the next slot has no team or the team's first
// member is empty.
int mkNextTeam(int s) {
    const int n = s + 1;
    const Team* t = viewTeamAt(n);
    return t && t->members[0] ? n : 0;
}

// Moves back one slot, wrapping from slot 0 to teamCount-1. Any slot without a team gives 0.
int mkPreviousTeam(int s) {
    const int n = s == 0 ? ms()->teamCount - 1 : s - 1;
    return viewTeamAt(n) ? n : 0;
}

// Steps with `step` past teams of kind 4 and above; at most one walk round
// the table, so a table of such teams alone ends on slot 0.
int mkWalkTeams(int s, int (*step)(int)) {
    s = step(s);
    for (int i = 0; i < kTeamSlots; ++i) {
        const Team* t = viewTeamAt(s);
        if (!t) return 0;
        if (int(t->kind) < 4) return s;
        s = step(s);
    }
    return 0;
}

// Moves the button focus onto the row that shows the newly selected team and applies that team's
// map height. With the phantom page, slots 0..2 use buttons 2..4, and later teams use 5, 6 or 7 by
// their place on the page. Otherwise slots below 6 use button s+2. Later slots pick 5, 6 or 7 from
// firstMtmTeam and whether this is the last team with more than one split.
void mkTeamFocusStep() {
    const MissionState& m = *ms();
    const int s = m.selectedTeam;
    mapSelectTeamHeight();
    int b = 0;
    if (modernPhantomAvailable()) {
        if (s <= 2) {
            b = s + 2;
        } else {
            const TeamPage page = modernTeamPage();
            b = 5;
            if (page.count >= 2 && page.slots[1] == s) b = 6;
            if (page.count >= 3 && page.slots[2] == s) b = 7;
        }
    } else if (s < 6) {
        b = s + 2;
    } else if (m.splitCount > 1 && m.teamCount - s == 1) {
        b = m.firstMtmTeam > 3 ? 7 : 6;
    } else {
        b = m.firstMtmTeam < 4 ? 5 : 6;
    }
    mkFocusHeld(b);
    ls().fullRepaint = 2;
}

// The team a digit key '1'..'6' names, or -1.
int mkTeamOfKey(int key) {
    // Keys '1'..'3' name slots 0..2 directly. Keys '4'..'6' name the first, second or third entry
    // of a list of teams of kind 3 or below.
    const MissionState& m = *ms();
    const int c = key - '1';
    if (c <= 2) return viewTeamAt(c) ? c : -1;
    if (modernPhantomAvailable()) {
        const TeamPage page = modernTeamPage();
        const int e = key - '4';
        if (e >= page.count) return -1;
        return viewTeamAt(page.slots[e]) ? page.slots[e] : -1;
    }
    if (!viewTeamAt(c)) return -1;
    // Worked example: for key '5' with firstMtmTeam 5, c is 4 and n is 1, so the first qualifying
    // slot from 4 on is chosen. With firstMtmTeam 3, n is 2, so the second one is chosen.
    const int n = m.firstMtmTeam <= 3 ? key - '4' + 1 : key - '4';
    int met = 0;
    for (int slot = c; slot < kTeamSlots; ++slot) {
        const Team* t = viewTeamAt(slot);
        if (!t) break;
        if (int(t->kind) <= 3 && ++met == std::max(n, 1)) return slot;
    }
    return -1;
}

void mkSelectByKey(int key) {
    const int slot = mkTeamOfKey(key);
    if (slot < 0) return;
    ms()->selectedTeam = slot;
    // Digit '1' is 49, so this focuses button 2; '6' focuses button 7. These match the team-row
    // buttons.
    mapFocusButton(key - 47);
    mapSelectTeamHeight();
    ui().held = 1;
    ls().fullRepaint = 2;
    cursorReset();
}

void mkLeaveMap() {
    cursorReset();
    // The clock and key-repeat timers are restored only when difficulty[7] is 0.
    if (ms()->difficulty[7] == 0) {
        clkRestore();
        engine::input().resetRepeatTimers();
    }
    evtForceCraftEngineSound();
    // Returns to the chase view when the field view saved on entry was 2; any other value gives
    // the first-person view.
    if (ls().savedFieldView == 2)
        viewSetChase();
    else
        viewSetFirstPerson();
}

void mkOrderKey(int key) {
    MissionState& m = *ms();
    // A non-negative result is the button that carries this order.
    const int r = mapOrderKey(key);
    if (r >= 0) {
        mkFocusHeld(r);
        ls().fullRepaint = 2;
    } else if (key == 'o' && !m.radioOut && m.selectedTeam >= 1 && m.selectedTeam <= m.firstMtmTeam - 1 &&
               viewTeamAt(m.selectedTeam)) {
        ls().fullRepaint = 2;
    }
}

// The motion of the map views: free pointer modes switch in, or a still
// pointer off the map area goes back to focus mode.
void mkPointerMotion(int dx, int dy) {
    LoopState& l = ls();
    if (dx != 0 || dy != 0) {
        // Mode 1 is kept through motion. Any other mode becomes the free-pointer mode 2.
        if (l.mapPointerMode != 1) l.mapPointerMode = 2;
        mapMovePointer(dx, dy);
    } else if (mapHitTest() != 0) {
        l.mapPointerMode = 0;
    }
}

void mkPlaceCraftTarget() {
    int32_t x = 0, z = 0;
    // Converts the pointer's screen position to world x and z for the craft target. The target's
    // height is left as it was.
    mapScreenToWorld(ui().x, ui().y, x, z);
    ms()->map.craftTarget.x = x;
    ms()->map.craftTarget.z = z;
    ui().held = 1;
}

}  // namespace

void pressButton(int k) {
    // The button is focused only while slot 0 is selected; the repaint happens for every team.
    if (ms()->selectedTeam == 0) mkFocusHeld(k);
    ls().fullRepaint = 2;
}

// Returns true when the key was consumed. The arrows move the pointer 8 pixels sideways or 5
// vertically.
bool mapZoomKeys(int key) {
    switch (key) {
        case '+':
        case 'x': mkZoomStep(true); return true;
        case '-':
        case 'z': mkZoomStep(false); return true;
        case kMkUp: mapMovePointer(0, -5); return true;
        case kMkLeft: mapMovePointer(-8, 0); return true;
        case kMkRight: mapMovePointer(8, 0); return true;
        case kMkDown: mapMovePointer(0, 5); return true;
        default: return false;
    }
}

void mapWheelZoom(int steps) {
    if (steps == 0) return;
    const MapButton& b2 = *mapButtonRect(2);
    const MapButton& b4 = *mapButtonRect(4);
    const int px = ui().x, py = ui().y;
    // llabs on a 64-bit copy keeps INT_MIN from overflowing before the clamp. For example, steps
    // of -100 give n = 64.
    const int n = int(std::min<int64_t>(std::llabs(int64_t(steps)), kMkMaxWheelSteps));
    const bool up = steps > 0;
    // The column from button 2's top to button 4's bottom, within button 2's width, holds the team
    // rows. There, wheel up acts as Shift-Tab and wheel down as Tab.
    if (px >= b2.x && px < b2.x + b2.w && py >= b2.y && py < b4.y + b4.h) {
        for (int i = 0; i < n; ++i) mapScreenKeys(up ? kMkShiftTab : kMkTab, 0, 0);
        return;
    }
    // Outside the team column, wheel up lowers the camera and wheel down raises it. For example,
    // steps of -3 raise it three steps.
    for (int i = 0; i < n; ++i) mkZoomStep(!up);
}

void mapScreenKeys(int key, int dx, int dy) {
    MissionState& m = *ms();
    LoopState& l = ls();
    // Pointer motion is handled before the key, so a key in the same frame sees the updated
    // pointer mode.
    mkPointerMotion(dx, dy);
    uiButtonRelease(key);
    if (ui().pressCountdown != 0) {
        --ui().pressCountdown;
        l.fullRepaint = 2;
    }
    // Zoom and arrow keys are finished here and never reach the switch.
    if (mapZoomKeys(key)) return;
    switch (key) {
        case kMkTab:
            m.selectedTeam = mkWalkTeams(m.selectedTeam, mkNextTeam);
            mkTeamFocusStep();
            break;
        case kMkShiftTab:
            m.selectedTeam = mkWalkTeams(m.selectedTeam, mkPreviousTeam);
            mkTeamFocusStep();
            break;
        case kMkEnter:
            // Mode 1 puts the squad waypoint under the pointer. Mode 0 acts on the focused button.
            // Mode 2 does nothing on Enter.
            if (l.mapPointerMode == 1) {
                int32_t x = 0, z = 0;
                mapScreenToWorld(ui().x, ui().y, x, z);
                mapSetWaypoint(x, z);
                ui().held = 1;
            } else if (l.mapPointerMode == 0) {
                const int k = mkFocusedKey();
                // A focused button whose key is Enter itself would recurse without end, so it is
                // ignored.
                if (k == kMkEnter) break;
                // The button's key is passed to cmdOrderKeys first, then handled again as if
                // typed.
                cmdOrderKeys(k);
                mapScreenKeys(k, 0, 0);
                l.fullRepaint = 2;
                ui().held = 1;
            }
            break;
        case kMkSpace:
        case 'm': mkLeaveMap(); break;
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6': mkSelectByKey(key); break;
        case 'a':
        case 'b':
        case 'e':
        case 'g':
        case 'k':
        case 'o':
        case 'u':
        case 'y': mkOrderKey(key); break;
        case 'c': pressButton(14); break;
        case 'd': pressButton(21); break;
        case 'f':
        case 't':
        // These three keys press whichever button mapOrderKey reports for them.
        case 'w': pressButton(mapOrderKey(key)); break;
        case 'h': pressButton(15); break;
        case 'i': pressButton(20); break;
        case 'j': pressButton(18); break;
        case 'l': pressButton(19); break;
        case 'p': pressButton(17); break;
        case 's': pressButton(16); break;
        case 'v': pressButton(22); break;
        case kMkAltT: mkFocusHeld(1); break;
        default: break;
    }
}

// Placement keys for the insertion view and the reinsertion view. Motion steers the fly-in heading
// or moves the reinsertion pointer. 'r' starts or confirms reinsertion. Enter and Space can place
// the craft target.
void insertKeys(int key, int dx, int dy) {
    MissionState& m = *ms();
    LoopState& l = ls();
    const int v = m.viewMode;
    if (dx != 0) {
        // Holding Space while moving sideways turns the heading 80 units against the motion's
        // sign, wrapped by angleWrap.
        if (v == kMkInsertionView && key == kMkSpace)
            l.flyHeading = int16_t(angleWrap(l.flyHeading + (dx > 0 ? -80 : 80)));
        else if (v == kMkReinsertView)
            mkPointerMotion(dx, dy);
    } else if (v == kMkReinsertView) {
        mkPointerMotion(0, dy);
    }
    if (mapZoomKeys(key)) return;
    if (key == 'r') {
        if (v == kMkInsertionView) {
            reinsertBegin();
        } else if (v == kMkReinsertView && reinsertConfirm()) {
            clkReset();
            engine::input().resetRepeatTimers();
        }
        return;
    }
    if (key == kMkEnter) {
        if (l.mapPointerMode == 0) {
            const int k = mkFocusedKey();
            // Guards against recursing on a focused Enter button, as in mapScreenKeys.
            if (k == kMkEnter) return;
            insertKeys(k, 0, 0);
            l.fullRepaint = 2;
            ui().held = 1;
        } else if (l.mapPointerMode == 1) {
            mkPlaceCraftTarget();
        }
        return;
    }
    if (key == kMkSpace && l.mapPointerMode == 1) mkPlaceCraftTarget();
}

}  // namespace mt::game::mission::loop
