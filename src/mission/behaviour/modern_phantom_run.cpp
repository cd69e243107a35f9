// The Phantom flight's every frame: its bombs tracked down to their impact,
// the attack run with its release windows and the danger-close hold, egress
// and the return to the holding point.
#include "mission/behaviour/combat.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/modern_internal.h"
#include "mission/behaviour/modern_phantom.h"
#include "mission/behaviour/ordnance.h"
#include "mission/world/msg.h"
#include "render/model.h"

namespace mt::game::mission {

namespace {

const std::string kMsgAbort = "Danger close, Phantoms abort.";
const std::string kMsgComplete = "Strike complete.";

// These bits mark a bomb as having come down. Until one is set, trackPhantomBombs leaves the bomb
// alone.
constexpr uint8_t kImpactBits = 0x07;  // struck a soldier, a world object, down or burst
constexpr uint8_t kStruckObject = 0x02;
// A member releases when within 150 of its aim and not moving away. Otherwise it releases on the
// first frame it moves away while within 599, so a member that passes beside its aim still drops.
constexpr int kReleaseClose = 150;     // distance units: release while closing in
constexpr int kReleasePassed = 599;    // release on the first frame moving away within this
// If this many ticks pass after the order, egress starts whether or not all bombs are away.
constexpr int32_t kRunTimeout = 16384;  // ticks after the order
// This is 6000 distance units at 256 world units each.
constexpr int32_t kEgressDistance = 1536000;  // world units beyond the target
constexpr int kEgressClear = 1499;            // distance units from the target
// Egress lasts more than 1535 ticks. It waits for outstanding impacts only up to 16383 ticks.
constexpr int32_t kEgressMinTicks = 1535;
constexpr int32_t kEgressMaxTicks = 16383;
constexpr int kBombTimer = 2560;
constexpr int16_t kBombSpeed = 32;
constexpr int kNoTargetHit = 3;

// Floor of the square root.
int32_t phantomIsqrt(int64_t v) {
    // Builds the root bit by bit from the top down. For example, with v = 10, bit 2 passes (4 ≤
    // 10) and bit 1 passes (9 ≤ 10), giving 3.
    if (v <= 0) return 0;
    int64_t r = 0;
    for (int64_t bit = int64_t(1) << 31; bit > 0; bit >>= 1)
        if ((r + bit) * (r + bit) <= v) r += bit;
    return int32_t(r);
}

// Where a bomb released now would come down: ahead of the member along its
// body heading, farther the higher it flies.
Vec3 phantomExpectedImpact(const Unit& u) {
    Vec3 e = modern::unitPos(u);
    e.y = 0;
    const int h = u.mover ? std::max<int>(u.mover->height, 1) : 1;
    posMovePolar(512 * phantomIsqrt(int64_t(h) * 512 / 60), 0, u.body ? u.body->heading : 0, e);
    return e;
}

void trackPhantomBombs(const Team& t) {
    MissionState& s = *ms();
    AirStrike& a = s.airStrike;
    // Bomb i belongs to member i of the flight.
    for (size_t i = 0; i < 2; ++i) {
        Projectile* p = a.bombs[i];
        if (!p) continue;
        const Unit* member = t.members[i];
        // A bomb whose projectile went back to the pool, or now serves someone else, is forgotten.
        if (!(p->control & Projectile::kActive) || !member || p->shooter != member || !p->body) {
            a.bombs[i] = nullptr;
            continue;
        }
        // Each bomb is reported only once, and only after one of the impact bits is set.
        if (a.impactReported[i] || !(p->state & kImpactBits)) continue;
        // A bomb that struck a world object and has not yet burst is made to burst.
        if ((p->state & kStruckObject) && !p->burst) prjStartBurst(p, 0);
        const Vec3 ground{p->body->x, 0, p->body->z};
        // Every active shot of this projectile is re-aimed at the ground point under it.
        for (ShotRec& shot : s.shots)
            if (shot.free == 0 && shot.projectile == p) shot.aim = ground;
        a.impactReported[i] = 1;
        modern::phantomReport("impact of T" + phantom::memberLabel(int(i)) + "'s bomb at " + phantom::posText(ground));
    }
}

// The bomb shotFire just launched for the member, or null.
Projectile* phantomLaunchedBomb(const Unit* member) {
    // A match needs a launch time equal to the current tick. If several match, the last one in the
    // shot list wins.
    const MissionState& s = *ms();
    Projectile* found = nullptr;
    for (const ShotRec& shot : s.shots) {
        const Projectile* p = shot.projectile;
        if (shot.free == 0 && shot.shooter == member && p && p->shooter == member && p->launchTime == s.clock)
            found = shot.projectile;
    }
    return found;
}

void shapePhantomBomb(Projectile& p, const Unit& member) {
    // The bomb gets speed 32, no vertical speed, gravity 1 and a level body turned to the member's
    // heading, then the bomb model when one is found.
    p.holdTicks = 0;  // free flight at once
    p.duration = kBombTimer;
    if (p.flight) {
        p.flight->speed = p.flight->nominalSpeed = kBombSpeed;
        p.flight->vspeed = 0;
        p.flight->gravity = 1;
    }
    if (p.body) {
        p.body->pitch = 0;
        p.body->roll = 0;
        p.body->heading = member.body ? member.body->heading : 0;
    }
    if (const ModelDesc* bomb = render::modelByDs(phantom::kBombModel)) {
        p.model = bomb;
        if (p.body) p.body->model = bomb;
    }
}

void releaseBomb(Unit& member, size_t i) {
    MissionState& s = *ms();
    AirStrike& a = s.airStrike;
    // released is set even when the release is held, so the member is not tried again on later
    // frames.
    a.released[i] = 1;
    // Once one member has aborted, the other releases nothing.
    if (a.aborted) return;
    const Vec3 impact = phantomExpectedImpact(member);
    const int radius = phantom::bombRadius();
    // The check is made at the expected impact point, not the aim point.
    if (modern::friendlyWithin(impact, radius)) {
        ++a.releasesHeld;
        a.aborted = 1;
        msgShow(kMsgAbort, phantom::kLineTicks);
        modern::phantomReport("release held by T" + phantom::memberLabel(int(i)) + ": friendlies within " +
                              std::to_string(radius) + " of " + phantom::posText(impact));
        return;
    }
    // A strike is spent once per order, on the first release that gets past the check. A held run
    // spends nothing.
    if (!a.strikeCounted) {
        --a.strikesLeft;
        a.strikeCounted = 1;
    }
    WeaponNode* weapon = a.bombWeapons[i];
    if (!weapon) return;
    // The weapon is given one round so that shotFire can launch it.
    weapon->rounds = 1;
    const Vec3 aim{a.aim[i].x, 0, a.aim[i].z};
    const Vec3 at = modern::unitPos(member);
    shotFire(&member, nullptr, aim, 0, weapon, geoDistance(at, aim), kNoTargetHit);
    Projectile* bomb = phantomLaunchedBomb(&member);
    if (bomb) shapePhantomBomb(*bomb, member);
    // This may be null when no launched bomb was found. The run then reports a dud, and tracking
    // has nothing to follow.
    a.bombs[i] = bomb;
    a.impactReported[i] = 0;
    ++a.bombsReleased;
    modern::phantomReport("release by T" + phantom::memberLabel(int(i)) + " at " + phantom::posText(at) + " aim " +
                          phantom::posText(a.aim[i]) + " expected impact " + phantom::posText(impact) +
                          (bomb ? "" : " (dud)"));
}

void beginPhantomEgress(Team& t) {
    MissionState& s = *ms();
    AirStrike& a = s.airStrike;
    Unit& leader = *t.members[0];
    a.egressTime = s.clock;
    a.phase = phantom::kEgress;
    Vec3 out = a.target;
    // The egress point lies 1536000 world units past the target along the leader's current body
    // heading.
    posMovePolar(kEgressDistance, 0, leader.body ? leader.body->heading : 0, out);
    if (leader.mover) leader.mover->dest = out;
    for (Unit* u : t.members) {
        if (!u) break;
        if (u->mover) u->mover->targetHeight = int16_t(phantom::kCruiseHeight);
    }
    modern::phantomReport(std::string("egress") + (a.aborted ? " (aborted)" : "") + ", strikes left " +
                          std::to_string(a.strikesLeft));
}

void flyAttackRun(Team& t) {
    MissionState& s = *ms();
    AirStrike& a = s.airStrike;
    // The leader's destination is set again on every frame of the run.
    if (t.members[0]->mover) t.members[0]->mover->dest = a.aim[0];
    for (size_t i = 0; i < 2; ++i) {
        Unit* member = t.members[i];
        if (!member) break;
        if (a.released[i]) continue;
        const int d = geoDistance(modern::unitPos(*member), a.aim[i]);
        const int p = a.lastDistance[i];
        a.lastDistance[i] = d;
        // For example, a previous distance of 160 and a current one of 140 counts as closing, as
        // does a first frame at 100. A previous distance of 200 and a current one of 210 counts as
        // passed.
        const bool closing = d <= kReleaseClose && (p < 0 || p >= d);
        const bool passed = d <= kReleasePassed && p >= 0 && p < d;
        if (closing || passed) releaseBomb(*member, i);
    }
    // A missing second member counts as released.
    const bool allReleased = a.released[0] && (a.released[1] || !t.members[1]);
    if (allReleased || int64_t(s.clock) - a.orderTime > kRunTimeout) beginPhantomEgress(t);
}

void flyEgress(Team& t) {
    MissionState& s = *ms();
    AirStrike& a = s.airStrike;
    const bool impactsDone = (!a.bombs[0] || a.impactReported[0]) && (!a.bombs[1] || a.impactReported[1]);
    // Egress always continues while the leader is within 1499 distance units of the target.
    if (geoDistance(modern::unitPos(*t.members[0]), a.target) <= kEgressClear) return;
    const int64_t e = int64_t(s.clock) - a.egressTime;
    // Egress ends after more than 1535 ticks once every released bomb has reported impact, and
    // after more than 16383 ticks regardless.
    if (e <= kEgressMinTicks || (e <= kEgressMaxTicks && !impactsDone)) return;
    a.phase = phantom::kIdle;
    if (t.members[0]->mover) t.members[0]->mover->dest = a.home;
    // An aborted run ends without the completion radio line; only the observer is told.
    if (!a.aborted) msgShow(kMsgComplete, phantom::kLineTicks);
    modern::phantomReport(std::string(a.aborted ? "run aborted" : "strike complete") + ", strikes left " +
                          std::to_string(a.strikesLeft));
}

}  // namespace

// Bombs are tracked in every phase, so impacts that happen after the phase has moved on are still
// reported.
void modernPhantomUpdate() {
    Team* t = phantom::flight();
    if (!t) return;
    trackPhantomBombs(*t);
    AirStrike& a = ms()->airStrike;
    switch (a.phase) {
        case phantom::kIdle:
            // When idle, the leader is sent back to the home point every frame.
            if (t->members[0]->mover) t->members[0]->mover->dest = a.home;
            return;
        case phantom::kAttackRun:
            flyAttackRun(*t);
            return;
        case phantom::kEgress:
            flyEgress(*t);
            return;
        default:
            return;
    }
}

}  // namespace mt::game::mission
