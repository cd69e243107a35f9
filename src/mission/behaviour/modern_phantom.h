#pragma once
// What the two files of the Phantom flight share (internal to them).
#include <cstdint>
#include <string>

#include "mission/behaviour/records.h"

namespace mt::game::mission::phantom {

constexpr int kBombType = 28;
constexpr uint16_t kAircraftModel = 31858;  // data-segment offsets of the models
constexpr uint16_t kBombModel = 46418;
constexpr int kAttackHeight = 480;   // distance units
constexpr int kCruiseHeight = 1500;  // distance units
constexpr int kDangerMargin = 90;   // distance units beyond the bomb's blast radius
constexpr int kLineTicks = 512;     // a radio line stays up this long

// AirStrike::phase.
constexpr uint8_t kIdle = 0;
constexpr uint8_t kAttackRun = 1;
constexpr uint8_t kEgress = 2;

// "(x,y,z)" in distance units, each rounded toward minus infinity.
std::string posText(const Vec3& p);
// "5.1" for member 1 of the flight in team slot 5: the log's label without its "T".
std::string memberLabel(int slot);
// The flight's team with its leader; null with the rules off or without one.
Team* flight();
// Friendlies within this many distance units of a bomb's point stop it.
int bombRadius();

}  // namespace mt::game::mission::phantom
