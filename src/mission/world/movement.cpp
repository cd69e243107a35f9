// The per-frame movement of every soldier team: the computer's units, then
// the player's own, each probing for what it runs into.
#include "mission/world/movement.h"

#include "mission/behaviour/services.h"
#include "mission/world/anim.h"
#include "mission/world/geo.h"
#include "mission/world/los_internal.h"
#include "mission/world/movement_internal.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

using namespace move;

namespace {

// A frame is slow once more than this many clock ticks have passed since the last slow frame;
// fatigue and move modes are refreshed only then.
constexpr int32_t kSlowFrameTicks = 1279;  // a slow frame comes when more have passed
// The obstacle states together; a unit that probes nothing has them cleared as a group.
constexpr uint8_t kMoverStateFlags = kMoverBounced | kMoverSlowed | kMoverWet | kMoverDeepWater;

// Obstacle types.
constexpr uint16_t kTypeBump0 = 0;
constexpr uint16_t kTypeBump6 = 6;
constexpr uint16_t kTypeMine = 10;
constexpr uint16_t kTypeNpcIgnores14 = 14;
constexpr uint16_t kTypeNpcIgnores15 = 15;

// The player's obstacle messages and sounds.
constexpr int kIntoWaterTicks = 512;
constexpr int kTrapTicks = 768;
constexpr int kMineTicks = 256;
constexpr int kBumpTicks = 256, kBumpShortTicks = 128;
constexpr int32_t kBumpRepeat = 768;
constexpr int32_t kPostRepeat = 512;
constexpr int kSfxBump = 11, kSfxPost = 26, kSfxTicks = 256;

// Taken once per call and shared by every unit's step, so all units agree on whether this frame is
// slow.
struct Frame {
    bool slow = false;
    int32_t clock = 0;
};

bool isWater(uint16_t type) { return type >= kTypeWater && type <= kTypeOtherWater; }

// Only kTypeOtherWater adds deep water, which evtCalcMoveSpeed counts as a slowing penalty.
uint8_t wetFlags(uint16_t type) { return type == kTypeOtherWater ? kMoverWet | kMoverDeepWater : kMoverWet; }

// One word per type: type 7 reads the word at 2168 + 14 = 2182.
int16_t wadingHeight(uint16_t type) { return heightWord(kHeightWords + 2u * type); }

// The speed toward its target, then the height toward its own.
void approachSpeed(Mover& m) { evtApproachValue(m.speed, m.targetSpeed, m.targetSpeed == 0 ? m.decel : m.accel); }

// A positive speed moves the body along its heading, a negative one backwards.
void moveBySpeed(Obj3D& body, const Mover& m, int heading) {
    // The distance is a 24-bit signed value, as the original kept it.
    int dist = (int(m.speed) * ms()->frameDelta) << 8 >> 8;
    // Shifting left 8 then right 8 keeps the low 24 bits, sign-extended. Speed -6 with a frame
    // delta of 10 gives -60, so the next line moves the body 60 units along the reversed heading.
    if (m.speed > 0) moveBody(body, dist, heading);
    if (m.speed < 0) moveBody(body, -dist, angleWrap(heading + kHalfTurn));
}

void groundEffect(Unit* unit) {
    const bool shown = unit->body->flags & kObjShown;
    // Flags -1 give the effect object up, so a hidden body or zero detail drops the ground effect.
    fxUnitGroundFx(unit, shown && ms()->detail != 0 ? 0 : -1);
}

bool carriesTeamMarker(const Unit& u, const Mover& m) {
    // Only the first member of a VC or NVA team carries the marker, and only while its mover has
    // kMoreNoGroundFx set.
    return (m.moreFlags & kMoreNoGroundFx) && u.team && isEnemyKind(u.team->kind) && u.team->members[0] == &u;
}

int bearingTo(const Unit& u, const WorldObject& o) {
    const Vec3 from = posOf(*u.body);
    // An object with no body is measured from the unit's own position.
    const Vec3 to = o.body ? posOf(*o.body) : from;
    return geoBearing(&from, &to);
}

// The probes' object grid is told of every object a step moves: here the
// body and the effect objects the unit had before and has now, and below
// what the bounce and the team marker move after the probe.
void announceMoved(const Unit& unit, const Obj3D* effectBefore) {
    los::indexMoved(unit.body);
    if (effectBefore) los::indexMoved(effectBefore);
    if (unit.effect != effectBefore) los::indexMoved(unit.effect);
}

// Dead units still move by their speed and are indexed, but they return before probing, so they
// neither bounce nor wade.
void npcStep(Unit* unit, const Frame& f) {
    Mover& m = *unit->mover;
    Obj3D& body = *unit->body;
    const Obj3D* const effect = unit->effect;
    if (!(m.moreFlags & kMoreNoGroundFx)) groundEffect(unit);
    approachSpeed(m);
    evtApproachValue(m.height, m.targetHeight, m.heightRate);
    modernDetourUpdate(unit);
    const bool dead = isDead(*unit);
    // A dead unit turns only while it is carrying.
    if (!dead || (m.flags & kMoverCarrying)) {
        // KEPT: the shift count is taken in 5 bits as the original's CPU did.
        evtApproachAngle(m.heading, m.desiredHeading, int(m.turnRate) >> (m.posture & 0x1F));
    }
    // Mover headings are whole degrees and body headings are eighths.
    body.heading = int16_t(m.heading * 8);
    moveBySpeed(body, m, body.heading);
    announceMoved(*unit, effect);
    if (dead) return;
    if (f.slow) evtUpdateUnitFatigue(unit);

    WorldObject* o = wldProbeSolid(&body);
    // These types count as no obstacle for computer units.
    if (o && (o->type == kTypeHidden || o->type == kTypeNpcIgnores14 || o->type == kTypeNpcIgnores15 ||
              o->type == kTypeObstacle))
        o = nullptr;
    if (o && isWater(o->type)) {
        m.obstacleBearing = int16_t(bearingTo(*unit, *o));
        m.flags |= wetFlags(o->type);
        m.targetHeight = wadingHeight(o->type);
        // A marker-carrying leader that reaches water sets the marker with flags 0 and resets the
        // team's formation.
        if (carriesTeamMarker(*unit, m) && !(m.flags & kMoverDisabled)) {
            fxTeamMarker(unit, 0);
            los::indexMoved(unit->effect);
            unit->team->formation = 0;
        }
        if (f.slow) evtSetMoveMode(unit, m.moveMode);
    } else if (o) {
        m.obstacleBearing = int16_t(bearingTo(*unit, *o));
        // A solid hit clears the water flags and sets bounced.
        m.flags = uint8_t((m.flags & ~(kMoverWet | kMoverDeepWater)) | kMoverBounced);
        evtUnitBounceOffObstacle(unit);
        los::indexMoved(&body);
        ++ms()->enhanced.bounces;
        modernNoteBounce(unit, o);
        if (f.slow) {
            evtSetMoveMode(unit, m.moveMode);
            if (!(m.flags & kMoverWet)) m.targetHeight = 0;
        }
    } else if (m.flags & kMoverStateFlags) {
        if (carriesTeamMarker(*unit, m)) fxTeamMarker(unit, -1);
        // A bounce lingers until the next slow frame, while wet or slowed alone clears on the
        // first frame with nothing under the unit.
        if (f.slow || !(m.flags & kMoverBounced)) {
            m.flags &= uint8_t(~kMoverStateFlags);
            m.moreFlags &= uint8_t(~kMoreNoGroundFx);
            evtSetMoveMode(unit, m.moveMode);
            if (!(m.flags & kMoverWet)) m.targetHeight = 0;
        }
    } else if (f.slow) {
        evtSetMoveMode(unit, m.moveMode);
        if (!(m.flags & kMoverWet)) m.targetHeight = 0;
    }
}

// The player's own obstacles; true when the unit turns this frame.
bool playerObstacle(Unit* unit, WorldObject& o, const Frame& f, bool& reapply) {
    // Water, a trap and a post leave the heading alone; a mine and any other solid type let the
    // unit turn this frame.
    MissionState& s = *ms();
    Mover& m = *unit->mover;
    Obj3D& body = *unit->body;
    const Vec3 at = posOf(body);
    if (isWater(o.type)) {
        // The message and the re-applied move mode come only on the first frame in water.
        if (!(m.flags & kMoverWet)) {
            msgShowDs(kTextIntoWater, kIntoWaterTicks);
            reapply = true;
        }
        m.flags |= wetFlags(o.type);
        m.targetHeight = wadingHeight(o.type);
        return false;
    }
    if (o.type == kTypeTrap) {
        msgShowDs(kTextTrap, kTrapTicks);
        combatRandomWound(unit);
        if (o.body) {
            // The trap pulls the unit onto its own x and z and stops it.
            body.x = o.body->x;
            body.z = o.body->z;
        }
        m.height = heightWord(kTrapHeight);
        wldHideHighlight(&o);
        m.targetSpeed = 0;
        return false;
    }
    // A prone unit does not take this branch; a mine under it falls through to the bump branch
    // below and bounces it.
    if (o.type == kTypeMine && m.posture != kProne) {
        msgShowDs(kTextMine, kMineTicks);
        fxPhantomExplosion(unit);
        if (o.body) o.body->flags &= uint16_t(~kObjShown);
        m.speed = 0;
        m.targetSpeed = 0;
        return true;
    }
    if (o.type == kTypeObstacle) {
        // The post sound and the bump messages share obstacleStamp: at clock 1000 a post sets it
        // to 1512, and nothing repeats until the clock passes 1512.
        if (m.speed != 0 && f.clock > s.obstacleStamp) {
            s.obstacleStamp = f.clock + kPostRepeat;
            sfxPlay(kSfxPost, kSfxTicks, &at, kSfxParameter, unit);
        }
        return false;
    }
    if (f.clock > s.obstacleStamp) {
        s.obstacleStamp = f.clock + kBumpRepeat;
        if (o.type == kTypeBump6)
            msgShowDs(kTextBumpType6, kBumpTicks);
        else if (o.type == kTypeBump0)
            msgShowDs(kTextBumpType0, kBumpTicks);
        else
            msgShowDs(kTextBump, kBumpShortTicks);
        sfxPlay(kSfxBump, kSfxTicks, &at, kSfxParameter, unit);
    }
    evtUnitBounceOffObstacle(unit);
    return true;
}

// The heading is read before the move, so this frame moves along the old heading and any turn
// below applies from the next frame.
void playerStep(Unit* unit, const Frame& f) {
    Mover& m = *unit->mover;
    Obj3D& body = *unit->body;
    const int heading = body.heading;
    approachSpeed(m);
    if (m.targetHeight != 0)
        evtApproachValue(m.height, m.targetHeight, m.heightRate);
    else
        evtApproachZero(m.height, m.targetHeight, m.heightRateToZero);
    // Once the height has sunk to zero, the target becomes the prone view height.
    if (m.height == 0) m.targetHeight = heightWord(kProneHeight);
    moveBySpeed(body, m, heading);

    if (!isDead(*unit)) {
        bool reapply = false;
        // In the camp the player's unit turns on every frame.
        bool turn = wldIsCamp();
        if (f.slow) evtUpdateUnitFatigue(unit);
        WorldObject* o = wldProbeSolid(&body);
        if (o) {
            m.obstacleBearing = int16_t(bearingTo(*unit, *o));
            turn = playerObstacle(unit, *o, f, reapply) || turn;
        } else if (m.flags & kMoverStateFlags) {
            m.flags &= uint8_t(~kMoverStateFlags);
            reapply = true;
        }
        if (reapply || f.slow) {
            evtSetMoveMode(unit, m.moveMode);
            // In water the posture and its animation are not re-applied.
            if (!(m.flags & kMoverWet)) {
                evtSetPosture(unit, m.posture);
                sprSetAnim(unit, m.posture);
            }
        }
        if (turn && m.heading != m.desiredHeading) {
            evtApproachAngle(m.heading, m.desiredHeading, m.turnRate);
            body.heading = int16_t(m.heading * 8);
        }
    }
    // Runs even for a dead unit.
    groundEffect(unit);
}

bool movable(const Unit* u) { return u && u->body && u->mover; }

}  // namespace

