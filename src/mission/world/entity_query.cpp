// The counting questions about teams and units, and a unit's load and
// experience.
#include <algorithm>

#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/state.h"

namespace mt::game::mission {

namespace {

// The shown and probe bits are always set and cleared together.
constexpr uint16_t kBodyShown = kObjShown | kObjProbe;
// Answered when the team is null or no qualifying team has a leader with a body.
constexpr int kNoEnemyNear = 3000;


bool isEnemySide(TeamType k) { return k == TeamType::VC || k == TeamType::NVA; }

// The side the VC and NVA fight: the squad, its craft and friendly soldiers.
bool isSquadSide(TeamType k) { return (int(k) >= 0 && int(k) <= 3) || k == TeamType::Friendly; }

template <class F>
void forEachTeam(F&& f) {
    const auto& teams = ms()->teams;
    // The loop stops at the first empty slot, so it relies on the team table keeping no holes.
    for (int slot = 0; slot < kTeamSlots && teams[size_t(slot)]; ++slot) f(slot, *teams[size_t(slot)]);
}

}  // namespace

void unitShow(Unit* unit) {
    if (unit && unit->body) unit->body->flags |= kBodyShown;
}

void unitHideChain(Unit* unit) {
    if (!unit) return;
    if (unit->body) unit->body->flags &= uint16_t(~kBodyShown);
    // The partner is hidden too, and the link is cut on the partner's side only; unit->partner is
    // left as it was.
    if (Unit* p = unit->partner) {
        if (p->body) p->body->flags &= uint16_t(~kBodyShown);
        p->partner = nullptr;
    }
}

int unitIndexInGroup(const Unit* unit) {
    if (!unit || !unit->team) return -1;
    const auto& members = unit->team->members;
    for (int d = 0; d < kTeamMembers && members[size_t(d)]; ++d)
        if (members[size_t(d)] == unit) return d;
    return -1;
}

int grpIndex(const Team* team) {
    if (!team) return -1;
    int found = -1;
    forEachTeam([&](int slot, const Team& t) {
        // Keeps the first slot that holds the team.
        if (found < 0 && &t == team) found = slot;
    });
    return found;
}

int grpCountAlive(const Team* team) {
    // A null team answers -1, which is distinct from a real team with no one alive.
    if (!team) return -1;
    int n = 0;
    for (const Unit* u : team->members) {
        if (!u) break;
        if (!isDead(*u)) ++n;
    }
    return n;
}

int morvCountAlive() {
    int n = 0;
    forEachTeam([&](int, const Team& t) {
        if (t.kind == TeamType::Squad) n += grpCountAlive(&t);
    });
    return n;
}

int teamMemberCount(const Team* team) {
    if (!team) return 0;
    int n = 0;
    while (n < kTeamMembers && team->members[size_t(n)]) ++n;
    return n;
}

int teamTableCount() {
    int n = 0;
    forEachTeam([&](int, const Team&) { ++n; });
    return n;
}

int unitLoadLevel(const Status* status) {
    if (!status) return 0;
    const int load = status->load / 10;
    // For example, strengths of 40 and 30 give 20 + 30 = 50; a load of 260 reads 26, which exceeds
    // 50 >> 2 and 50 >> 1 = 25, giving level 2.
    const int strength = (status->personnel[Status::kStrengthA] >> 1) + status->personnel[Status::kStrengthB];
    if (load > strength) return 3;
    if ((strength >> 1) < load) return 2;
    if ((strength >> 2) < load) return 1;
    return 0;
}

int unitAddLoad(Status* status, int n) {
    if (!status) return 0;
    // The sum is cut to 16 bits and then raised to 0 when negative.
    status->load = std::max<int16_t>(int16_t(status->load + n), 0);
    return status->load;
}

int unitAddExperience(Status* status, int n) {
    if (!status) return 0;
    uint8_t& experience = status->personnel[Status::kExperience];
    // KEPT: the sum wraps in 8 bits before the cap.
    experience = std::min<uint8_t>(uint8_t(experience + 2 * n), kExperienceCap);
    return experience;
}

int grpNearestEnemyDist(const Team* team, const Vec3& point) {
    int best = kNoEnemyNear;
    if (!team) return best;
    const bool enemy = isEnemySide(team->kind);
    forEachTeam([&](int, const Team& t) {
        // An enemy team measures against the squad side, and any other team measures against VC
        // and NVA. The distance is taken only to each qualifying team's leader.
        if (enemy ? !isSquadSide(t.kind) : !isEnemySide(t.kind)) return;
        const Unit* leader = t.members[0];
        if (!leader || !leader->body) return;
        best = std::min(best, geoDistance(point, {leader->body->x, leader->body->y, leader->body->z}));
    });
    return best;
}

}  // namespace mt::game::mission
