// What happens to a moving unit: diving to the ground, tiring, and bouncing
// off what it ran into.
#include <algorithm>

#include "mission/world/anim.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/movement_internal.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "platform/rng.h"

namespace mt::game::mission {

using namespace move;

namespace {

constexpr int kDiveDistance = 11520;  // world units: 45 distance units
constexpr int kTeamDiveTicks = 768;
constexpr int kBounceBack = 1024;  // world units
constexpr int kBounceTurn = 100;   // degrees
constexpr int kMostTired = 8;
constexpr int kNoCraftFrom = 5;  // status classes from here on are craft

// The player's breathing.
constexpr int kSfxPanting = 31, kPantingTicks = 1536;
constexpr int kSfxBreathA = 32, kBreathATicks = 1024;
constexpr int kSfxBreathB = 30, kBreathBTicks = 768;

bool isSoldierClass(const Unit& u) { return !u.status || u.status->classWord < kNoCraftFrom; }

void lower(int16_t& v, int n) { v = int16_t(std::max(0, v - n)); }

// One posture lower, the animation with it.
void goDown(Unit* unit) {
    const int posture = unit->mover->posture + 1;
    evtSetPosture(unit, posture);
    sprSetAnim(unit, posture);
}

void breathe(Unit* unit, int before) {
    const int now = unit->mover->exertion;
    if (now == before && now != 0) return;
    Vec3 at = posOf(*unit->body);
    if (now == 2 || now == 3) {
        sfxPlay(kSfxPanting, kPantingTicks, &at, kSfxParameter, nullptr);
    } else if (now <= 1) {
        if (engine::rng().range(2))
            sfxPlay(kSfxBreathA, kBreathATicks, &at, kSfxParameter, nullptr);
        else
            sfxPlay(kSfxBreathB, kBreathBTicks, &at, kSfxParameter, nullptr);
    }
}

int wrapDegrees(int d) {
    d %= 360;
    return d < 0 ? d + 360 : d;
}

}  // namespace

void evtUnitDive(Unit* unit, int degrees) {
    if (!unit || !unit->mover || !isSoldierClass(*unit)) return;
    Mover& m = *unit->mover;
    evtSetMoveMode(unit, kMoveRun);
    if (unit->anim) unit->anim->gait = 2;
    m.desiredHeading = m.heading = int16_t(degrees);
    if (unit->body) unit->body->heading = int16_t(degrees * 8);
    evtSetPosture(unit, kProne);
    sprSetAnim(unit, int(AnimPosture::Prone));
    evtSetMoveMode(unit, kMoveStop);
    m.height = m.targetHeight = m.refHeight1;
    m.speed = int16_t(2 * m.baseSpeed);
    if (unit->body) moveBody(*unit->body, kDiveDistance, unit->body->heading);
}

void evtTeamDiveQuickly(Team* team) {
    if (!team) return;
    Unit* leader = team->members[0];
    if (!leader) return;
    if (!isDead(*leader)) {
        if (isSoldierClass(*leader) && leader->body) evtUnitDive(leader, leader->body->heading >> 3);
        msgShowDs(kTextTeamDives, kTeamDiveTicks);
    }
    for (int d = 1; d < kTeamMembers; ++d) {
        Unit* u = team->members[size_t(d)];
        if (!u) break;
        if (isDead(*u) || !isSoldierClass(*u) || !u->body || !leader->body) continue;
        const Vec3 from = posOf(*leader->body), to = posOf(*u->body);
        evtUnitDive(u, geoBearing(&from, &to));  // away from the leader
    }
}

void evtUpdateUnitFatigue(Unit* unit) {
    if (!unit || !unit->mover) return;
    Mover& m = *unit->mover;
    const int exertionBefore = m.exertion;
    const bool light = unit->status && unit->status->lightWounds;
    const bool heavy = unit->status && unit->status->heavyWounds;
    switch (m.moveMode) {
        case kMoveRun:
            m.fatigue = int16_t(m.fatigue + (light ? 3 : 1));
            if (heavy && m.posture < kProne) {
                goDown(unit);
                m.fatigue += 2;
                m.exertion += 2;
                if (m.moveMode == kMoveStop) {
                    lower(m.fatigue, 1);
                    lower(m.exertion, 2);
                }
            } else if (heavy) {
                m.fatigue += 2;
                m.exertion += 2;
            } else {
                m.exertion += 2;
            }
            break;
        case kMoveWalk:
        case kMoveBack: {
            if (light) ++m.fatigue;
            bool wentDown = false;
            if (heavy) {
                ++m.fatigue;
                if (m.posture != kProne) {
                    goDown(unit);
                    wentDown = true;
                }
            }
            if (kindOf(*unit) == TeamType::Squad) {
                lower(m.fatigue, 1);
                lower(m.exertion, 1);
                if (wentDown && m.moveMode == kMoveStop) {
                    lower(m.fatigue, 1);
                    lower(m.exertion, 2);
                }
            } else {
                lower(m.exertion, 1);
            }
            break;
        }
        case kMoveStop:
            lower(m.fatigue, 1);
            lower(m.exertion, 2);
            break;
        default: break;
    }
    m.fatigue = std::min<int16_t>(m.fatigue, kMostTired);
    m.exertion = std::min<int16_t>(m.exertion, kMostTired);
    if (unit == player() && unit->body) breathe(unit, exertionBefore);
}

void evtUnitBounceOffObstacle(Unit* unit) {
    if (!unit || !unit->mover || !unit->body) return;
    Mover& m = *unit->mover;
    Obj3D& body = *unit->body;
    body.x = ms()->lastTraceHit.x;
    body.z = ms()->lastTraceHit.z;
    moveBody(body, kBounceBack, wrapDegrees(m.obstacleBearing + 180) * 8);
    if (evtHeadingDiff(m.heading * 8, m.obstacleBearing * 8) >= kBounceTurn) return;
    int heading = wrapDegrees(m.obstacleBearing + kBounceTurn);
    if (evtHeadingDiff(heading * 8, m.heading * 8) > kBounceTurn)
        heading = wrapDegrees(m.obstacleBearing - kBounceTurn);
    m.desiredHeading = int16_t(heading);
    if (unit == player() && unit->team) unit->team->cameraHeading = int16_t(wrapDegrees(heading + 180) * 8);
}

}  // namespace mt::game::mission
