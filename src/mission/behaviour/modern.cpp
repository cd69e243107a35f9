// The enhanced preset's rule changes against the original game: each answers
// the original's way unless the Enhanced preset and `modern_gameplay` are
// both set, read at every call so a settings change applies at once.
#include "mission/behaviour/modern.h"

#include <algorithm>
#include <cstdlib>

#include "mission/behaviour/combat.h"
#include "mission/behaviour/modern_internal.h"
#include "platform/base/settings.h"

namespace mt::game::mission {

namespace {

constexpr int kCraftSafetyMargin = 60;  // distance units beyond the blast radius
constexpr int kLineSideLimit = 1490943;  // below 91 distance units to the side (sine 1.0 is 16384)
constexpr int kThrowWait = 1023;         // ticks after a counted throw during which no other is allowed
constexpr int kLastTeamSlot = kTeamSlots - 1;
constexpr int16_t kSnatchObjective = 6;

bool snatchKind(TeamType k) { return k == TeamType::VC || k == TeamType::NVA || k == TeamType::Civilian; }

// The leader of the team a snatch objective names, or null.
Unit* snatchLeaderOf(const MissionState& s, const MciObjective& o) {
    if (o.kind != kSnatchObjective || o.targetTeam < 0) return nullptr;
    const int slot = int(o.targetTeam) + s.firstMtmTeam;
    if (slot > kLastTeamSlot) return nullptr;
    const Team* t = s.teams[size_t(slot)];
    if (!t || !t->members[0] || !snatchKind(t->kind)) return nullptr;
    return t->members[0];
}

}  // namespace

bool modernGameplayOn() { return enhancedPreset() && settings().modern_gameplay; }

bool modernCraftHoldsFire(const Unit* craft, const Vec3& aim, const WeaponNode* weapon) {
    if (!modernGameplayOn() || !craft || !weapon) return false;
    const Vec3 from = modern::unitPos(*craft);
    const int safety = std::max(modern::weaponValue(weapon->type, modern::kValueBlast), 0) + kCraftSafetyMargin;
    const int range = geoDistance(from, aim);
    const int bearing = geoBearing(&from, &aim);
    return modern::anyFriendlyOnFoot([&](const Unit& u) {
        const Vec3 at = modern::unitPos(u);
        if (geoDistance(aim, at) <= safety) return true;
        const int d = geoDistance(from, at);
        if (d > range) return false;  // beyond the aim point: not in the way
        int a = geoBearing(&from, &at) - bearing;
        if (a > 180)
            a -= 360;
        else if (a < -180)
            a += 360;
        a = std::abs(a);
        return a <= 89 && int64_t(d) * mathSin(a * 8) <= kLineSideLimit;
    });
}

bool modernSkipThrownForLongest(const WeaponNode* weapon) {
    return modernGameplayOn() && weapon && modern::thrownWeapon(*weapon);
}

void modernSatchelBlastAtCharge(ShotRec& shot) {
    if (!modernGameplayOn() || shot.weaponType != kSatchel) return;
    const Projectile* p = shot.projectile;
    if (!p || !(p->control & Projectile::kActive) || p->weaponType != kSatchel || p->shooter != shot.shooter ||
        !p->body)
        return;
    shot.aim = {p->body->x, 0, p->body->z};
    ++ms()->enhanced.satchelBlasts;
}

bool modernIsSnatchTarget(const Unit* unit) {
    if (!modernGameplayOn() || !unit) return false;
    MissionState& s = *ms();
    EnhancedRules& e = s.enhanced;
    if (!e.snatchComputed) {
        // Before the mission file's teams exist there is nothing to find, and nothing is cached.
        if (s.firstMtmTeam < 0 || s.firstMtmTeam == kNoTeam || s.firstMtmTeam >= s.teamCount) return false;
        for (size_t i = 0; i < e.snatchTargets.size(); ++i) e.snatchTargets[i] = snatchLeaderOf(s, s.objectives[i]);
        e.snatchComputed = 1;
    }
    return std::any_of(e.snatchTargets.begin(), e.snatchTargets.end(), [unit](const Unit* t) { return t && t == unit; });
}

bool modernGrenadeAllowed(Unit* unit, const WeaponNode* weapon, int distance, bool exempt) {
    if (!modernGameplayOn() || !unit || !weapon || !modern::thrownWeapon(*weapon)) return true;
    MissionState& s = *ms();
    PortUnitState& st = modern::touchState(unit);
    if (!exempt) {
        const bool waiting = st.thrown && int64_t(s.clock) - st.lastThrowTime <= kThrowWait;
        const bool tooFar =
            int16_t(modern::weaponValue(weapon->type, modern::kValueMaxRange)) < int16_t(uint16_t(4 * unsigned(distance)));
        if (waiting || tooFar) {
            ++s.enhanced.grenadesHeld;
            return false;
        }
    }
    st.thrown = 1;
    st.lastThrowTime = s.clock;
    return true;
}

}  // namespace mt::game::mission
