// Support craft: boats, helicopters and aircraft steered by their team's
// state word toward their destination, then moved and tilted.
#include <algorithm>

#include "mission/behaviour/craft.h"
#include "mission/behaviour/services.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/los.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "mission/world/wquery.h"
#include "platform/files/exeimage.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

// The three distances evtUpdateSupportCraft reads from the data segment on each call; the letters
// match the constants of the same names.
struct CraftRanges {
    int withdraw;  // W
    int near;      // N
    int close;     // K
};

// Object types 7 and 9 are what a boat counts as water beneath it.
bool isWaterObject(const WorldObject* o) { return o && (o->type == 7 || o->type == 9); }
bool isAirKind(TeamType k) { return k == TeamType::Helo || k == TeamType::Aircraft; }
bool isCraftKind(TeamType k) { return k == TeamType::Boat || isAirKind(k); }
Vec3 craftPos(const Obj3D& b) { return {b.x, b.y, b.z}; }

// Sets altitude level and move mode together, the pair every steering rule below changes.
void craftLevel(Unit* u, int level, int mode) {
    evtSetAltitudeLevel(u, level);
    evtSetMoveMode(u, mode);
}

// A weapon is spent only when both its rounds and its magazines are zero.
bool weaponSpent(const WeaponNode* w) { return w->rounds == 0 && w->magazines == 0; }

// Rule A: an attacking craft whose two weapons are both spent withdraws.
void craftAmmoRule(Unit* u, Team* team, const CraftRanges& r) {
    // Both slots must be filled; with one slot empty the rule never applies.
    const Loadout* lo = u->loadout;
    if (!lo || !lo->current || !lo->second) return;
    if (!weaponSpent(lo->current) || !weaponSpent(lo->second)) return;
    msgShowDs(kCraftOutOfAmmoText, 512);
    // Switches the whole team to withdraw and gives this craft a new destination from
    // geoRandomOffsetDry, using three times N and W.
    team->order = kCraftWithdraw;
    geoRandomOffsetDry(u->mover->dest, 3 * r.near, r.withdraw);
}

// Member 0's altitude and mode by the team's state.
void craftStateTable(Unit* u, Team* team, int d, const CraftRanges& r) {
    // States 0 to 3 band by distance: inside K the craft goes to level 2 and mode 0, inside N to
    // level 1 and mode 1, and farther out to level 0 and mode 2.
    Mover& m = *u->mover;
    const int s = team->order;
    if (s >= 0 && s <= 3) {
        if (d < r.close)
            craftLevel(u, 2, 0);
        else if (d < r.near)
            craftLevel(u, 1, 1);
        else
            craftLevel(u, 0, 2);
        // With the squad aboard the craft flies off along x, its
        // destination always ahead of it.
        if (entTeamAllExtracted()) m.dest.x = u->body->x + 768000;
    } else if (s == kCraftHold) {
        if (d >= r.near)
            craftLevel(u, 0, 2);
        else if (team->kind == TeamType::Helo)
            evtSetMoveMode(u, 0);
    } else if (s == kCraftAttack) {
        if (d >= r.near) craftLevel(u, 0, 2);
    } else if (s == kCraftWithdraw) {
        // The steering functions have already pointed the desired heading at the destination this
        // frame, so adding 180 turns the craft away from it: 270 becomes 450 and wraps to 90. Once
        // the distance reaches W, the team falls back to hold.
        if (d < r.withdraw) {
            int h = m.desiredHeading + 180;
            if (h > 360) h -= 360;
            m.desiredHeading = int16_t(h);
            evtSetMoveMode(u, 2);
        } else {
            team->order = kCraftHold;
        }
    }
}

// A boat runs along the water object's axis, the way nearer its wish.
void waterAxis(Mover& m, const WorldObject* water) {
    // Desired heading is in degrees and body heading in eighths of a degree, hence the factors of
    // 8 and 1440 for a half turn. The axis has its low three bits cleared before the comparison; a
    // wish within 90 degrees of the axis takes the axis, anything else takes its reverse.
    if (!water || !water->body) return;
    const int a = water->body->heading;
    if (evtHeadingDiff(angleWrap(m.desiredHeading * 8), a & ~7) < 90)
        m.desiredHeading = int16_t(a / 8);
    else
        m.desiredHeading = int16_t(angleWrap(a + 1440) / 8);
}