// Movement holds no state outside the mission state, so a reset has nothing to clear.
void peopleReset() {}

void evtUpdateUnitMovement() {
    MissionState& s = *ms();
    Frame f;
    f.clock = s.clock;
    // With the stamp at 0, clock 1280 is a slow frame; at clock 0 the stamp is set but the frame
    // is not slow.
    if (s.clock - s.movementStamp > kSlowFrameTicks) {
        s.movementStamp = s.clock;
        f.slow = s.clock != 0;
    }
    Unit* me = player();
    {
        // The computer's units probe through the grid of the dynamic list;
        // nothing in their steps moves an object but their own.
        const LosGridScope grid;
        // Slots are filled from the front; the first empty slot ends the scan.
        for (int slot = 0; slot < kTeamSlots && s.teams[size_t(slot)]; ++slot) {
            Team& team = *s.teams[size_t(slot)];
            // Every kind other than Squad whose value is at or below Aircraft is skipped.
            if (team.kind != TeamType::Squad && int(team.kind) <= int(TeamType::Aircraft)) continue;
            for (Unit* u : team.members) {
                // A team's member list ends at its first null.
                if (!u) break;
                if (u != me && movable(u)) npcStep(u, f);
            }
        }
    }
    // The player's unit is skipped in the loop and steps here, once per frame, outside the grid
    // scope.
    if (movable(me)) playerStep(me, f);
}

}  // namespace mt::game::mission
