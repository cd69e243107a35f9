// Buddies: a prisoner behind his guard, a carried body with its bearer, a
// wounded soldier with his medic.
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/teams.h"
#include "mission/behaviour/teams_formation_tables.h"
#include "mission/world/anim.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "platform/files/exeimage.h"

namespace mt::game::mission {

namespace formation {

// Reads member k's offset pair for formation f from the data image, with an out-of-range formation
// falling back to 0; rows are 20 bytes per member and 4 bytes per formation, so k = 2, f = 1 reads
// the words at kFormationTable + 44 and + 46.
Offset formationEntry(int k, int f) {
    if (f < 0 || f >= kFormations) f = 0;
    const int at = kFormationTable + 20 * k + 4 * f;
    return {int16_t(exe().dgWord(uint16_t(at))), int16_t(exe().dgWord(uint16_t(at + 2)))};
}

// Turns an offset by a heading through mathRotate2d and scales both returned components by 256, so
// a component of 3 comes back as 768.
Offset rotated(Offset o, int heading) {
    int16_t p = int16_t(o.dx);
    int16_t q = int16_t(o.dz);
    q = int16_t(mathRotate2d(p, q, 0, 0, angleWrap(heading)));
    return {p * 256, q * 256};
}

// Reads the two words of a buddy offset at the given data offset and triples each.
Offset buddyPair(uint16_t offset) {
    return {3 * int16_t(exe().dgWord(offset)), 3 * int16_t(exe().dgWord(uint16_t(offset + 2)))};
}

// One scale byte per team kind, indexed by the kind's value.
int formationScale(TeamType kind) { return exe().dgByte(uint16_t(kFormationScale + int(kind))); }

void takePosture(Unit& u, int posture) {
    // evtSetPosture runs only when the mover's posture differs, so a unit already in the wanted
    // posture is left alone.
    if (u.mover && u.mover->posture != posture) evtSetPosture(&u, posture);
    // Without the animation the unit would be drawn in its old posture until
    // the slow movement frame caught up; one already drawn in it keeps its
    // transition or action, and a body is never stood up.
    if (u.anim && u.anim->posture != posture && !isDead(u)) sprSetAnim(&u, posture);
}

}  // namespace formation

namespace {

// Chosen in evtFollowBuddy in this order; the first that applies sets which offset pair places the
// unit behind its partner.
enum class BuddyCase { Prisoner, Friendly, Carried, Wounded, Healthy };

// Order 4 of a squad is the search order, the value teams_formation.cpp names kSquadSearching.
bool teamSearches(const Unit& u) {
    return u.team && u.team->kind == TeamType::Squad && u.team->order == 4;
}
// Expects a mover; every caller passes the partner, whose mover evtFollowBuddy has checked.
void setBuddyFlag(Unit& u, bool on) {
    if (on)
        u.mover->moreFlags |= kMoreFollowsBuddy;
    else
        u.mover->moreFlags &= uint8_t(~kMoreFollowsBuddy);
}
// Only x and z are set; the unit keeps its own height.
void placeAt(Unit& u, const Vec3& at) {
    u.body->x = at.x;
    u.body->z = at.z;
}

}  // namespace

// Returns true when the unit's place and pace were settled here this frame, so the formation pass
// skips it; false leaves it to the formation. A disabled, dead unit breaks the pairing on both
// sides, drops the partner's carrying flag and shows the lost-buddy text.
bool evtFollowBuddy(Unit* partner, Unit* unit) {
    if (!partner || !unit || !unit->body || !unit->mover || !partner->body || !partner->mover) return false;
    Mover& um = *unit->mover;
    Mover& pm = *partner->mover;
    const TeamType kind = unit->team ? unit->team->kind : TeamType::Squad;
    const bool disabled = um.flags & kMoverDisabled;
    if (disabled && isDead(*unit)) {
        unit->partner = nullptr;
        partner->partner = nullptr;
        pm.flags &= uint8_t(~kMoverCarrying);
        msgShowDs(kind == TeamType::Friendly ? formation::kBuddyLostFriendlyText : formation::kBuddyLostText, 1024);
        return false;
    }
    // A unit that itself carries someone is never led.
    if (um.flags & kMoverCarrying) return false;
    BuddyCase c;
    uint16_t pair;
    // A disabled VC or NVA unit here is alive, since a disabled dead one returned above; a dead
    // unit of another kind than Friendly becomes the carried case.
    if ((kind == TeamType::VC || kind == TeamType::NVA) && disabled) {
        c = BuddyCase::Prisoner, pair = formation::kBuddyPrisoner;
    } else if (kind == TeamType::Friendly) {
        c = BuddyCase::Friendly, pair = formation::kBuddyFriendly;
    } else if (isDead(*unit)) {
        c = BuddyCase::Carried, pair = formation::kBuddyCarried;
    } else if (unit->status && unit->status->heavyWounds > 0) {
        c = BuddyCase::Wounded, pair = formation::kBuddyWounded;
    } else if (um.moreFlags & kMoreFollowsBuddy) {
        c = BuddyCase::Healthy, pair = formation::kBuddyHealthy;
    } else {
        return false;
    }
    const formation::Offset off = formation::rotated(formation::buddyPair(pair), partner->body->heading);
    const Vec3 place{wrapAdd(partner->body->x, off.dx), partner->body->y, wrapAdd(partner->body->z, off.dz)};
    const Vec3 at = formation::bodyVec(*unit->body);
    const int o = geoDistance(at, place);
    const bool searching = teamSearches(*partner);
    const bool carried = c == BuddyCase::Carried;
    const auto placeCarried = [&] {
        setBuddyFlag(*partner, false);
        if (pm.posture == kStanding) evtSetPosture(partner, kCrouching);
        placeAt(*unit, place);
        return true;
    };
    // A prisoner 7 or more away only turns toward his place; his pace and position are settled
    // below.
    if (c == BuddyCase::Prisoner && o >= 7) {
        um.desiredHeading = int16_t(geoBearing(&at, &place));
        setBuddyFlag(*partner, false);
    } else if (carried && o > 5) {
        if (o > 24) {
            if (!searching) setBuddyFlag(*partner, true);
            return true;
        }
        if (searching) return true;
        return placeCarried();
    } else {
        // The remaining cases face the partner's heading; a wounded soldier far away or during a
        // search keeps his own pace and place.
        unit->body->heading = partner->body->heading;
        um.heading = um.desiredHeading = pm.heading;
        if (o > 24 || searching) {
            if (c == BuddyCase::Wounded) return true;
            if (carried) {
                if (!searching) setBuddyFlag(*partner, true);
                return true;
            }
            setBuddyFlag(*partner, false);
        } else {
            setBuddyFlag(*partner, false);
            // A body within 5 is snapped to the bearer, who crouches if standing.
            if (carried) return placeCarried();
        }
    }
    const bool prisoner = c == BuddyCase::Prisoner;
    // Pace is copied for every case but a prisoner farther than 11, who keeps his own speed.
    if (o <= 11 || !prisoner) {
        um.moveMode = pm.moveMode;
        um.targetSpeed = pm.targetSpeed;
        um.speed = pm.speed;
    }
    formation::takePosture(*unit, pm.posture);
    // A prisoner led by the player's own soldier walks after him.
    if (!(prisoner && o > 11 && partner == player())) placeAt(*unit, place);
    return true;
}

}  // namespace mt::game::mission