// A boat's steering: toward its destination along the water, or back to the water.
void steerBoat(Unit* u, Team* team, int slot, int k, int d, const WorldObject* water, const CraftRanges& r) {
    Mover& m = *u->mover;
    const Vec3 pos = craftPos(*u->body);
    const int s = team->order;
    // A wet boat holding on water takes the water object as its destination and measures the
    // distance again. The pickup team steers for the map's extraction point instead, and then
    // snaps to the water's axis.
    if (s == kCraftHold && (m.flags & kMoverWet) && water) {
        evtSetDestToTerrainObj(u, const_cast<WorldObject*>(water));
        d = geoDistance(pos, m.dest);
        const bool pickup = slot == ms()->pickupTeam;
        m.desiredHeading = int16_t(geoBearing(&pos, pickup ? &ms()->map.extraction : &m.dest));
        waterAxis(m, water);
    } else if (s == kCraftAttack && d < r.near) {
        if (k == 0) craftLevel(u, 1, 1);
        craftAmmoRule(u, team, r);
        return;
    } else {
        m.desiredHeading = int16_t(geoBearing(&pos, &m.dest));
        // On water, the axis governs only when the boat is farther than 900 from its destination.
        // Off water, a true result from evtSetDestToTerrainObj supplies a new destination to bear
        // on.
        if (water) {
            if (d > 900) waterAxis(m, water);
        } else if (evtSetDestToTerrainObj(u, nullptr)) {
            m.desiredHeading = int16_t(geoBearing(&pos, &m.dest));
        }
    }
    // The hold rule.
    if (k != 0) {
        if (team->order == kCraftAttack) craftAmmoRule(u, team, r);
    } else if (team->order == kCraftHold) {
        if (d >= 300)
            craftLevel(u, 0, 2);
        else
            craftLevel(u, 2, 0);
    } else {
        // Read before the state table runs, which can change the team's state, so the ammo rule
        // follows the state the frame began with.
        const bool attack = team->order == kCraftAttack;
        craftStateTable(u, team, d, r);
        if (attack) craftAmmoRule(u, team, r);
    }
}

// Same attack shortcut as the boat. Otherwise the craft always bears straight at its destination,
// and only the leader runs the state table.
void steerAir(Unit* u, Team* team, int k, int d, const CraftRanges& r) {
    Mover& m = *u->mover;
    if (team->order == kCraftAttack && d < r.near) {
        if (k == 0) craftLevel(u, 1, 1);
        craftAmmoRule(u, team, r);
        return;
    }
    const Vec3 pos = craftPos(*u->body);
    m.desiredHeading = int16_t(geoBearing(&pos, &m.dest));
    const bool attack = team->order == kCraftAttack;
    if (k == 0) craftStateTable(u, team, d, r);
    if (attack) craftAmmoRule(u, team, r);
}

// Speed, heading, position, height and attitude of one craft body.
void craftMotion(Unit* u, TeamType kind) {
    // Speed, heading and height each close on their targets at their own rates through the
    // approach helpers, with a separate rate when the target is zero.
    Mover& m = *u->mover;
    Obj3D& b = *u->body;
    const int dt = ms()->frameDelta;
    if (m.targetSpeed != m.speed) {
        if (m.targetSpeed != 0)
            evtApproachValue(m.speed, m.targetSpeed, m.accel);
        else
            evtApproachZero(m.speed, m.targetSpeed, m.decel);
    }
    if (m.desiredHeading != m.heading) {
        evtApproachAngle(m.heading, m.desiredHeading, m.turnRate);
        b.heading = int16_t(m.heading * 8);
    }
    Vec3 pos = craftPos(b);
    // A negative speed moves the craft backwards along the reverse heading. Only x and z take the
    // moved point; y comes from the height.
    if (m.speed > 0)
        posMovePolar(m.speed * dt, 0, b.heading, pos);
    else if (m.speed < 0)
        posMovePolar(-m.speed * dt, 0, angleWrap(b.heading + 1440), pos);
    b.x = pos.x;
    b.z = pos.z;
    if (m.targetHeight != m.height) {
        if (m.targetHeight != 0)
            evtApproachValue(m.height, m.targetHeight, m.heightRate);
        else
            evtApproachZero(m.height, m.targetHeight, m.heightRateToZero);
    }
    // Height counts in steps of 256 world units: a height of 30 puts the body at y 7680.
    b.y = m.height * 256;
    const int speed = m.speed;
    // A boat pitches by a random bob that grows with speed>>5, plus a steady part of speed>>2
    // capped at 4, and gets no roll.
    if (kind == TeamType::Boat) {
        b.pitch = int16_t((engine::rng().range(std::max(speed >> 5, 1)) + std::min(speed >> 2, 4)) * 8);
        return;
    }
    // A helicopter noses down by speed>>2 degrees, at most 12. Both air kinds bank toward the turn
    // by the heading gap, capped at 12 degrees for helicopters and 8 for aircraft.
    if (kind == TeamType::Helo) b.pitch = int16_t(angleWrap(-8 * std::min(speed >> 2, 12)));
    const int limit = kind == TeamType::Helo ? 12 : 8;
    const int sign = evtIsPositiveTurn(m.desiredHeading * 8, m.heading * 8) ? -1 : 1;
    b.roll = int16_t(angleWrap(sign * std::min(evtHeadingDiff(m.heading * 8, m.desiredHeading * 8), limit) * 8));
}

