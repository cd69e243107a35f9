// A squad team searching the dead and the living round it: who is next,
// where the searchers go, what a search finds (prisoners, freed friends,
// wounded to treat) and the report at its end.
#include <string>

#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/teams.h"
#include "mission/world/anim.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr int16_t kSearchStateSearching = 4;
constexpr int16_t kSearchStateMoving = -1;
constexpr int kSearchReach = 300;  // nobody further is searched
constexpr int kSearchTouch = 14;   // a searcher this close to the point searches
constexpr int kSearchedMax = 8;
constexpr int kSpread = 3;  // distance units between the searchers round the point
constexpr int kNothingLeftSignal = 7;

constexpr uint16_t kTextNothingLeft = 2992;
constexpr int kNothingLeftTicks = 512;
constexpr uint16_t kTextTreated = 2839;
constexpr int kTreatedTicks = 768;

// The report: each line a text, one of the search's counters and a text.
struct ReportLine {
    uint16_t before;
    int counter;
    uint16_t after;
};
constexpr ReportLine kReport[] = {{2861, 2, 2883}, {2886, 0, 2909}, {2912, 1, 2937}};
constexpr int kReportTicks = 512;

// Which teams the searcher's side searches.
bool searchSeesTeam(const Team* own, const Team& other) {
    if (&other == own) return false;
    if (other.kind == TeamType::Friendly) return true;
    if (ai::isEnemyTeam(own)) return true;
    if (ai::isVcTarget(own)) return ai::isEnemyTeam(&other);
    return false;
}

bool searchedAlready(const Unit& u) { return u.mover && (u.mover->flags & kMoverCaptured); }

}  // namespace

bool evtSearchBegin(Team* team) {
    MissionState& s = *ms();
    if (!team || s.search.team || team->order == kSearchStateSearching) return false;
    s.search.searchedCount = 0;
    s.search.counters = {};
    team->order = kSearchStateSearching;
    evtFindNearestSearchable(team->members[0], true);
    s.search.team = team;
    return true;
}

int evtFindNearestSearchable(Unit* unit, bool setPoint) {
    if (!unit) return kSearchReach;
    MissionState& s = *ms();
    const Vec3 from = ai::where(*unit);
    if (setPoint) s.search.current.point = from;
    Unit* best = nullptr;
    int bestDistance = kSearchReach;
    for (int slot = 0; slot < kTeamSlots && s.teams[size_t(slot)]; ++slot) {
        const Team& other = *s.teams[size_t(slot)];
        if (!searchSeesTeam(unit->team, other)) continue;
        ai::forEachMember(other, [&](Unit& m) {
            if (searchedAlready(m)) return;
            const int d = geoDistance(from, ai::where(m));
            if (d < bestDistance) {
                best = &m;
                bestDistance = d;
            }
        });
    }
    if (setPoint && best) s.search.current = {ai::where(*best), best, 0, int16_t(bestDistance)};
    return bestDistance;
}

void evtSearchMemberStep(Team* team, Unit* member, Unit* leader, bool step, int index) {
    MissionState& s = *ms();
    // A search that ended earlier in this formation step has nothing left
    // for the other searchers (the report would count its finds again).
    if (!team || !member || !member->mover || s.search.team != team) return;
    if (step) {
        if (evtFindNearestSearchable(leader, true) >= kSearchReach) {
            msgShowDs(kTextNothingLeft, kNothingLeftTicks);
            msgHandSignal(member, kNothingLeftSignal);
            team->order = kSearchStateMoving;
            evtSearchEndReport();
            return;
        }
        const int across = (index & 1) ? index - 1 : -index;
        Vec3 dest = s.search.current.point;
        dest.x += across * kSpread * 256;
        dest.z += kSpread * 256;
        dest.x += engine::rng().range(2) ? -kSpread * 256 : 0;
        dest.z += engine::rng().range(2) ? -kSpread * 256 : 0;
        member->mover->dest = dest;
        return;
    }
    if (geoDistance(ai::where(*member), s.search.current.point) > kSearchTouch) return;
    if (member->mover->posture == kStanding) {
        evtSetPosture(member, kCrouching);
        sprSetAnim(member, kCrouching);
    }
    evtSearchBody();
}

void evtSearchBody() {
    MissionState& s = *ms();
    SearchState& search = s.search;
    SearchRecord& cur = search.current;
    Unit* person = cur.person;
    if (search.searchedCount >= kSearchedMax || cur.done != 0 || !person || !person->mover || searchedAlready(*person))
        return;
    person->mover->flags |= kMoverCaptured;
    const bool enemy = ai::isEnemyTeam(person->team);
    if (!isDead(*person)) {
        person->mover->flags |= kMoverDisabled;
        Unit* guard = evtAssignHelper(person, search.team);
        if (guard) {
            guard->partner = person;
            person->partner = guard;
        }
        if (enemy) {
            if (guard) search.counters[2] = int16_t(search.counters[2] + 1);
            if (person->mind) person->mind->captive = 1;
        } else if (person->team && person->team->kind == TeamType::Friendly && person->mind) {
            person->mind->captive = 0;
        }
        if (guard && medStatus(person->status) == 2 && medTreat(guard, person) > 0)
            msgShowDs(kTextTreated, kTreatedTicks);
    }
    if (enemy) {
        search.counters[0] = int16_t(search.counters[0] + 2);
        search.counters[1] = int16_t(search.counters[1] + 1);
    }
    search.searched[size_t(search.searchedCount)] = cur;
    ++search.searchedCount;
}

void evtSearchEndReport() {
    MissionState& s = *ms();
    SearchState& search = s.search;
    for (size_t k = 0; k < search.counters.size(); ++k)
        s.searchTotals[k] = int16_t(s.searchTotals[k] + search.counters[k]);
    const Unit* me = player();
    if (me && search.team && me->team == search.team) {
        for (const ReportLine& line : kReport) {
            // The count goes in as text, never as part of a format.
            const unsigned count = uint16_t(search.counters[size_t(line.counter)]);
            msgShow(dsText(line.before) + std::to_string(count) + dsText(line.after), kReportTicks);
        }
    }
    search.team = nullptr;
}

}  // namespace mt::game::mission
