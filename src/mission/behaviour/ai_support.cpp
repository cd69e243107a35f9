// The support craft's fire: boats, helicopters and aircraft shoot at what
// they see round the point they were sent to, or, seeing nothing, half of
// the time at that point itself.
#include "mission/behaviour/ai.h"
#include "mission/behaviour/ai_combat_internal.h"
#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/combat.h"
#include "mission/world/geo.h"
#include "mission/world/wquery.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr int kSupportReach = 2400;  // a craft further from its leader's destination holds
constexpr uint8_t kInventedPriority = 50;

// Reload when there is something to load; false when the member is skipped.
bool supportReady(Unit& u, const aicombat::Rounds& r, int inRange, bool& reloaded) {
    reloaded = false;
    bool canLoad;
    if (r.m == 0 && r.t == 0)
        canLoad = r.u > 0 || r.v > 0;
    else if (r.m == 0 && inRange == 1)
        canLoad = r.u > 0;
    else if (r.t == 0 && inRange == 2)
        canLoad = r.v > 0;
    else
        return true;
    if (canLoad) {
        wpnReloadBoth(&u);
        aiMindPushCommand(u.mind, Command{0, CommandKind::Reload, 0});
        reloaded = true;
    }
    return false;
}

// KEPT: a craft that sees nothing fires at its destination through a
// contact made up on the player's soldier, so its bullets can strike him
// there; the hit rules wound whoever the contact names.
void supportInventContact(Unit& u, const Vec3& point) {
    Contact& c = u.mind->contacts[0];
    c.inUse = 1;
    c.seenAt = point;
    c.unit = player();
    c.priority = kInventedPriority;
    c.cover = int16_t(wldLosCover(&u, point));
    const Obj3D* leader = aiNearestEnemyLeader(point);
    c.live = leader;
    c.distance = int16_t(leader ? geoDistance(ai::where(u), point) : kSupportReach);
}

}  // namespace

void aiGroupSupportFire(Team* team) {
    if (!team) return;
    const Unit* leader = team->members[0];
    const Vec3 goal = leader && leader->mover ? Vec3{leader->mover->dest.x, 0, leader->mover->dest.z} : Vec3{};
    const Unit* p = player();
    for (Unit* u : team->members) {
        if (!u) break;
        if (u == p || !u->mind || !u->loadout) continue;
        const Vec3 pos = ai::where(*u);
        if (geoDistance(pos, goal) > kSupportReach) continue;
        Contact* target = aicombat::target(*u);
        if (!target) aiGroupClearAlert(team);
        const Vec3 at = target ? aicombat::targetPoint(*target) : goal;
        const int inRange = aiMemberWeaponsInRange(u, geoDistance(pos, at));
        const aicombat::Rounds rounds = aicombat::roundsOf(*u);
        bool reloaded = false;
        if (!supportReady(*u, rounds, inRange, reloaded)) continue;
        static const Contact kNobody{};
        const aicombat::Choice choice =
            aicombat::chooseWeapon(*u, target ? *target : kNobody, rounds, inRange, aicombat::kSecondChanceCraft);
        if (!choice.weapon) continue;
        if (!target) {
            if (engine::rng().range(100) > 49) return;
            supportInventContact(*u, goal);
            target = &u->mind->contacts[0];
        }
        // The aim stays the destination even when the made-up contact follows a leader.
        aicombat::orderFire(*u, *target, at, choice);
    }
}

}  // namespace mt::game::mission
