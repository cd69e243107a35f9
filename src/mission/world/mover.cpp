// Movers: their start values by class, the speed rules, move modes,
// postures and altitude levels, and the per-frame approach of a value
// toward its target.
#include <cstdlib>

#include "mission/world/anim.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/movement_internal.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

using namespace move;

namespace {

// A change of posture costs a speed penalty for this many ticks.
constexpr int32_t kPostureTicks = 512;
// The bonus is (s - 80) / 10 truncated toward zero: s = 75 gives 0, s = 95 gives 1, and s = 100
// gives 2.
constexpr int kStrengthBonusFrom = 71;

struct CraftStart {
    int16_t speed, targetSpeed, baseSpeed, furtherSpeed, accel, decel, turnRate;
    int16_t height, targetHeight, ref1, ref2, heightRate, heightRateToZero;
};
// Values follow CraftStart's field order.
constexpr CraftStart kBoat = {0, 0, 64, -32, 32, 32, 48, 3, 0, 3, 0, 4, 8};
constexpr CraftStart kHelicopter = {0, 0, 128, -32, 30, 128, 48, 240, 270, 270, 9, 24, 128};
constexpr CraftStart kAircraft = {720, 720, 720, 24, 32, 128, 32, 450, 480, 480, 120, 64, 128};

// One frame's step of a per-second rate.
int frameStep(int rate) {
    const int product = rate * ms()->frameDelta;
    // Rate 24 with a frame delta of 20 gives 480, so the step is 1; any product under 256 also
    // gives 1. A value that is off its target moves every frame.
    return product >= 256 ? product >> 8 : 1;
}

// v toward t by s, landing on it within the step.
int approach(int v, int t, int s) {
    // Approaching 13 from 10 by 5 lands on 13; from 0 by 5 it gives 5.
    if (s < std::abs(v - t)) return v < t ? v + s : v - s;
    return t;
}

void initCraft(Unit& u, const CraftStart& c) {
    Mover& m = *u.mover;
    m.speed = c.speed;
    m.targetSpeed = c.targetSpeed;
    m.baseSpeed = c.baseSpeed;
    m.furtherSpeed = c.furtherSpeed;
    m.accel = c.accel;
    m.decel = c.decel;
    m.turnRate = c.turnRate;
    m.height = c.height;
    m.targetHeight = c.targetHeight;
    m.refHeight1 = c.ref1;
    m.refHeight2 = c.ref2;
    m.heightRate = c.heightRate;
    m.heightRateToZero = c.heightRateToZero;
    if (u.body) {
        // The body's y holds the height scaled by 256.
        u.body->y = m.height * 256;
        m.dest = posOf(*u.body);
    }
}

int partnerPenalty(const Unit& u) {
    const Unit* p = u.partner;
    // With no partner the penalty is 1, with a dead partner 9, and with a heavily wounded partner
    // 5.
    if (!p) return 1;
    if (isDead(*p)) return 9;
    return p->status && p->status->heavyWounds ? 5 : 1;
}

}  // namespace

void move::moveBody(Obj3D& body, int dist, int heading) {
    Vec3 p = posOf(body);
    // Only x and z are written back, so the body keeps its y.
    posMovePolar(dist, 0, heading, p);
    body.x = p.x;
    body.z = p.z;
}

void evtInitMover(Unit* unit, UnitClass unitClass) {
    if (!unit || !unit->mover) return;
    Mover& m = *unit->mover;
    m.turnConstant = 360;
    m.fatigue = 0;
    m.exertion = 0;
    m.firedUntil = 0;
    m.thrownUntil = 0;
    m.postureUntil = 0;
    switch (unitClass) {
        case UnitClass::Boat: initCraft(*unit, kBoat); return;
        case UnitClass::Helicopter: initCraft(*unit, kHelicopter); return;
        case UnitClass::Aircraft: initCraft(*unit, kAircraft); return;
        default: break;
    }
    // The soldiers' defaults, used by every class without a craft table.
    m.baseSpeed = 24;
    m.furtherSpeed = -12;
    m.accel = 32;
    m.decel = 64;
    m.turnRate = 112;
    m.height = m.targetHeight = m.refHeight1 = heightWord(kViewHeights);
    m.refHeight2 = heightWord(kProneHeight);
    m.heightRate = 24;
    m.heightRateToZero = 72;
}

int evtCalcMoveSpeed(Unit* unit, int base) {
    if (!unit || !unit->mover) return 0;
    Mover& m = *unit->mover;
    const int32_t clock = ms()->clock;
    // Penalties add up. A wet unit (2) with fatigue 3 that is crouching (2) has p = 7, so a base
    // of 24 gives 17 before the bonus.
    int p = (m.flags & (kMoverSlowed | kMoverDeepWater)) ? 1 : 0;
    if (m.flags & kMoverWet) p += 2;
    p += m.fatigue;
    if (unit->record) p += 2 * unitLoadLevel(&unit->record->status);
    if (m.flags & kMoverCarrying) p += partnerPenalty(*unit);
    if (m.firedUntil > clock) {
        p += 2;
        // Every call while the firing penalty runs adds to the exertion; evtStopUnit calls this
        // only for that.
        ++m.exertion;
    }
    if (m.thrownUntil > clock) p += 2;
    if (m.postureUntil > clock) p += 2;
    if (m.posture == kCrouching) p += 2;
    if (m.posture == kProne) p += 8;
    int bonus = 0;
    if (unit->status) {
        const int s = unit->status->personnel[Status::kStrengthA] + unit->status->personnel[Status::kStrengthB];
        if (s >= kStrengthBonusFrom) bonus = (s - 80) / 10;
    }
    // The sum is cut to 16 bits, then a negative result is clamped to 0.
    const int16_t speed = int16_t(base - p + bonus);
    return speed < 0 ? 0 : speed;
}

