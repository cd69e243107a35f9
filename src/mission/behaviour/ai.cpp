// Team AI: the orders a team starts a mission with, minds joining their
// teams, destinations and the walk along a route.
#include "mission/behaviour/ai.h"
#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/services.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/wquery.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr int kScanStagger = 5;  // teams of one mission look around at five staggered times
constexpr int kScanStep = 384;
constexpr int kScanFirst = 256;
constexpr int kScanPhases = 6;
constexpr int kSecond = 256;  // ticks

constexpr int kArrivedRunning = 150;
constexpr int kArrivedWalking = 30;
constexpr int kGuardReach = 49;  // the structure counts as the team's post this close
constexpr int kGuardOffset = 50;
constexpr int kWanderMin = 600, kWanderMax = 900;
constexpr int kSearchSquareStep = 300;  // the search square's side is a multiple of it
constexpr int kSearchSizes = 6;

// A waiting team's start delay in seconds for its delay code: a base and a
// random spread.
struct Delay {
    int base;
    int spread;
};
constexpr Delay kDelays[10] = {{-64, 240}, {0, 10},    {10, 20},   {30, 30},   {60, 60},
                               {120, 120}, {240, 240}, {480, 240}, {720, 240}, {960, 240}};

int32_t startDelay(uint16_t code) {
    const Delay& d = kDelays[code < 10 ? code : 0];
    const int seconds = d.base + engine::rng().range(d.spread);
    if (code == 0 || code >= 10) {
        // KEPT: the product is taken as a signed 16-bit value, so delays of
        // 128 seconds and more wrap to negative and the team starts at once.
        return int16_t(uint16_t(seconds * kSecond));
    }
    return seconds * kSecond;
}

Vec3 shifted(const Vec3& p, int dx, int dz) { return {p.x + dx * 256, p.y, p.z + dz * 256}; }

// The search square round a live mission point: its corner, then round it.
void searchAround(Team& team, const WorldObject& object) {
    TeamAi& ai = *team.ai;
    const int s = kSearchSquareStep * engine::rng().range(kSearchSizes);
    const Vec3 p = shifted(ai::where(object.body), s, s);
    ai.orderKind = TeamAi::kOrderPatrol;
    ai.dest = p;
    entClearWaypoints(&team);
    for (const Vec3& corner : {p, shifted(p, 0, -s), shifted(p, -s, -s), shifted(p, -s, 0), p})
        entAddWaypoint(&team, corner);
    ai.patrolForward = 1;
}

// The next node along the route, turning at its ends. A route of one node,
// or a node without the neighbour wanted, keeps the team on its node.
void walkRoute(TeamAi& ai) {
    WaypointNode* at = ai.waypoint;
    if (!at) return;
    WaypointNode* next = ai.patrolForward ? at->next : at->prev;
    if (!next) {
        next = ai.patrolForward ? at->prev : at->next;
        if (next) ai.patrolForward = ai.patrolForward ? 0 : 1;
    }
    if (next) ai.waypoint = next;
    ai.dest = ai.waypoint->pos;
}

}  // namespace

// Team AI keeps everything in the mission state.
void aiReset() {}

void aiGroupOrdersReset(Team* team) {
    if (!team || !team->ai) return;
    *team->ai = TeamAi{};
    team->ai->patrolForward = 1;
}

void aiGroupOrdersFromMission(Team* team, const MtmTeam* record, int slot, int firstMissionFileTeam) {
    if (!team || !team->ai) return;
    TeamAi& ai = *team->ai;
    ai = TeamAi{};
    ai.patrolForward = 1;
    const int d = int16_t(uint16_t(slot - firstMissionFileTeam));
    const int r = d % kScanStagger;  // the sign of d
    ai.scanTimer = uint16_t(r * kScanStep + kScanFirst);
    ai.scanPhase = uint8_t(kScanPhases - r);
    if (!record) return;
    ai.orderKind = uint8_t(record->order & 0xFF);
    ai.orderFlags = uint8_t(uint16_t(record->order) >> 8);
    if (ai.orderKind == TeamAi::kOrderPatrol) {
        ai.dest = {record->waypoints[0].x, 0, record->waypoints[0].z};
        for (const Vec3& w : record->waypoints)
            if (w.x != 0 || w.z != 0) entAddWaypoint(team, {w.x, 0, w.z});
    }
    if (ai.orderKind == TeamAi::kOrderWaiting) ai.startTimer = startDelay(uint16_t(record->delay));
}

void aiMindAttach(Unit* unit, Team* team) {
    if (!unit || !unit->mind) return;
    aiMindReset(unit->mind);
    unit->mind->team = team;
    const bool waiting = team && team->ai && team->ai->orderKind == TeamAi::kOrderWaiting;
    unit->mind->flags = waiting ? 0 : Brain::kActive;
}

bool aiMindHasContacts(const Brain* mind) {
    if (!mind) return false;
    for (const Contact& c : mind->contacts)
        if (c.inUse) return true;
    return false;
}

void aiGroupSetDestination(Team* team, const Vec3& point) {
    if (team && team->ai) team->ai->dest = point;
}

bool aiGroupAtDestination(const Team* team) {
    if (!team || !team->ai || !team->members[0]) return false;
    const Unit& leader = *team->members[0];
    const int radius = leader.mover && leader.mover->moveMode == kMoveRun ? kArrivedRunning : kArrivedWalking;
    return geoDistance(ai::where(leader), team->ai->dest) <= radius;
}

bool aiGroupHasMoveOrders(const Team* team) {
    if (!team || !team->ai) return false;
    const TeamAi& ai = *team->ai;
    if (ai.orderKind == TeamAi::kOrderPatrol || ai.orderKind == TeamAi::kOrderWaiting) return true;
    const Unit* leader = team->members[0];
    return leader && ai::hasFlag(leader->mind, Brain::kAlerted) && ai.orderFlags != ai::kOrderGuard;
}

void aiGroupNextDestination(Team* team) {
    if (!team || !team->ai || !team->members[0]) return;
    TeamAi& ai = *team->ai;
    Unit& leader = *team->members[0];
    const Brain* mind = leader.mind;
    if (!ai::hasFlag(mind, Brain::kAlerted)) {
        walkRoute(ai);
        return;
    }
    if (aiMindHasContacts(mind)) {
        if (mind->flags & Brain::kEngaged) return;
        const int best = aiMindBestContact(mind);
        if (best < 0) return;
        const Contact& c = mind->contacts[size_t(best)];
        geoMidpoint(ai::where(leader), c.live ? ai::where(c.live) : c.seenAt, ai.dest);
        return;
    }
    aiGroupClearAlert(team);
    WorldObject* object = nullptr;
    if (ai.orderFlags == ai::kOrderGuard && wldFindMissionPoint(&leader, object) && object &&
        geoDistance(ai::where(object->body), ai::where(leader)) <= kGuardReach) {
        ai.dest = shifted(ai::where(object->body), kGuardOffset, kGuardOffset);
        return;
    }
    // Without a live mission point the query answers the object nearest the
    // player's soldier, and the team searches round that one.
    object = nullptr;
    wldFindLiveMissionPoint(&leader, object);
    if (!object) {
        geoRandomOffsetDry(ai.dest, kWanderMin, kWanderMax);
        return;
    }
    searchAround(*team, *object);
}

}  // namespace mt::game::mission
