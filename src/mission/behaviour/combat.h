#pragma once
// Weapons, carried tools, shots and hit resolution: the rule book the rest
// of the behaviour consults about a unit's weapons, the one pipeline every
// shot of the mission goes through (fire, wait for the projectile, collect
// the victims, roll, wound or damage), the player's and the AI's target
// choice, and the player's fire target.
//
// Distances in distance units (256 world units); weapon values are the
// fifteen words of a weapon row (mission/world/exedata.h), a type above 33
// reading row 0.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "mission/behaviour/records.h"

namespace mt::game::mission {

// What the player's shots go at; kept for the process and rebuilt every
// frame from the player's target record.
struct FireTarget {
    static constexpr int16_t kNoTargetDistance = 150;
    static constexpr int16_t kNoTargetHitKind = 3;

    Unit* unit = nullptr;
    WorldObject* object = nullptr;
    int16_t distance = kNoTargetDistance;
    int16_t hitKind = kNoTargetHitKind;  // a ShotRec hit kind
    bool operator==(const FireTarget&) const = default;
};

FireTarget& fireTarget();

// Fire-mode bits of a weapon's set (value 6) and of a node's selected mode.
constexpr uint8_t kModeSingle = 1;
constexpr uint8_t kModeBurst = 2;
constexpr uint8_t kModeAuto = 4;
constexpr uint8_t kModeLauncher = 8;
constexpr uint8_t kModeThrown = 16;

// Weapon types with rules of their own.
constexpr int kLauncherRifle = 10;  // mode 8 fires its launcher
constexpr int kSatchel = 12;
constexpr int kGrenadierFirst = 33;  // the hidden grenadier's two secondary explosions
constexpr int kGrenadierSecond = 26;

// Tool kinds.
constexpr int kToolMedKit = 1;
constexpr int kToolPrisonerKit = 2;

// A unit held as the player's target carries this bit in its body flags.
constexpr uint16_t kObjTargetHighlight = 0x0400;

// Weapons. Null nodes and units answer 0, false or nothing.
uint8_t wpnNextRof(const WeaponNode* weapon);
void wpnSelectNextWeapon(Unit* unit);
void wpnSelectNextGrenade(Unit* unit);
bool wpnInRange(int distance, const WeaponNode* weapon);
int wpnBestRange(const Unit* unit);
bool wpnBestRangeBelow(const Unit* unit, int distance);
bool wpnHasRange(const Unit* unit, int distance);
void wpnSelectForRange(Unit* unit, int distance);
bool wpnSelectLongest(Unit* unit);
WeaponNode* wpnNextItem(const Unit* unit);
void wpnReload(WeaponNode* weapon);
void wpnReloadBoth(Unit* unit);
int wpnSpendRounds(WeaponNode* weapon, int rounds, int mode);
int wpnAiPickRof(const WeaponNode* weapon);  // one draw for the mixed sets
int wpnGetMags(const WeaponNode* weapon);
int wpnGetRounds(const WeaponNode* weapon);
int wpnRangeBand(const WeaponNode* weapon, int distance);  // 0..3
void wpnSetReloadTimer(const WeaponNode* weapon, int& timer);
// Whether the weapon counts as thrown (the low byte of its set is 16).
bool wpnIsThrown(const WeaponNode* weapon);

// Carried tools.
int invCountItems(const Unit* unit, int kind);
void invUseItems(Unit* unit, int kind, int n);

// Shots. A null shooter or weapon, or all 32 slots busy, fires nothing.
// The unit form aims at a soldier or craft (kinds 0, 2) or at nothing (3);
// the object form at a world object (kind 1).
void shotFire(Unit* shooter, Unit* target, const Vec3& aim, int cover, WeaponNode* weapon, int distance,
              int hitKind);
void shotFire(Unit* shooter, WorldObject* target, const Vec3& aim, int cover, WeaponNode* weapon, int distance,
              int hitKind);
// Without target (hit kind 3, or an explosive's aim point).
inline void shotFire(Unit* shooter, std::nullptr_t, const Vec3& aim, int cover, WeaponNode* weapon, int distance,
                     int hitKind) {
    shotFire(shooter, static_cast<Unit*>(nullptr), aim, cover, weapon, distance, hitKind);
}
int shotFindFree();  // -1 when all 32 are in use
// Resolves every shot whose projectile has finished.
void shotUpdateAll(int elapsed);
void shotScatter(Vec3& aim, Unit* shooter);

// Damage.
void dmgApplyUnit(Unit* unit, int wound);
void dmgApplyObject(WorldObject* object, int damage);
const ModelDesc* wldDestroyedShape(const WorldObject* object);
void fxDestroyStructure(WorldObject* object);

// Targets.
int aiTargetPriority(Unit* viewer, Unit* candidate, int cover);  // 0..127, one draw
int tgtAcquire(Unit* viewer, TargetRec& rec, bool next);        // 0 unit, 1 object, -1 none
void tgtClear();

// Told of every wound a shot deals a living soldier. Process-wide, empty
// until set; a new one replaces (and destroys) the previous one.
using ShotHitObserver = std::function<void(const ShotRec&, const Unit*, int wound)>;
void setShotHitObserver(ShotHitObserver observer);

}  // namespace mt::game::mission
