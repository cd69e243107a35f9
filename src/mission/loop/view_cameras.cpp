// Which camera each view mode uses, and the view changes the mission keys
// and the simulation ask for.
#include <algorithm>

#include "mission/behaviour/services.h"
#include "mission/loop/map.h"
#include "mission/loop/view.h"
#include "mission/world/geo.h"
#include "mission/world/state.h"
#include "render/world.h"

namespace mt::game::mission::loop {

namespace {

// Keeps the mission's three cameras, first person, map and outside, in the loop state and points
// the current camera at one of them for each view mode, copying the viewer position from it.
// viewSelectCamera serves as the simulation's view-mode-change hook, while key-driven changes go
// through simSetViewMode. Entering the map also saves the field view, forces two repainted frames
// and resets the sky and ground colours. Other helpers set the first-person eye height, recentre
// or initialise a team's orbit heading and step through the enemy teams.
Camera startCamera(int32_t x, int32_t y, int32_t z, int16_t pitch, int16_t cx, int16_t cy, int16_t cw, int16_t ch) {
    Camera c;
    c.x = x;
    c.y = y;
    c.z = z;
    c.pitch = pitch;
    c.viewX = cx;
    c.viewY = cy;
    c.viewW = cw;
    c.viewH = ch;
    c.zoom = 8;
    return c;
}

void viewerFromCurrent() {
    if (LoopState& s = ls(); s.current) s.viewerPos = {s.current->x, s.current->y, s.current->z};
}

void enterMapCommon() {
    LoopState& s = ls();
    MissionState& m = *ms();
    // Only field views 0 and 2 are saved; any other view keeps the previously saved value.
    if (m.viewMode == 0 || m.viewMode == 2) s.savedFieldView = m.viewMode;
    s.current = &s.mapCamera;
    s.mapCamera.x = s.firstPersonCamera.x;
    s.mapCamera.z = s.firstPersonCamera.z;
    mapSelectTeamHeight();
    m.viewMode = 1;
    // 2 gives two fully repainted frames, as viewRenderFrame decrements it once a frame.
    s.fullRepaint = 2;
    // 255 makes the next field-view frame choose them again.
    mt::render::world().skyColour = 255;
    mt::render::world().groundColour = 255;
}

bool isCraftKind(TeamType k) { return k == TeamType::Boat || k == TeamType::Helo || k == TeamType::Aircraft; }

}  // namespace

LoopState& ls() {
    static LoopState state;
    return state;
}

Team* viewTeamAt(int index) {
    if (index < 0 || index >= kTeamSlots) return nullptr;
    return ms()->teams[size_t(index)];
}

Unit* viewPointMan() {
    const Team* squad = viewTeamAt(0);
    return squad ? squad->members[0] : nullptr;
}

void viewInitCameras() {
    LoopState& s = ls();
    // Viewports: first person 320x171 from row 8, map 204x155 at (8, 10), outside 320x139 from row
    // 24; all start at zoom 8.
    s.firstPersonCamera = startCamera(-256000, 0, 3840, 0, 0, 8, 320, 171);
    s.mapCamera = startCamera(0, 256000, 0, -720, 8, 10, 204, 155);
    s.outsideCamera = startCamera(-256000, 6144, 0, 0, 0, 24, 320, 139);
    s.current = &s.firstPersonCamera;
}

void viewSelectCamera(int mode) {
    LoopState& s = ls();
    switch (mode) {
        case 0: s.current = &s.firstPersonCamera; break;
        // The outside camera serves every other mode; modes 2, 7 and 8 also set its fly distance,
        // and 12 enters the map.
        case 2: s.flyDistance = 192; s.current = &s.outsideCamera; break;
        case 7: s.flyDistance = 612; s.current = &s.outsideCamera; break;
        case 8: s.flyDistance = 288; s.current = &s.outsideCamera; break;
        case 12: enterMapCommon(); break;
        default: s.current = &s.outsideCamera; break;
    }
    viewerFromCurrent();
}

void viewModeStored(int) {
    ls().fullRepaint = 2;
    fxMarkersHide(true);
}

void viewEnterMap() { enterMapCommon(); }

namespace {
void fieldViewShowsLines() {
    HudTimers& h = ms()->hud;
    h.weaponLineUntil = h.grenadeLineUntil = h.toolLineUntil = ms()->clock + 512;
}
}  // namespace

void viewSetFirstPerson() {
    simSetViewMode(0);
    fieldViewShowsLines();
}

void viewSetChase() {
    simSetViewMode(2);
    fieldViewShowsLines();
}

bool viewSetTeamCamera(int k) {
    const MissionState& m = *ms();
    int mode = -1;
    if (k >= 0 && k <= 3) {
        // The craft follow the insertion craft in the table; the slot may hold
        // the squad's split team, which has no craft camera.
        const Team* t = viewTeamAt(m.insertionTeam == kNoTeam ? -1 : m.insertionTeam + k);
        if (!t || !isCraftKind(t->kind)) return false;
        // k 0 and 1 give modes 3 and 4, k 2 and 3 give 15 and 16; split teams k 4 and 5 give 17
        // and 18, and the second needs two splits.
        mode = k < 2 ? k + 3 : k + 13;
    } else if (k == 4 || k == 5) {
        if (m.splitCount == 0 || (k == 5 && m.splitCount < 2)) return false;
        mode = k + 13;
    } else {
        return false;
    }
    simSetViewMode(mode);
    return true;
}

void viewSetMode(int mode) { simSetViewMode(mode); }

void viewSetTargetCamera() {
    // Only a target of kind 0 gets the target camera, mode 13.
    if (ms()->target.kind != 0) return;
    LoopState& s = ls();
    ms()->viewMode = 13;
    s.fullRepaint = 2;
    s.current = &s.outsideCamera;
    fxMarkersHide(true);
    viewVegUpdate(true);
}

void viewNextEnemy() {
    const MissionState& m = *ms();
    const int first = m.firstMtmTeam;
    if (first == kNoTeam || first >= m.teamCount) return;
    LoopState& s = ls();
    // The offset persists between calls and wraps to 0 past the last team; the walk stops at the
    // first VC or NVA team whose leader is dead or active, or after 26 tries.
    for (int tries = 0; tries < 26; ++tries) {
        s.enemyTeamOffset += 1;
        if (first + s.enemyTeamOffset >= m.teamCount) s.enemyTeamOffset = 0;
        const Team* t = viewTeamAt(first + s.enemyTeamOffset);
        const Unit* leader = t ? t->members[0] : nullptr;
        if (!leader || (t->kind != TeamType::VC && t->kind != TeamType::NVA)) continue;
        const bool dead = leader->status && (leader->status->wounds & kWoundDead);
        const bool active = leader->mind && (leader->mind->flags & Brain::kActive);
        if (dead || active) return;
    }
}

void viewRecentreCamera() {
    const int mode = ms()->viewMode;
    if (mode == 0 || mode == 1 || mode == 7 || mode == 8 || mode == 12 || mode == 14) return;
    LoopState& s = ls();
    Team* team = nullptr;
    if (mode == 2) {
        const Unit* pm = viewPointMan();
        team = pm ? pm->team : nullptr;
    } else {
        team = viewTeamAt(s.followedTeam);
    }
    const Unit* leader = team ? team->members[0] : nullptr;
    if (!leader || !leader->body) return;
    // The chase view recentres the point man's team and other views the followed team; the orbit
    // heading follows only when that team is the followed one.
    team->cameraHeading = int16_t(angleWrap(leader->body->heading + 1440));
    if (team == viewTeamAt(s.followedTeam)) s.orbitHeading = team->cameraHeading;
}

void viewSetEyeHeight(const Unit* unit) {
    if (!unit || !unit->mover) return;
    int h = unit->mover->height;
    // A negative height becomes 3 - (h >> 3): -16 gives 5.
    if (h < 0) h = 3 - (h >> 3);
    const Team* craft = viewTeamAt(ms()->pickupTeam);
    const Unit* pilot = craft ? craft->members[0] : nullptr;
    // Aboard, the pickup craft pilot's height (y >> 8) plus 36 is added; the result is at least 1
    // before the shift back to world units.
    if ((unit->mover->flags & kMoverAboard) && pilot && pilot->body) h += (pilot->body->y >> 8) + 36;
    ls().firstPersonCamera.y = std::max(h, 1) << 8;
}

void viewInitOrbitAngle(Team* team) {
    // Only a team whose heading is still -1 is set, to the heading from the squad leader to its
    // own leader.
    if (!team || team->cameraHeading != -1) return;
    const Unit* squadLeader = viewPointMan();
    const Unit* leader = team->members[0];
    if (!squadLeader || !leader || !squadLeader->body || !leader->body) return;
    team->cameraHeading = int16_t(
        mathHeading(squadLeader->body->x, squadLeader->body->z, leader->body->x, leader->body->z));
}

}  // namespace mt::game::mission::loop
