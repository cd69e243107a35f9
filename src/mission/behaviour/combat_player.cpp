// The point man's combat actions: the per-frame target update, firing with
// the squad firing along, the grenade and its aim marker, tools, posture and
// opening a hut.
#include <algorithm>
#include <cstdlib>

#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/ordnance.h"
#include "mission/behaviour/teams.h"
#include "mission/world/anim.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/world.h"

namespace mt::game::mission {

namespace {

// With auto targeting on, a new target is sought at most once per this many ticks, unless the
// caller forces it.
constexpr int kRetargetTicks = 256;
// The squad fires along at most once per this many ticks.
constexpr int kSquadFireTicks = 512;
constexpr int kAimAhead = 38400;  // world units: 150 distance units
constexpr int kHideMarker = 3000;  // taken off the distance: a negative one hides the marker
// How far one aim adjustment moves the grenade marker, sideways or in distance.
constexpr int kAimStep = 6;
// The shortest throw. kThrowNearLimited replaces it when nearLimit is set, and kThrowFar is the
// longest.
constexpr int kThrowNear = 60;
constexpr int kThrowNearLimited = 75;
constexpr int kThrowFar = 300;
constexpr int kLauncherFull = 3;  // launcher rounds before a reload
constexpr uint16_t kTextOutOfReach = 1283;
constexpr uint16_t kTextRadioOutTool = 656;
constexpr uint16_t kTextToolUsed = 671;
constexpr uint16_t kTextToolUsedEnd = 682;
constexpr uint16_t kPostureNames = 7588;
constexpr int kHutCone = 10;

// The marker is placed at the distance minus 3000, which hides it and leaves grenadeDistance
// unchanged for the next aim.
void hideAimMarker() {
    MissionState& s = *ms();
    fxPlaceAimMarker(s.grenadeSide, s.grenadeDistance - kHideMarker);
}

void placeAimMarker() { fxPlaceAimMarker(ms()->grenadeSide, ms()->grenadeDistance); }

// The reload is started and its timer set from the weapon before wpnReload runs.
void reload(Unit& u, WeaponNode* w) {
    evtStartReload(&u);
    wpnSetReloadTimer(w, ms()->hud.reloadUntil);
    wpnReload(w);
}

// A shot at the fire target: its unit, else its object, else `aim`.
void fireAtTarget(Unit& shooter, WeaponNode* w, const Vec3& aim, int distance) {
    // The target's own position is the aim point. The aim argument is used only when there is
    // neither a unit nor an object.
    const FireTarget& ft = fireTarget();
    const int kind = playerHitKind();
    if (ft.unit)
        shotFire(&shooter, ft.unit, combat::where(*ft.unit), 0, w, distance, kind);
    else if (ft.object)
        shotFire(&shooter, ft.object, combat::where(ft.object->body), 0, w, distance, kind);
    else
        shotFire(&shooter, static_cast<Unit*>(nullptr), aim, 0, w, distance, kind);
}

void squadFiresAlong(const WeaponNode* own) {
    MissionState& s = *ms();
    // The stamp is updated before the other checks, so a refused call still starts a new 512-tick
    // wait.
    if (s.clock < s.squadFireStamp + kSquadFireTicks) return;
    s.squadFireStamp = s.clock;
    const FireTarget& ft = fireTarget();
    const Team* squad = s.teams[0];
    // The squad fires only under fireOrder 1, with a nonzero clock, a fire target, and a player
    // weapon that is present and not a satchel.
    if (s.clock == 0 || !squad || squad->fireOrder != 1 || !own || own->type == kSatchel) return;
    if (!ft.unit && !ft.object) return;
    // Slots 1 to 3 are the members. The loop stops at the first empty slot and skips dead members,
    // members without a weapon, satchels and empty weapons.
    for (size_t k = 1; k <= 3; ++k) {
        Unit* m = squad->members[k];
        if (!m) break;
        WeaponNode* w = m->loadout ? m->loadout->current : nullptr;
        if (!combat::alive(*m) || !w || w->type == kSatchel || w->rounds <= 0) continue;
        fireAtTarget(*m, w, s.target.aim, ft.distance);
        // A member reloads only once its weapon is empty and a magazine is left.
        if (w->rounds == 0 && w->magazines > 0) {
            evtStartReload(m);
            wpnReloadBoth(m);
        }
    }
}

}  // namespace

// Turns the record's kind into the shot's hit kind. A unit target recorded as kind 1 fires kind 0,
// and an object target recorded as kind 0 fires kind 1. Anything else passes through.
int playerHitKind() {
    const FireTarget& ft = fireTarget();
    if (ft.unit && ft.hitKind == 1) return 0;
    if (ft.object && ft.hitKind == 0) return 1;
    return ft.hitKind;
}

void playerViewPrologue(int force) {
    Unit* p = player();
    if (!p) return;
    MissionState& s = *ms();
    TargetRec& rec = s.target;
    // Read before tgtAcquire, so the hit kind and the no-target case follow the previous record.
    // The unit and object, by contrast, come from the record after acquisition.
    const int before = rec.kind;
    if (s.autoTargeting) {
        if (s.clock >= s.retargetStamp + kRetargetTicks) {
            s.retargetStamp = s.clock;
            // ORing in the clock forces an acquisition on each interval, except at clock 0, where
            // it adds nothing.
            force |= s.clock;
        }
        if (force) tgtAcquire(p, rec, false);
    }
    FireTarget& ft = fireTarget();
    ft = FireTarget{};
    // With no previous target, the fire target keeps its defaults of distance 150 and kind 3. The
    // aim point is put 150 distance units ahead along the point man's heading.
    if (before == -1) {
        rec.aim = combat::where(*p);
        posMovePolar(kAimAhead, 0, p->body ? p->body->heading : 0, rec.aim);
        return;
    }
    if (rec.kind == 0) ft.unit = rec.target;
    if (rec.kind == 1) ft.object = rec.object;
    ft.distance = rec.distance;
    ft.hitKind = int16_t(before);
}

void playerCancelGrenadeAim() {
    hideAimMarker();
    ms()->grenadeAim = 0;
}

void playerFire() {
    MissionState& s = *ms();
    if (s.actionsLocked) return;
    // While grenade aim is on, fire only cancels the aim and no shot goes off.
    if (s.grenadeAim) {
        playerCancelGrenadeAim();
        return;
    }
    Unit* p = player();
    if (!p) return;
    hideAimMarker();
    s.hud.weaponLineUntil = s.clock + combat::kLineTicks;
    WeaponNode* w = p->loadout ? p->loadout->current : nullptr;
    if (w && w->rounds > 0 && s.clock >= s.hud.reloadUntil) {
        const bool launcher = w->type == kLauncherRifle && w->fireMode == kModeLauncher;
        // Once the launcher count reaches 3, fire only reloads, and only when the count is exactly
        // 3. Above 3, fire does nothing.
        if (launcher && w->counter >= kLauncherFull) {
            if (w->counter == kLauncherFull) reload(*p, w);
        } else if (combat::alive(*p)) {
            fireAtTarget(*p, w, s.target.aim, fireTarget().distance);
            if (w->rounds == 0 || (w->type == kLauncherRifle && w->counter == kLauncherFull)) reload(*p, w);
        }
    }
    // Called even when no shot went off or the player has no weapon. The function turns down a
    // null weapon itself.
    squadFiresAlong(w);
}

void playerThrowGrenade() {
    MissionState& s = *ms();
    Unit* p = player();
    if (s.actionsLocked || !p) return;
    s.hud.grenadeLineUntil = s.clock + combat::kLineTicks;
    WeaponNode* g = p->loadout ? p->loadout->second : nullptr;
    int& ready = s.hud.grenadeReloadUntil;
    const FireTarget& ft = fireTarget();
    const bool target = ft.unit || ft.object;
    const bool loaded = g && g->rounds > 0 && s.clock >= ready;
    // With no target, the first press only places the marker, when a grenade is ready. A later
    // press throws at the marker's distance.
    if (!target && !s.grenadeAim) {
        if (loaded) {
            placeAimMarker();
            s.grenadeAim = 1;
        }
        return;
    }
    if (loaded) {
        const int distance = target ? ft.distance : s.grenadeDistance;
        if (!wpnInRange(distance, g)) {
            msgShowDs(kTextOutOfReach, 256);
        } else if (combat::alive(*p)) {
            Vec3 aim = s.target.aim;
            // Without a target, the grenade goes to the marker object's position if one exists,
            // otherwise to the record's aim point.
            if (!target && s.grenadeAim && fxPools().aimMarker) aim = combat::where(fxPools().aimMarker);
            fireAtTarget(*p, g, aim, distance);
            wpnSetReloadTimer(g, ready);
            wpnReload(g);
        }
    }
    // Every path that gets this far ends the aim and hides the marker, whether or not a grenade
    // was thrown.
    playerCancelGrenadeAim();
}

void playerAdjustGrenadeAim(int dx, int dy, bool nearLimit) {
    MissionState& s = *ms();
    if (!s.grenadeAim) return;
    const auto clampSide = [&s] {
        const int half = s.grenadeDistance / 2;
        s.grenadeSide = int16_t(std::clamp(int(s.grenadeSide), -half, half));
    };
    // The sideways offset stays within half the throw distance.
    if (dx < 0) s.grenadeSide = int16_t(std::max(s.grenadeSide - kAimStep, -(s.grenadeDistance / 2)));
    if (dx > 0) s.grenadeSide = int16_t(std::min(s.grenadeSide + kAimStep, s.grenadeDistance / 2));
    if (dx != 0) placeAimMarker();
    if (dy == 0) return;
    if (dy < 0)
        s.grenadeDistance =
            int16_t(std::max(s.grenadeDistance - kAimStep, nearLimit ? kThrowNearLimited : kThrowNear));
    else
        s.grenadeDistance = int16_t(std::min(s.grenadeDistance + kAimStep, kThrowFar));
    // A shorter distance can leave the side beyond the new half, so it is clamped again. For
    // example, distance 100 and side 50 become distance 94 and side 47.
    if (dy < 0 || nearLimit) clampSide();
    placeAimMarker();
}

void itemUseTool(Unit* unit) {
    // Only the head of the unit's item list is used.
    const ItemNode* tool = unit ? unit->items : nullptr;
    if (!tool) return;
    bool used = false;
    switch (tool->type) {
        // The med kit always treats the point man from the point man's own kit, whichever unit's
        // list was given.
        case kToolMedKit: used = medTreat(player(), player()) != 0; break;
        case kToolPrisonerKit: used = evtTakePrisonerPhk(); break;
        case 0:
            if (ms()->radioOut) msgShowDs(kTextRadioOutTool, 512);
            break;
        default: break;
    }
    // A line appears only when a kit or the prisoner tool did something.
    if (used) msgShow(dsText(kTextToolUsed) + itemRow(tool->type).name2 + dsText(kTextToolUsedEnd), 256);
}

void itemCycleTool(Unit* unit) {
    // Lists with zero or one item are left as they are. Otherwise the head moves to the tail, so
    // A→B→C becomes B→C→A.
    if (!unit || !unit->items || !unit->items->next) return;
    ItemNode* head = unit->items;
    unit->items = head->next;
    head->next = nullptr;
    ItemNode* tail = unit->items;
    while (tail->next) tail = tail->next;
    tail->next = head;
}

void playerSetPosture(int posture, bool force) {
    Unit* p = player();
    // force lets the posture change even for a dead point man.
    if (!p || (!force && isDead(*p))) return;
    evtSetPosture(p, posture);
    sprSetAnim(p, posture);
    // The name comes from a table of two-byte pointers at kPostureNames, indexed by posture & 3.
    msgShow(dsTextPtr(uint16_t(kPostureNames + 2 * (posture & 3))), 256);
}

int wldOpenHutAhead(Unit* unit) {
    if (!unit || !unit->body) return 0;
    const Vec3 from = combat::where(*unit);
    // The view axis is the absolute heading divided by 8, and kHutCone is the cone width given to
    // geoInFov.
    const int axis = std::abs(int(unit->body->heading)) / 8;
    for (WorldObject* o : worldObjects()) {
        if ((o->type != combat::kTypeHutA && o->type != combat::kTypeHutB) || !o->body) continue;
        const Vec3 at = combat::where(o->body);
        if (!geoInFov(&from, kHutCone, axis, &at) || geoDistance(from, at) > combat::kHutReach) continue;
        // Only the first matching hut in the cone and within 120 distance units is opened, by
        // setting its cover to 100. Huts after it are not checked.
        o->cover = 100;
        return 1;
    }
    return 0;
}

}  // namespace mt::game::mission
