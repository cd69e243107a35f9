// Who a shot hits: everyone in a blast circle, the nearest in the cone of a
// shot without target, or the target of a direct shot after its roll.
#include <algorithm>
#include <cstdlib>

#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/behaviour/combat_shot_internal.h"
#include "mission/world/geo.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "platform/rng.h"

namespace mt::game::mission::combat {

namespace {

// Decides whom a resolved shot affects, filling a Victims list of at most 16. Explosives take
// every team member within the blast radius, band 0 in the inner half, plus objects whose edge
// lies within it. Shots without target take units and objects in an 8-degree cone at band 2, each
// nearer than the one before. A direct shot rolls against hitChance, built from the shooter's
// personnel bytes, the range band, cover, modes and postures. Teams are first filtered by their
// leader's distance from the aim point.
constexpr int kConeHalfAngle = 8;  // degrees
constexpr int kConeCoverLimit = 89;
// Direct hits never exceed a chance of 90.
constexpr int kChanceCap = 90;

VictimKind unitVictimKind(const Team& team) { return isCraftKind(team.kind) ? VictimKind::Craft : VictimKind::Soldier; }

int axisOf(const Unit* shooter) { return shooter && shooter->body ? std::abs(int(shooter->body->heading)) / 8 : 0; }

// The base of the hit chance by the weapon's skill class: a personnel byte
// of the shooter, a constant, or nothing.
int skillBase(int skillClass, const Status& st) {
    switch (skillClass) {
        case 0: case 18: return st.personnel[1];
        case 1: case 2: case 4: case 5: case 9: return st.personnel[0];
        case 3: case 6: case 7: case 8: case 17: case 19: return st.personnel[4];
        case 15: return st.personnel[3];
        case 16: return 5;
        default: return 0;
    }
}

// The hit chance of a direct shot, before the clamp, and its range band.
int hitChance(const ShotRec& shot, int& band) {
    const Status* st = shot.shooter->status;
    // A shooter without status reads a default Status, while medLegLevel still gets the null
    // pointer.
    static const Status kNoStatus{};
    const Status& s = st ? *st : kNoStatus;
    int chance = skillBase(wv(shot.weaponType, 0), s);

    int shortLimit = wv(shot.weaponType, 2);
    int mediumLimit = wv(shot.weaponType, 3);
    // Thrown weapons stretch their limits by personnel[9]: above 59 adds 21 and 54, above 29 adds
    // 9 and 27.
    if (shot.fireMode == kModeThrown) {
        if (s.personnel[9] > 59) {
            shortLimit += 21;
            mediumLimit += 54;
        } else if (s.personnel[9] > 29) {
            shortLimit += 9;
            mediumLimit += 27;
        }
    }
    if (shot.weaponType == kLauncherRifle && shot.fireMode != kModeLauncher) {
        // KEPT: outside its launcher mode the rifle reads weapon row 1's
        // medium and maximum ranges as its limits.
        shortLimit = wv(1, 3);
        mediumLimit = wv(1, 4);
    }
    // Band 0 lies below the short limit, band 1 below the medium, band 2 beyond, costing 0, 10 or
    // 20. Example: limits 100 and 300 at distance 250 give band 1, so -10.
    band = shot.distance >= mediumLimit ? 2 : shot.distance >= shortLimit ? 1 : 0;
    chance += band == 2 ? -20 : band == 1 ? -10 : 0;

    // Each leg level costs 5; cover above 74 costs 30, 50 to 74 costs 10 and 25 to 49 costs 5.
    chance -= 5 * medLegLevel(st);
    if (shot.cover > 74) chance -= 30;
    else if (shot.cover >= 50) chance -= 10;
    else if (shot.cover >= 25) chance -= 5;
    if (shot.fireMode == kModeSingle) chance -= 5;
    if (shot.fireMode == kModeAuto) chance += 15;
    if (shot.shooterPosture == 1) chance += 5;
    if (shot.shooterPosture == 2) chance += 10;
    if (shot.shooterMove == 1) chance -= 5;
    if (shot.shooterMove == 2) chance -= 10;
    if (shot.targetMove == 1) chance -= 2;
    if (shot.targetMove == 2) chance -= 5;
    if (shot.targetPosture == 1) chance += 5;
    if (shot.targetPosture == 2) chance -= 10;
    // personnel[8] above 59 adds 30, and 30 to 59 adds 10.
    if (s.personnel[8] > 59) chance += 30;
    else if (s.personnel[8] >= 30) chance += 10;
    return chance;
}

}  // namespace

bool shotExplosive(const ShotRec& shot) {
    if (wv(shot.weaponType, 7) <= 0) return false;
    return shot.weaponType != kLauncherRifle || shot.fireMode == kModeLauncher;
}

WorldObject* listedObject(const void* address) {
    if (!address) return nullptr;
    for (WorldObject* o : worldObjects())
        if (o == address) return o;
    return nullptr;
}

void collectBlastVictims(const ShotRec& shot, Victims& out) {
    // A team is examined only when its leader is within 16 times the radius of the aim point, so
    // members near the blast are found even with the leader farther off.
    const int radius = wv(shot.weaponType, 7);
    // KEPT: the leaders' reach is a 16-bit product; huge radii wrap.
    const int reach = int16_t(uint16_t(16 * radius));
    forEachTeam([&](int, const Team& team) {
        const Unit* leader = team.members[0];
        if (!leader || geoDistance(where(*leader), shot.aim) > reach) return;
        forEachMember(team, [&](Unit& u) {
            const int d = geoDistance(where(u), shot.aim);
            if (d > radius) return;
            // Example: with radius 40 a member at 15 gets band 0, at 30 band 1, at 41 nothing.
            out.add({&u, nullptr, int16_t(d <= radius / 2 ? 0 : 1), unitVictimKind(team)});
        });
    });
    for (WorldObject* o : worldObjects()) {
        // Objects stop once the list holds 16; Victims::add drops units beyond that.
        if (out.full()) break;
        if (!o->body) continue;
        const int d = geoDistance(where(o->body), shot.aim);
        // An object counts when the blast reaches its radius ring: |d - its radius| <= radius.
        if (std::abs(d - objRadiusOrDefault(o->model)) <= radius) out.add({nullptr, o, 0, VictimKind::Object});
    }
}

void collectConeVictims(const ShotRec& shot, Victims& out) {
    const int range = wv(shot.weaponType, 4);
    const int axis = axisOf(shot.shooter);
    // nearest shrinks with each accepted unit, so the list can hold several units, each nearer
    // than the one before it.
    int nearest = range + 1;
    forEachTeam([&](int, const Team& team) {
        const Unit* leader = team.members[0];
        if (!leader || geoDistance(where(*leader), shot.aim) > range) return;
        forEachMember(team, [&](Unit& u) {
            if (&u == shot.shooter) return;
            const Vec3 at = where(u);
            const int d = geoDistance(shot.shooterPos, at);
            if (d > range || d > nearest || !geoInFov(&shot.shooterPos, kConeHalfAngle, axis, &at)) return;
            if (wldLosCover(shot.shooter, at) > kConeCoverLimit) return;
            out.add({&u, nullptr, 2, unitVictimKind(team)});
            nearest = d;
        });
    });
    // Reset so objects are judged apart from units; objects need no cover check.
    nearest = range + 1;
    for (WorldObject* o : worldObjects()) {
        if (out.full()) break;
        if (!o->body) continue;
        const Vec3 at = where(o->body);
        const int d = geoDistance(shot.shooterPos, at);
        if (d > range || d > nearest || !geoInFov(&shot.shooterPos, kConeHalfAngle, axis, &at)) continue;
        out.add({nullptr, o, 2, VictimKind::Object});
        nearest = d;
    }
}

bool directShot(const ShotRec& shot, Victims& out) {
    Victim v;
    // hitKind 0 to 3 maps onto VictimKind; 1 reads the object, any other the unit.
    v.kind = shot.hitKind >= 0 && shot.hitKind <= 3 ? VictimKind(shot.hitKind) : VictimKind::None;
    if (shot.hitKind == 1) {
        v.object = listedObject(shot.object);
    } else {
        v.unit = shot.target;
    }
    const Projectile* p = shot.projectile;
    // State bit 1 confirms an object hit; bit 2 redirects the hit to whatever the projectile
    // struck, found among the world objects.
    if (p && (p->state & 1) && shot.hitKind == 1) {
        v.object = listedObject(shot.object);
        v.kind = VictimKind::Object;
    } else if (p && (p->state & 2)) {
        v.unit = nullptr;
        v.object = listedObject(p->hit);
        v.kind = VictimKind::Object;
    }
    // Nothing to hit returns false without a roll; otherwise a roll above the clamped chance
    // misses.
    if (!v.unit && !v.object) return false;
    int band = 0;
    const int chance = std::clamp(hitChance(shot, band), 0, kChanceCap);
    if (engine::rng().range(100) > chance) return false;
    v.band = int16_t(band);
    out.add(v);
    return true;
}

}  // namespace mt::game::mission::combat
