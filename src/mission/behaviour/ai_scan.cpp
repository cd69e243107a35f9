// How teams see: the scan with its view distance, blind cone, priority and
// cover tests; the contacts a mind keeps, their expiry and the queries the
// other rules ask of them.
#include "mission/behaviour/ai.h"
#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/services.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

namespace {

// Personnel bytes the scan reads.
constexpr int kViewSkill = 12;  // the viewer's: how far he sees
constexpr int kViewSharp = 6;   // the viewer's: a bonus or a malus
constexpr int kBulk = 8;        // the target's: big ones are seen further (craft carry 200)

constexpr int kBlindHalfAngle = 25;
constexpr int kBlindHalfAngleAlerted = 20;
constexpr int kAlertedViewBonus = 60;
constexpr int kProneSeen = 135;
constexpr int kBlindConeFrom = 89;  // the cone behind a watcher hides only what is further
constexpr int kCoverHides = 99;
constexpr int kContactLost = 150;  // a contact that moved further from where it was seen is forgotten
constexpr uint8_t kBorrowedPriority = 25;
constexpr int16_t kModeFireAtWill = 1;  // squad mode word: the standing fire order
constexpr int16_t kModeSuppressed = 4;  // split group mode word: contacts on suppressed units dropped

bool usable(const Contact& c) { return c.inUse && !(c.unit && isDead(*c.unit)); }

// The viewer's reach and blind half-angle.
struct Sight {
    int16_t view;
    int blind;
};

Sight viewerSight(const Unit& viewer) {
    const int skill = ai::personnel(viewer, kViewSkill);
    int16_t v = int16_t(skill > 40 ? skill / 5 * 3 + 471 : 495);
    int blind = kBlindHalfAngle;
    if (ai::hasFlag(viewer.mind, Brain::kAlerted)) {
        v = int16_t(v + kAlertedViewBonus);
        blind = kBlindHalfAngleAlerted;
    }
    const int sharp = ai::personnel(viewer, kViewSharp);
    if (sharp >= 60) v = int16_t(v + (sharp - 15) * 3);
    if (sharp <= 45) v = int16_t(v + sharp * 3 - 165);
    return {v, blind};
}

bool teamSees(const Team& scanning, const Team& other) {
    if (ai::isEnemyTeam(&scanning)) return ai::isVcTarget(&other);
    if (ai::isEnemyTeam(&other)) return true;
    return scanning.kind == TeamType::Civilian && ai::isVcTarget(&other);
}

bool candidate(const Team& other, const Unit& m, const Unit& viewer, const Team& scanning, Sight sight, int d) {
    if (isDead(m) || ai::unableToAct(m)) return false;
    if (m.mind && (m.mind->captive || !(m.mind->flags & Brain::kActive))) return false;
    if (other.kind == TeamType::Helo && other.order == ai::kCraftHolding) return false;
    if (aiMindTracksTarget(viewer.mind, &m)) return false;
    int reach = sight.view;
    const int bulk = ai::personnel(m, kBulk);
    if (bulk >= 76 && bulk <= 90) reach += 60;
    if (bulk > 90) reach += 360;
    if (m.mover && m.mover->posture == kProne && !ai::hasFlag(viewer.mind, Brain::kEngaged)) reach = kProneSeen;
    if (ai::isSquadTeam(&scanning) && scanning.fireOrder == kModeFireAtWill) reach = wpnBestRange(&viewer);
    return reach >= d;
}

// The slot a new contact of priority p goes to: a free one (2, 1, 0), else
// the weakest below p (the lower index on ties); -1 none.
int contactSlot(const Brain& b, int p) {
    for (int k = 2; k >= 0; --k)
        if (!b.contacts[size_t(k)].inUse) return k;
    int slot = -1;
    for (int k = 0; k < 3; ++k) {
        const int q = b.contacts[size_t(k)].priority;
        if (q < p && (slot < 0 || q < b.contacts[size_t(slot)].priority)) slot = k;
    }
    return slot;
}

void storeContact(Team& team, Unit& w, Unit& m, int d, int cover) {
    Brain& b = *w.mind;
    const int p = aiTargetPriority(&w, &m, cover);
    const int slot = contactSlot(b, p);
    if (slot >= 0) {
        Contact& c = b.contacts[size_t(slot)];
        c.inUse = 1;
        c.seenAt = ai::where(m);
        c.unit = &m;
        c.live = m.body;
        c.distance = int16_t(d);
        c.priority = uint8_t(p);
        c.cover = int16_t(cover);
        b.flags |= Brain::kHasContact;
    }
    b.flags |= Brain::kEngaged;
    if (team.ai) team.ai->orderFlags = ai::kOrderEngaged;
}

// Every watcher of the scanning team judges the candidate; true when one saw it.
bool judge(Team& team, Team& other, Unit& m, int d, int best, int blind) {
    const Unit* p = player();
    const Vec3 target = ai::where(m);
    bool seen = false;
    ai::forEachMember(team, [&](Unit& w) {
        if (&w == p) return;
        const Vec3 at = ai::where(w);
        if (team.fireOrder != kModeFireAtWill && d > kBlindConeFrom) {
            const int behind = (w.body ? w.body->heading >> 3 : 0) + 180;
            if (geoInFov(&at, blind, behind, &target)) return;
        }
        if (best >= aiTargetPriority(&w, &m, 0)) return;
        const int cover = wldLosCover(&w, target);
        if (cover > kCoverHides && team.fireOrder != kModeFireAtWill) return;
        if (!ai::hasFlag(w.mind, Brain::kAlerted)) aiGroupAlert(&team);
        if (other.kind != TeamType::Civilian) {
            ai::forEachMind(other, [](Unit&, Brain& b) { b.flags |= Brain::kEngaged; });
        }
        if (w.mind) storeContact(team, w, m, d, cover);
        seen = true;
    });
    return seen;
}

// KEPT: neither the viewer nor a watcher is asked whether he lives. In the
// original a dead lookout went on seeing for his team, and the contacts he
// raised kept stopping time compression.
bool groupScan(Team& team) {
    Unit* viewer = team.members[0] && team.members[0] == player() ? team.members[1] : team.members[0];
    if (!viewer) return false;
    const Unit* p = player();
    ai::forEachMember(team, [&](Unit& u) {
        if (&u != p) aiMindExpireContacts(&u);
    });
    const int best = aiMindBestContactScore(viewer->mind);
    bool found = best > 0;
    const Sight sight = viewerSight(*viewer);
    const Vec3 from = ai::where(*viewer);
    auto& teams = ms()->teams;
    for (int slot = 0; slot < kTeamSlots && teams[size_t(slot)]; ++slot) {
        Team& other = *teams[size_t(slot)];
        if (!teamSees(team, other)) continue;
        ai::forEachMember(other, [&](Unit& m) {
            const int d = geoDistance(from, ai::where(m));
            if (!candidate(other, m, *viewer, team, sight, d)) return;
            if (judge(team, other, m, d, best, sight.blind)) found = true;
        });
    }
    if (found) return true;
    ai::forEachMind(team, [](Unit&, Brain& b) { b.flags &= uint8_t(~(Brain::kEngaged | Brain::kHasContact)); });
    return false;
}

int borrowContact(const Team& team, Brain& out, int index) {
    const Unit* p = player();
    for (const Unit* u : team.members) {
        if (!u) break;
        if (u == p || !u->mind) continue;
        const int best = aiMindBestContact(u->mind);
        if (best < 0) continue;
        const Contact from = u->mind->contacts[size_t(best)];
        const Unit* member = team.members[size_t(index)];
        Contact& c = out.contacts[0];
        c.inUse = 1;
        c.seenAt = from.seenAt;
        c.live = from.live;
        c.distance = int16_t(geoDistance(from.live ? ai::where(from.live) : from.seenAt,
                                         member ? ai::where(*member) : Vec3{}));
        c.priority = kBorrowedPriority;
        return 0;
    }
    return -1;
}

}  // namespace

