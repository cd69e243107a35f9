// Formations: followers keep their places behind the leader, match his pace
// and posture and watch their sectors.
#include <algorithm>

#include "mission/behaviour/modern.h"
#include "mission/behaviour/services.h"
#include "mission/behaviour/teams.h"
#include "mission/behaviour/teams_formation_tables.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/state.h"
#include "mission/world/wquery.h"
#include "mission/world/anim.h"

namespace mt::game::mission {

namespace {

// Ticks between the formation steps of team slot 0, its slow step and the search step.
constexpr int kFormationStep = 512;
constexpr int kFormationSlowStep = 2304;
constexpr int kSearchStep = 1024;
constexpr int16_t kSquadSearching = 4;

// Takes the stamp when a period has passed but reports false at clock 0, so nothing fires on the
// first tick.
bool formationDue(int32_t& stamp, int period) {
    const int32_t clock = ms()->clock;
    if (int64_t(clock) - stamp < period) return false;
    stamp = clock;
    return clock != 0;
}

// Member k's place in the team's formation, relative to the reference.
Vec3 formationPlace(const Team& team, int k, const Vec3& ref, int leaderHeading, bool fromLeader) {
    formation::Offset o = formation::formationEntry(k, team.formation);
    if (!fromLeader && k > 0) {
        const formation::Offset ahead = formation::formationEntry(k - 1, team.formation);
        o = {o.dx - ahead.dx, o.dz - ahead.dz};
    }
    const int scale = 3 * formation::formationScale(team.kind);
    o = formation::rotated({o.dx * scale, o.dz * scale}, leaderHeading);
    return {wrapAdd(ref.x, o.dx), ref.y, wrapAdd(ref.z, o.dz)};
}

// Needs the unit's mover.
bool carriesDead(const Unit& u) {
    return (u.mover->flags & kMoverCarrying) && u.partner && isDead(*u.partner);
}

bool isAboard(const Unit* u) { return u && u->mover && (u->mover->flags & kMoverAboard); }

// Shared by one team's pass; ref and refSpeed are handed on from member to member.
struct FormationPass {
    Team* team;
    int slot;
    Unit* leader;
    // flagA is true on frames where the 512-tick step, or the 1024-tick search step, fell due;
    // flagB on frames where the 2304-tick step fell due.
    bool flagA = false;
    bool flagB = false;
    bool searching = false;
    Vec3 ref;
    int refSpeed = 0;
};

// Sub-steps of a squad follower; M's destination is set.
void squadFollower(FormationPass& p, Unit& m, int d, int b) {
    Mover& mv = *m.mover;
    const Mover& lm = *p.leader->mover;
    const Unit* me = player();
    const bool aboard = isAboard(me);
    const bool detour = modernDetourActive(&m);
    // A bounced mover or an active detour keeps its own heading and, mostly, its own pace.
    const bool f = (mv.flags & kMoverBounced) || detour;
    if (!f) {
        const bool ownTeam = me && m.team == me->team;
        // Members of the player's team that are not running and not aboard keep their heading.
        if (!(ownTeam && mv.moveMode != kMoveRun && !aboard)) mv.desiredHeading = int16_t(b);
    }
    bool pace = true;
    bool settle = true;
    const bool leaderStill = lm.speed == 0;
    const bool following = mv.moreFlags & kMoreFollowsBuddy;
    if (leaderStill && !following && !p.searching && !aboard) {
        // With the leader still, a follower within 84 stops; farther away it paces unless bounced
        // or detouring.
        if (d <= 84) {
            evtSetMoveMode(&m, kMoveStop);
            pace = false;
        } else {
            pace = !f;
        }
    } else if (p.searching && leaderStill) {
        if (f) pace = settle = false;
    } else if (f) {
        pace = false;
    }
    if (pace) {
        // From 36 out it runs when the leader stands or, aboard, outside a camp, but walks while
        // carrying a dead body.
        if (d >= 36) {
            const bool run = lm.posture == kStanding || (aboard && !wldIsCamp());
            evtSetMoveMode(&m, run && !carriesDead(m) ? kMoveRun : kMoveWalk);
            mv.desiredHeading = int16_t(b);
        } else if (d >= 12 && p.team->order != 0) {
            if (aboard)
                evtSetMoveMode(&m, kMoveRun);
            else if (lm.moveMode != kMoveRun)
                evtSetMoveMode(&m, kMoveWalk);
            else if (p.flagA && !carriesDead(m))
                evtSetMoveMode(&m, kMoveRun);
        } else if (mv.moveMode != kMoveStop) {
            // Close in, a moving follower takes the leader's mode and no more speed than the
            // member ahead.
            evtSetMoveMode(&m, lm.moveMode);
            if (mv.speed > p.refSpeed) mv.speed = int16_t(p.refSpeed);
        }
    }
    if (settle && !p.searching && !aboard) {
        // On a slow step a follower within 35 that is not running stops; a stopped one faces its
        // firing heading unless detouring.
        if (p.flagB && mv.moveMode != kMoveRun && d <= 35) evtSetMoveMode(&m, kMoveStop);
        if (mv.moveMode == kMoveStop && !detour) mv.desiredHeading = mv.firingHeading;
    }
}

void followerPace(FormationPass& p, Unit& m, int k) {
    Mover& mv = *m.mover;
    const Mover& lm = *p.leader->mover;
    // In slot 0, on step frames, a walking follower not aboard and outside a camp takes the
    // leader's posture, crouching instead of standing while carrying a dead body.
    if (p.slot == 0) {
        if (!isAboard(p.leader) && !wldIsCamp() && p.flagA && mv.moveMode != kMoveRun) {
            int posture = lm.posture;
            if (posture == kStanding && carriesDead(m)) posture = kCrouching;
            formation::takePosture(m, posture);
            // A member that fired recently keeps its firing heading until firedUntil passes.
            if (mv.firedUntil < ms()->clock)
                mv.firingHeading = int16_t(evtMemberWatchHeading(p.leader->body->heading / 8, k, p.team));
        }
        p.refSpeed = mv.speed;
    } else if (!p.searching) {
        evtSetMoveMode(&m, lm.moveMode);
        mv.firingHeading = int16_t(p.leader->body->heading / 8);
        // Each follower is slowed to the slowest member before it, and the next one is held to
        // that speed.
        const int slower = std::min<int>(mv.speed, p.refSpeed);
        mv.speed = int16_t(slower);
        p.refSpeed = slower;
    } else {
        p.refSpeed = mv.speed;
    }
}

// Buddy handling goes first; dead members are skipped except in helicopter teams.
void formationMember(FormationPass& p, Unit& m, int k) {
    if (evtFollowBuddy(m.partner, &m)) return;
    if (isDead(m) && p.team->kind != TeamType::Helo) return;
    Mover& mv = *m.mover;
    const Unit& l = *p.leader;
    const Vec3 lpos = formation::bodyVec(*l.body);
    // While the player is aboard and any craft moves, every member heads for the leader.
    if (isAboard(player()) && entAnyCraftMoving()) {
        mv.dest = lpos;
    } else if (p.searching && (k <= 2 || grpCountAlive(p.team) < 3)) {
        evtSearchMemberStep(p.team, &m, p.leader, p.flagA, k);
    } else if ((mv.moreFlags & kMoreFollowsBuddy) && m.partner && m.partner->body) {
        mv.dest = formation::bodyVec(*m.partner->body);
    } else {
        const bool fromLeader = k <= 1 || (k == 3 && p.team->order == kSquadSearching);
        // In a searching squad member 3 is placed from the leader, and the reference is reset to
        // the leader for those after it.
        if (k == 3 && p.team->order == kSquadSearching) {
            p.ref = lpos;
            p.refSpeed = l.mover->speed;
        }
        mv.dest = formationPlace(*p.team, k, p.ref, l.body->heading, fromLeader);
    }
    const Vec3 at = formation::bodyVec(*m.body);
    const int d = geoDistance(at, mv.dest);
    const int b = geoBearing(&at, &mv.dest);
    switch (p.team->kind) {
        case TeamType::VC:
        case TeamType::NVA:
            if (mv.moveMode != kMoveStop) mv.desiredHeading = int16_t(b);
            // When the leader is wet, enemy followers are put on their places at once, facing as
            // he does, and stopped.
            if (l.mover->flags & kMoverWet) {
                m.body->x = mv.dest.x;
                m.body->z = mv.dest.z;
                m.body->heading = l.body->heading;
                mv.heading = mv.desiredHeading = l.mover->heading;
                sprSetAnim(&m, 1);
                evtStopUnit(&m);
            }
            break;
        case TeamType::Squad: squadFollower(p, m, d, b); break;
        default: {
            mv.desiredHeading = int16_t(b);
            const bool craft = p.team->kind == TeamType::Boat || p.team->kind == TeamType::Helo ||
                               p.team->kind == TeamType::Aircraft;
            // A craft whose destination and leader lie in nearly the same direction takes the
            // leader's heading.
            if (craft && evtHeadingDiff(b * 8, geoBearing(&at, &lpos) * 8) <= 7) mv.desiredHeading = l.mover->heading;
            break;
        }
    }
    followerPace(p, m, k);
    // The next member's place is reckoned from this member's actual position.
    p.ref = formation::bodyVec(*m.body);
}

}  // namespace

// Only fire orders 0, 2 and 3 spread the sectors; formation 1 only turns member 3 backward, other
// formations put member 1 left, 2 right and 3 behind. h = 300 for member 2 gives 390, then 30.
int evtMemberWatchHeading(int h, int member, const Team* team) {
    if (!team) return h;
    const int mode = team->fireOrder;
    if (mode != 0 && mode != 2 && mode != 3) return h;
    int w = h;
    if (team->formation == 1) {
        if (member == 3) w = h + 180;
    } else if (member == 1) {
        w = h - 90;
    } else if (member == 2) {
        w = h + 90;
    } else if (member == 3) {
        w = h + 180;
    }
    return w % 360;
}

void evtTeamFormationUpdate(int slot) {
    if (slot < 0 || slot >= kTeamSlots) return;
    MissionState& s = *ms();
    Team* team = s.teams[size_t(slot)];
    if (!team) return;
    Unit* leader = team->members[0];
    if (!leader || !leader->body || !leader->mover) return;
    FormationPass p{team, slot, leader, false, false, false, {}, 0};
    p.searching = team->kind == TeamType::Squad && team->order == kSquadSearching;
    // The stamps are taken only by slot 0, and other slots only test the search stamp, which all
    // teams share, so the first team to test it in a frame takes the step.
    if (slot == 0) {
        if (p.searching) {
            p.flagA = formationDue(s.searchStamp, kSearchStep);
        } else {
            p.flagA = formationDue(s.formationStamp, kFormationStep);
        }
        p.flagB = formationDue(s.formationSlowStamp, kFormationSlowStep);
    } else if (p.searching) {
        p.flagA = formationDue(s.searchStamp, kSearchStep);
    }
    leader->mover->firingHeading = int16_t(leader->body->heading / 8);
    p.ref = formation::bodyVec(*leader->body);
    p.refSpeed = leader->mover->speed;
    // The leader passes through the member step himself only when disabled, or in a searching team
    // other than slot 0.
    const bool leaderProcessed = (leader->mover->flags & kMoverDisabled) || (slot != 0 && p.searching);
    for (int k = 0; k < kTeamMembers; ++k) {
        Unit* m = team->members[size_t(k)];
        // Members end at the first empty slot.
        if (!m) break;
        if (k == 0 && !leaderProcessed) continue;
        if (!m->body || !m->mover) continue;
        formationMember(p, *m, k);
    }
}

// Puts every follower straight onto its place measured from the leader, moving only x and z and
// needing no mover.
void evtTeamSnapFormation(int slot) {
    if (slot < 0 || slot >= kTeamSlots) return;
    Team* team = ms()->teams[size_t(slot)];
    if (!team || !team->members[0] || !team->members[0]->body) return;
    const Obj3D& lb = *team->members[0]->body;
    const Vec3 lpos = formation::bodyVec(lb);
    for (int k = 1; k < kTeamMembers; ++k) {
        Unit* m = team->members[size_t(k)];
        if (!m) break;
        if (!m->body) continue;
        const Vec3 at = formationPlace(*team, k, lpos, lb.heading, true);
        m->body->x = at.x;
        m->body->z = at.z;
    }
}

}  // namespace mt::game::mission