void updateCraftMember(Team* team, int slot, int k, const CraftRanges& r) {
    Unit* u = team->members[size_t(k)];
    // Members without a body or a mover are skipped.
    if (!u->body || !u->mover) return;
    Mover& m = *u->mover;
    const Vec3 pos = craftPos(*u->body);
    const int d = geoDistance(pos, m.dest);
    const WorldObject* water = nullptr;
    if (team->kind == TeamType::Boat) {
        // A boat on water within 120 of its destination is marked wet, which lets steerBoat's hold
        // branch lock it to the water.
        const WorldObject* under = wldProbeSolid(u->body);
        if (isWaterObject(under)) {
            water = under;
            if (d < 120) m.flags |= kMoverWet;
        } else {
            // A stranded boat turns in place, then runs.
            m.flags &= uint8_t(~kMoverWet);
            craftLevel(u, 2, m.desiredHeading == m.heading ? 2 : 0);
        }
    }
    const Unit* other = wldProbeUnit(u->body);
    // On touching another craft, this one takes its heading. Two air craft part in height by
    // frameDelta*9>>6 per frame (a delta of 8 gives 1): the lower one sinks, but not below 35, and
    // the other climbs. A boat touching any craft other than its own leader stops.
    if (other && other->team && other->body && isCraftKind(other->team->kind)) {
        m.desiredHeading = int16_t(other->body->heading / 8);
        if (isAirKind(team->kind) && isAirKind(other->team->kind) && other->mover) {
            const int step = (ms()->frameDelta * 9) >> 6;
            if (m.height < other->mover->height) {
                if (m.height > 35) m.height = int16_t(m.height - step);
            } else {
                m.height = int16_t(m.height + step);
            }
        }
        if (team->kind == TeamType::Boat && other != team->members[0]) evtSetMoveMode(u, 0);
    }
    if (team->kind == TeamType::Boat)
        steerBoat(u, team, slot, k, d, water, r);
    else
        steerAir(u, team, k, d, r);
    craftMotion(u, team->kind);
}

}  // namespace

// The support craft keep everything in the mission state.
void craftReset() {}

void evtUpdateSupportCraft() {
    const CraftRanges r{int16_t(exe().dgWord(kCraftWithdrawDistance)), int16_t(exe().dgWord(kCraftNearDistance)),
                        int16_t(exe().dgWord(kCraftCloseDistance))};
    MissionState& s = *ms();
    // The craft probe through the grid of the dynamic list; each moves only
    // its own body.
    const LosGridScope grid;
    // The team list ends at the first empty slot, and each member list at its first empty place.
    for (int slot = 0; slot < kTeamSlots; ++slot) {
        Team* team = s.teams[size_t(slot)];
        if (!team) break;
        if (!isCraftKind(team->kind)) continue;
        for (int k = 0; k < kTeamMembers && team->members[size_t(k)]; ++k) {
            updateCraftMember(team, slot, k, r);
            // The grid learns of each move before the next member probes, so later craft see this
            // one at its new place.
            losGridMoved(team->members[size_t(k)]->body);
        }
    }
}

// ORs the flags into each member's mover up to the first empty place; members without a mover are
// skipped.
void evtTeamSetMoverFlags(Team* team, uint8_t flags) {
    if (!team) return;
    for (Unit* u : team->members) {
        if (!u) break;
        if (u->mover) u->mover->flags |= flags;
    }
}

}  // namespace mt::game::mission