int evtSetMoveMode(Unit* unit, int mode) {
    if (!unit || !unit->mover) return 0;
    Mover& m = *unit->mover;
    const bool rules = hasSpeedRules(*unit);
    // Units outside the speed rules use their base speed unchanged.
    const int s = rules ? evtCalcMoveSpeed(unit, m.baseSpeed) : m.baseSpeed;
    switch (mode) {
        case kMoveStop: m.targetSpeed = 0; break;
        case kMoveRun:
            m.targetSpeed = int16_t(s);
            // Running stands a rule-bound unit up and sets the standing animation.
            if (rules && m.posture != kStanding) {
                m.posture = kStanding;
                sprSetAnim(unit, int(AnimPosture::Stand));
            }
            break;
        // Walking is a quarter of the run speed: 24 gives 6, and backing up gives -6.
        case kMoveWalk: m.targetSpeed = int16_t(s >> 2); break;
        case kMoveBack: m.targetSpeed = int16_t(-(s >> 2)); break;
        default: break;
    }
    // The mode is stored even when it matches no case, in which case the target speed is left as
    // it was.
    m.moveMode = uint8_t(mode);
    return m.targetSpeed;
}

void evtSetPosture(Unit* unit, int posture) {
    if (!unit || !unit->mover) return;
    Mover& m = *unit->mover;
    if (posture != m.posture) {
        m.postureUntil = ms()->clock + kPostureTicks;
        // Called before the posture is stored, so the new speed uses the old posture but already
        // includes the new postureUntil penalty.
        evtSetMoveMode(unit, m.moveMode);  // still with the old posture
    }
    m.posture = uint8_t(posture);
    // Running requires standing, so any other posture drops the unit to a walk.
    if (m.moveMode == kMoveRun && m.posture != kStanding) evtSetMoveMode(unit, kMoveWalk);
    // The player's view height follows the posture: standing reads 2176, crouching 2178 and prone
    // 2180.
    if (unit == player() && !(m.flags & kMoverWet)) m.targetHeight = heightWord(kViewHeights + 2u * m.posture);
}

void evtSetAltitudeLevel(Unit* unit, int level) {
    if (!unit || !unit->mover) return;
    Mover& m = *unit->mover;
    m.posture = uint8_t(level);
    if (level == 0) m.targetHeight = m.refHeight1;
    // For a helicopter this is 9 + 270 / 2 = 144, and for an aircraft 120 + 480 / 2 = 360.
    if (level == 1) m.targetHeight = int16_t(m.refHeight2 + m.refHeight1 / 2);
    if (level == 2) m.targetHeight = m.refHeight2;
}

void evtSetDesiredHeading(Unit* unit, int degrees) {
    if (unit && unit->mover) unit->mover->desiredHeading = int16_t(degrees);
}

void evtStopUnit(Unit* unit) {
    if (!unit || !unit->mover) return;
    Mover& m = *unit->mover;
    if (hasSpeedRules(*unit)) evtCalcMoveSpeed(unit, m.baseSpeed);  // for what it adds to the exertion
    m.moveMode = kMoveStop;
    m.speed = 0;
    m.targetSpeed = 0;
    if (unit->anim) unit->anim->gait = 0;
}

WorldObject* evtSetDestToTerrainObj(Unit* unit, WorldObject* object) {
    if (!unit || !unit->mover) return nullptr;
    if (!object) {
        if (!unit->body) return nullptr;
        const int i = wldNearestObject(posOf(*unit->body), kTypeWater);
        if (i < 0) return nullptr;
        object = worldObjects()[size_t(i)];
    }
    if (!object->body) return nullptr;
    unit->mover->dest = posOf(*object->body);
    return object;
}

int evtHeadingDiff(int a, int b) {
    // Eighths are cut to whole degrees. a = 2880 (360) and b = 80 (10) give d = 350, which folds
    // to 10.
    const int d = std::abs((a >> 3) - (b >> 3));
    return d > 180 ? 360 - d : d;
}

bool evtIsPositiveTurn(int a, int b) {
    int d = (a >> 3) - (b >> 3);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d >= 0;
}

int evtApproachValue(int16_t& value, int16_t target, int rate) {
    const int s = frameStep(rate);
    value = int16_t(approach(value, target, s));
    return s;
}

int evtApproachAngle(int16_t& degrees, int16_t target, int rate) {
    // From 350 toward 10 the gap is 340, so the target is taken as 370; a step of 15 reaches 365,
    // which wraps to 5.
    if (std::abs(degrees - target) < 180) return evtApproachValue(degrees, target, rate);
    const int s = frameStep(rate);
    const int across = target <= 180 ? target + 360 : target - 360;
    int v = approach(degrees, across, s);
    if (v >= 360) v -= 360;
    if (v < 0) v += 360;
    degrees = int16_t(v);
    return s;
}

int evtApproachZero(int16_t& value, int16_t& target, int rate) {
    // The caller's target is also set to 0.
    target = 0;
    return evtApproachValue(value, 0, rate);
}

}  // namespace mt::game::mission
