#pragma once
// Noises the teams make and hear: engines, footsteps, splashing, coughs,
// rattling gear and gunfire, kept in the mission state's 20 slots for one
// or two periods of 1024 ticks.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

// Noise kinds.
constexpr int16_t kNoiseBoat = 5;
constexpr int16_t kNoiseAircraft = 6;
constexpr int16_t kNoiseHelicopter = 7;
constexpr int16_t kNoiseWalk = 8;
constexpr int16_t kNoiseRun = 9;
constexpr int16_t kNoiseWade = 10;
constexpr int16_t kNoiseCough = 13;
constexpr int16_t kNoiseHardCough = 15;
constexpr int16_t kNoiseExplosion = 17;
constexpr int16_t kNoiseGear = 18;
constexpr int16_t kNoiseWeapon = 19;

void noiseReset();  // every slot free, no last kind
int noiseFindFree();  // -1 when all 20 are in use
void noiseFromTeam(Team* team);
void noiseUpdate();  // every 1024 ticks
// The noise of a shot, at the shooter.
void noiseFromWeapon(const Unit* shooter, const WeaponNode* weapon);
void noiseFromExplosion(const Vec3& at);
// True when the listener hears a noise; `out` is then where the loudest comes from.
bool noiseHear(const Unit* listener, Vec3& out);

}  // namespace mt::game::mission
