#pragma once
// Soldier billboards: people in the 3D view are sprites. Their models end in
// a sprite call, and the model drawing hands the call's projected vertex to
// billboardDraw (installed by spritesLoad). The drawer picks a set and frame
// from the unit's animation, movement and posture, a rotation from the angle
// between its heading and the view, a scale from the depth and a tint from
// its class, then draws the body with its headgear, the red head mark and a
// splash at the feet. Objects without a unit are the jungle and bush
// textures and the muzzle flash.
//
// The renderer knows the mission's records only as declarations; what it
// must ask about a unit it asks through the callbacks below, which the
// mission loop (and the viewer commands) install. Main thread only, inside
// renderView.
#include <cstdint>

#include "mission/world/records.h"

namespace mt::render {

// Models drawn as textures or flashes, by the DS offset of their header.
constexpr uint16_t kJungleModel = 0x878E;
constexpr uint16_t kBushModel = 0x6DCC;
constexpr uint16_t kMuzzleFlashModel = 0x95F0;

// The unit whose body is the object, or null.
using UnitLookup = game::Unit* (*)(game::Obj3D* body);
// Draws an object without a unit itself; true when it did.
using EffectPainter = bool (*)(game::Obj3D* obj, int x, int y, int s, int rotation);
// Nonzero while the unit's animation transition runs; advances it.
using AnimUpdate = int (*)(game::Unit* unit);
// True when the unit wears the red head mark.
using UnitMark = bool (*)(game::Unit* unit);
// True when the unit's mind carries the friendly marker (the soldiers of
// friendly mission teams): they are drawn with the "d" sets.
using FriendlyMarker = bool (*)(const game::Unit* unit);

void setUnitLookup(UnitLookup fn);
void setEffectPainter(EffectPainter fn);
void setAnimUpdate(AnimUpdate fn);
void setUnitMark(UnitMark fn);
void setFriendlyMarker(FriendlyMarker fn);
// The squad's point man, who always wears the beret.
void setPointMan(const game::Unit* unit);

// The rotation 0..7 of the last billboard drawn.
int spriteRotation();
// The rotation of an object with heading h (2880 a turn) at (x, z) seen from
// the render context's camera: 0 faces the viewer, 4 looks away.
int billboardRotation(int heading, int32_t x, int32_t z);

// The renderer's sprite callback: x, y are the call's projected vertex on
// the current target. The primitive offset is not used.
void billboardDraw(uint16_t prim, int x, int y);

// Clears the callbacks, the point man, the last rotation and the mark remap (tests).
void billboardReset();

}  // namespace mt::render
