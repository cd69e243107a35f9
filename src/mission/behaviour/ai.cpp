// Team AI: the orders a team starts a mission with, and the minds of the
// units the computer steers.
#include "mission/behaviour/services.h"
#include "mission/world/entity.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr int kScanStagger = 5;  // teams of one mission look around at five staggered times
constexpr int kScanStep = 384;
constexpr int kScanFirst = 256;
constexpr int kScanPhases = 6;
constexpr int kSecond = 256;  // ticks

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
    Brain& b = *unit->mind;
    for (Command& c : b.ring) {
        c.arg = 0;
        c.kind = CommandKind::None;
    }
    b.ringWrite = 0;
    b.pending = 0;
    b.captive = 0;
    b.scriptTimer = 0;
    b.script = nullptr;
    b.suppressTimer = 0;
    for (Contact& c : b.contacts) c.inUse = 0;
    b.team = team;
    const bool waiting = team && team->ai && team->ai->orderKind == TeamAi::kOrderWaiting;
    b.flags = waiting ? 0 : Brain::kActive;
}

bool aiMindHasContacts(const Brain* mind) {
    if (!mind) return false;
    for (const Contact& c : mind->contacts)
        if (c.inUse) return true;
    return false;
}

}  // namespace mt::game::mission