bool aiGroupScan(Team* team) { return team && groupScan(*team); }

void aiMindExpireContacts(Unit* unit) {
    if (!unit || !unit->mind) return;
    const Team* own = unit->team;
    for (Contact& c : unit->mind->contacts) {
        if (!c.inUse) continue;
        const Unit* t = c.unit;
        const bool lost = !t || geoDistance(ai::where(*t), c.seenAt) > kContactLost || isDead(*t) ||
                          (t->mind && t->mind->captive) ||
                          (ai::hasFlag(t->mind, Brain::kSuppressed) && own && own->fireOrder == kModeSuppressed);
        if (lost) c.inUse = 0;
    }
}

bool aiMindTracksTarget(const Brain* mind, const Unit* unit) {
    if (!mind) return false;
    for (const Contact& c : mind->contacts)
        if (c.unit == unit) return true;
    return false;
}

int aiMindBestContactScore(const Brain* mind) {
    if (!mind) return 0;
    int best = 0;
    for (const Contact& c : mind->contacts)
        if (c.inUse && c.priority > best) best = c.priority;
    return best;
}

int aiMindBestContact(const Brain* mind) {
    if (!mind) return -1;
    int best = -1;
    for (int k = 0; k < 3; ++k) {
        const Contact& c = mind->contacts[size_t(k)];
        if (usable(c) && (best < 0 || c.priority >= mind->contacts[size_t(best)].priority)) best = k;
    }
    return best;
}

int aiMindBorrowContact(Unit* unit) {
    if (!unit || !unit->mind || !unit->mind->team) return -1;
    const Team& team = *unit->mind->team;
    // A unit not listed in its team (a ninth member) has no index to measure from.
    int index = -1;
    for (int k = 0; k < kTeamMembers && team.members[size_t(k)]; ++k)
        if (team.members[size_t(k)] == unit) index = k;
    if (index < 0) return -1;
    return borrowContact(team, *unit->mind, index);
}

void aiGroupAlert(Team* team) {
    if (!team) return;
    ai::forEachMind(*team, [](Unit&, Brain& b) { b.flags |= Brain::kAlerted; });
    if (team->ai) team->ai->scanTimer = 0;
}

void aiGroupClearAlert(Team* team) {
    if (!team) return;
    ai::forEachMind(*team, [](Unit&, Brain& b) { b.flags &= uint8_t(~Brain::kAlerted); });
}

Obj3D* aiNearestEnemyLeader(const Vec3& point) {
    const MissionState& s = *ms();
    Obj3D* best = nullptr;
    int bestDistance = 0;
    for (int slot = s.firstMtmTeam; slot >= 0 && slot < kTeamSlots && s.teams[size_t(slot)]; ++slot) {
        const Team& t = *s.teams[size_t(slot)];
        const Unit* leader = t.members[0];
        if (t.kind == TeamType::Civilian || !leader || !leader->body) continue;
        const int d = geoDistance(point, ai::where(*leader));
        if (!best || d < bestDistance) {
            best = leader->body;
            bestDistance = d;
        }
    }
    return best;
}

int aiMemberWeaponsInRange(const Unit* unit, int distance) {
    if (!unit || !unit->loadout) return 0;
    int bits = 0;
    if (wpnInRange(distance, unit->loadout->current)) bits |= 1;
    if (wpnInRange(int16_t(uint16_t(4 * distance)), unit->loadout->second)) bits |= 2;
    return bits;
}

}  // namespace mt::game::mission
