#pragma once
// The world queries: what lies in a line, what stands at a point, whether a
// point is on water, how much cover lies between a unit and a point, which
// world object is nearest, and the state of the world objects that mission
// objectives name. Every trace writes the mission state's last trace hit.
//
// Positions in world units; distances in distance units (256 world units).
// World objects are named by their index in worldObjects(); an object met by
// a trace by its objIndex.
#include "mission/world/records.h"

namespace mt::game::mission {

// Model types of world objects the queries know.
constexpr uint16_t kTypeCounted = 0;  // counted by wldCountDestroyed
constexpr uint16_t kTypeHidden = 5;   // found by probes only when asked for
constexpr uint16_t kTypeWater = 7;
constexpr uint16_t kTypeWetGround = 8;
constexpr uint16_t kTypeOtherWater = 9;  // water too: a search for type 7 finds it
constexpr uint16_t kTypeTrap = 11;
constexpr uint16_t kTypeObstacle = 17;

// Traces. The body is never met by its own trace.
// A sight trace from the body to the point; null for nothing or the ground.
Obj3D* geoRayToObject(const Obj3D* body, const Vec3& point);
// A probe from the body to 1536 world units beyond it in x and z: an
// object, the ground sentinel (losGroundHit) or null.
Obj3D* geoProbeAt(const Obj3D* body);
Unit* wldProbeUnit(const Obj3D* body);
// The world object the probe meets when it blocks movement (solidity above
// 126, or an obstacle type), else null.
WorldObject* wldProbeSolid(const Obj3D* body);
// Null for null, the ground or an object that is no world object.
WorldObject* wldObjectFromHit(const Obj3D* obj);

// Point probes: each sets the point's height to 0 (the probe runs at its old height).
// Whether the probe meets a world object of model type `kind`; kind 5 makes the
// type-5 objects findable for the probe and takes any type (and clears their
// probe flag afterwards, every one of them).
bool wldProbeKind(Vec3& point, int kind);
// 2 on water or wet ground, 1 on dry ground (also for a null point).
int wldGroundType(Vec3* point);
// Moves the point by a random offset of minimum..maximum distance units a
// side, avoiding water (two draws).
void geoRandomOffsetDry(Vec3& point, int minimum, int maximum);
// The cover values of the world objects between the unit and the point,
// summed until 100 or more; 0 for a null unit or one without a body.
int wldLosCover(const Unit* unit, const Vec3& point);

// World objects.
// Index of the nearest world object of the type (-1 any; 7 also takes 9)
// below 24000 distance units from the point; -1 when none.
int wldNearestObject(const Vec3& point, int kind);
// A demolition objective's target within 3000 of the unit (the last one
// found); otherwise out is the first world object and the answer false.
bool wldFindMissionPoint(const Unit* unit, WorldObject*& out);
// The same for targets still standing; otherwise out is the world object
// nearest the player's unit (or null) and the answer false.
bool wldFindLiveMissionPoint(const Unit* unit, WorldObject*& out);
void wldSetKind5Visible(bool visible);
bool wldObjectDestroyed(int index);
// An objective target destroyed, or any once more than four enemies are dead.
bool wldObjectiveDone(int index);
bool wldObjectFlag0(int index);
int wldCountDestroyed();

// Helpers.
bool wldIsCamp();                                // worlds above 27 are the base-camp scenes
int todMissionMinutes();                         // game minutes since the start, the first counted
int objRadiusOrDefault(const ModelDesc* model);  // distance units; 150 for no model

}  // namespace mt::game::mission
