// The map's pointer and focus: which button the pointer is on, the fixed
// order the keyboard and pad step the focus in for each kind of selected
// team, and the three pointer modes.
#include "campaign/ui/buttons.h"
#include "mission/behaviour/services.h"
#include "mission/loop/input.h"
#include "mission/loop/map.h"
#include "mission/loop/view.h"
#include "mission/world/state.h"

namespace mt::game::mission::loop {

namespace {

// What the focus order and the hit test ask about the selected team.
struct FocusTeam {
    int slot = 0;
    int kind = 0;  // 0 also when the slot is empty or out of range
    bool main = false;
    bool extraction = false;
    bool phantom = false;
    bool craft() const { return kind >= 1 && kind <= 3; }
    int craftButton() const { return 22 + kind; }  // 23 boat, 24 helicopter, 25 aircraft
};

FocusTeam focusTeam() {
    const MissionState& m = *ms();
    FocusTeam f;
    f.slot = m.selectedTeam;
    const Team* t = viewTeamAt(f.slot);
    f.kind = t ? int(t->kind) : 0;
    f.main = f.slot == m.mainSquadTeam;
    f.extraction = f.slot == m.pickupTeam;
    f.phantom = t && modernIsPhantomGroup(f.slot);
    return f;
}

bool focusContains(int i, int px, int py) {
    const MapButton& b = *mapButtonRect(i);
    // The bottom two rows do not count.
    return px >= b.x && px < b.x + b.w && py >= b.y && py < b.y + b.h - 2;
}

int focusHitNext(int i, const FocusTeam& f) {
    int n = i == 1 ? (f.slot > 2 ? 5 : 2) : i + 1;
    if (f.kind >= 4) return n == 23 ? 39 : n;
    if (f.craft() && n == 11) n = f.craftButton();
    if (n == 23 && !f.craft()) n = 39;
    if (n == 26 && f.phantom) n = 39;
    if (n == 29 && !f.extraction) n = 30;
    return n;
}

int focusForward(int e, const FocusTeam& f) {
    if (e == 40) return 0;
    if (e == 4 || e == 7 || e == 10) return f.craft() ? f.craftButton() : 11;
    if (e == 14) return f.kind == 0 ? 31 : 15;
    if ((e == 23 && f.kind == 1) || (e == 24 && f.kind == 2) || e == 25) return f.phantom ? 39 : 26;
    if (e == 26 && f.kind == 3) return 28;
    if (e == 28) return f.extraction ? 29 : 39;
    if (e == 29) return 39;
    if (e + 1 == 23 && (f.main || f.kind >= 4)) return 39;
    return e + 1;
}

int focusPhantomCraftButton(const FocusTeam& f) { return f.kind == 2 ? 24 : f.kind == 1 ? 23 : 25; }

int focusBackward(int e, const FocusTeam& f) {
    const int x = f.extraction ? 29 : f.phantom ? focusPhantomCraftButton(f) : 28;
    switch (e) {
        case 0: return 40;
        case 39:
            if (f.main || f.kind >= 4) return 22;
            return f.craft() ? x : 38;
        case 30: return x;
        case 28: return f.kind == 3 ? 26 : 27;
        case 26: return focusPhantomCraftButton(f);
        case 25: return f.kind == 3 ? 4 : 24;
        case 11: return f.kind == 4 ? 7 : 4;
        default: break;
    }
    if (e == 31 && f.kind == 0) return 14;
    if (e == 29 && f.phantom) return focusPhantomCraftButton(f);
    if (e == 24 && f.kind == 2) return 4;
    if (e == 23 && f.craft()) return f.slot < 3 ? 4 : 7;
    if (e == 5 && f.kind == 4) return 1;
    return e - 1;
}

// The shared focus may come from another screen: outside the map's buttons
// it counts as the map area.
int focusIndex() {
    const int e = ui().focus;
    return e >= 0 && e < kMapButtons ? e : 0;
}

}  // namespace

void mapFocusButton(int k) {
    const MapButton& b = *mapButtonRect(k);
    UiState& u = ui();
    u.focus = k;
    u.x = b.x + (b.w >> 1);
    u.y = b.y + (b.h >> 1);
    ls().mapPointerMode = 0;
    uiCursorMove(0, 0);
}

int mapHitTest() {
    const FocusTeam f = focusTeam();
    const int px = ui().x, py = ui().y;
    for (int i = 0; i < kMapButtons; i = focusHitNext(i, f))
        if (focusContains(i, px, py)) return i;
    return -1;
}

void mapStepFocus(int dir) {
    const FocusTeam f = focusTeam();
    const int e = focusIndex();
    ui().focus = dir > 0 ? focusForward(e, f) : focusBackward(e, f);
}

int mapMovePointer(int dx, int dy) {
    LoopState& l = ls();
    int answer = 0;
    switch (l.mapPointerMode) {
        case 1: {
            uiCursorMove(dx, dy);
            answer = mapHitTest();
            if (answer != 0) l.mapPointerMode = 0;
            break;
        }
        case 2: {
            uiCursorMove(dx, dy);
            const int h = mapHitTest();
            if (h == -1) {
                answer = ui().focus;
            } else {
                ui().focus = h;
                answer = h;
            }
            break;
        }
        case 0:
            if (dx > 0 || (dx == 0 && dy > 0))
                mapStepFocus(1);
            else if (dx < 0 || dy < 0)
                mapStepFocus(-1);
            mapFocusButton(focusIndex() == ui().focus ? ui().focus : 0);
            answer = ui().focus;
            break;
        default: return l.mapPointerMode;
    }
    if (answer == 0) l.mapPointerMode = 1;
    return answer;
}

}  // namespace mt::game::mission::loop
