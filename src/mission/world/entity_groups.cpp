// Splitting the squad into groups, joining them again and handing on the
// lead. Split groups are squad teams (kind 0) appended to the table; they
// always merge back from its end, so the table keeps no hole and every loop
// that stops at the first empty slot still sees every team.
#include "mission/world/build_internal.h"
#include "mission/world/entity.h"

namespace mt::game::mission {

namespace {

bool isSquadTeam(const Team* t) { return t && t->kind == TeamType::Squad; }

bool fitToLead(const Unit& u) { return !isDead(u) && !build::hasMoverFlag(u, kMoverDisabled); }

}  // namespace

void build::appendMembers(Team& into, const Team& from) {
    int d = teamMemberCount(&into);
    forEachMember(from, [&](Unit& u) {
        rehome(u, &into);
        if (d < kTeamMembers) {
            into.members[size_t(d)] = &u;
            ++d;
            if (d < kTeamMembers) into.members[size_t(d)] = nullptr;
        }
    });
}

void build::dropLastTeam(int slot) {
    MissionState* s = ms();
    s->teams[size_t(slot)] = nullptr;
    --s->teamCount;
    --s->splitCount;
}

int entGroupSplit(int index) {
    MissionState* s = ms();
    Team* old = build::teamAt(index);
    if (!isSquadTeam(old) || teamMemberCount(old) < 2) return -1;
    // A full table would end the mission in entGroupCreate.
    if (teamTableCount() >= kTeamSlots) return -1;

    const int32_t first = s->firstMtmTeam;
    s->firstMtmTeam = kNoTeam;
    Team* team = entGroupCreate(TeamType::Squad, old->formation, old->fireOrder, old->order, kWithMind);
    s->firstMtmTeam = first;

    const int n = teamMemberCount(old);
    const int k = (n + 1) / 2;
    for (int i = k; i < n; ++i) {
        Unit* u = old->members[size_t(i)];
        team->members[size_t(i - k)] = u;
        build::rehome(*u, team);
        old->members[size_t(i)] = nullptr;
    }
    ++s->splitCount;
    return grpIndex(team);
}

int entGroupMerge(int into, int from) {
    MissionState* s = ms();
    Team* target = build::teamAt(into);
    Team* source = build::teamAt(from);
    // Only the last team may go: a hole would hide every later team. Merging
    // a team into itself would empty the slot that keeps it.
    if (!isSquadTeam(target) || !isSquadTeam(source) || into == from || s->teams[size_t(from) + 1]) return -1;
    build::appendMembers(*target, *source);
    build::dropLastTeam(from);
    return into;
}

void entTeamRejoin() {
    MissionState* s = ms();
    if (isSquadTeam(build::teamAt(s->selectedTeam))) s->selectedTeam = 0;
    if (s->splitCount == 2) entGroupMerge(s->mainSquadTeam, s->teamCount - 1);
    if (s->splitCount == 1) entGroupMerge(s->mainSquadTeam, s->teamCount - 1);
}

void entGroupReplaceLeader(Team* team, Unit* unit) {
    if (!team || !unit || team->members[0] != unit) return;
    for (size_t d = 1; d < size_t(kTeamMembers) && team->members[d]; ++d) {
        if (fitToLead(*team->members[d])) {
            team->members[0] = team->members[d];
            team->members[d] = unit;
            return;
        }
    }
}

}  // namespace mt::game::mission
