// The rule book of a unit's weapons and tools: which weapon is in hand and
// which grenade is selected, the fire modes, ranges and reloads.
#include <algorithm>

#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/behaviour/modern.h"
#include "platform/rng.h"

namespace mt::game::mission {

using combat::wv;

namespace {

// Indexes passed to wv to read a weapon type's values: its full round count, its fire-mode bit
// set, its maximum range and its own reload time.
constexpr int kValueRounds = 5;
constexpr int kValueModes = 6;
constexpr int kValueMaxRange = 4;
constexpr int kValueReloadTime = 13;
constexpr int kQuickReload = 64;  // ticks, unless difficulty value 4 asks for the weapon's own time

// Counts the nodes of a null-terminated list, so the wrapping walks below stop after one lap.
int nodeCount(const WeaponNode* w) {
    int n = 0;
    for (; w; w = w->next) ++n;
    return n;
}

// The node after `w`, wrapping to the list's head.
WeaponNode* nextWrapped(const Loadout& l, const WeaponNode* w) { return w->next ? w->next : l.first; }

// A missing weapon has range 0, so it never wins a comparison in wpnBestRange or wpnSelectLongest.
int maxRange(const WeaponNode* w) { return w ? wv(*w, kValueMaxRange) : 0; }

}  // namespace

// Only the low byte of the mode value is compared, so a weapon counts as thrown only when that
// byte equals the thrown mode exactly; null is never thrown.
bool wpnIsThrown(const WeaponNode* weapon) {
    return weapon && (wv(*weapon, kValueModes) & 0xFF) == kModeThrown;
}

// Doubling the current mode gives the next higher mode bit; if the weapon's set has it (bit 0
// masked out), that is the next rate of fire. Otherwise the cycle restarts at the first of single,
// burst and auto the set holds, then falls back to the launcher bit, or 0 when none is present.
uint8_t wpnNextRof(const WeaponNode* weapon) {
    if (!weapon) return 0;
    const int set = wv(*weapon, kValueModes);
    const int up = 2 * weapon->fireMode;
    if (up & set & 0xFE) return uint8_t(up);
    for (int m : {kModeSingle, kModeBurst, kModeAuto})
        if (set & m) return uint8_t(m);
    return uint8_t(set & kModeLauncher);
}

// Steps forward from the current weapon, wrapping to the head, to the first node that is not
// thrown or is a satchel, so ordinary grenades are passed over. If a whole lap finds no match, the
// node reached after that many steps is kept. There must already be a current weapon; an empty
// list clears it.
void wpnSelectNextWeapon(Unit* unit) {
    if (!unit || !unit->loadout || !unit->loadout->current) return;
    Loadout& l = *unit->loadout;
    if (!l.first) {
        l.current = nullptr;
        return;
    }
    WeaponNode* w = l.current;
    for (int steps = nodeCount(l.first); steps > 0; --steps) {
        w = nextWrapped(l, w);
        if (!wpnIsThrown(w) || w->type == kSatchel) break;
    }
    l.current = w;
}

// Moves to the next non-satchel thrown weapon after the selected grenade; coming back round to the
// selected one, or finding none within a lap, leaves the selection unchanged.
void wpnSelectNextGrenade(Unit* unit) {
    if (!unit || !unit->loadout || !unit->loadout->second || !unit->loadout->first) return;
    Loadout& l = *unit->loadout;
    // Bounded by the list's length: a selected grenade missing from the list
    // would otherwise never be met again.
    WeaponNode* w = l.second;
    for (int steps = nodeCount(l.first); steps > 0; --steps) {
        w = nextWrapped(l, w);
        if (w == l.second) return;
        if (wpnIsThrown(w) && w->type != kSatchel) {
            l.second = w;
            return;
        }
    }
}

// Null is never in range; the limit is inclusive, so a weapon with range 4 reaches distance 4.
bool wpnInRange(int distance, const WeaponNode* weapon) { return weapon && maxRange(weapon) >= distance; }

int wpnBestRange(const Unit* unit) {
    if (!unit || !unit->loadout) return 0;
    return std::max(maxRange(unit->loadout->current), maxRange(unit->loadout->second));
}

// With both slots empty the answer is distance > 0, the same answer a best range of 0 would give.
bool wpnBestRangeBelow(const Unit* unit, int distance) {
    const Loadout* l = unit ? unit->loadout : nullptr;
    if (!l || (!l->current && !l->second)) return distance > 0;
    return wpnBestRange(unit) < distance;
}

// Checks every carried node, thrown ones included, not only the two selected slots.
bool wpnHasRange(const Unit* unit, int distance) {
    if (!unit || !unit->loadout) return false;
    for (const WeaponNode* w = unit->loadout->first; w; w = w->next)
        if (wpnInRange(distance, w)) return true;
    return false;
}

// The loop does not stop at a match, so the last suitable node in list order becomes current; if
// none suits, the current weapon stays. Thrown weapons, and weapons with no rounds and no
// magazines, are passed over.
void wpnSelectForRange(Unit* unit, int distance) {
    if (!unit || !unit->loadout) return;
    Loadout& l = *unit->loadout;
    for (WeaponNode* w = l.first; w; w = w->next)
        if (!wpnIsThrown(w) && wpnInRange(distance, w) && (w->rounds > 0 || w->magazines > 0)) l.current = w;
}

// Thrown weapons are left out only under the modern rules; empty weapons and the grenade slot are
// always left out. The strict comparison keeps the earlier node on equal range. Returns false,
// changing nothing, when no node qualifies.
bool wpnSelectLongest(Unit* unit) {
    if (!unit || !unit->loadout) return false;
    Loadout& l = *unit->loadout;
    WeaponNode* best = nullptr;
    for (WeaponNode* w = l.first; w; w = w->next) {
        if (modernSkipThrownForLongest(w) || w->rounds + w->magazines == 0 || w == l.second) continue;
        if (!best || maxRange(w) > maxRange(best)) best = w;
    }
    if (!best) return false;
    l.current = best;
    return true;
}

WeaponNode* wpnNextItem(const Unit* unit) {
    if (!unit || !unit->loadout || !unit->loadout->current) return nullptr;
    return nextWrapped(*unit->loadout, unit->loadout->current);
}

// Only when difficulty value 0 is 1 does a reload use a magazine, and it does nothing when none is
// left; at other settings the weapon refills for free. Rounds go back to the type's full count and
// the launcher counter is cleared.
void wpnReload(WeaponNode* weapon) {
    if (!weapon) return;
    if (combat::difficulty(0) == 1) {
        if (weapon->magazines <= 0) return;
        --weapon->magazines;
    }
    weapon->rounds = int16_t(wv(*weapon, kValueRounds));
    weapon->counter = 0;
}

void wpnReloadBoth(Unit* unit) {
    if (!unit || !unit->loadout) return;
    wpnReload(unit->loadout->current);
    wpnReload(unit->loadout->second);
}

// Rounds never drop below 0: 3 rounds spending 5 leaves 0. Each launcher-mode shot of the launcher
// rifle raises counter, which wpnAiPickRof reads and wpnReload clears.
int wpnSpendRounds(WeaponNode* weapon, int rounds, int mode) {
    if (!weapon) return 0;
    weapon->rounds = int16_t(std::max(0, weapon->rounds - rounds));
    if (weapon->type == kLauncherRifle && mode == kModeLauncher) ++weapon->counter;
    return weapon->rounds;
}

// Picks a mode from the low byte of the weapon's mode set; mixed sets use a draw from rng
// range(20).
int wpnAiPickRof(const WeaponNode* weapon) {
    if (!weapon) return kModeSingle;
    const int set = wv(*weapon, kValueModes) & 0xFF;
    auto draw = [] { return engine::rng().range(20); };
    switch (set) {
        case 3: return draw() > 16 ? kModeSingle : kModeBurst;
        case 4: return kModeAuto;
        case 6: return draw() <= 16 ? kModeBurst : kModeAuto;
        case 7: {
            const int r = draw();
            return r <= 2 ? kModeAuto : r > 16 ? kModeSingle : kModeBurst;
        }
        // A draw of 2 or less gives auto, 3 to 10 burst and above 16 single; 11 to 16 give the
        // launcher until counter passes 2, then burst.
        case 15: {
            const int r = draw();
            if (r <= 2) return kModeAuto;
            if (r <= 10) return kModeBurst;
            if (r > 16) return kModeSingle;
            return weapon->counter > 2 ? kModeBurst : kModeLauncher;
        }
        case 8: return kModeLauncher;
        case 16: return kModeThrown;
        case 32: return 32;
        default: return kModeSingle;
    }
}

int wpnGetMags(const WeaponNode* weapon) { return weapon ? weapon->magazines : 0; }
int wpnGetRounds(const WeaponNode* weapon) { return weapon ? weapon->rounds : 0; }

// Bands by weapon values 2 and 3 and the maximum range. Below value 2 is band 0, below value 3 is
// band 1, at or past the maximum is band 3, and anything else is band 2.
int wpnRangeBand(const WeaponNode* weapon, int distance) {
    if (!weapon) return 0;
    if (distance < wv(*weapon, 2)) return 0;
    if (distance < wv(*weapon, 3)) return 1;
    if (distance >= wv(*weapon, kValueMaxRange)) return 3;
    return 2;
}

// Leaves the timer alone when no magazine is left. Otherwise the timer becomes an absolute clock
// time: the weapon's own reload time when difficulty value 4 is 1, else 64 ticks.
void wpnSetReloadTimer(const WeaponNode* weapon, int& timer) {
    if (!weapon || weapon->magazines <= 0) return;
    timer = ms()->clock + (combat::difficulty(4) == 1 ? wv(*weapon, kValueReloadTime) : kQuickReload);
}

// Adds up the counts of every stack of that kind in a 16-bit total.
int invCountItems(const Unit* unit, int kind) {
    int16_t sum = 0;
    for (const ItemNode* i = unit ? unit->items : nullptr; i; i = i->next)
        if (i->type == kind) sum = int16_t(sum + i->count);
    return sum;
}

// Takes all n from the first stack of the kind that still holds any; later stacks are not touched.
void invUseItems(Unit* unit, int kind, int n) {
    if (!unit || n == 0) return;
    for (ItemNode* i = unit->items; i; i = i->next) {
        if (i->type == kind && i->count > 0) {
            i->count = int16_t(i->count - n);
            return;
        }
    }
}

// Fires squad member 1's second-slot item through shotFire, with no target unit, at the unit's own
// position.
void unit1UseTool() {
    const Team* squad = ms()->teams[0];
    Unit* u = squad ? squad->members[1] : nullptr;
    if (!u || !u->loadout || !u->loadout->second || !u->body) return;
    shotFire(u, static_cast<Unit*>(nullptr), combat::where(*u), 0, u->loadout->second, 60, 0);
}

}  // namespace mt::game::mission
