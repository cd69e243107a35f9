#pragma once
// What the movement's source files share (internal to them).
#include <cstdint>

#include "mission/world/entity.h"
#include "mission/world/records.h"
#include "mission/world/state.h"
#include "platform/files/exeimage.h"

namespace mt::game::mission::move {

// Data-segment words of the soldiers' heights: the wading height of world
// objects of type t at kHeightWords + 2t (types 7..9), the view heights
// standing, crouching and prone from kViewHeights on.
constexpr uint16_t kHeightWords = 2168;
constexpr uint16_t kViewHeights = 2176;
constexpr uint16_t kProneHeight = 2180;
constexpr uint16_t kTrapHeight = 2184;

// Data-segment texts.
constexpr uint16_t kTextTeamDives = 2541;
constexpr uint16_t kTextIntoWater = 2555;
constexpr uint16_t kTextTrap = 2564;
constexpr uint16_t kTextMine = 2579;
constexpr uint16_t kTextBumpType6 = 2606;
constexpr uint16_t kTextBumpType0 = 2631;
constexpr uint16_t kTextBump = 2654;

constexpr int kHalfTurn = 1440;  // eighths of a degree

// The word at a data-segment offset; offsets past the table read on in the
// segment as the original did.
inline int16_t heightWord(uint32_t offset) { return int16_t(exe().dgWord(uint16_t(offset))); }

inline Vec3 posOf(const Obj3D& o) { return {o.x, o.y, o.z}; }
inline void setPos(Obj3D& o, const Vec3& p) {
    o.x = p.x;
    o.y = p.y;
    o.z = p.z;
}


inline TeamType kindOf(const Unit& u) { return u.team ? u.team->kind : TeamType(-1); }
// The squad, VC and NVA: their speeds follow the penalty rules.
inline bool hasSpeedRules(const Unit& u) {
    const TeamType k = kindOf(u);
    return k == TeamType::Squad || k == TeamType::VC || k == TeamType::NVA;
}
inline bool isEnemyKind(TeamType k) { return k == TeamType::VC || k == TeamType::NVA; }

// Moves the body `dist` world units along `heading` (eighths), ground level.
void moveBody(Obj3D& body, int dist, int heading);

}  // namespace mt::game::mission::move
