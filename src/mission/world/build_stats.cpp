// Counting a mission's outcome: the dead, wounded and captured of each kind
// of team, and the end-of-mission tally that brings the split squad back
// together first.
#include "mission/behaviour/services.h"
#include "mission/world/build.h"
#include "mission/world/build_internal.h"
#include "mission/world/entity.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

namespace {

// Listed members of every team of the kinds that satisfy `pred`.
template <class P>
int countMembers(bool (*kindMatches)(TeamType, TeamType), TeamType kind, P&& pred) {
    int n = 0;
    build::forEachTeam([&](int, const Team& t) {
        if (!kindMatches(t.kind, kind)) return;
        build::forEachMember(t, [&](const Unit& u) { n += pred(u) ? 1 : 0; });
    });
    return n;
}

bool sameKind(TeamType a, TeamType b) { return a == b; }
bool isCraftKind(TeamType a, TeamType) { return a == TeamType::Boat || a == TeamType::Helo || a == TeamType::Aircraft; }

bool woundedNow(const Unit& u) { return medWoundLevel(u.status) != 0; }

// Merges the last split group back into the squad's first team; false when
// the table does not end in one.
bool mergeLastGroup() {
    MissionState* s = ms();
    if (s->teamCount < 2 || s->teamCount > kTeamSlots) return false;
    Team* squad = s->teams[0];
    Team* last = s->teams[size_t(s->teamCount) - 1];
    if (!squad || !last || squad->kind != TeamType::Squad || last->kind != TeamType::Squad) return false;
    build::appendMembers(*squad, *last);
    build::dropLastTeam(s->teamCount - 1);
    return true;
}

}  // namespace

int statCountDead(TeamType kind) { return countMembers(sameKind, kind, [](const Unit& u) { return isDead(u); }); }

int statCountWounded(TeamType kind) { return countMembers(sameKind, kind, woundedNow); }

int statCountCapturedEnemies() {
    auto captured = [](const Unit& u) { return build::hasMoverFlag(u, kMoverCaptured); };
    return countMembers(sameKind, TeamType::VC, captured) + countMembers(sameKind, TeamType::NVA, captured);
}

bool statNoCraftLost() {
    return countMembers(isCraftKind, TeamType::Boat, [](const Unit& u) { return isDead(u); }) == 0;
}

int msnTallyCasualties() {
    MissionState* s = ms();
    // A table of one team would merge the squad into itself.
    while (s->splitCount != 0 && mergeLastGroup()) continue;
    Team* squad = s->teams[0];
    if (squad && squad->members[0] && build::hasMoverFlag(*squad->members[0], kMoverAboard))
        evtTeamSetMoverFlags(squad, kMoverAboard);

    Tally& t = s->tally;
    t.enemiesKilled = int16_t(statCountDead(TeamType::VC) + statCountDead(TeamType::NVA));
    t.squadKilled = int16_t(statCountDead(TeamType::Squad));
    t.squadWounded = int16_t(statCountWounded(TeamType::Squad));
    t.minutes = int16_t(todMissionMinutes());

    const Team* craft = build::teamAt(s->calledCraftTeam);
    s->extractionKind = craft ? int(craft->kind) : kNoPickupCraft;
    return s->extractionKind;
}

}  // namespace mt::game::mission
