#pragma once
// Unit movement: the movers of walking, running, crawling and flying units
// (speeds, headings, heights, move modes, postures, fatigue), the per-frame
// step of every soldier team with its obstacles, water and traps, and the
// effect objects that follow units on the ground.
//
// Mover headings are whole degrees (a body heading is 8 times one); speeds
// are distance units a second; a rate r moves a value by r x frame delta >> 8
// a frame, at least 1. Units without a body or a mover are left alone.
#include <functional>

#include "mission/world/records.h"

namespace mt::game::mission {

// Mover::moveMode.
constexpr uint8_t kMoveStop = 0;
constexpr uint8_t kMoveWalk = 1;
constexpr uint8_t kMoveRun = 2;
constexpr uint8_t kMoveBack = 3;
// Mover::posture.
constexpr uint8_t kStanding = 0;
constexpr uint8_t kCrouching = 1;
constexpr uint8_t kProne = 2;

void evtInitMover(Unit* unit, UnitClass unitClass);
// The running speed after the unit's penalties and its strength bonus, at least 0.
int evtCalcMoveSpeed(Unit* unit, int base);
// Returns the new target speed.
int evtSetMoveMode(Unit* unit, int mode);
void evtSetPosture(Unit* unit, int posture);
void evtSetAltitudeLevel(Unit* unit, int level);  // craft: 0 top, 1 between, 2 low
void evtSetDesiredHeading(Unit* unit, int degrees);
void evtStopUnit(Unit* unit);
// The destination becomes the object's position; a null object means the
// nearest water. Returns the object used, or null when there is none.
WorldObject* evtSetDestToTerrainObj(Unit* unit, WorldObject* object);
void evtUnitDive(Unit* unit, int degrees);
void evtTeamDiveQuickly(Team* team);
void evtUpdateUnitFatigue(Unit* unit);
void evtUnitBounceOffObstacle(Unit* unit);
// Once a mission frame: every soldier team's members, the player's unit last.
void evtUpdateUnitMovement();

// Effect objects under units; negative flags give the object up.
void fxTeamMarker(Unit* unit, int flags);
void fxUnitGroundFx(Unit* unit, int flags);
// The point ground effects are shown around (the mission loop installs the
// camera's); process-wide, empty until set, replaced by the next.
void setGroundFxCameraHook(std::function<Vec3()> hook);

// Angles: a and b in eighths of a degree, answers in degrees.
int evtHeadingDiff(int a, int b);      // 0..180
bool evtIsPositiveTurn(int a, int b);  // a - b, folded into -180..180, is not negative
// Each moves the value toward its target by one frame's step of `rate` and
// returns the step.
int evtApproachValue(int16_t& value, int16_t target, int rate);
int evtApproachAngle(int16_t& degrees, int16_t target, int rate);  // the short way round
int evtApproachZero(int16_t& value, int16_t& target, int rate);    // the target becomes 0

// Movement keeps no state outside the mission state; the reset has nothing to do.
void peopleReset();

}  // namespace mt::game::mission
