#pragma once
// What the map order files share (internal to them).
#include <cstdint>

#include "mission/world/records.h"
#include "mission/world/state.h"
#include "mission/world/wquery.h"

namespace mt::game::mission::orders {

constexpr int kOrderTextTicks = 512;
constexpr int kPromptTicks = 30720;

// Acknowledgement sounds, played at the player.
constexpr int kAckRefused = 44;
constexpr int kAckHelicopterFailed = 45;
constexpr int kAckBoatFailed = 46;
constexpr int kAckHelicopterExtractionFailed = 47;
constexpr int kAckLeaving = 48;
constexpr int kAckOrdered = 49;
constexpr int kAckExtraction = 50;

// Order words the craft obey.
constexpr int16_t kOrderExtract = 2;
constexpr int16_t kOrderPickup = 3;
constexpr int16_t kOrderStandOff = 4;
constexpr int16_t kOrderAttack = 5;
constexpr int16_t kOrderLeave = 6;

// Data-segment texts of the orders.
constexpr uint16_t kTextCraftMoving = 4221;
constexpr uint16_t kTextLeave = 4409;
constexpr uint16_t kTextBoatExtractionNotWater = 4424;
constexpr uint16_t kTextBoatExtraction = 4459;
constexpr uint16_t kTextBoatExtractionFailed = 4476;
constexpr uint16_t kTextHelicopterExtraction = 4496;
constexpr uint16_t kTextHelicopterExtractionFailed = 4513;
constexpr uint16_t kTextBoatPickupNotWater = 4527;
constexpr uint16_t kTextBoatPickup = 4566;
constexpr uint16_t kTextHelicopterPickup = 4583;
constexpr uint16_t kTextStandOff = 4600;
constexpr uint16_t kTextStandOffFailed = 4611;
constexpr uint16_t kTextReinsertPrompt = 4631;
constexpr uint16_t kTextReinsertRefused = 4652;
constexpr uint16_t kTextReinsertPromptAgain = 4690;

// The team of a slot, null for an empty slot or an index outside 0..24.
inline Team* orderTeam(int slot) { return slot >= 0 && slot < kTeamSlots ? ms()->teams[size_t(slot)] : nullptr; }

// The probes leave the point's height at 0, as the original's did.
inline bool onWater(Vec3& point) { return wldProbeKind(point, 7) || wldProbeKind(point, 9); }

inline void setLeaderDest(Team& team, const Vec3& point) {
    if (Unit* leader = team.members[0]; leader && leader->mover) leader->mover->dest = point;
}

inline Vec3 bodyPos(const Obj3D& body) { return {body.x, body.y, body.z}; }
inline void placeBody(Obj3D& body, const Vec3& p) {
    body.x = p.x;
    body.y = p.y;
    body.z = p.z;
}

// The nearest water object becomes the boat leader's destination, looked up
// from `from` (its body stands there for the look-up and goes back after).
void boatDestFrom(Unit& leader, const Vec3& from);

}  // namespace mt::game::mission::orders
