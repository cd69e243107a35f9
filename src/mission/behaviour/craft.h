#pragma once
// Support craft, the extraction pick-up, ambient flyers and engine sounds.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

// Three ground distances of the data segment the craft steer by.
constexpr uint16_t kCraftWithdrawDistance = 2664;  // W: how far a withdrawing craft flies off
constexpr uint16_t kCraftNearDistance = 2666;      // N: slows, and the attack run's range
constexpr uint16_t kCraftCloseDistance = 2668;     // K: stops
constexpr uint16_t kCraftOutOfAmmoText = 2678;

// Craft team states (the team's state word).
constexpr int16_t kCraftHold = 4;
constexpr int16_t kCraftAttack = 5;
constexpr int16_t kCraftWithdraw = 6;

// Engine effects.
constexpr int kSfxBoatSlow = 20;
constexpr int kSfxBoatFast = 21;
constexpr int kSfxAircraftEngine = 22;
constexpr int kSfxHeloEngine = 23;

void evtUpdateSupportCraft();      // every frame
void evtUpdateExtractionPickup();  // every frame
void evtPlayCraftEngineSounds();   // every game minute, and once at mission start
// The next mission tick plays every engine sound again.
void evtForceCraftEngineSound();
void evtUpdateAmbientFlyer(Obj3D* flyer);
// The point the flyers stay about (the camera's); null: the point man's.
void craftSetViewerPos(const Vec3* viewer);

}  // namespace mt::game::mission
