#pragma once
// The formation and buddy tables of the data segment, shared by the
// formation update and the buddies.
#include <cstdint>

#include "mission/world/records.h"

namespace mt::game::mission::formation {

constexpr uint16_t kFormationTable = 1992;  // (dx, dz) per member (20 bytes) and formation (4 bytes)
constexpr uint16_t kFormationScale = 2782;  // a byte per team kind
constexpr uint16_t kBuddyPrisoner = 2152;   // behind the guard
constexpr uint16_t kBuddyFriendly = 2156;
constexpr uint16_t kBuddyWounded = 2160;
constexpr uint16_t kBuddyCarried = 2164;
constexpr uint16_t kBuddyHealthy = 2168;
constexpr uint16_t kBuddyLostFriendlyText = 2940;
constexpr uint16_t kBuddyLostText = 2970;
constexpr int kFormations = 5;

struct Offset {
    int dx = 0;
    int dz = 0;
};

// Member k's entry of formation f; a formation outside 0..4 reads formation 0.
Offset formationEntry(int k, int f);
// The offset rotated by the heading (2880 to a turn), in world units from the reference.
Offset rotated(Offset o, int heading);
// The data-segment pair at the offset, times 3.
Offset buddyPair(uint16_t offset);
// The team kind's scale byte.
int formationScale(TeamType kind);
// A follower or buddy takes a posture and the animation that draws it.
void takePosture(Unit& unit, int posture);

inline Vec3 bodyVec(const Obj3D& b) { return {b.x, b.y, b.z}; }

}  // namespace mt::game::mission::formation
